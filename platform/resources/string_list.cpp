/*
 * Loads strings from the resource module, either as cached lists or singly by id. A list is
 * described by a range string holding its first and last string ids. The numbered getters share
 * StringListGroupGet, which loads all lists of its cache on first use from the module ResModule
 * gives then, so ResInit has to come earlier for a library's strings to be used.
 */
#include "platform/resources/string_list.h"

#include <cstring>

#include "host/resources/resources.h"
#include "platform/memory/memory.h"
#include "platform/resources/resource_module.h"
#include "platform/text/scanner.h"
#include "platform/memory/temp_pool.h"

namespace {

constexpr int kStringBufferSize = 256;  // at most 255 characters of a string are kept
constexpr int32_t kListMaxCount = 100;  // the getters reach entries 0 to 99 of a list
constexpr int32_t kLastStringId = 0xFFFF;
constexpr char kStringError[] = "IJString Error";

StringLoadFn gLoader = HostLoadString;

char* CopyOf(const char* text) {
  size_t length = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(static_cast<int32_t>(length + 1)));
  std::memcpy(copy, text, length + 1);
  return copy;
}

// One getter's lists: its range ids and, once loaded on the first call, the lists (a null list failed).
struct StringListCache {
  const int32_t* rangeIds;
  uint16_t listCount;
  StringList** lists;
};

// Position decides the numbers served: 128 answers 0 to 99, 129 answers 100 to 199 and 138 answers
// 600 to 699. Reordering would change what callers' numbers mean.
constexpr int32_t kMainRanges[] = {128, 129, 130, 131, 133, 135, 138};
constexpr int32_t kRanges1400[] = {132};
constexpr int32_t kRanges1600[] = {134};
constexpr int32_t kRanges1800[] = {136};
constexpr int32_t kRanges1900[] = {137};

StringListCache gMainCache{kMainRanges, 7, nullptr};
StringListCache gCache1400{kRanges1400, 1, nullptr};
StringListCache gCache1600{kRanges1600, 1, nullptr};
StringListCache gCache1800{kRanges1800, 1, nullptr};
StringListCache gCache1900{kRanges1900, 1, nullptr};

// A cache left out here would keep the old loader's strings after a loader change.
StringListCache* const kCaches[] = {&gMainCache, &gCache1400, &gCache1600, &gCache1800, &gCache1900};

// Splits k into list and entry: 412 in the main cache is entry 12 of list 4, range 133, and 700 is
// past the seven lists and gives the error text. A list that failed to load stays null and is not
// tried again until the cache is dropped. The cache owns the returned text, so callers must not
// free it.
const char* StringListGroupGet(StringListCache* cache, uint16_t k) {
  if (!cache->lists) {
    int32_t bytes = static_cast<int32_t>(cache->listCount * sizeof(StringList*));
    cache->lists = static_cast<StringList**>(MemAlloc(bytes));
    for (uint16_t i = 0; i < cache->listCount; ++i) {
      cache->lists[i] = StringListLoad(ResModule(), cache->rangeIds[i]);
    }
  }
  uint16_t listIndex = k / 100;
  if (listIndex >= cache->listCount) return kStringError;
  const char* entry = StringListItem(cache->lists[listIndex], k % 100);
  return entry ? entry : kStringError;
}

void StringListCacheDrop(StringListCache* cache) {
  if (!cache->lists) return;
  for (uint16_t i = 0; i < cache->listCount; ++i) StringListFree(cache->lists[i]);
  MemFree(cache->lists);
  cache->lists = nullptr;
}

}  // namespace

StringList* StringListLoad(const HostModule* module, int32_t rangeId) {
  char buffer[kStringBufferSize];
  if (gLoader(module, rangeId, buffer, kStringBufferSize) < 0) return nullptr;
  int32_t first = 0;
  int32_t last = 0;
  if (!ScanText(buffer, "%dl% %dl%", &first, &last)) return nullptr;
  // The range comes from the resource module, possibly a library from outside: check it before allocating.
  if (first < 0 || last > kLastStringId || last < first || last - first + 1 > kListMaxCount) return nullptr;
  // The range check leaves 1 to 100 entries, so the cast loses nothing; ids 500 to 502 give 3.
  uint16_t count = static_cast<uint16_t>(last - first + 1);
  StringList* list = static_cast<StringList*>(MemAlloc(sizeof(StringList)));
  list->count = count;
  list->items = static_cast<char**>(MemAlloc(static_cast<int32_t>(count * sizeof(char*))));
  for (uint16_t i = 0; i < count; ++i) {
    // An unreadable string becomes an empty entry, which keeps later entries at their index and
    // stops the previous text in the buffer from being copied again.
    if (gLoader(module, first + i, buffer, kStringBufferSize) < 0) buffer[0] = '\0';
    list->items[i] = CopyOf(buffer);
  }
  return list;
}

// Null is accepted because a cache keeps null for lists that failed to load.
void StringListFree(StringList* list) {
  if (!list) return;
  for (uint16_t i = 0; i < list->count; ++i) MemFree(list->items[i]);
  MemFree(list->items);
  MemFree(list);
}

const char* StringListItem(const StringList* list, uint16_t index) {
  if (!list || index >= list->count) return nullptr;
  return list->items[index];
}

uint16_t StringListCount(const StringList* list) { return list ? list->count : 0; }

const char* StringListGet(uint16_t k) { return StringListGroupGet(&gMainCache, k); }
const char* StringGet1400(uint16_t k) { return StringListGroupGet(&gCache1400, k); }
const char* StringGet1600(uint16_t k) { return StringListGroupGet(&gCache1600, k); }
const char* StringGet1800(uint16_t k) { return StringListGroupGet(&gCache1800, k); }
const char* StringGet1900(uint16_t k) { return StringListGroupGet(&gCache1900, k); }

// Null brings back HostLoadString. Dropping the caches makes the next getter call load through the
// new loader, and frees the text that getters returned before.
void StringListUseLoaderForTest(StringLoadFn fn) {
  gLoader = fn ? fn : HostLoadString;
  for (StringListCache* cache : kCaches) StringListCacheDrop(cache);
}

// A failed load gives an empty string here, not the error text of the list getters. The copy lives
// in the temp pool because the buffer ends with the call.
const char* StringGetById(int32_t id) {
  char buffer[kStringBufferSize];
  int length = gLoader(ResModule(), id, buffer, kStringBufferSize);
  if (length < 0) length = 0;
  char* copy = static_cast<char*>(TempPoolAlloc(length + 1));
  std::memcpy(copy, buffer, static_cast<size_t>(length));
  copy[length] = 0;
  return copy;
}
