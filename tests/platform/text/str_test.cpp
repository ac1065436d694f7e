/*
 * Checks the C string helpers: comparing, copying, joining, searching and splitting. Functions
 * that return a new heap string are wrapped in Take, which frees it once its text is copied.
 * Temporary strings are instead released by popping the pool mark, and the in-place functions work
 * on local arrays.
 */
#include "platform/text/str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory/temp_pool.h"

namespace {

// Takes ownership of a new heap string and gives it back as std::string.
std::string Take(char* s) {
  std::string out(s);
  StrFree(s);
  return out;
}

TEST(Str, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
    bool equalNoCase;
  };
  // The last two pairs differ only by 0x20, just as ASCII letters differ in case: 0x5B and 0x7B
  // for the brackets. They show that folding is limited to A to Z.
  const Case cases[] = {
      {"", "", true, true},           {"abc", "abc", true, true},  {"abc", "ABC", false, true},
      {"abc", "abd", false, false},   {"abc", "ab", false, false}, {"ab", "abc", false, false},
      {"\xE1", "\xC1", false, false},  // no case folding above the ASCII half
      {"a[", "A{", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(StrEqual(c.a, c.b), c.equal);
    EXPECT_EQ(StrEqualNoCase(c.a, c.b), c.equalNoCase);
  }
}

TEST(Str, CopyNCopiesAtMostNAndAlwaysTerminatesAtN) {
  struct Case {
    const char* src;
    uint32_t n;
    std::string copied;
  };
  const Case cases[] = {{"hello", 3, "hel"}, {"hello", 5, "hello"}, {"hi", 5, "hi"}, {"hello", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The largest n is 5, so dst[n + 1] is at most index 6 and stays inside the array.
    char dst[8];
    std::memset(dst, 'X', sizeof dst);
    StrCopyN(c.src, dst, c.n);
    EXPECT_EQ(std::string(dst), c.copied);
    EXPECT_EQ(dst[c.n], '\0');
    EXPECT_EQ(dst[c.n + 1], 'X');  // nothing past dst[n] is touched
  }
}

TEST(Str, CopiesAndDuplicates) {
  char buffer[16];
  // The returned pointer is at the terminator, so the next copy overwrites it and appends without
  // searching for the end.
  char* end = StrCopyEnd("abc", buffer);
  EXPECT_EQ(end, buffer + 3);
  StrCopyEnd("de", end);
  EXPECT_STREQ(buffer, "abcde");
  StrCopyInto("xyz", buffer);
  EXPECT_STREQ(buffer, "xyz");
  EXPECT_EQ(StrLength("xyz"), 3u);
  EXPECT_EQ(Take(StrDuplicate("")), "");
  EXPECT_EQ(Take(StrDuplicate("graph")), "graph");
  EXPECT_EQ(Take(StrDuplicateN("graph", 3)), "gra");
  EXPECT_EQ(Take(StrDuplicateN("gr", 10)), "gr");  // never reads past the terminator
  TempPoolPushMark();
  // These strings belong to the pool, so they are not freed here and must be compared before the
  // mark is popped.
  EXPECT_STREQ(StrDuplicateNTemp("graph", 2), "gr");
  EXPECT_STREQ(StrTempOfChar('q'), "q");
  TempPoolPopMark();
}

TEST(Str, Concatenation) {
  EXPECT_EQ(Take(StrConcat("ab", "cd")), "abcd");
  EXPECT_EQ(Take(StrConcat("", "")), "");
  EXPECT_EQ(Take(StrConcatList({"a", "bc", "", "d"})), "abcd");
  // A null entry ends the list early; whatever follows it is not added.
  EXPECT_EQ(Take(StrConcatList({"a", "b", nullptr, "ignored"})), "ab");
  EXPECT_EQ(Take(StrConcatList({})), "");
  EXPECT_EQ(Take(StrConcatChar("ab", 'c')), "abc");
  EXPECT_EQ(Take(StrJoinWithColon("Graph 1", "View 2")), "Graph 1:View 2");
}

TEST(Str, CharacterSearches) {
  const char* s = "a,b;A,c";
  struct Case {
    char c;
    int first;  // -1 for null
    int last;
    int skip;  // StrSkipToChar: the index reached
    int noCase;
    uint32_t count;
  };
  // For a missing character the find functions give null, while StrSkipToChar stops at the
  // terminator, index 7 here. Ignoring case, 'A' is found at 0, where the 'a' stands.
  const Case cases[] = {
      {',', 1, 5, 1, 1, 2}, {'a', 0, 0, 0, 0, 1}, {'A', 4, 4, 4, 0, 1}, {'c', 6, 6, 6, 6, 1}, {'z', -1, -1, 7, -1, 0},
  };
  auto index = [s](const char* p) { return p ? static_cast<int>(p - s) : -1; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(index(StrFindChar(s, c.c)), c.first);
    EXPECT_EQ(index(StrFindLastChar(s, c.c)), c.last);
    EXPECT_EQ(index(StrSkipToChar(s, c.c)), c.skip);
    EXPECT_EQ(index(StrFindCharNoCase(s, c.c)), c.noCase);
    EXPECT_EQ(StrCountChar(s, c.c), c.count);
  }
}

TEST(Str, FieldCopy) {
  struct Case {
    const char* s;
    uint32_t n;
    std::string field;
  };
  // Fields count from 0, and neighbouring separators enclose an empty one: "||x" holds "", "" and
  // "x". A number past the last field yields a new empty string, not null, and it still has to be
  // freed.
  const Case cases[] = {
      {"one|two|three", 0, "one"},
      {"one|two|three", 1, "two"},
      {"one|two|three", 2, "three"},
      {"one|two|three", 3, ""},
      {"one|two|three", 70000, ""},
      {"||x", 1, ""},
      {"||x", 2, "x"},
      {"", 0, ""},
      {"no separator", 0, "no separator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " field " + std::to_string(c.n));
    EXPECT_EQ(Take(StrFieldCopy(c.s, '|', c.n)), c.field);
  }
}

TEST(Str, RepeatAndFill) {
  EXPECT_EQ(Take(StrRepeatChar(4, '-')), "----");
  EXPECT_EQ(Take(StrRepeatChar(0, '-')), "");
  // Five letters and a terminator fill the array. Only the first three bytes are replaced, so the
  // terminator that ends the comparison is the original one.
  char buffer[6] = "abcde";
  StrFillChar(buffer, 3, '*');
  EXPECT_STREQ(buffer, "***de");  // exactly n copies, no terminator
}

}  // namespace
