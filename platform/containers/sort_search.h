// Sorting and searching of arrays of fixed-size elements. ArraySort is an insertion sort that places each
// element before the first earlier element comparing greater than or equal to it, so elements that compare
// equal end up in the reverse of their input order; callers rely on that order. Comparisons answer <0, 0, >0.
#pragma once
#include <cstdint>

using ArrayCompareFn = int32_t (*)(const void* a, const void* b);

void ArraySort(void* base, uint32_t count, uint32_t elemSize, ArrayCompareFn compare);
// The first index whose element compares >= 0 against the key (compare(element, key)), or count.
uint32_t ArrayLowerBound(const void* base, uint32_t count, uint32_t elemSize, const void* key, ArrayCompareFn compare);
// The element at the lower bound when it compares equal to the key (compare(element, key)), or null.
void* ArrayFindSorted(const void* key, const void* base, uint32_t count, uint32_t elemSize, ArrayCompareFn compare);
// The same with the key as the comparison's first argument (compare(key, element)).
void* ArraySearchSorted(const void* key, const void* base, uint32_t count, uint32_t elemSize, ArrayCompareFn compare);

void IntArraySort(uint32_t count, int32_t* array);
int32_t IntArrayFindSorted(uint32_t count, const int32_t* array, int32_t key);  // index or -1

// Sorts strings for lists shown to the user: a space sorts before anything, letters compare by their
// upper-case codes and sort after non-letters, other characters in the reverse of their codes, and a string
// that ends first sorts first.
void StrArraySort(uint32_t count, char** strings);
int32_t StrArrayCompare(const char* a, const char* b);
