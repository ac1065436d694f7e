/*
 * Keeps fixed-size elements in one heap block and moves them with memcpy and memmove, so they must
 * be plain bytes. Additions go through EnsureFreeElement, then a copy into place, then
 * CountOneMore, which grows the block as soon as it is full. Since growth may move the block,
 * pointers got from the item and find functions hold only until the next addition, reset or free.
 * The index searches carry the matching find and remove functions.
 */
#include "platform/containers/dyn_array.h"

#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"

namespace {

uint16_t Step(const DynArray* array) { return array->growBy ? array->growBy : 1; }

uint8_t* At(const DynArray* array, uint32_t index) {
  return array->data + static_cast<size_t>(index) * array->elemSize;
}

// The capacity comes in 64 bits so that count plus step cannot wrap before AllocSize has seen the
// true size; it is narrowed only afterwards.
void SetCapacity(DynArray* array, uint64_t capacity) {
  int32_t bytes = AllocSize(capacity, array->elemSize);
  array->data = static_cast<uint8_t*>(MemRealloc(array->data, bytes));
  array->capacity = static_cast<uint32_t>(capacity);
}

// The element is in place at the old count: count it, and keep one free element after the last.
void CountOneMore(DynArray* array) {
  // With a step of 4 the fourth element makes count equal to capacity, and the block grows to 8 at
  // once instead of at the fifth.
  ++array->count;
  if (array->count == array->capacity) SetCapacity(array, static_cast<uint64_t>(array->capacity) + Step(array));
}

// An array whose storage was freed (DynArrayFreeItems) gets storage again before it takes an element.
void EnsureFreeElement(DynArray* array) {
  if (array->count >= array->capacity) SetCapacity(array, static_cast<uint64_t>(array->count) + Step(array));
}

}  // namespace

// Overwrites data without freeing it, so an array that still has storage must be freed first.
// SetCapacity comes last because it reads elemSize and data.
void DynArrayInit(DynArray* array, uint16_t elemSize, uint16_t growBy) {
  array->count = 0;
  array->capacity = 0;
  array->elemSize = elemSize;
  array->growBy = growBy;
  array->data = nullptr;
  SetCapacity(array, Step(array));
}

DynArray* DynArrayNew(uint16_t elemSize, uint16_t growBy) {
  DynArray* array = static_cast<DynArray*>(MemAlloc(sizeof(DynArray)));
  DynArrayInit(array, elemSize, growBy);
  return array;
}

void DynArrayReset(DynArray* array) {
  array->count = 0;
  SetCapacity(array, Step(array));
}

void DynArrayAppend(DynArray* array, const void* element) {
  EnsureFreeElement(array);
  std::memcpy(At(array, array->count), element, array->elemSize);
  CountOneMore(array);
}

void DynArrayInsertAt(DynArray* array, uint32_t index, const void* element) {
  if (index >= array->count) {
    DynArrayAppend(array, element);
    return;
  }
  EnsureFreeElement(array);
  // With 5 elements and index 2, elements 2 to 4 move to 3 to 5, the last into the free place. The
  // shift precedes the copy, so element must not point into the part that moves.
  std::memmove(At(array, index + 1), At(array, index), static_cast<size_t>(array->count - index) * array->elemSize);
  std::memcpy(At(array, index), element, array->elemSize);
  CountOneMore(array);
}

void DynArrayInsertSorted(DynArray* array, DynArrayItemFn fn, const void* element) {
  // With items 1, 3, 5 and fn meaning item > element, a new 3 passes the 5, stops at the old 3 and
  // goes in at index 2, behind its equal.
  uint32_t index = array->count;
  while (index > 0 && fn(At(array, index - 1), element)) --index;
  DynArrayInsertAt(array, index, element);
}

void DynArrayRemoveAt(DynArray* array, uint32_t index) {
  if (index >= array->count) return;
  std::memmove(At(array, index), At(array, index + 1), static_cast<size_t>(array->count - index - 1) * array->elemSize);
  --array->count;
}

int32_t DynArrayIndexOf(const DynArray* array, const void* element) {
  for (uint32_t i = array->count; i-- > 0;) {
    // The comparison covers the whole element, so padding bytes in a struct must match too.
    if (MemEqual(At(array, i), element, array->elemSize)) return static_cast<int32_t>(i);
  }
  return -1;
}

void* DynArrayFind(const DynArray* array, const void* element) {
  int32_t index = DynArrayIndexOf(array, element);
  return index < 0 ? nullptr : At(array, static_cast<uint32_t>(index));
}

bool DynArrayRemove(DynArray* array, const void* element) {
  int32_t index = DynArrayIndexOf(array, element);
  if (index < 0) return false;
  DynArrayRemoveAt(array, static_cast<uint32_t>(index));
  return true;
}

void* DynArrayItem(const DynArray* array, uint32_t index) { return At(array, index); }

void DynArrayCopyItem(const DynArray* array, uint32_t index, void* out) {
  std::memcpy(out, At(array, index), array->elemSize);
}

void DynArraySetItem(DynArray* array, uint32_t index, const void* element) {
  std::memcpy(At(array, index), element, array->elemSize);
}

int32_t DynArrayFindIndexIf(const DynArray* array, DynArrayPredFn fn, void* data) {
  for (uint32_t i = array->count; i-- > 0;) {
    if (fn(At(array, i), data)) return static_cast<int32_t>(i);
  }
  return -1;
}

void* DynArrayFindIf(const DynArray* array, DynArrayPredFn fn, void* data) {
  int32_t index = DynArrayFindIndexIf(array, fn, data);
  return index < 0 ? nullptr : At(array, static_cast<uint32_t>(index));
}

bool DynArrayRemoveIf(DynArray* array, DynArrayPredFn fn, void* data) {
  int32_t index = DynArrayFindIndexIf(array, fn, data);
  if (index < 0) return false;
  DynArrayRemoveAt(array, static_cast<uint32_t>(index));
  return true;
}

void DynArrayReplaceOrAppend(DynArray* array, DynArrayItemFn fn, const void* element) {
  for (uint32_t i = array->count; i-- > 0;) {
    if (fn(At(array, i), element)) {
      DynArraySetItem(array, i, element);
      return;
    }
  }
  DynArrayAppend(array, element);
}

void DynArrayFreeItems(DynArray* array) {
  MemFree(array->data);
  // Capacity 0 makes the next addition allocate again through EnsureFreeElement; elemSize and
  // growBy stay for it.
  array->data = nullptr;
  array->count = 0;
  array->capacity = 0;
}

void DynArrayDelete(DynArray* array) {
  if (!array) return;
  MemFree(array->data);
  MemFree(array);
}
