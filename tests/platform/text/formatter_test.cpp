#include "platform/text/formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"

namespace {

FmtArg I(int32_t v) { return fmt_detail::Pack(v); }
FmtArg R(double v) { return fmt_detail::Pack(v); }
FmtArg S(const char* v) { return fmt_detail::Pack(v); }

struct Case {
  const char* format;
  std::vector<FmtArg> args;
  const char* expected;
};

// Every way of producing the text gives the same characters, and the measured length is the written length.
void ExpectFormats(const Case& c) {
  SCOPED_TRACE(std::string("format \"") + c.format + "\"");
  int32_t measured = FmtMeasureArgs(c.format, c.args);
  char* text = FormatNewStringArgs(c.format, c.args);
  EXPECT_STREQ(text, c.expected);
  EXPECT_EQ(measured, static_cast<int32_t>(std::strlen(text)));
  char buffer[512];
  EXPECT_STREQ(FormatIntoBufferArgs(buffer, sizeof buffer, c.format, c.args), c.expected);
  TempPoolPushMark();
  EXPECT_STREQ(FormatTempStringArgs(c.format, c.args), c.expected);
  TempPoolPopMark();
  MemFree(text);
}

TEST(Formatter, DirectivesWriteWhatTheirModifiersSayAndMeasureTheSame) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"%ds02%", {I(7)}, "07"},
      {"%d03%", {I(-5)}, "-005"},
      {"%d03%", {I(5)}, "005"},
      {"%x%", {I(255)}, "FF"},
      {"%d ,2%", {I(123)}, "23"},   // pad space, at most two digits: the least significant stay
      {"%d,2%", {I(123)}, "123"},   // the comma is the pad character and 2 the width
      {"%d 5,2%", {I(12345)}, "45"},  // pads count against all five digits: none
      {"%d5%", {I(42)}, "   42"},
      {"%d%", {I(std::numeric_limits<int32_t>::min())}, "-2147483648"},
      {"%u%", {I(-1)}, "4294967295"},
      {"%x08%", {I(0xBEEF)}, "0000BEEF"},
      {"%xs%", {I(-1)}, "FFFFFFFF"},
      {"%d v%", {I(4), I(7)}, "   7"},  // the width argument comes before the value
      {"%d0v,v%", {I(6), I(2), I(12345)}, "045"},
      {"%c%", {I(0x141)}, "A"},
      {"%s%", {S("abc")}, "abc"},
      {"%s03%", {S("abc")}, "abc"},  // modifiers of s are ignored
      {"%%%", {}, "%"},
      {"100%%% sure", {}, "100% sure"},
      {"%q%%d%", {I(5)}, "5"},  // an unknown letter writes nothing and takes no argument
      {"a%", {}, "a"},          // a lone percent sign at the end is dropped
      {"n=%d", {I(5)}, "n=5"},  // a directive without its closing percent runs to the end
      {"%d% of %d%", {I(3), I(7)}, "3 of 7"},
      {"%f .2,2%", {R(1.5)}, "1.50"},
      {"%f .1,1%", {R(2.46)}, "2.5"},  // half a unit of the last decimal is added before the digits are cut
      {"%f%", {R(nan)}, "NAN"},
      {"%f+%", {R(3.0)}, "+3"},
      {"%f%", {R(1.5)}, "1.5"},
      {"%f%", {R(2.0)}, "2"},
      {"%f%", {R(1.0 / 3.0)}, "0.3333333333"},
      {"%f%", {R(-1.25)}, "-1.25"},
      {"%f%", {R(0.0)}, "0"},
      {"%f%", {R(inf)}, "inf"},
      {"%f%", {R(-inf)}, "-inf"},
      {"%f+%", {R(inf)}, "+inf"},
      {"%fs%", {I(1), R(2.0)}, "+2"},  // sign mode from the argument before the value
      {"%fs%", {I(0x100), R(2.0)}, "2"},  // only its low byte counts
      {"%f .0,v%", {I(2), R(3.14159)}, "3.14"},
      {"%f .0,v%", {I(0), R(2.5)}, "3"},
      {"%f 5%", {R(3.5)}, "    3.5"},  // the width counts integer digits only
      {"%f05.3%", {R(-2.0)}, "-00002.000"},
      {"%f ,1%", {R(123.0)}, "3"},  // at most one integer digit: the lowest
  };
  for (const Case& c : cases) ExpectFormats(c);
}

