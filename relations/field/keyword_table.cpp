/*
 * Keeps names in a growing array that is searched linearly in the order of adding. KeywordTableAdd
 * refuses duplicates through KeywordTableFind and stores its own copy of each name, which
 * KeywordTableFree releases. Growing may move the array, so an entry pointer from a lookup holds
 * only until the next successful add.
 */
#include "relations/field/keyword_table.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

// The length of the common start of name and text when name begins text, else -1.
int32_t NameBegins(const char* name, const char* text) {
  size_t n = std::strlen(name);
  // The comparison stops at the end of text, so a text shorter than name gives -1 without reading
  // past it.
  return std::strncmp(name, text, n) == 0 ? static_cast<int32_t>(n) : -1;
}

}  // namespace

KeywordTable* KeywordTableNew() {
  KeywordTable* table = static_cast<KeywordTable*>(MemAlloc(sizeof(KeywordTable)));
  table->count = 0;
  table->entries = nullptr;
  table->longestName = 0;
  return table;
}

void KeywordTableAdd(KeywordTable* table, const char* name, uint16_t minArgs, uint16_t maxArgs,
                     uint8_t subscript, int32_t id) {
  // A full table also drops the name silently, as one more entry would wrap count from 65535 to 0.
  if (KeywordTableFind(table, name) || table->count == UINT16_MAX) return;
  int32_t bytes = static_cast<int32_t>((table->count + 1u) * sizeof(KeywordEntry));
  table->entries = static_cast<KeywordEntry*>(MemRealloc(table->entries, bytes));
  KeywordEntry* e = &table->entries[table->count++];
  e->name = StrDuplicate(name);
  e->id = id;
  e->minArgs = minArgs;
  e->maxArgs = maxArgs;
  e->subscript = subscript;
  uint32_t length = StrLength(name);
  if (length > table->longestName) table->longestName = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
}

void KeywordTableFree(KeywordTable* table) {
  if (!table) return;
  for (uint16_t i = 0; i < table->count; ++i) StrFree(table->entries[i].name);
  MemFree(table->entries);
  MemFree(table);
}

const char* KeywordTableNameOf(const KeywordTable* table, int32_t id) {
  for (uint16_t i = 0; i < table->count; ++i)
    if (table->entries[i].id == id) return table->entries[i].name;
  return nullptr;
}

bool KeywordTableIsProperPrefix(const KeywordTable* table, const char* text) {
  size_t n = std::strlen(text);
  for (uint16_t i = 0; i < table->count; ++i) {
    const char* name = table->entries[i].name;
    // With "if" and "iff" stored, "if" passes because of "iff", while "iff" fails because nothing
    // longer begins with it.
    if (std::strlen(name) > n && std::strncmp(name, text, n) == 0) return true;
  }
  return false;
}

bool KeywordTableIsExact(const KeywordTable* table, const char* text) { return KeywordTableFind(table, text); }

const KeywordEntry* KeywordTableFind(const KeywordTable* table, const char* text) {
  for (uint16_t i = 0; i < table->count; ++i)
    if (std::strcmp(table->entries[i].name, text) == 0) return &table->entries[i];
  return nullptr;
}

const char* KeywordTableLongestPrefix(const KeywordTable* table, const char* text, const KeywordEntry** entry) {
  const KeywordEntry* best = nullptr;
  int32_t bestLength = -1;
  for (uint16_t i = 0; i < table->count; ++i) {
    int32_t length = NameBegins(table->entries[i].name, text);
    // Strictly greater keeps the first of equal lengths, and starting from -1 skips names that
    // don't match. With "if" and "iff" stored, "iffy" selects "iff" and the function returns "y".
    if (length > bestLength) {
      best = &table->entries[i];
      bestLength = length;
    }
  }
  *entry = best;
  return best ? text + bestLength : nullptr;
}

uint8_t KeywordTableSubscriptFlag(const KeywordTable* table, const char* text) {
  const KeywordEntry* e = KeywordTableFind(table, text);
  return e ? e->subscript : 0;
}
