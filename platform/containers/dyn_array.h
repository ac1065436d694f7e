// DynArray: a growable array of fixed-size elements, copied in and out by value. There is always one free
// element after the last; the storage grows by the owner's step and is not shrunk by removals. Searches run
// from the last element towards the first. Count and capacity are 32-bit, so an append never wraps; a size the
// allocator cannot give takes the out-of-memory path. Item access is not bounds-checked.
#pragma once
#include <cstdint>

struct DynArray {
  uint32_t count;
  uint32_t capacity;
  uint16_t elemSize;
  uint16_t growBy;  // a step of 0 is taken as 1
  uint8_t* data;
};

using DynArrayItemFn = bool (*)(const void* item, const void* element);
using DynArrayPredFn = bool (*)(const void* item, void* data);

void DynArrayInit(DynArray* array, uint16_t elemSize, uint16_t growBy);
DynArray* DynArrayNew(uint16_t elemSize, uint16_t growBy);
void DynArrayReset(DynArray* array);
void DynArrayAppend(DynArray* array, const void* element);
void DynArrayInsertAt(DynArray* array, uint32_t index, const void* element);  // past the end appends
// Walks back from the last item while fn(item, element) answers true and inserts after the item where it
// answered false, or at 0.
void DynArrayInsertSorted(DynArray* array, DynArrayItemFn fn, const void* element);
void DynArrayRemoveAt(DynArray* array, uint32_t index);
int32_t DynArrayIndexOf(const DynArray* array, const void* element);  // byte-wise equality, last match, -1
void* DynArrayFind(const DynArray* array, const void* element);
bool DynArrayRemove(DynArray* array, const void* element);
void* DynArrayItem(const DynArray* array, uint32_t index);
void DynArrayCopyItem(const DynArray* array, uint32_t index, void* out);
void DynArraySetItem(DynArray* array, uint32_t index, const void* element);
int32_t DynArrayFindIndexIf(const DynArray* array, DynArrayPredFn fn, void* data);
void* DynArrayFindIf(const DynArray* array, DynArrayPredFn fn, void* data);
bool DynArrayRemoveIf(DynArray* array, DynArrayPredFn fn, void* data);
// Overwrites the highest-index item for which fn(item, element) answers true, else appends.
void DynArrayReplaceOrAppend(DynArray* array, DynArrayItemFn fn, const void* element);
void DynArrayFreeItems(DynArray* array);  // the storage only; the array is left empty and usable
void DynArrayDelete(DynArray* array);     // the storage and a record from DynArrayNew