TEST(Formatter, ADirectiveWhoseArgumentIsMissingOrOfAnotherKindWritesNothing) {
  const Case cases[] = {
      {"[%d%]", {R(1.5)}, "[]"},
      {"[%u%]", {S("7")}, "[]"},
      {"[%x%]", {R(15.0)}, "[]"},
      {"[%c%]", {S("A")}, "[]"},
      {"[%f%]", {I(3)}, "[]"},
      {"[%s%]", {I(3)}, "[]"},
      {"[%s%]", {S(nullptr)}, "[]"},
      {"[%d v%]", {R(4.0), I(7)}, "[]"},     // a width argument of the wrong kind spoils the directive
      {"[%fs%]", {R(1.0), R(2.0)}, "[]"},
      {"%d%-%d%", {R(1.0), I(2)}, "-2"},    // a wrong argument keeps its place: the next directive has its own
      {"[%d%]", {}, "[]"},                  // fewer arguments than directives
      {"%d% %d%", {I(1)}, "1 "},
      {"%d v%", {I(4)}, ""},                // the value after the width is missing
  };
  for (const Case& c : cases) ExpectFormats(c);
}

TEST(Formatter, HugeRealsKeepTheLowestDigitsAndStayDigits) {
  for (double x : {1e300, std::numeric_limits<double>::max(), 1e20}) {
    SCOPED_TRACE(x);
    char* text = FormatNewString("%f%", x);
    std::string s(text);
    EXPECT_EQ(static_cast<int32_t>(s.size()), FmtMeasure("%f%", x));
    EXPECT_EQ(s.size(), x > 1e255 ? 255u : 21u);
    EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
    MemFree(text);
  }
}

// Whole parts are written with their exact digits, also where doubles no longer hold every integer, so that a
// whole number printed in full reads back as the same double.
TEST(Formatter, WholePartsHaveTheirExactDigits) {
  const Case cases[] = {
      {"%f%", {R(0x1p53)}, "9007199254740992"},
      {"%f%", {R(0x1p53 + 2)}, "9007199254740994"},
      {"%f%", {R(0x1p60)}, "1152921504606846976"},
      {"%f%", {R(-0x1p60)}, "-1152921504606846976"},
      {"%f%", {R(9007199254740991.0)}, "9007199254740991"},  // the largest integer below 2^53
      {"%f%", {R(4503599627370495.5)}, "4503599627370495.5"},
      {"%f%", {R(1e22)}, "10000000000000000000000"},
      {"%f%", {R(1e23)}, "99999999999999991611392"},  // the double nearest 10^23
      {"%f ,3%", {R(0x1p60)}, "976"},                  // the lowest digits, as for smaller numbers
      {"%f%", {R(123456789012.25)}, "123456789012.25"},
  };
  for (const Case& c : cases) ExpectFormats(c);
  double x = std::ldexp(1.0, 200);  // 61 digits, all of them its own
  char* text = FormatNewString("%f%", x);
  EXPECT_EQ(std::strtod(text, nullptr), x) << text;
  MemFree(text);
}

TEST(Formatter, TypedArgumentsArePackedByTheirOwnType) {
  int16_t shortValue = -3;
  uint8_t byteValue = 200;
  uint32_t big = 3000000000u;
  float single = 0.25f;
  char name[] = "xy";
  char* text = FormatNewString("%d% %d% %u% %f% %c% %s% %s%", shortValue, byteValue, big, single, 'z', name,
                               "lit");
  EXPECT_STREQ(text, "-3 200 3000000000 0.25 z xy lit");
  MemFree(text);
}

TEST(Formatter, IntoBufferNeverWritesPastTheGivenSize) {
  struct BufferCase {
    int32_t size;
    const char* expected;  // nullptr: the buffer is left untouched
  };
  const BufferCase cases[] = {
      {0, nullptr}, {1, ""}, {4, "123"}, {5, "1234"}, {6, "12345"}, {7, "12345"}, {32, "12345"},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[40];
    std::memset(buffer, 'Z', sizeof buffer);
    char* result = FormatIntoBuffer(buffer, c.size, "%d%", 12345);
    EXPECT_EQ(result, buffer);
    if (c.expected) {
      EXPECT_STREQ(buffer, c.expected);
    }
    size_t firstUntouched = c.expected ? std::strlen(c.expected) + 1 : 0;
    for (size_t i = firstUntouched; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'Z') << "byte " << i;
  }
}

TEST(Formatter, NewStringBlockHoldsExactlyTheTextAndItsTerminator) {
  MemFree(MemAlloc(1));  // the first allocation takes the emergency reserve
  uint32_t before = MemLiveBytes();
  char* text = FormatNewString("%s%-%d03%", "ab", 7);
  EXPECT_EQ(MemLiveBytes() - before, std::strlen("ab-007") + 1);
  EXPECT_STREQ(text, "ab-007");
  MemFree(text);
}

TEST(Formatter, TempStringBelongsToTheTemporaryPool) {
  TempPoolPushMark();
  uint32_t before = TempPoolCount();
  char* text = FormatTempString("%d%", 9);
  EXPECT_STREQ(text, "9");
  EXPECT_EQ(TempPoolCount(), before + 1);
  TempPoolPopMark();
  EXPECT_EQ(TempPoolCount(), before - 1);
}

}  // namespace
