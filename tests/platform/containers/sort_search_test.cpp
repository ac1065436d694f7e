/*
 * Checks a general sort and binary searches over caller-sized elements, the same for plain
 * integers, and a text comparison with its sort. Elements carry a tag that the comparison ignores,
 * so the tests can see which of several equal elements moved or was found. The general functions
 * take the element size and a comparison callback that returns a negative, zero or positive
 * number. The searches need input already sorted by that same comparison.
 */
#include "platform/containers/sort_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record whose tag shows where an element came from; only the key is compared.
struct Tagged {
  int32_t key;
  char tag;
};

// Comparing explicitly rather than subtracting gives the right sign even for keys so far apart
// that their difference would overflow.
int32_t CompareKeys(const void* a, const void* b) {
  int32_t x = static_cast<const Tagged*>(a)->key;
  int32_t y = static_cast<const Tagged*>(b)->key;
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::string Tags(const std::vector<Tagged>& v) {
  std::string s;
  for (const Tagged& t : v) s += t.tag;
  return s;
}

TEST(ArraySort, SortsAndPutsEqualElementsInReverseInputOrder) {
  struct Case {
    std::vector<Tagged> input;
    std::string tags;  // the order after sorting
  };
  // Equal keys leave in reverse order. In the third case the two 1s come out as d, b and the two
  // 3s as e, a, around the single c.
  const Case cases[] = {
      {{{2, 'a'}, {1, 'b'}, {2, 'c'}}, "bca"},  // the two 2s swapped
      {{{5, 'a'}, {5, 'b'}, {5, 'c'}, {5, 'd'}}, "dcba"},
      {{{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}}, "dbcea"},
      {{{1, 'a'}, {2, 'b'}, {3, 'c'}}, "abc"},
      {{{9, 'a'}}, "a"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags);
    std::vector<Tagged> v = c.input;
    // The last case is an empty vector, whose data pointer may be null, with a count of 0.
    ArraySort(v.data(), static_cast<uint32_t>(v.size()), sizeof(Tagged), CompareKeys);
    EXPECT_EQ(Tags(v), c.tags);
  }
}

TEST(ArraySort, ScratchGrowsForLargerElements) {
  struct Big {
    int32_t key;
    char payload[300];
  };
  std::vector<Big> v(20);
  for (int i = 0; i < 20; ++i) {
    // 7 and 20 share no factor, so the keys are 0 to 19, each once, in mixed order: i = 3 gives 21
    // % 20 = 1.
    v[i].key = (i * 7) % 20;
    std::fill(std::begin(v[i].payload), std::end(v[i].payload), static_cast<char>('a' + v[i].key));
  }
  ArraySort(v.data(), 20, sizeof(Big), [](const void* a, const void* b) -> int32_t {
    // Subtracting cannot overflow here because the keys lie between 0 and 19.
    return static_cast<const Big*>(a)->key - static_cast<const Big*>(b)->key;
  });
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].key, i);
    // The last payload byte shows that the whole element moved with its key, not just its
    // beginning.
    EXPECT_EQ(v[i].payload[299], static_cast<char>('a' + i));
  }
}

