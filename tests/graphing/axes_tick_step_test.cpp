/*
 * Checks the search for round tick steps by itself, without a plan or fonts. AxesNiceTickStep is
 * tried on single spans, first ones that have ticks and then ones it must refuse, and
 * AxesSharedTicks on pairs of spans that have to settle on one step. Results come back in an
 * AxesTickRun, whose count is the number of intervals between ticks, or -1 when there are none.
 */
#include "graphing/axes_tick_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

TEST(AxesTickStep, StepsRefineByDensity) {
  struct Case {
    const char* what;
    double low, high;
    int32_t wanted;
    bool inclusive;
    double step, first, last;
    int16_t count;
  };
  // The wanted number is a minimum of ticks: -10..10 at step 5 has exactly the five asked for. An
  // exclusive search drops the outermost multiple at each end even where it lies inside the span,
  // so 0..2 pi at step 0.5 ends at 5.5 and not at 6.
  const Case cases[] = {
      {"-10..10 sparse", -10, 10, 5, true, 5, -10, 10, 4},
      {"-10..10 moderate", -10, 10, 11, true, 2, -10, 10, 10},
      {"-10..10 dense", -10, 10, 21, true, 1, -10, 10, 20},
      {"-1..1 moderate", -1, 1, 11, true, 0.2, -1, 1, 10},
      {"0..7: the first step already gives 7", 0, 7, 5, true, 1, 0, 7, 7},
      {"off-round bounds", 0.3, 9.7, 5, true, 1, 1, 9, 8},
      {"theta 0..2 pi, exclusive", 0, kTwoPi, 11, false, 0.5, 0.5, 5.5, 10},
      {"0..10 exclusive stays inside", 0, 10, 5, false, 1, 1, 9, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesTickRun run;
    ASSERT_TRUE(AxesNiceTickStep(c.low, c.high, c.wanted, &run, c.inclusive));
    EXPECT_DOUBLE_EQ(run.step, c.step);
    EXPECT_DOUBLE_EQ(run.first, c.first);
    EXPECT_DOUBLE_EQ(run.last, c.last);
    EXPECT_EQ(run.count, c.count);
  }
}

// Spans the search could never finish on: empty, inverted, not finite, or too narrow for a step of doubles.
TEST(AxesTickStep, SpansWithoutTicksEnd) {
  struct Case {
    const char* what;
    double low, high;
    int32_t wanted;
  };
  // The ends -1e308 and 1e308 are finite, but their difference exceeds the largest double. 5e-324
  // is the smallest positive double, so no smaller step exists to divide it.
  const Case cases[] = {
      {"empty", 3, 3, 11},
      {"inverted", 1, -1, 11},
      {"NaN", std::nan(""), 1, 11},
      {"infinite end", 0, kInf, 11},
      {"whole line", -kInf, kInf, 11},
      {"span overflows", -1e308, 1e308, 11},
      {"one denormal wide", 0, 5e-324, 11},
      {"more ticks wanted than a step can give", 0, 1, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool inclusive : {true, false}) {
      // Starts zeroed, so a count of -1 can only have been written by the call.
      AxesTickRun run{};
      EXPECT_FALSE(AxesNiceTickStep(c.low, c.high, c.wanted, &run, inclusive));
      EXPECT_EQ(run.count, -1);
      EXPECT_EQ(run.step, 0.0);
    }
  }
}

TEST(AxesTickStep, CartesianAxesShareTheSmallerStep) {
  struct Case {
    const char* what;
    double x[2], y[2];
    double xStep, yStep;
    int16_t xCount, yCount;
  };
  // In the last row x would need 2,000,000 / 0.2 = 10,000,000 intervals, too many for an int16_t
  // count, so x loses its ticks while y keeps its own.
  const Case cases[] = {
      {"x -10..10, y -1..1: both 0.2", {-10, 10}, {-1, 1}, 0.2, 0.2, 100, 10},
      {"equal steps stay", {-10, 10}, {-20, 0}, 2, 2, 10, 10},
      {"y the wider", {0, 1}, {-50, 50}, 0.1, 0.1, 10, 1000},
      {"an axis without ticks leaves the other", {1, 1}, {-1, 1}, 0, 0.2, -1, 10},
      {"a shared count past 16 bits gives no ticks there", {-1e6, 1e6}, {-1, 1}, 0, 0.2, -1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesTickRun x, y;
    AxesSharedTicks(c.x[0], c.x[1], c.y[0], c.y[1], 11, &x, &y);
    EXPECT_DOUBLE_EQ(x.step, c.xStep);
    EXPECT_DOUBLE_EQ(y.step, c.yStep);
    EXPECT_EQ(x.count, c.xCount);
    EXPECT_EQ(y.count, c.yCount);
  }
  AxesTickRun x, y;
  AxesSharedTicks(-10, 10, -1, 1, 11, &x, &y);
  EXPECT_DOUBLE_EQ(x.first, -10);
  EXPECT_DOUBLE_EQ(x.last, 10);
}

}  // namespace
