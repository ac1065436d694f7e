/*
 * Changes of one element go through Resize, and inserting, appending and removing add the byte
 * moves around it. Elements are moved as raw bytes, and a pointer to one is good only until the
 * count next changes. The pointer array borrows the same code for its changes by way of a
 * temporary CountedArray, whose fields are then copied back.
 */
#include "platform/containers/counted_array.h"

#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"

namespace {

uint8_t* Bytes(const CountedArray* array) { return static_cast<uint8_t*>(array->data); }

void Resize(CountedArray* array, size_t elemSize, uint64_t count) {
  // Zero is handled apart, so an empty array holds null and the next growth starts from a null
  // pointer.
  if (count == 0) {
    CountedArrayFree(array);
    return;
  }
  array->data = MemRealloc(array->data, AllocSize(count, elemSize));
  array->count = static_cast<uint32_t>(count);
}

// PtrArray is a CountedArray of pointers: the same two fields, viewed as pointer items.
CountedArray AsCounted(const PtrArray* array) { return CountedArray{array->count, array->items}; }

// Has to follow each change made on an AsCounted copy: the storage may have moved or been freed,
// and the PtrArray still holds the old pointer.
void StoreBack(PtrArray* array, const CountedArray& counted) {
  array->count = counted.count;
  array->items = static_cast<void**>(counted.data);
}

}  // namespace

// The index is not checked here; only a place below count may be read or written.
void* CountedArrayItem(const CountedArray* array, size_t elemSize, uint32_t index) {
  return Bytes(array) + index * elemSize;
}

void* CountedArrayGrow(CountedArray* array, size_t elemSize) {
  Resize(array, elemSize, static_cast<uint64_t>(array->count) + 1);
  return CountedArrayItem(array, elemSize, array->count - 1);
}

// The element must lie outside the array, since growing can move the storage before the copy is
// made.
void* CountedArrayInsertAt(CountedArray* array, size_t elemSize, uint32_t index, const void* element) {
  uint32_t oldCount = array->count;
  if (index > oldCount) index = oldCount;
  CountedArrayGrow(array, elemSize);
  uint8_t* at = Bytes(array) + index * elemSize;
  // The tail is measured with the old count: with 5 elements and index 2, elements 2 to 4 move up
  // one place. The ranges overlap, hence memmove.
  std::memmove(at + elemSize, at, (oldCount - index) * elemSize);
  std::memcpy(at, element, elemSize);
  return at;
}

void CountedArrayShrink(CountedArray* array, size_t elemSize) {
  if (array->count == 0) return;
  Resize(array, elemSize, array->count - 1);
}

void CountedArrayRemoveAt(CountedArray* array, size_t elemSize, uint32_t index) {
  if (index >= array->count) return;
  uint8_t* at = Bytes(array) + index * elemSize;
  // The gap is closed before the storage shrinks, or the last element would be lost.
  std::memmove(at, at + elemSize, (array->count - index - 1) * elemSize);
  CountedArrayShrink(array, elemSize);
}

void* CountedArrayAppend(CountedArray* array, size_t elemSize, const void* element) {
  void* at = CountedArrayGrow(array, elemSize);
  std::memcpy(at, element, elemSize);
  return at;
}

void CountedArrayFree(CountedArray* array) {
  MemFree(array->data);
  array->data = nullptr;
  array->count = 0;
}

void* CountedArrayReserve(CountedBuffer* buffer, size_t elemSize, uint32_t needed) {
  if (needed > buffer->maximum) {
    buffer->maximum = needed;
    buffer->data = MemRealloc(buffer->data, AllocSize(buffer->maximum, elemSize));
  }
  return buffer->data;
}

void PtrArrayAppend(PtrArray* array, void* item) { PtrArrayInsert(array, array->count, item); }

void PtrArrayInsert(PtrArray* array, uint32_t index, void* item) {
  CountedArray counted = AsCounted(array);
  CountedArrayInsertAt(&counted, sizeof(void*), index, &item);
  StoreBack(array, counted);
}

int32_t PtrArrayIndexOf(const PtrArray* array, const void* item) {
  // The test comes before the decrement, so the unsigned index stops after 0 and an empty array is
  // not read.
  for (uint32_t i = array->count; i-- > 0;) {
    if (array->items[i] == item) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t PtrArrayFindIndex(const PtrArray* array, PtrArrayPredFn fn, void* data) {
  for (uint32_t i = array->count; i-- > 0;) {
    if (fn(array->items[i], data)) return static_cast<int32_t>(i);
  }
  return -1;
}

void* PtrArrayFind(const PtrArray* array, PtrArrayPredFn fn, void* data) {
  int32_t index = PtrArrayFindIndex(array, fn, data);
  return index < 0 ? nullptr : array->items[index];
}

void PtrArrayRemove(PtrArray* array, const void* item) {
  int32_t index = PtrArrayIndexOf(array, item);
  if (index >= 0) PtrArrayRemoveAt(array, static_cast<uint32_t>(index));
}

void PtrArrayRemoveAt(PtrArray* array, uint32_t index) {
  CountedArray counted = AsCounted(array);
  CountedArrayRemoveAt(&counted, sizeof(void*), index);
  StoreBack(array, counted);
}

// Frees the table of pointers only; the items themselves are left alone.
void PtrArrayFree(PtrArray* array) {
  MemFree(array->items);
  array->items = nullptr;
  array->count = 0;
}
