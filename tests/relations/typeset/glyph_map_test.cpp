/*
 * Tests the map from character codes to a glyph class and a glyph, first as built from the
 * program's own string list and then from replacement lists. The override test puts its list in
 * gOverrides, installs LoadWithOverrides as the string loader and resets the map before looking
 * codes up. The map and the loader are shared state, so the fixture resets them around each test.
 */
#include "relations/typeset/glyph_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/resources/resources.h"
#include "platform/resources/string_list.h"

namespace {

// One expected lookup: the code to look up, then the class and glyph it must give.
struct Expect {
  uint8_t code;
  uint8_t cls;
  uint8_t glyph;
};

void ExpectEntries(const Expect* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Expect& c = cases[i];
    SCOPED_TRACE("code " + std::to_string(c.code));
    GlyphMapEntry e = GlyphMapLookup(c.code);
    EXPECT_EQ(e.cls, c.cls);
    EXPECT_EQ(e.glyph, c.glyph);
  }
}

// TearDown removes the test loader before resetting the map, so that no map made afterwards draws
// on the override list.
class GlyphMapTest : public testing::Test {
 protected:
  void SetUp() override { GlyphMapResetForTest(); }
  void TearDown() override {
    StringListUseLoaderForTest(nullptr);
    GlyphMapResetForTest();
  }
};

TEST_F(GlyphMapTest, TheProgramsListMapsArrowsSignsAndBracketsToTheSymbolFont) {
  const Expect cases[] = {
      {0, GlyphClassNone, 0},        {1, GlyphClassNone, 0},        {2, GlyphClassOperator, '?'},
      {'a', GlyphClassVariable, 'a'}, {'Z', GlyphClassVariable, 'Z'}, {'+', GlyphClassOperator, '+'},
      {'1', GlyphClassOperator, '1'}, {'}', GlyphClassOperator, '}'}, {127, GlyphClassOperator, '?'},
      {255, GlyphClassOperator, '?'}, {28, GlyphClassSymbol, 0xAC},  {29, GlyphClassSymbol, 0xAE},
      {30, GlyphClassSymbol, 0xAD},   {31, GlyphClassSymbol, 0xAF},  {13, GlyphClassSymbol, 0xBF},
      {189, GlyphClassSymbol, 0xCE},  {126, GlyphClassVariable, '~'}, {158, GlyphClassSymbol, 0xAD},
      {171, GlyphClassOperator, 0xB1}, {167, GlyphClassOperator, 0xB0}, {190, GlyphClassSymbol, 0xB3},
      {188, GlyphClassSymbol, 0xA3},  {175, GlyphClassSymbol, 0xB8},  {96, GlyphClassSymbol, 0xD6},
      {184, GlyphClassSymbol, 0xA5},  {170, GlyphClassSymbol, 0xB4},  {174, GlyphClassOperator, '.'},
      {219, GlyphClassSymbol, 0xEB},  {221, GlyphClassSymbol, 0xFB},  {251, GlyphClassSymbol, 0xE9},
      {253, GlyphClassSymbol, 0xF9},  {4, GlyphClassBold, '/'},
  };
  ExpectEntries(cases, std::size(cases));
}

TEST_F(GlyphMapTest, GreekLettersAreTheSymbolFontsLetters) {
  for (int c = 'A'; c <= 'z'; ++c) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    SCOPED_TRACE(c);
    // Setting the high bit gives the Greek code of a letter: 'A' is 65, so its code is 193 and the
    // glyph must be 65 again.
    GlyphMapEntry e = GlyphMapLookup(static_cast<uint8_t>(c | 0x80));
    if (letter) {
      EXPECT_EQ(e.cls, GlyphClassGreek);
      EXPECT_EQ(e.glyph, c);
    } else if ((c | 0x80) != 219 && (c | 0x80) != 221 && (c | 0x80) != 222) {
      EXPECT_EQ(e.cls, GlyphClassOperator);
      EXPECT_EQ(e.glyph, '?');
    }
  }
  EXPECT_EQ(GlyphClassStyle(GlyphClassGreek), EqStyleGreek);
  EXPECT_TRUE(GlyphClassIsSymbolFont(GlyphClassGreek));
  EXPECT_TRUE(GlyphClassIsSymbolFont(GlyphClassSymbol));
  EXPECT_FALSE(GlyphClassIsSymbolFont(GlyphClassBold));
}

// Kept at file scope because the loader is a plain function and cannot capture the current case.
std::string gOverrides;

int LoadWithOverrides(const HostModule* module, int id, char* buffer, int bufferSize) {
  // Only list 1802 is replaced; other strings still come from the host.
  if (id != 1802) return HostLoadString(module, id, buffer, bufferSize);
  // Cuts the list to leave room for the terminator, so bufferSize must be at least 1. The returned
  // length does not count the terminator.
  int n = std::min(static_cast<int>(gOverrides.size()), bufferSize - 1);
  std::memcpy(buffer, gOverrides.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

// A replaced list sets what it holds, in order; a damaged entry stops the reading and what follows keeps its
// default, an entry of an unknown class is passed over, and the Greek letters come in between the two groups.
TEST_F(GlyphMapTest, TheOverrideListIsReadEntryByEntry) {
  struct Case {
    const char* list;
    Expect expect[3];
  };
  // The first digit of an entry is the class and the other two are the glyph in hex, so "3AA 2AE"
  // gives code 28 a variable glyph 0xAA and code 29 a symbol glyph 0xAE, and 30 keeps '?'. In the
  // fourth list seven 000 entries come first, and the eighth, 4F0, lands on code 158.
  const Case cases[] = {
      {"3AA 2AE", {{28, GlyphClassVariable, 0xAA}, {29, GlyphClassSymbol, 0xAE}, {30, GlyphClassOperator, '?'}}},
      {"2AC zz 2AD", {{28, GlyphClassSymbol, 0xAC}, {29, GlyphClassOperator, '?'}, {30, GlyphClassOperator, '?'}}},
      {"9AC 2AE", {{28, GlyphClassOperator, '?'}, {29, GlyphClassSymbol, 0xAE}, {30, GlyphClassOperator, '?'}}},
      {"000 000 000 000 000 000 000 4F0", {{158, GlyphClassGreek, 0xF0}, {28, GlyphClassNone, 0}, {'p' | 0x80, GlyphClassGreek, 'p'}}},
      {"", {{28, GlyphClassOperator, '?'}, {4, GlyphClassOperator, '?'}, {'a' | 0x80, GlyphClassGreek, 'a'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // The list must be in place before the reset, which drops the map made from the previous case.
    gOverrides = c.list;
    StringListUseLoaderForTest(LoadWithOverrides);
    GlyphMapResetForTest();
    ExpectEntries(c.expect, std::size(c.expect));
  }
}

}  // namespace
