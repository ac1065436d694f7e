/*
 * Checks two arrays that keep a count beside their storage: one of raw elements, whose size the
 * caller passes on each call, and one of pointers. The element tests change an array through the
 * library calls and compare its contents, or the allocator's live bytes, with what that many
 * elements need. The byte checks rest on a base read while the array owns nothing and after the
 * allocator's reserve has been taken. The pointer test runs one array through searches, removals
 * and insertions, and each step depends on the state left by the one before.
 */
#include "platform/containers/counted_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/memory/memory.h"

namespace {

// Reads the storage as int16_t, so it fits only arrays filled with 2-byte elements. An empty array
// has null data and a zero count, which gives an empty vector.
std::vector<int16_t> Contents(const CountedArray& array) {
  const int16_t* items = static_cast<const int16_t*>(array.data);
  return std::vector<int16_t>(items, items + array.count);
}

// Takes the allocator's emergency reserve, so that live-byte differences show only the test's own blocks.
void TakeReserve() { MemFree(MemAlloc(1)); }

TEST(CountedArray, StorageFollowsTheCountAndIsFreedWhenEmpty) {
  TakeReserve();
  CountedArray array{0, nullptr};
  uint32_t base = MemLiveBytes();
  int16_t v = 1;
  CountedArrayAppend(&array, sizeof v, &v);
  EXPECT_EQ(MemLiveBytes() - base, 2u);
  v = 2;
  CountedArrayAppend(&array, sizeof v, &v);
  *static_cast<int16_t*>(CountedArrayGrow(&array, sizeof v)) = 3;
  // Three elements of 2 bytes make exactly 6, so growing by one adds no spare capacity.
  EXPECT_EQ(MemLiveBytes() - base, 6u);
  EXPECT_EQ(Contents(array), (std::vector<int16_t>{1, 2, 3}));
  CountedArrayShrink(&array, sizeof v);
  EXPECT_EQ(MemLiveBytes() - base, 4u);
  CountedArrayRemoveAt(&array, sizeof v, 0);
  EXPECT_EQ(Contents(array), (std::vector<int16_t>{2}));
  CountedArrayShrink(&array, sizeof v);
  EXPECT_EQ(array.count, 0u);
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(MemLiveBytes(), base);
  CountedArrayShrink(&array, sizeof v);  // nothing when already empty
  EXPECT_EQ(array.count, 0u);
}

TEST(CountedArray, InsertAtClampsToTheLastPosition) {
  struct Case {
    uint32_t index;
    std::vector<int16_t> expected;
  };
  const Case cases[] = {{0, {9, 1, 2}}, {1, {1, 9, 2}}, {2, {1, 2, 9}}, {3, {1, 2, 9}}, {40000, {1, 2, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CountedArray array{0, nullptr};
    for (int16_t v : {1, 2}) CountedArrayAppend(&array, sizeof v, &v);
    int16_t nine = 9;
    // With two elements the last valid position is 2, so 3 and 40000 land there too. The returned
    // pointer must lead to the new element wherever it ended up.
    void* at = CountedArrayInsertAt(&array, sizeof nine, c.index, &nine);
    EXPECT_EQ(*static_cast<int16_t*>(at), 9);
    EXPECT_EQ(Contents(array), c.expected);
    CountedArrayFree(&array);
  }
}

TEST(CountedArray, ReserveOnlyGrows) {
  TakeReserve();
  CountedBuffer buffer{0, nullptr};
  uint32_t base = MemLiveBytes();
  void* first = CountedArrayReserve(&buffer, 4, 10);
  EXPECT_EQ(buffer.maximum, 10u);
  EXPECT_EQ(MemLiveBytes() - base, 40u);
  // A request below the maximum returns the same block, so pointers into the buffer survive it.
  EXPECT_EQ(CountedArrayReserve(&buffer, 4, 3), first);
  EXPECT_EQ(buffer.maximum, 10u);
  CountedArrayReserve(&buffer, 4, 12);
  EXPECT_EQ(buffer.maximum, 12u);
  EXPECT_EQ(MemLiveBytes() - base, 48u);
  MemFree(buffer.data);
}

// One more element would wrap a 32-bit count to 0.
void GrowAtTheTop() {
  static uint8_t one = 0;
  CountedArray array{0xFFFFFFFFu, &one};
  CountedArrayGrow(&array, 1);
}

TEST(CountedArrayDeathTest, ACountAtTheTopTakesTheOutOfMemoryPathInsteadOfWrapping) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GrowAtTheTop(), testing::ExitedWithCode(MemOutOfMemoryExitStatus), "");
}

bool Above(void* item, void* data) { return *static_cast<int*>(item) > *static_cast<int*>(data); }

TEST(PtrArray, SearchesAndRemovalsUseTheLastMatch) {
  int v[5] = {10, 20, 30, 40, 50};
  PtrArray array{0, nullptr};
  for (int* p : {&v[0], &v[1], &v[2], &v[1], &v[3]}) PtrArrayAppend(&array, p);
  EXPECT_EQ(PtrArrayIndexOf(&array, &v[1]), 3);
  EXPECT_EQ(PtrArrayIndexOf(&array, &v[4]), -1);
  int limit = 25;
  // The array now reads 10, 20, 30, 20, 40. Both 30 and 40 exceed 25, and the later one, at index
  // 4, is the answer.
  EXPECT_EQ(PtrArrayFindIndex(&array, Above, &limit), 4);
  EXPECT_EQ(PtrArrayFind(&array, Above, &limit), &v[3]);
  int high = 100;
  EXPECT_EQ(PtrArrayFind(&array, Above, &high), nullptr);

  PtrArrayRemove(&array, &v[1]);  // the last occurrence
  ASSERT_EQ(array.count, 4u);
  EXPECT_EQ(array.items[1], &v[1]);
  EXPECT_EQ(array.items[3], &v[3]);
  PtrArrayRemove(&array, &v[4]);  // absent: nothing
  PtrArrayRemoveAt(&array, 4);    // past the end: nothing
  EXPECT_EQ(array.count, 4u);

  PtrArrayInsert(&array, 0, &v[4]);
  PtrArrayInsert(&array, 99, &v[4]);  // clamped to the end
  ASSERT_EQ(array.count, 6u);
  EXPECT_EQ(array.items[0], &v[4]);
  EXPECT_EQ(array.items[5], &v[4]);
  PtrArrayFree(&array);
  EXPECT_EQ(array.count, 0u);
}

}  // namespace
