/*
 * Checks a growable array of fixed-size elements, a list of key and value pairs, and a stack of
 * pointers. The fixture sets up an array of 4-byte integers that grows two elements at a time, and
 * tests that run several cases reset it between them. Contents are copied out item by item and
 * compared as vectors. Searches, removals and replacements in the array, and lookups in the pair
 * list, are expected to act on the last match, so the test data holds duplicates that tell it from
 * the first. Counts past 16 bits, a zero step and an impossible size cover the limits.
 */
#include "platform/containers/dyn_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/containers/key_value_list.h"
#include "platform/memory/memory.h"
#include "platform/containers/ptr_stack.h"

namespace {

std::vector<int32_t> Contents(const DynArray* array) {
  std::vector<int32_t> out(array->count);
  // Copying through the library call keeps the comparison independent of how the elements are
  // stored.
  for (uint32_t i = 0; i < array->count; ++i) DynArrayCopyItem(array, i, &out[i]);
  return out;
}

struct IntArray : testing::Test {
  DynArray array;
  // Initialising already allocates: the capacity is 2 before the first append.
  void SetUp() override { DynArrayInit(&array, sizeof(int32_t), 2); }
  void TearDown() override { DynArrayFreeItems(&array); }
  void Append(std::initializer_list<int32_t> values) {
    for (int32_t v : values) DynArrayAppend(&array, &v);
  }
};

TEST_F(IntArray, AlwaysKeepsOneFreeElementAfterTheLast) {
  struct Step {
    uint32_t count;
    uint32_t capacity;
  };
  // growBy 2: capacity starts at 2 and grows by 2 whenever the count reaches it.
  const Step steps[] = {{1, 2}, {2, 4}, {3, 4}, {4, 6}, {5, 6}, {6, 8}};
  EXPECT_EQ(array.capacity, 2u);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.count);
    int32_t v = static_cast<int32_t>(s.count);
    // The second append would fit in a capacity of 2, but it would leave no free element, so the
    // capacity goes to 4 at once.
    DynArrayAppend(&array, &v);
    EXPECT_EQ(array.count, s.count);
    EXPECT_EQ(array.capacity, s.capacity);
  }
  // A reset drops the grown storage as well as the count: the capacity returns from 8 to the
  // initial 2.
  DynArrayReset(&array);
  EXPECT_EQ(array.count, 0u);
  EXPECT_EQ(array.capacity, 2u);
}

