// CountedArray: an array embedded in its owner record as a count and a data pointer, the element size given
// on each call. Its storage is always exactly count elements: reallocated on every change, freed when it
// becomes empty. PtrArray is the same for pointers, with searches from the highest index down. Counts are
// 32-bit, so an append never wraps; a size the allocator cannot give takes the out-of-memory path.
#pragma once
#include <cstddef>
#include <cstdint>

struct CountedArray {
  uint32_t count;
  void* data;
};

// A grow-only buffer with its own maximum, for scratch storage that is reused.
struct CountedBuffer {
  uint32_t maximum;
  void* data;
};

struct PtrArray {
  uint32_t count;
  void** items;
};

using PtrArrayPredFn = bool (*)(void* item, void* data);

void* CountedArrayItem(const CountedArray* array, size_t elemSize, uint32_t index);
void* CountedArrayGrow(CountedArray* array, size_t elemSize);  // one more element; returns it, contents undefined
// Inserts a copy of the element at the index, clamped to the new last position; returns the element's place.
void* CountedArrayInsertAt(CountedArray* array, size_t elemSize, uint32_t index, const void* element);
void CountedArrayShrink(CountedArray* array, size_t elemSize);  // drop the last element
void CountedArrayRemoveAt(CountedArray* array, size_t elemSize, uint32_t index);
void* CountedArrayAppend(CountedArray* array, size_t elemSize, const void* element);
void CountedArrayFree(CountedArray* array);
void* CountedArrayReserve(CountedBuffer* buffer, size_t elemSize, uint32_t needed);  // room for needed elements

void PtrArrayAppend(PtrArray* array, void* item);
void PtrArrayInsert(PtrArray* array, uint32_t index, void* item);  // index clamped to the end
int32_t PtrArrayIndexOf(const PtrArray* array, const void* item);  // last match, -1 when absent
int32_t PtrArrayFindIndex(const PtrArray* array, PtrArrayPredFn fn, void* data);
void* PtrArrayFind(const PtrArray* array, PtrArrayPredFn fn, void* data);
void PtrArrayRemove(PtrArray* array, const void* item);  // the last occurrence; nothing when absent
void PtrArrayRemoveAt(PtrArray* array, uint32_t index);  // an index past the end does nothing
void PtrArrayFree(PtrArray* array);
