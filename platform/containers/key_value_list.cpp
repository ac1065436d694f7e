/*
 * Stores pairs in a DynArray without checking for duplicates, so one key may occur several times.
 * The lookups scan linearly from the end and give an index, which the get and remove functions
 * then use. A newer pair thus hides an older one with the same key until it is removed. Memory
 * behind keys and values is left alone, except in KeyValueListFreeAll, which frees the values.
 */
#include "platform/containers/key_value_list.h"

#include "platform/memory/memory.h"

namespace {

constexpr uint16_t kGrowBy = 4;

const KeyValuePair* PairAt(const KeyValueList* list, uint32_t index) {
  return static_cast<const KeyValuePair*>(DynArrayItem(&list->pairs, index));
}

int32_t IndexOfKey(const KeyValueList* list, intptr_t key) {
  for (uint32_t i = list->pairs.count; i-- > 0;) {
    if (PairAt(list, i)->key == key) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t IndexOfValue(const KeyValueList* list, intptr_t value) {
  for (uint32_t i = list->pairs.count; i-- > 0;) {
    if (PairAt(list, i)->value == value) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

void KeyValueListInit(KeyValueList* list) { DynArrayInit(&list->pairs, sizeof(KeyValuePair), kGrowBy); }

KeyValueList* KeyValueListNew() {
  KeyValueList* list = static_cast<KeyValueList*>(MemAlloc(sizeof(KeyValueList)));
  KeyValueListInit(list);
  return list;
}

void KeyValueListFree(KeyValueList* list) { DynArrayFreeItems(&list->pairs); }

void KeyValueListDelete(KeyValueList* list) {
  if (!list) return;
  KeyValueListFree(list);
  MemFree(list);
}

void KeyValueListAdd(KeyValueList* list, intptr_t key, intptr_t value) {
  KeyValuePair pair{key, value};
  DynArrayAppend(&list->pairs, &pair);
}

// Tells a stored value of 0 from a missing key, which KeyValueListGet answers alike.
bool KeyValueListHasKey(const KeyValueList* list, intptr_t key) { return IndexOfKey(list, key) >= 0; }
bool KeyValueListHasValue(const KeyValueList* list, intptr_t value) { return IndexOfValue(list, value) >= 0; }

intptr_t KeyValueListGet(const KeyValueList* list, intptr_t key) {
  int32_t index = IndexOfKey(list, key);
  return index < 0 ? 0 : PairAt(list, static_cast<uint32_t>(index))->value;
}

intptr_t KeyValueListKeyOf(const KeyValueList* list, intptr_t value) {
  int32_t index = IndexOfValue(list, value);
  return index < 0 ? 0 : PairAt(list, static_cast<uint32_t>(index))->key;
}

bool KeyValueListRemovePair(KeyValueList* list, intptr_t key, intptr_t value) {
  KeyValuePair pair{key, value};
  // The search compares the pair's bytes; two intptr_t members leave no padding that could differ.
  return DynArrayRemove(&list->pairs, &pair);
}

bool KeyValueListRemove(KeyValueList* list, intptr_t key) {
  int32_t index = IndexOfKey(list, key);
  if (index < 0) return false;
  DynArrayRemoveAt(&list->pairs, static_cast<uint32_t>(index));
  return true;
}

uint32_t KeyValueListCount(const KeyValueList* list) { return list->pairs.count; }
intptr_t KeyValueListKeyAt(const KeyValueList* list, uint32_t index) { return PairAt(list, index)->key; }
intptr_t KeyValueListValueAt(const KeyValueList* list, uint32_t index) { return PairAt(list, index)->value; }
// Later pairs move down one index, so a loop that removes as it goes should run from the end. An
// index past the end does nothing here, while KeyAt and ValueAt do not check theirs.
void KeyValueListRemoveAt(KeyValueList* list, uint32_t index) { DynArrayRemoveAt(&list->pairs, index); }

void KeyValueListFreeAll(KeyValueList* list) {
  // Values go first, since the storage holds the pointers to them. Each must be a separate block
  // that MemFree accepts.
  for (uint32_t i = 0; i < list->pairs.count; ++i) MemFree(reinterpret_cast<void*>(PairAt(list, i)->value));
  KeyValueListFree(list);
}