TEST_F(IntArray, InsertAtPlacesTheElementAndAnIndexPastTheEndAppends) {
  struct Case {
    uint32_t index;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {2, {1, 2, 9, 3}},
      {3, {1, 2, 3, 9}}, {4, {1, 2, 3, 9}}, {60000, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    DynArrayReset(&array);
    Append({1, 2, 3});
    int32_t nine = 9;
    // Index 3 equals the count and is an ordinary append; 4 and 60000 lie beyond it and give the
    // same result without leaving a gap.
    DynArrayInsertAt(&array, c.index, &nine);
    EXPECT_EQ(Contents(&array), c.expected);
    EXPECT_GT(array.capacity, array.count);
  }
}

// The stored item comes first and the element being inserted second. The comparison is strict, so
// an insertion stops behind an equal item.
bool GreaterThan(const void* item, const void* element) {
  return *static_cast<const int32_t*>(item) > *static_cast<const int32_t*>(element);
}

TEST_F(IntArray, InsertSortedWalksBackWhileTheTestHolds) {
  // The final 4 meets 0, 1, 1, 4, 5, 9. It passes 9 and 5, for which the test holds, and stops
  // behind the 4 already there.
  for (int32_t v : {5, 1, 4, 1, 9, 0, 4}) DynArrayInsertSorted(&array, GreaterThan, &v);
  EXPECT_EQ(Contents(&array), (std::vector<int32_t>{0, 1, 1, 4, 4, 5, 9}));
}

TEST_F(IntArray, SearchesFindTheLastMatch) {
  Append({7, 3, 7, 5});
  int32_t seven = 7, five = 5, absent = 42;
  EXPECT_EQ(DynArrayIndexOf(&array, &seven), 2);
  EXPECT_EQ(DynArrayIndexOf(&array, &absent), -1);
  EXPECT_EQ(DynArrayFind(&array, &five), DynArrayItem(&array, 3));
  EXPECT_EQ(DynArrayFind(&array, &absent), nullptr);
  // The value 7 stands at 0 and 2. Only the later one is removed, which leaves 7, 3, 5.
  EXPECT_TRUE(DynArrayRemove(&array, &seven));
  EXPECT_EQ(Contents(&array), (std::vector<int32_t>{7, 3, 5}));
  EXPECT_FALSE(DynArrayRemove(&array, &absent));
  uint32_t capacity = array.capacity;
  DynArrayRemoveAt(&array, 0);
  EXPECT_EQ(Contents(&array), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(array.capacity, capacity);  // removal does not shrink
}

bool IsOdd(const void* item, void*) { return *static_cast<const int32_t*>(item) % 2 != 0; }
// Integer division drops the last digit, so 11, 12 and 15 all count as key 1 while 21 has key 2.
bool SameKeyDigit(const void* item, const void* element) {
  return *static_cast<const int32_t*>(item) / 10 == *static_cast<const int32_t*>(element) / 10;
}

TEST_F(IntArray, PredicatesPickTheHighestIndex) {
  Append({2, 3, 4, 5, 6});
  EXPECT_EQ(DynArrayFindIndexIf(&array, IsOdd, nullptr), 3);
  EXPECT_EQ(DynArrayFindIf(&array, IsOdd, nullptr), DynArrayItem(&array, 3));
  // The first call removes 5 and the second 3, each being the last odd value at that moment. The
  // third finds none and reports false.
  EXPECT_TRUE(DynArrayRemoveIf(&array, IsOdd, nullptr));
  EXPECT_TRUE(DynArrayRemoveIf(&array, IsOdd, nullptr));
  EXPECT_FALSE(DynArrayRemoveIf(&array, IsOdd, nullptr));
  EXPECT_EQ(Contents(&array), (std::vector<int32_t>{2, 4, 6}));

  DynArrayReset(&array);
  Append({11, 21, 12});
  int32_t replacement = 15, fresh = 31;
  // In 11, 21, 12 the last item with key 1 is at index 2, so 15 takes the place of 12. The value
  // 31 has no partner and is appended.
  DynArrayReplaceOrAppend(&array, SameKeyDigit, &replacement);  // the later of 11 and 12
  DynArrayReplaceOrAppend(&array, SameKeyDigit, &fresh);
  EXPECT_EQ(Contents(&array), (std::vector<int32_t>{11, 21, 15, 31}));
}

TEST_F(IntArray, FreedStorageLeavesAnEmptyUsableArray) {
  Append({1, 2, 3});
  // The element size and step survive the freeing, so appending works again without another
  // initialisation.
  DynArrayFreeItems(&array);
  EXPECT_EQ(array.count, 0u);
  Append({4, 5, 6});
  EXPECT_EQ(Contents(&array), (std::vector<int32_t>{4, 5, 6}));
}

TEST(DynArray, CountsPast65535WithoutWrapping) {
  DynArray* array = DynArrayNew(sizeof(int32_t), 32);
  constexpr int32_t kCount = 70000;
  for (int32_t i = 0; i < kCount; ++i) DynArrayAppend(array, &i);
  ASSERT_EQ(array->count, static_cast<uint32_t>(kCount));
  bool allInPlace = true;
  // The results are folded into one flag, so a broken array reports one failure instead of up to
  // 70000.
  for (int32_t i = 0; i < kCount; ++i) allInPlace &= *static_cast<int32_t*>(DynArrayItem(array, i)) == i;
  EXPECT_TRUE(allInPlace);
  int32_t last = kCount - 1;
  EXPECT_EQ(DynArrayIndexOf(array, &last), kCount - 1);
  DynArrayDelete(array);
}

TEST(DynArray, AStepOfZeroStillGrows) {
  DynArray array;
  // With a step of 0, growing by the step alone would never make room for the next element.
  DynArrayInit(&array, sizeof(int32_t), 0);
  for (int32_t i = 0; i < 5; ++i) DynArrayAppend(&array, &i);
  EXPECT_EQ(Contents(&array), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  DynArrayFreeItems(&array);
}

TEST(DynArrayDeathTest, AnImpossibleSizeTakesTheOutOfMemoryPath) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        DynArray array;
        DynArrayInit(&array, 0xFFFF, 0xFFFF);  // 65535 elements of 65535 bytes: past the allocator's limit
      },
      testing::ExitedWithCode(MemOutOfMemoryExitStatus), "");
}