TEST(ArraySearch, LowerBoundAndFinds) {
  const Tagged v[] = {{1, 'a'}, {3, 'b'}, {3, 'c'}, {7, 'd'}};
  struct Case {
    int32_t key;
    uint32_t lowerBound;
    char found;  // tag of the element found, '-' for none
  };
  // The lower bound is the first position whose key is not less than the one sought. For 4 that is
  // index 3, where 7 stands; for 8 it is 4, the count itself. Of the two 3s the first is found.
  const Case cases[] = {{0, 0, '-'}, {1, 0, 'a'}, {2, 1, '-'}, {3, 1, 'b'}, {4, 3, '-'}, {7, 3, 'd'}, {8, 4, '-'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The '?' tag occurs in no element, so a result that pointed at the key instead of into the
    // array would show.
    Tagged key{c.key, '?'};
    EXPECT_EQ(ArrayLowerBound(v, 4, sizeof(Tagged), &key, CompareKeys), c.lowerBound);
    auto tagOf = [](void* p) { return p ? static_cast<Tagged*>(p)->tag : '-'; };
    EXPECT_EQ(tagOf(ArrayFindSorted(&key, v, 4, sizeof(Tagged), CompareKeys)), c.found);
    EXPECT_EQ(tagOf(ArraySearchSorted(&key, v, 4, sizeof(Tagged), CompareKeys)), c.found);
  }
  Tagged key{3, '?'};
  EXPECT_EQ(ArrayLowerBound(v, 0, sizeof(Tagged), &key, CompareKeys), 0u);
}

// Records the argument order: the key is a bare int, elements are Tagged.
int32_t KeyFirst(const void* key, const void* element) {
  int32_t k = *static_cast<const int32_t*>(key);
  int32_t e = static_cast<const Tagged*>(element)->key;
  return k < e ? -1 : (k > e ? 1 : 0);
}

TEST(ArraySearch, SearchSortedPassesTheKeyFirst) {
  const Tagged v[] = {{1, 'a'}, {4, 'b'}, {9, 'c'}};
  int32_t four = 4, five = 5;
  // The key is a bare integer without a tag and the callback casts each argument differently, so
  // it works only if the key is always passed first.
  EXPECT_EQ(ArraySearchSorted(&four, v, 3, sizeof(Tagged), KeyFirst), &v[1]);
  EXPECT_EQ(ArraySearchSorted(&five, v, 3, sizeof(Tagged), KeyFirst), nullptr);
}

TEST(IntArraySort, SortAndFindSorted) {
  // The smallest value is written as a subtraction because 2147483648 does not fit an int, so
  // negating it would not give an int constant.
  int32_t v[] = {5, -3, 2, 2147483647, -2147483647 - 1, 0, 2};
  IntArraySort(7, v);
  EXPECT_EQ(std::vector<int32_t>(v, v + 7), (std::vector<int32_t>{-2147483647 - 1, -3, 0, 2, 2, 5, 2147483647}));
  // The sorted array has 2 at indices 3 and 4, and the first of them is expected.
  EXPECT_EQ(IntArrayFindSorted(7, v, 2), 3);
  EXPECT_EQ(IntArrayFindSorted(7, v, 1), -1);
  EXPECT_EQ(IntArrayFindSorted(7, v, 2147483647), 6);
  EXPECT_EQ(IntArrayFindSorted(0, v, 5), -1);
}

TEST(StrArray, CompareRules) {
  struct Case {
    const char* a;
    const char* b;
    int32_t result;
  };
  // The result is not always reversed when the arguments are: "a" and "A" give +1 both ways. Code
  // that calls this comparison must not derive one direction from the other.
  const Case cases[] = {
      {"ab", "ab", 0},        {"a b", "ab", -1},                           // a space sorts before anything
      {"ab", "a b", 1},       {"a ", "a!", -1},        {"ab", "abc", -1},  // the shorter first
      {"abc", "ab", 1},       {"apple", "Banana", -1},                     // letters by their upper-case codes
      {"Banana", "apple", 1}, {"a", "A", 1},                               // differing only in case: +1 both ways
      {"A", "a", 1},          {"a1", "aa", -1},                            // a letter sorts after a non-letter
      {"aa", "a1", 1},        {"x\xE1", "xa", -1},                         // codes with bit 7 set are not letters
      {"1", "2", 1},  // neither letter nor space: the lower code gives +1
      {"2", "1", -1},         {"\xC1", "!", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(StrArrayCompare(c.a, c.b), c.result);
  }
}

TEST(StrArray, SortOrder) {
  struct Case {
    std::vector<const char*> input;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{"abc", "ab", "a b"}, {"a b", "ab", "abc"}},
      {{"Times", "helvetica", "Courier", "symbol"}, {"Courier", "helvetica", "symbol", "Times"}},
      {{"Font 2", "Font 10", "Font B"}, {"Font 2", "Font 10", "Font B"}},
  };
  for (const Case& c : cases) {
    std::vector<char*> v;
    for (const char* s : c.input) v.push_back(const_cast<char*>(s));
    // "Font 2" comes before "Font 10" because at the first difference the lower digit code sorts
    // later, not because the numbers are compared. "Font B" is last since letters follow
    // non-letters.
    StrArraySort(static_cast<uint32_t>(v.size()), v.data());
    // Copying into strings makes the check compare the text and not the pointers.
    std::vector<std::string> got(v.begin(), v.end());
    EXPECT_EQ(got, c.sorted);
  }
}

}  // namespace
