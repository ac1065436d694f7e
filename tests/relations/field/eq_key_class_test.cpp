/*
 * Checks how key codes are sorted into classes: listed keys against combined masks, then single
 * class bits, then a sweep over all 256 byte values. The listed cases pin which keys can begin a
 * factor, which end a name and which are name letters. The tests share no state.
 */
#include "relations/field/eq_key_class.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EqKeyClass, KeysFallInTheirClassesAndTheMasksCombineThem) {
  struct Case {
    uint8_t key;
    bool factorStart;
    bool nameTerminator;
    bool nameLetter;
  };
  const Case cases[] = {
      {'x', true, false, true},   {'7', true, false, false},  {'.', true, false, false},
      {'(', true, false, false},  {'[', true, false, false},  {'{', true, false, false},
      {'_', true, false, false},  {96, true, false, false},   {219, true, false, false},
      {251, true, false, false},  {0xF0, true, false, true},  {184, true, false, true},
      {'~', true, false, false},  {'|', false, false, false}, {1, false, false, false},
      {')', false, true, false},  {']', false, true, false},  {'}', false, true, false},
      {'=', false, true, false},  {188, false, true, false},  {189, false, false, false},
      {'*', false, true, false},  {175, false, true, false},  {'^', false, true, false},
      {13, false, true, false},   {'#', false, true, false},  {10, false, true, false},
      {3, false, true, false},    {39, false, true, false},   {167, false, true, false},
      {'+', false, false, false}, {'!', false, false, false}, {'%', false, false, false},
      {',', false, false, false}, {30, false, false, false},  {31, false, false, false},
      {221, false, false, false}, {'$', false, false, false},
  };
  for (const Case& c : cases) {
    // The key is traced as a number because several cases are control codes, such as 13 or 3, that
    // would not print.
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(EqKeyClass(c.key, EqMaskFactorStart), c.factorStart);
    EXPECT_EQ(EqKeyClass(c.key, EqMaskNameTerminator), c.nameTerminator);
    EXPECT_EQ(EqKeyIsNameLetter(c.key), c.nameLetter);
  }
}

TEST(EqKeyClass, EitherSignBitFindsTheSignKeys) {
  for (uint8_t key : {uint8_t{'+'}, uint8_t{'-'}, uint8_t{171}}) {
    // Each bit is asked for alone: a mask holding both would still pass if a key carried just one
    // of them.
    EXPECT_TRUE(EqKeyClass(key, 1u << 3));
    EXPECT_TRUE(EqKeyClass(key, 1u << 4));
  }
  EXPECT_FALSE(EqKeyClass('*', EqClassSign));
}

TEST(EqKeyClass, GreekLettersAreLettersWithBitSevenAndNothingElseIs) {
  int greek = 0;
  for (int key = 0; key < 256; ++key) {
    // Bit 7 is stripped before the range test: 0xF0 becomes 0x70, 'p', and counts, while 184
    // becomes '8' and does not, although the first test has it as a name letter.
    bool expected = (key & 0x80) && (((key & 0x7F) >= 'A' && (key & 0x7F) <= 'Z') ||
                                     ((key & 0x7F) >= 'a' && (key & 0x7F) <= 'z'));
    EXPECT_EQ(EqKeyIsGreek(static_cast<uint8_t>(key)), expected) << key;
    greek += expected;
  }
  EXPECT_EQ(greek, 52);
  EXPECT_FALSE(EqKeyIsGreek(219));  // '[' with bit 7: the floor bracket
}

}  // namespace