TEST(KeyValueList, LookupsFindTheNewestPair) {
  KeyValueList list;
  KeyValueListInit(&list);
  KeyValueListAdd(&list, 1, 100);
  KeyValueListAdd(&list, 2, 200);
  KeyValueListAdd(&list, 1, 101);
  KeyValueListAdd(&list, 3, 200);
  EXPECT_EQ(KeyValueListGet(&list, 1), 101);
  // An absent key gives 0, the same as a stored 0 would, so presence has to be asked for
  // separately.
  EXPECT_EQ(KeyValueListGet(&list, 9), 0);
  // The value 200 is stored under 2 and under 3, and the pair added later decides.
  EXPECT_EQ(KeyValueListKeyOf(&list, 200), 3);
  EXPECT_EQ(KeyValueListKeyOf(&list, 999), 0);
  EXPECT_TRUE(KeyValueListHasKey(&list, 2));
  EXPECT_FALSE(KeyValueListHasValue(&list, 300));

  EXPECT_TRUE(KeyValueListRemove(&list, 1));  // drops {1, 101}
  EXPECT_EQ(KeyValueListGet(&list, 1), 100);
  // Key 2 exists, but with 200. A pair is removed only when both halves match.
  EXPECT_FALSE(KeyValueListRemovePair(&list, 2, 201));
  EXPECT_TRUE(KeyValueListRemovePair(&list, 2, 200));
  ASSERT_EQ(KeyValueListCount(&list), 2u);
  // What remains is {1, 100} at index 0 and {3, 200} at index 1, still in the order they were
  // added.
  EXPECT_EQ(KeyValueListKeyAt(&list, 1), 3);
  EXPECT_EQ(KeyValueListValueAt(&list, 0), 100);
  KeyValueListRemoveAt(&list, 0);
  EXPECT_EQ(KeyValueListCount(&list), 1u);
  KeyValueListFree(&list);
}

TEST(KeyValueList, HoldsPointersAndFreeAllFreesTheValues) {
  KeyValueList* list = KeyValueListNew();
  int32_t keyObject = 0;
  void* value = MemAlloc(32);
  // Keys and values are as wide as a pointer, so an object's address can serve as either.
  KeyValueListAdd(list, reinterpret_cast<intptr_t>(&keyObject), reinterpret_cast<intptr_t>(value));
  KeyValueListAdd(list, 7, reinterpret_cast<intptr_t>(MemAlloc(8)));
  EXPECT_EQ(reinterpret_cast<void*>(KeyValueListGet(list, reinterpret_cast<intptr_t>(&keyObject))), value);
  KeyValueListFreeAll(list);  // the leak check sees both values go
  KeyValueListDelete(list);
}

TEST(PtrStack, PushTopAndPop) {
  PtrStack stack;
  PtrStackInit(&stack);
  int a = 0, b = 0, c = 0;
  EXPECT_EQ(PtrStackTop(&stack), nullptr);
  PtrStackPop(&stack);  // nothing when empty
  for (int* p : {&a, &b, &c}) PtrStackPush(&stack, p);
  EXPECT_EQ(PtrStackTop(&stack), &c);
  PtrStackPop(&stack);
  EXPECT_EQ(PtrStackTop(&stack), &b);
  PtrStackPush(&stack, &c);
  PtrStackPopN(&stack, 2);
  EXPECT_EQ(PtrStackTop(&stack), &a);
  // Only one entry is left. Popping more than the stack holds empties it and goes no further.
  PtrStackPopN(&stack, 5);
  EXPECT_EQ(PtrStackCount(&stack), 0u);
  EXPECT_EQ(PtrStackTop(&stack), nullptr);
  PtrStackFree(&stack);
}

}  // namespace
