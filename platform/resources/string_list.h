// String lists: every user-visible text is a numbered string fetched through one of five getters, which load
// their lists from the string table on first use. A missing list or an index outside one gives the text
// "IJString Error"; a missing string inside a list reads as empty. The getters' strings live for the whole
// run and belong to the lists: callers copy what they keep or change.
#pragma once
#include <cstdint>

struct HostModule;

struct StringList {
  uint16_t count;
  char** items;
};

// Loads the list described by range string rangeId ("first last") from the module; null when the range
// string is missing or does not describe a list of 1 to 100 ids within 0 to 65535.
StringList* StringListLoad(const HostModule* module, int32_t rangeId);
void StringListFree(StringList* list);
const char* StringListItem(const StringList* list, uint16_t index);  // null beyond the count
uint16_t StringListCount(const StringList* list);

const char* StringListGet(uint16_t k);   // lists 128, 129, 130, 131, 133, 135, 138: k / 100, entry k % 100
const char* StringGet1400(uint16_t k);
const char* StringGet1600(uint16_t k);
const char* StringGet1800(uint16_t k);
const char* StringGet1900(uint16_t k);

// A string outside the lists, by its resource id, as a temporary copy (freed when the event step ends); a
// missing string reads as empty.
const char* StringGetById(int32_t id);

// Tests only: load strings through fn instead of the host's string table (null restores it). Drops the
// getters' lists so that they are loaded again.
using StringLoadFn = int (*)(const HostModule* module, int id, char* buffer, int bufferSize);
void StringListUseLoaderForTest(StringLoadFn fn);
