/*
 * Table-driven checks of small helpers: translation between packed bit sets and flag words, lowest
 * and highest bit lookup, character classes, and clamping, range and min/max functions. The tests
 * share no changing state and can run in any order. Many rows sit on a boundary, such as the end
 * of a table, the characters beside the letter ranges, reversed bounds or a NaN. Each loop traces
 * its row's input, so a failure names the case.
 */
#include "platform/containers/bit_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/char_class.h"
#include "platform/numbers/num_range.h"

namespace {

// Bit i of a set stands for entry i, and the final 0 ends the table. The four entries before it
// give bits 0 to 3 a meaning.
const uint32_t kFlags[] = {0x10, 0x20, 0x400, 0x8000, 0};

TEST(BitSet, FlagsFromBitSetStopsAtTheTableEnd) {
  struct Case {
    uint32_t bits;
    uint32_t flags;
  };
  // For example 0b1010 picks entries 1 and 3, and 0x20 | 0x8000 = 0x8020.
  const Case cases[] = {
      {0, 0},
      {0b1, 0x10},
      {0b1010, 0x8020},
      {0b1111, 0x8430},
      {0b110000, 0},        // bits past the table's end mean nothing
      {0x80000001u, 0x10},  // nor does bit 31
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(FlagsFromBitSet(kFlags, c.bits), c.flags);
  }
}

TEST(BitSet, BitSetFromFlagsSetsEveryEntryThatMeetsTheFlags) {
  // Entries may share flags, and one common bit is enough for a match. Flag 0x2 lies in both 0x3
  // and 0x6, so bits 0 and 1 are set; 0x4 lies in 0x6 alone.
  const uint32_t overlapping[] = {0x3, 0x6, 0x8, 0};
  struct Case {
    const uint32_t* table;
    uint32_t flags;
    uint32_t bits;
  };
  const Case cases[] = {
      {kFlags, 0, 0},           {kFlags, 0x420, 0b110},   {kFlags, 0xFFFFFFFF, 0b1111},
      {overlapping, 0x2, 0b11}, {overlapping, 0x4, 0b10}, {overlapping, 0x1, 0b1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(BitSetFromFlags(c.table, c.flags), c.bits);
  }
}

TEST(BitSet, LowestAndHighestBitIndices) {
  struct Case {
    uint32_t value;
    int32_t lowest;
    int32_t highest;
  };
  // Zero has no set bit and answers -1 both ways. 0x28 is 101000 in binary, so its lowest bit is 3
  // and its highest is 5.
  const Case cases[] = {
      {0, -1, -1}, {1, 0, 0}, {0x28, 3, 5}, {0x80000000u, 31, 31}, {0xFFFFFFFFu, 0, 31}, {0x00010100, 8, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(BitIndexLowest(c.value), c.lowest);
    // The highest-bit function takes a signed value. The rows with bit 31 set arrive as negative
    // numbers and must still answer 31.
    EXPECT_EQ(BitIndexHighest(static_cast<int32_t>(c.value)), c.highest);
  }
}

TEST(CharClass, ClassesCoverTheAsciiHalfOnly) {
  struct Case {
    uint8_t c;
    bool letter, digit, hex, printable, space;
    uint8_t digitValue, hexValue, upper, lower;
  };
  // 0xFF is the answer for a character that is no digit, since 0 is a valid digit value. Thus 'a'
  // has no decimal value but a hex value of 10, and 'g' has neither. Characters without another
  // case come back unchanged.
  const Case cases[] = {
      {'a', true, false, true, true, false, 0xFF, 10, 'A', 'a'},
      {'F', true, false, true, true, false, 0xFF, 15, 'F', 'f'},
      {'g', true, false, false, true, false, 0xFF, 0xFF, 'G', 'g'},
      {'Z', true, false, false, true, false, 0xFF, 0xFF, 'Z', 'z'},
      {'0', false, true, true, true, false, 0, 0, '0', '0'},
      {'9', false, true, true, true, false, 9, 9, '9', '9'},
      {'@', false, false, false, true, false, 0xFF, 0xFF, '@', '@'},  // just below 'A'
      {'[', false, false, false, true, false, 0xFF, 0xFF, '[', '['},  // just above 'Z'
      {'`', false, false, false, true, false, 0xFF, 0xFF, '`', '`'},
      {'{', false, false, false, true, false, 0xFF, 0xFF, '{', '{'},
      {' ', false, false, false, true, true, 0xFF, 0xFF, ' ', ' '},
      {'\t', false, false, false, false, true, 0xFF, 0xFF, '\t', '\t'},
      {'\r', false, false, false, false, true, 0xFF, 0xFF, '\r', '\r'},
      {'\x0B', false, false, false, false, true, 0xFF, 0xFF, 0x0B, 0x0B},
      {'\x0E', false, false, false, false, false, 0xFF, 0xFF, 0x0E, 0x0E},
      {'~', false, false, false, true, false, 0xFF, 0xFF, '~', '~'},
      {0x7F, false, false, false, false, false, 0xFF, 0xFF, 0x7F, 0x7F},
      {0, false, false, false, false, false, 0xFF, 0xFF, 0, 0},
      // Codes with bit 7 set stand for Greek letters and signs: never letters, never changed.
      {0xE1, false, false, false, false, false, 0xFF, 0xFF, 0xE1, 0xE1},
      {0xC1, false, false, false, false, false, 0xFF, 0xFF, 0xC1, 0xC1},
      {0xA0, false, false, false, false, false, 0xFF, 0xFF, 0xA0, 0xA0},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print the code as a number; a uint8_t would be printed as a
    // character.
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(CharIsLetter(c.c), c.letter);
    EXPECT_EQ(CharIsDigit(c.c), c.digit);
    EXPECT_EQ(CharIsHexDigit(c.c), c.hex);
    EXPECT_EQ(CharIsPrintable(c.c), c.printable);
    EXPECT_EQ(CharIsSpace(c.c), c.space);
    EXPECT_EQ(CharDigitValue(c.c), c.digitValue);
    EXPECT_EQ(CharHexValue(c.c), c.hexValue);
    EXPECT_EQ(CharToUpper(c.c), c.upper);
    EXPECT_EQ(CharToLower(c.c), c.lower);
  }
}

TEST(NumRange, IntegerClampAndRange) {
  struct Case {
    int32_t lo, x, hi;
    int32_t clamped;
    bool inRange;
  };
  // With bounds 10 and 0, x = 5 is <= 10 and gives 10, while x = 20 passes that test, is not below
  // 0 and gives the upper bound 0. Neither counts as in range.
  const Case cases[] = {
      {0, -5, 10, 0, false},  {0, 0, 10, 0, true},   {0, 5, 10, 5, true}, {0, 10, 10, 10, true},
      {0, 11, 10, 10, false}, {10, 5, 0, 10, false},  // reversed bounds: x <= lo answers lo first
      {10, 20, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " " << c.x << " " << c.hi);
    EXPECT_EQ(NumClamp(c.lo, c.x, c.hi), c.clamped);
    EXPECT_EQ(NumInRange(c.lo, c.x, c.hi), c.inRange);
    // The real versions run on the same rows, as each int32_t converts to double exactly.
    EXPECT_EQ(RealClamp(c.lo, c.x, c.hi), c.clamped);
    EXPECT_EQ(RealInRange(c.lo, c.x, c.hi), c.inRange);
  }
}

TEST(NumRange, AbsMinMax) {
  EXPECT_EQ(NumAbs(-7), 7);
  EXPECT_EQ(NumAbs(7), 7);
  EXPECT_EQ(NumAbs(INT32_MIN), INT32_MAX);  // saturates instead of overflowing
  EXPECT_EQ(NumMin(-3, 2), -3);
  EXPECT_EQ(NumMax(-3, 2), 2);
}

TEST(NumRange, RealMinAndMaxPickBySingleComparison) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // RealMin answers the second value when the first is not smaller; RealMax the first only when greater.
  EXPECT_EQ(RealMin(1.0, 2.0), 1.0);
  EXPECT_EQ(RealMin(2.0, 1.0), 1.0);
  // 0.0 and -0.0 compare equal, so EXPECT_EQ could not tell which argument came back; the sign bit
  // can.
  EXPECT_TRUE(std::signbit(RealMin(0.0, -0.0)));  // equal: the second
  EXPECT_TRUE(std::signbit(RealMax(0.0, -0.0)));  // not greater: the second
  // A comparison with NaN is false, so the second argument is returned. The result thus depends on
  // the order: a NaN in first place is dropped, one in second place comes through.
  EXPECT_EQ(RealMin(nan, 3.0), 3.0);
  EXPECT_TRUE(std::isnan(RealMin(3.0, nan)));
  EXPECT_EQ(RealMax(nan, 3.0), 3.0);
  EXPECT_TRUE(std::isnan(RealMax(3.0, nan)));
  // Both comparisons fail for NaN, which leaves the upper bound as the answer.
  EXPECT_EQ(RealClamp(0.0, nan, 1.0), 1.0);  // neither x <= lo nor x < hi
}

}  // namespace
