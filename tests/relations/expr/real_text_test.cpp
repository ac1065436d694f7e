/*
 * Checks how a real is written with decimals suited to its distance from another value, and how a
 * typed real is read. The first test compares both the decimal count and the final text; the
 * second also checks that failed input leaves the output alone.
 */
#include "relations/expr/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/memory/memory.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string ForSpan(double x, double other) {
  char* text = FmtRealForSpan(x, other);
  std::string s = text;
  // The string above is a copy, so the buffer can go before the return.
  MemFree(text);
  return s;
}

TEST(RealText, BoundsGetJustEnoughDecimalsToTellThemApart) {
  struct Case {
    const char* what;
    double x, other;
    int32_t decimals;
    const char* text;
  };
  // Finite non-zero spans fit 3 minus log10 of the span, rounded down and never below 0: a span of
  // 20 gives 1.7, so 1 decimal. The count is an upper limit, as trailing zeros are dropped: 1.5
  // stays "1.5" with 3.
  const Case cases[] = {
      {"a span of 1 gives 3 decimals", 1.5, 2.5, 3, "1.5"},
      {"a span of 20", -10, 10, 1, "-10"},
      {"a span of 0.0765", 0.123456, 0.2, 4, "0.1235"},
      {"a span just over 1e-10", 1.0000000001, 1.0, 12, "1.0000000001"},
      {"a span just under 1000", 999.25, 0.25, 0, "999"},
      {"a span above 1000 writes whole numbers", 12345.678, 0, 0, "12346"},
      {"a span of 1e6", 1e6, 0, 0, "1000000"},
      {"an infinite other end", 3.25, kInf, 0, "3"},
      {"a zero span measures the value itself", 0.1, 0.1, 4, "0.1"},
      {"a zero span at 5", 5, 5, 2, "5"},
      {"0 against itself", 0, 0, 0, "0"},
      {"a tiny zero span is held to 20 decimals", 1e-300, 1e-300, 20, "0"},
      {"a NaN", std::nan(""), 1, 0, "NAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FmtRealSpanDecimals(c.x, c.other), c.decimals);
    EXPECT_EQ(ForSpan(c.x, c.other), c.text);
  }
}

TEST(RealText, ATypedRealNeedsADigit) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"2.5", true, 2.5},    {"-3", true, -3},   {"  7", true, 7},      {".5", true, 0.5},
      {"1.5abc", true, 1.5}, {"+4.", true, 4},   {"", false, 0},        {"   ", false, 0},
      {"-", false, 0},       {"+.", false, 0},   {"abc", false, 0},     {"x1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row has the value -99, so finding it afterwards proves that a failed scan wrote nothing.
    double x = -99;
    EXPECT_EQ(ScanRealText(c.text, &x), c.ok);
    EXPECT_EQ(x, c.ok ? c.value : -99);
  }
  double x = -99;
  EXPECT_FALSE(ScanRealText(nullptr, &x));
  EXPECT_EQ(x, -99);
}

}  // namespace
