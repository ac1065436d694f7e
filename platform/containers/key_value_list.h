// KeyValueList: a DynArray of {key, value} pairs, appended in order; lookups find the most recently added
// match. Keys and values are pointer-sized so that either may hold a pointer; absent answers are 0.
#pragma once
#include <cstdint>

#include "platform/containers/dyn_array.h"

struct KeyValuePair {
  intptr_t key;
  intptr_t value;
};

struct KeyValueList {
  DynArray pairs;
};

void KeyValueListInit(KeyValueList* list);
KeyValueList* KeyValueListNew();
void KeyValueListFree(KeyValueList* list);    // the storage
void KeyValueListDelete(KeyValueList* list);  // the storage and a record from KeyValueListNew
void KeyValueListAdd(KeyValueList* list, intptr_t key, intptr_t value);
bool KeyValueListHasKey(const KeyValueList* list, intptr_t key);
bool KeyValueListHasValue(const KeyValueList* list, intptr_t value);
intptr_t KeyValueListGet(const KeyValueList* list, intptr_t key);      // value of the newest pair, or 0
intptr_t KeyValueListKeyOf(const KeyValueList* list, intptr_t value);  // key of the newest pair, or 0
bool KeyValueListRemovePair(KeyValueList* list, intptr_t key, intptr_t value);
bool KeyValueListRemove(KeyValueList* list, intptr_t key);  // the newest pair with the key
uint32_t KeyValueListCount(const KeyValueList* list);
intptr_t KeyValueListKeyAt(const KeyValueList* list, uint32_t index);
intptr_t KeyValueListValueAt(const KeyValueList* list, uint32_t index);
void KeyValueListRemoveAt(KeyValueList* list, uint32_t index);
void KeyValueListFreeAll(KeyValueList* list);  // MemFree every value, then the storage
