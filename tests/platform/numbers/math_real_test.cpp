/*
 * Pins down the integer square root, the two half-rounding functions, the NaN test and the thin
 * wrappers around library maths. Tables give an input with its expected result, and sweeps then
 * check the same rule from both sides of a boundary. NaN results are tested with a predicate,
 * because a NaN compares unequal even to itself. The tests share the two constants below and no
 * other state, so they can run in any order.
 */
#include "platform/numbers/math_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MathIntSqrt, TruncatesAroundPerfectSquaresAndAtTheTop) {
  struct Case {
    uint32_t n;
    uint32_t root;
  };
  // 65535 squared is 4294836225, the largest perfect square in 32 bits, so the inputs above it up
  // to 0xFFFFFFFF still have root 65535.
  const Case cases[] = {
      {0, 0},          {1, 1},          {2, 1},          {3, 1},          {4, 2},
      {8, 2},          {9, 3},          {10, 3},         {99, 9},         {100, 10},
      {65535u * 65535u - 1, 65534},     {65535u * 65535u, 65535},         {65535u * 65535u + 1, 65535},
      {0x40000000u - 1, 32767},         {0x40000000u, 32768},             {0xFFFFFFFFu, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(MathIntSqrt(c.n), c.root);
  }
}

TEST(MathIntSqrt, RootIsTheLargestWhoseSquareFits) {
  // Every root r with r*r <= n < (r+1)*(r+1), checked on both sides of each square for a spread of roots.
  for (uint64_t r = 1; r < 65536; r += 97) {
    uint32_t square = static_cast<uint32_t>(r * r);
    EXPECT_EQ(MathIntSqrt(square), r);
    // One below a square must drop to the previous root: r = 1 asks for the root of 0, which is 0.
    EXPECT_EQ(MathIntSqrt(square - 1), r - 1);
    // The last integer before the next square, worked out in 64 bits so that squaring r + 1 cannot
    // overflow: r = 1 gives 3, whose root is still 1.
    uint64_t next = (r + 1) * (r + 1) - 1;
    if (next <= 0xFFFFFFFFu) {
      EXPECT_EQ(MathIntSqrt(static_cast<uint32_t>(next)), r);
    }
  }
}

TEST(MathRound, HalvesGoTheirWayAndOtherValuesGoToTheNearestInteger) {
  struct Case {
    double x;
    double up;
    double down;
  };
  const double two52 = 4503599627370496.0;  // from here to 2^53 the doubles are exactly the integers
  const Case cases[] = {
      {2.5, 3, 2},
      {-2.5, -2, -3},
      {0.5, 1, 0},
      {-0.5, 0, -1},
      {1.4, 1, 1},
      {1.6, 2, 2},
      {-1.4, -1, -1},
      {-1.6, -2, -2},
      {7, 7, 7},
      // Just below a half: adding or subtracting 0.5 rounds to the next integer, which is not the nearest.
      {0.49999999999999994, 0, 0},
      {-0.49999999999999994, 0, 0},
      {1.4999999999999998, 1, 1},
      // Odd integers where x + 0.5 and x - 0.5 are ties that round to the even neighbour.
      {two52 + 1, two52 + 1, two52 + 1},
      {-(two52 + 1), -(two52 + 1), -(two52 + 1)},
      {two52 + 3, two52 + 3, two52 + 3},
      {1e300, 1e300, 1e300},
      {kInf, kInf, kInf},
      {-kInf, -kInf, -kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // EXPECT_EQ compares values, so a zero of either sign passes where 0 is expected, as for -0.5
    // rounded up.
    EXPECT_EQ(MathRoundHalfUp(c.x), c.up);
    EXPECT_EQ(MathRoundHalfDown(c.x), c.down);
  }
  EXPECT_TRUE(std::isnan(MathRoundHalfUp(kNaN)));
  EXPECT_TRUE(std::isnan(MathRoundHalfDown(kNaN)));
}

TEST(MathRound, HalfwayPointsBetweenSmallIntegers) {
  for (int i = -1000; i <= 1000; ++i) {
    double half = i + 0.5;
    EXPECT_EQ(MathRoundHalfUp(half), i + 1) << half;
    EXPECT_EQ(MathRoundHalfDown(half), i) << half;
    // One representable step off the half, both functions must agree with plain nearest rounding:
    // just under 2.5 gives 2, just over it gives 3.
    EXPECT_EQ(MathRoundHalfUp(std::nextafter(half, -kInf)), i) << half;
    EXPECT_EQ(MathRoundHalfDown(std::nextafter(half, kInf)), i + 1) << half;
  }
}

TEST(MathIsNaN, TrueOnlyForNaNs) {
  struct Case {
    double x;
    bool nan;
  };
  const Case cases[] = {
      {kNaN, true},
      {-kNaN, true},
      {std::numeric_limits<double>::signaling_NaN(), true},
      {std::sqrt(-1.0), true},
      {kInf, false},
      {-kInf, false},
      {0.0, false},
      {-0.0, false},
      {std::numeric_limits<double>::denorm_min(), false},
      {-std::numeric_limits<double>::max(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(MathIsNaN(c.x), c.nan);
  }
}

TEST(MathConstants, PiInfinityAndTheIdentityHooks) {
  EXPECT_EQ(MathPi(), 3.141592653589793);
  EXPECT_TRUE(std::isinf(MathInfinity()));
  EXPECT_GT(MathInfinity(), 0);
  for (double x : {-1.5, 0.0, 1e-310, kInf}) {
    EXPECT_EQ(MathAdjustUpper(x), x);
    EXPECT_EQ(MathAdjustLower(x), x);
  }
  EXPECT_EQ(MathErrorHook(nullptr), 1);
}

TEST(MathLibrary, ErrorsGiveInfinitiesAndNaNsThatFlowOn) {
  EXPECT_EQ(MathLn(0.0), -kInf);
  EXPECT_TRUE(MathIsNaN(MathLn(-1.0)));
  EXPECT_TRUE(MathIsNaN(MathSqrt(-1.0)));
  // e^1000 is beyond the largest double and e^-1000 is below half the smallest subnormal, so they
  // overflow to infinity and underflow to zero.
  EXPECT_EQ(MathExp(1000.0), kInf);
  EXPECT_EQ(MathExp(-1000.0), 0.0);
  EXPECT_EQ(MathPow(0.0, -1.0), kInf);
  EXPECT_EQ(MathAtan2(1.0, 0.0), MathPi() / 2);
  EXPECT_EQ(MathAtan2(0.0, -1.0), MathPi());
}

TEST(MathPow10, IntegerPowersAreExact) {
  double expected = 1.0;
  for (int k = 0; k <= 22; ++k) {  // 10^22 is the largest power of ten a double holds exactly
    EXPECT_EQ(MathPow10(k), expected) << k;
    // The running product stays exact as far as it is compared, since 5^22 still fits in 53 bits.
    // The 10^23 computed in the last round is inexact but never used.
    expected *= 10.0;
  }
  EXPECT_DOUBLE_EQ(MathPow10(-1), 0.1);
  EXPECT_DOUBLE_EQ(MathPow10(0.5), std::sqrt(10.0));
}

}  // namespace
