/*
 * Checks how an index becomes a string through lists of consecutive string ids. A list is loaded
 * in two steps: the string under the list's own number, such as 128, holds the first and last id
 * as text, and the strings of that range are its entries. The fixture replaces the loader with one
 * that reads gTable, so tests can damage a range or drop a string; the program table test uses the
 * compiled strings instead.
 */
#include "platform/resources/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "host/resources/resources.h"
#include "platform/resources/resource_module.h"

namespace {

// What a getter returns when it has no entry to give, so callers need no null check.
constexpr char kError[] = "IJString Error";

std::map<int, std::string> gTable;

// Returns the length copied, or -1 for a missing id, which keeps a missing string apart from an
// empty one with length 0. The text is cut to leave room for the terminator: "s1000" in a buffer
// of 4 becomes "s10" and gives 3. The buffer needs at least one byte.
int LoadFromTable(const HostModule*, int id, char* buffer, int bufferSize) {
  buffer[0] = '\0';
  auto it = gTable.find(id);
  if (it == gTable.end()) return -1;
  int n = std::min(static_cast<int>(it->second.size()), bufferSize - 1);
  std::memcpy(buffer, it->second.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

// A string table with the program's ranges in which string id reads "s<id>", except 1250.
struct StringListTest : testing::Test {
  void SetUp() override {
    gTable.clear();
    // List number, first id, last id. StringListGet reaches 128 to 131, 133, 135 and 138; the
    // other four lists have getters of their own.
    const int ranges[][3] = {{128, 1000, 1099}, {129, 1100, 1199}, {130, 1200, 1299}, {131, 1300, 1399},
                             {132, 1400, 1417}, {133, 1500, 1599}, {134, 1600, 1640}, {135, 1700, 1799},
                             {136, 1800, 1827}, {137, 1900, 1901}, {138, 2000, 2007}};
    for (const auto& r : ranges) {
      gTable[r[0]] = std::to_string(r[1]) + " " + std::to_string(r[2]);
      for (int id = r[1]; id <= r[2]; ++id) gTable[id] = "s" + std::to_string(id);
    }
    // Leaves a hole inside list 130, whose range still covers the id.
    gTable.erase(1250);
    StringListUseLoaderForTest(LoadFromTable);
  }
  void TearDown() override { StringListUseLoaderForTest(nullptr); }
};

TEST_F(StringListTest, GettersMapTheirIndexToListAndEntry) {
  struct Case {
    const char* (*getter)(uint16_t);
    uint16_t k;
    const char* expected;
  };
  // The hundreds of the index choose the list and the rest the entry: 465 is entry 65 of list 4,
  // whose ids start at 1500, so it reads s1565.
  const Case cases[] = {
      {StringListGet, 2, "s1002"},      {StringListGet, 99, "s1099"},      {StringListGet, 100, "s1100"},
      {StringListGet, 399, "s1399"},    {StringListGet, 400, "s1500"},     {StringListGet, 465, "s1565"},
      {StringListGet, 500, "s1700"},    {StringListGet, 600, "s2000"},     {StringListGet, 607, "s2007"},
      {StringGet1400, 0, "s1400"},      {StringGet1400, 17, "s1417"},      {StringGet1600, 40, "s1640"},
      {StringGet1800, 26, "s1826"},     {StringGet1900, 1, "s1901"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_STREQ(c.getter(c.k), c.expected);
  }
}

TEST_F(StringListTest, AnIndexOutsideEveryListGivesTheErrorText) {
  struct Case {
    const char* (*getter)(uint16_t);
    uint16_t k;
  };
  const Case cases[] = {
      {StringListGet, 608},   // list 6 has 8 entries
      {StringListGet, 700},   // there is no list 7
      {StringListGet, 65535},
      {StringGet1400, 18},    {StringGet1600, 41}, {StringGet1800, 28}, {StringGet1900, 2},
      {StringGet1900, 100},   // a single-list getter has no list 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_STREQ(c.getter(c.k), kError);
  }
}

TEST_F(StringListTest, AMissingStringInsideAListReadsAsEmpty) {
  // Index 250 is entry 50 of list 2, the erased 1250. It lies within the range, so it is empty and
  // not an error, and the entry after it does not move up.
  EXPECT_STREQ(StringListGet(250), "");
  EXPECT_STREQ(StringListGet(251), "s1251");
}

TEST_F(StringListTest, ListsAreLoadedOnceAndTheirStringsStay) {
  const char* first = StringListGet(3);
  gTable[1003] = "changed";
  // Compares pointers, not text: a string handed out earlier stays valid and in place when it is
  // asked for again.
  EXPECT_EQ(StringListGet(3), first);
  EXPECT_STREQ(StringListGet(3), "s1003");
}

TEST_F(StringListTest, ARangeThatIsMissingOrNotASaneRangeLoadsNoList) {
  struct Case {
    const char* range;  // nullptr: no range string
    int count;          // 0: the list fails to load
  };
  // The range needs two numbers in order, from 0 to 65535, spanning at most 100 ids. "1000 1099"
  // just fits; "65436 65535" fits at the top end.
  const Case cases[] = {
      {nullptr, 0},         {"", 0},           {"abc", 0},         {"1000", 0},       {"1000 x", 0},
      {"1099 1000", 0},     {"1000 1100", 0},  // 101 entries: more than a getter can reach
      {"-5 10", 0},         {"65535 65536", 0}, {"5 -5", 0},
      {"1000 1000", 1},     {"1000 1099", 100}, {"65436 65535", 100}, {"  1000 1004", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range ? c.range : "(none)");
    if (c.range) gTable[128] = c.range;
    else gTable.erase(128);
    StringList* list = StringListLoad(nullptr, 128);
    if (c.count == 0) {
      EXPECT_EQ(list, nullptr);
      continue;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(StringListCount(list), c.count);
    // The count is the first index past the end. Here that gives null, unlike the getters with
    // their error text.
    EXPECT_EQ(StringListItem(list, static_cast<uint16_t>(c.count)), nullptr);
    // A list loaded directly belongs to the caller; the getters' lists are not freed here.
    StringListFree(list);
  }
}

TEST_F(StringListTest, AGetterWhoseListFailedToLoadGivesTheErrorText) {
  // Two kinds of damage: list 129 gets a reversed range, and list 136 loses its range string
  // altogether.
  gTable[129] = "1199 1100";
  gTable.erase(136);
  StringListUseLoaderForTest(LoadFromTable);  // reload with the damaged ranges
  EXPECT_STREQ(StringListGet(150), kError);
  EXPECT_STREQ(StringListGet(50), "s1050");  // the other lists still load
  EXPECT_STREQ(StringGet1800(0), kError);
}

// A plain TEST, without the fixture, so no table stands in for the program's strings.
TEST(StringListProgramTable, GettersReadTheCompiledStringTable) {
  ResInit();
  EXPECT_EQ(ResModule(), nullptr);  // no resource library: the program's own strings
  EXPECT_STREQ(StringListGet(2), "1 byte");
  EXPECT_STREQ(StringGet1900(2), kError);
  for (uint16_t k : {0, 2, 9, 150, 338, 465, 550, 600, 607}) {
    SCOPED_TRACE(k);
    // The same mapping written out by hand. The base grows where a range with its own getter is
    // skipped: 338 is id 1338, 465 is 1565, 550 is 1750 and 607 is 2007.
    int id = k < 400 ? 1000 + k : k < 500 ? 1100 + k : k < 600 ? 1200 + k : 1400 + k;
    char expected[256];
    HostLoadString(nullptr, id, expected, sizeof expected);
    EXPECT_STREQ(StringListGet(k), expected);
  }
}

TEST(ResourceModule, WithoutALibraryACellKeepsWhatItHolds) {
  HostModule* cell = nullptr;
  ResUseResourceLibrary(&cell);
  EXPECT_EQ(cell, nullptr);
}

}  // namespace
