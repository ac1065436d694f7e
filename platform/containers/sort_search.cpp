/*
 * Sorts and searches arrays through one binary search, LowerBound, with the order given by a
 * callback. ArraySort looks up each element's place among those already sorted before it, saves
 * the element in a scratch block and moves the others up. The find functions test the element at
 * the bound for equality and need an array sorted by the same comparison. The scratch block is
 * global, so sorts must not run on several threads at once.
 */
#include "platform/containers/sort_search.h"

#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/text/char_class.h"
#include "platform/memory/memory.h"

namespace {

// The element saved while the others move up; grown to the largest element size ever sorted and kept.
struct SortScratch {
  void* block = nullptr;
  uint32_t size = 0;
};

SortScratch gScratch;

void* Scratch(uint32_t elemSize) {
  if (elemSize > gScratch.size) {
    gScratch.block = MemRealloc(gScratch.block, AllocSize(1, elemSize));
    gScratch.size = elemSize;
  }
  return gScratch.block;
}

const uint8_t* At(const void* base, uint32_t index, uint32_t elemSize) {
  return static_cast<const uint8_t*>(base) + static_cast<size_t>(index) * elemSize;
}

// The first index at which keyFirst ? compare(key, element) <= 0 : compare(element, key) >= 0.
uint32_t LowerBound(const void* base, uint32_t count, uint32_t elemSize, const void* key, ArrayCompareFn compare,
                    bool keyFirst) {
  // The answer stays within lo to hi: everything below lo comes before the key, everything from hi
  // on does not. An empty array gives 0.
  uint32_t lo = 0;
  uint32_t hi = count;
  while (lo < hi) {
    // Halving the distance keeps the sum from overflowing for large counts.
    uint32_t mid = lo + (hi - lo) / 2;
    const uint8_t* element = At(base, mid, elemSize);
    bool atOrAfter = keyFirst ? compare(key, element) <= 0 : compare(element, key) >= 0;
    if (atOrAfter) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

int32_t CompareInts(const void* a, const void* b) {
  int32_t x;
  int32_t y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t CompareStringPointers(const void* a, const void* b) {
  const char* x;
  const char* y;
  // The elements are themselves pointers, so a and b point to a char* and not to text.
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return StrArrayCompare(x, y);
}

}  // namespace

void ArraySort(void* base, uint32_t count, uint32_t elemSize, ArrayCompareFn compare) {
  uint8_t* bytes = static_cast<uint8_t*>(base);
  for (uint32_t i = 1; i < count; ++i) {
    uint8_t* element = bytes + static_cast<size_t>(i) * elemSize;
    uint32_t c = ArrayLowerBound(base, i, elemSize, element, compare);
    // The element is greater than all before it and stays where it is.
    if (c >= i) continue;
    void* saved = Scratch(elemSize);
    std::memcpy(saved, element, elemSize);
    uint8_t* at = bytes + static_cast<size_t>(c) * elemSize;
    // For 5, 8 and a second 5 at i = 2, c is 0: both earlier elements move up one and the new 5
    // lands before the old.
    std::memmove(at + elemSize, at, static_cast<size_t>(i - c) * elemSize);
    std::memcpy(at, saved, elemSize);
  }
}

uint32_t ArrayLowerBound(const void* base, uint32_t count, uint32_t elemSize, const void* key, ArrayCompareFn compare) {
  return LowerBound(base, count, elemSize, key, compare, false);
}

void* ArrayFindSorted(const void* key, const void* base, uint32_t count, uint32_t elemSize, ArrayCompareFn compare) {
  uint32_t index = LowerBound(base, count, elemSize, key, compare, false);
  if (index >= count) return nullptr;
  const uint8_t* element = At(base, index, elemSize);
  return compare(element, key) == 0 ? const_cast<uint8_t*>(element) : nullptr;
}

void* ArraySearchSorted(const void* key, const void* base, uint32_t count, uint32_t elemSize, ArrayCompareFn compare) {
  uint32_t index = LowerBound(base, count, elemSize, key, compare, true);
  if (index >= count) return nullptr;
  const uint8_t* element = At(base, index, elemSize);
  return compare(key, element) == 0 ? const_cast<uint8_t*>(element) : nullptr;
}

void IntArraySort(uint32_t count, int32_t* array) { ArraySort(array, count, sizeof(int32_t), CompareInts); }

int32_t IntArrayFindSorted(uint32_t count, const int32_t* array, int32_t key) {
  // Among equal entries this finds the lowest index.
  void* found = ArrayFindSorted(&key, array, count, sizeof(int32_t), CompareInts);
  return found ? static_cast<int32_t>(static_cast<const int32_t*>(found) - array) : -1;
}

int32_t StrArrayCompare(const char* a, const char* b) {
  const uint8_t* x = reinterpret_cast<const uint8_t*>(a);
  const uint8_t* y = reinterpret_cast<const uint8_t*>(b);
  while (*x == *y) {
    if (*x == 0) return 0;
    ++x;
    ++y;
  }
  // The strings differ at this byte; the order of the tests gives the ranking: end of string,
  // space, other characters, letters.
  if (*x == 0) return -1;
  if (*y == 0) return 1;
  if (*x == ' ') return -1;
  if (*y == ' ') return 1;
  bool xLetter = CharIsLetter(*x);
  bool yLetter = CharIsLetter(*y);
  if (xLetter && yLetter) return CharToUpper(*x) >= CharToUpper(*y) ? 1 : -1;
  if (xLetter) return 1;
  if (yLetter) return -1;
  // A lower code answers 1, so "9" sorts before "1".
  return *x < *y ? 1 : -1;
}

void StrArraySort(uint32_t count, char** strings) { ArraySort(strings, count, sizeof(char*), CompareStringPointers); }
