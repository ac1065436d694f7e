/*
 * Checks the interval rules against tables of worked results, where a row holds an operator, its
 * operand pieces, the expected pieces with flags and a tolerance in ulps. RunUnary and RunPair
 * apply the operator to the rows and pass the outcome to ExpectPieces, which compares count,
 * order, flags and bounds. Where the exact shape of a result is left open, as for gcd over a
 * range, a test instead asks that known values lie in some piece. The k-th largest tests call
 * their rules directly and read the pieces back from an OwnedSet. The tests share only constants,
 * so their order does not matter.
 */
#include "relations/interval/interval_rules.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "relations/interval/math_constants.h"
#include "relations/interval/outward_rounding.h"
#include "tests/relations/interval_testing.h"

namespace {

constexpr uint8_t U = IntervalUncertain;
constexpr uint8_t J = IntervalJump;
constexpr double Inf = HUGE_VAL;
constexpr double Pi = MathPiLo;

using Pieces = std::vector<IntervalPiece>;

// Distance in ulps between two doubles of the same sign region (both finite).
double UlpsBetween(double a, double b) {
  if (a == b) return 0;
  double n = 0;
  // Counts one double at a time and gives up at 1000, so a result of 1000 means at least that
  // many. Tolerances must stay below this cap to have any effect; it also ends the walk when one
  // bound is infinite.
  for (double x = std::min(a, b); x < std::max(a, b) && n < 1000; x = NextUp(x)) ++n;
  return n;
}

// A result matches when it has the expected pieces with the expected flags, every bound lies outside (or on)
// the expected one and at most `ulps` away from it. Expected bounds are the true values rounded to nearest.
void ExpectPieces(const Pieces& got, const Pieces& expected, double ulps) {
  // Must stop here on a mismatch, since the loop indexes both lists by the same i. Pieces are
  // compared in order, so a table has to list them as the rule emits them.
  ASSERT_EQ(got.size(), expected.size()) << PiecesText(got);
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].flags, expected[i].flags) << PiecesText(got);
    // The bounds may err outwards only: a lower bound above the true one would lose values even if
    // it were a single ulp off.
    EXPECT_LE(got[i].lo, expected[i].lo) << PiecesText(got);
    EXPECT_GE(got[i].hi, expected[i].hi) << PiecesText(got);
    // Infinite ends need no distance check: a lower bound that is at most -inf can only be -inf.
    if (std::isfinite(expected[i].lo)) {
      EXPECT_LE(UlpsBetween(got[i].lo, expected[i].lo), ulps) << PiecesText(got);
    }
    if (std::isfinite(expected[i].hi)) {
      EXPECT_LE(UlpsBetween(got[i].hi, expected[i].hi), ulps) << PiecesText(got);
    }
  }
}

// An empty expected list means that the operator has no value on the operand. A tolerance of 0
// asks for the exact bounds; the tables allow 1 ulp for a single rounding and 8 or more for
// library functions.
struct UnaryCase {
  const char* name;
  uint16_t op;
  IntervalPiece a;
  Pieces expected;
  double ulps;
};

// The order of the operands follows the operator: root takes the index first, log the base first,
// and the two-argument arctangent x before y.
struct PairCase {
  const char* name;
  uint16_t op;
  IntervalPiece a, b;
  Pieces expected;
  double ulps;
};

void RunUnary(const UnaryCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    // A failed size check leaves only ExpectPieces, so the remaining rows still run.
    ExpectPieces(ApplyUnary(cases[i].op, cases[i].a), cases[i].expected, cases[i].ulps);
  }
}

void RunPair(const PairCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    ExpectPieces(ApplyPair(cases[i].op, cases[i].a, cases[i].b), cases[i].expected, cases[i].ulps);
  }
}

TEST(IntervalRules, DivisionSplitsAtZeroAndLeavesZeroOverZeroUndefined) {
  // A divisor that holds 0 is cut there. For 1 / [-1, 1], divisors in [-1, 0) give [-inf, -1] and
  // those in (0, 1] give [1, inf]; both are uncertain because 0 itself has no quotient. A divisor
  // that is only 0 leaves nothing, whatever the dividend.
  const PairCase cases[] = {
      {"1 / [-1, 1]", OpDivide, {1, 1, 0}, {-1, 1, 0}, {{-Inf, -1, U}, {1, Inf, U}}, 0},
      {"1 / [0, 2]", OpDivide, {1, 1, 0}, {0, 2, 0}, {{0.5, Inf, U}}, 0},
      {"0 / [0, 0]", OpDivide, {0, 0, 0}, {0, 0, 0}, {}, 0},
      {"[-1, 2] / [0, 0]", OpDivide, {-1, 2, 0}, {0, 0, 0}, {}, 0},
      {"0 / [2, 3]", OpDivide, {0, 0, 0}, {2, 3, 0}, {{0, 0, 0}}, 0},
      {"0 / [0, 3]", OpDivide, {0, 0, 0}, {0, 3, 0}, {{0, 0, U}}, 0},
      {"[1, 2] / [4, 8]", OpDivide, {1, 2, 0}, {4, 8, 0}, {{0.125, 0.5, 0}}, 0},
      {"[1, 2] / [3, 3]", OpDivide, {1, 2, 0}, {3, 3, 0}, {{1.0 / 3, 2.0 / 3, 0}}, 1},
      {"[-4, -2] / [-2, -1]", OpDivide, {-4, -2, 0}, {-2, -1, 0}, {{1, 4, 0}}, 0},
      {"[-4, -2] / [0, 2]", OpDivide, {-4, -2, 0}, {0, 2, 0}, {{-Inf, -1, U}}, 0},
      {"[-4, 6] / [2, inf]", OpDivide, {-4, 6, 0}, {2, Inf, 0}, {{-2, 3, 0}}, 0},
      {"[inf, inf] / [1, inf]", OpDivide, {Inf, Inf, 0}, {1, Inf, 0}, {{0, Inf, 0}}, 0},
      {"[1, inf] / [-inf, -1]", OpDivide, {1, Inf, 0}, {-Inf, -1, 0}, {{-Inf, 0, 0}}, 0},
      {"[-inf, -1] / [-inf, -1]", OpDivide, {-Inf, -1, 0}, {-Inf, -1, 0}, {{0, Inf, 0}}, 0},
      {"[-2, 3] / [-inf, 0]", OpDivide, {-2, 3, 0}, {-Inf, 0, 0}, {{-Inf, Inf, U}}, 0},
  };
  RunPair(cases, std::size(cases));
}

TEST(IntervalRules, ProductsOfZeroAndInfinityAreZero) {
  // For [0, 2] * [3, inf] the end products are 0, 0 * inf taken as 0, 6 and inf, hence [0, inf]; a
  // NaN from 0 * inf would spoil the bounds. The result carries the flags of both operands. The
  // sum 0.5 + 0.25 is exact and must not be widened, while 0.1 + 0.2 may be off by an ulp.
  const PairCase cases[] = {
      {"[-1, 2] * [-inf, 0]", OpMultiply, {-1, 2, 0}, {-Inf, 0, 0}, {{-Inf, Inf, 0}}, 0},
      {"[0, 0] * [-inf, inf]", OpMultiply, {0, 0, 0}, {-Inf, Inf, 0}, {{0, 0, 0}}, 0},
      {"[0, 2] * [3, inf]", OpMultiply, {0, 2, U}, {3, Inf, J}, {{0, Inf, U | J}}, 0},
      {"[-2, 3] * [-5, 4]", OpMultiply, {-2, 3, 0}, {-5, 4, 0}, {{-15, 12, 0}}, 0},
      {"[0.1, 0.1] * [3, 3]", OpMultiply, {0.1, 0.1, 0}, {3, 3, 0}, {{0.1 * 3, 0.1 * 3, 0}}, 1},
      {"inf + -inf", OpAdd, {1, Inf, 0}, {-Inf, 2, 0}, {{-Inf, Inf, 0}}, 0},
      {"inf - inf", OpSubtract, {1, Inf, 0}, {3, Inf, 0}, {{-Inf, Inf, 0}}, 0},
      {"0.1 + 0.2", OpAdd, {0.1, 0.1, 0}, {0.2, 0.2, 0}, {{0.1 + 0.2, 0.1 + 0.2, 0}}, 1},
      {"exact sum stays a point", OpAdd, {0.5, 0.5, 0}, {0.25, 0.25, 0}, {{0.75, 0.75, 0}}, 0},
  };
  RunPair(cases, std::size(cases));
}

TEST(IntervalRules, SineFindsItsTurningPoints) {
  // An extreme value comes from an end unless a turning point lies inside. [pi, 2.2 pi] holds 3 pi
  // / 2, so the lower bound is -1, while the upper is sin(2.2 pi), about 0.59. [3, 3.5] holds pi,
  // so cosine reaches -1, and of the end values -0.99 and -0.94 the larger is the upper bound.
  const UnaryCase cases[] = {
      {"sin [0, pi/2]", OpSin, {0, Pi / 2, 0}, {{0, 1, 0}}, 0},
      {"sin [pi, 2.2 pi]", OpSin, {Pi, 2.2 * Pi, 0}, {{-1, std::sin(2.2 * Pi), 0}}, 8},
      {"sin of a piece 7 wide", OpSin, {1, 8, U}, {{-1, 1, U}}, 0},
      {"sin of an infinite piece", OpSin, {0, Inf, 0}, {{-1, 1, 0}}, 0},
      {"sin [0, 0]", OpSin, {0, 0, 0}, {{0, 0, 0}}, 0},
      {"sin [1, 1]", OpSin, {1, 1, 0}, {{std::sin(1.0), std::sin(1.0), 0}}, 8},
      {"sin on a decreasing stretch", OpSin, {2, 4, 0}, {{std::sin(4.0), std::sin(2.0), 0}}, 8},
      {"sin [-pi/4, pi/4]", OpSin, {-Pi / 4, Pi / 4, 0}, {{std::sin(-Pi / 4), std::sin(Pi / 4), 0}}, 8},
      {"sin past 2^26 is the whole range", OpSin, {1e8, 1e8 + 1, 0}, {{-1, 1, 0}}, 0},
      {"cos [0, 0]", OpCos, {0, 0, 0}, {{1, 1, 0}}, 0},
      {"cos [-1, 1]", OpCos, {-1, 1, 0}, {{std::cos(1.0), 1, 0}}, 8},
      {"cos [3, 3.5] holds the minimum at pi", OpCos, {3, 3.5, 0}, {{-1, std::cos(3.5), 0}}, 8},
      {"cos [1, 2]", OpCos, {1, 2, 0}, {{std::cos(2.0), std::cos(1.0), 0}}, 8},
  };
  RunUnary(cases, std::size(cases));
}

TEST(IntervalRules, StepFunctionsSplitIntoPointsOrJump) {
  // Two possible values stay separate points, more become one range: floor over [0.5, 1.5] gives
  // the points 0 and 1, over [0.5, 3.5] the range [0, 3] with a jump. The points are uncertain
  // because neither holds for the whole operand. int differs from floor in having no value between
  // integers, so its range is uncertain instead. sgn lists 0 first, then -1 and 1.
  const UnaryCase cases[] = {
      {"floor [0.5, 1.5]", OpFloor, {0.5, 1.5, 0}, {{0, 0, U}, {1, 1, U}}, 0},
      {"floor [0.5, 3.5]", OpFloor, {0.5, 3.5, 0}, {{0, 3, J}}, 0},
      {"floor [0.2, 0.7] keeps the operand's flags", OpFloor, {0.2, 0.7, U}, {{0, 0, U}}, 0},
      {"ceil [0.5, 1.5]", OpCeil, {0.5, 1.5, 0}, {{1, 1, U}, {2, 2, U}}, 0},
      {"ceil [-inf, 2]", OpCeil, {-Inf, 2, 0}, {{-Inf, 2, J}}, 0},
      {"int [0.5, 3.5]", OpInt, {0.5, 3.5, 0}, {{1, 3, U}}, 0},
      {"int [0.2, 0.8]", OpInt, {0.2, 0.8, 0}, {}, 0},
      {"int [3, 3]", OpInt, {3, 3, 0}, {{3, 3, 0}}, 0},
      {"int [2.5, 3.5]", OpInt, {2.5, 3.5, 0}, {{3, 3, U}}, 0},
      {"int [0.5, 2.5]", OpInt, {0.5, 2.5, 0}, {{1, 1, U}, {2, 2, U}}, 0},
      {"sgn [-1, 1]", OpSgn, {-1, 1, 0}, {{0, 0, U}, {-1, -1, U}, {1, 1, U}}, 0},
      {"sgn [-1, 0]", OpSgn, {-1, 0, 0}, {{0, 0, U}, {-1, -1, U}}, 0},
      {"sgn [0, 2]", OpSgn, {0, 2, 0}, {{0, 0, U}, {1, 1, U}}, 0},
      {"sgn [0, 0]", OpSgn, {0, 0, J}, {{0, 0, J}}, 0},
      {"sgn [2, 3]", OpSgn, {2, 3, 0}, {{1, 1, 0}}, 0},
  };
  RunUnary(cases, std::size(cases));
}

TEST(IntervalRules, EvenfTakesBothParitiesOncePastAnInteger) {
  // The value is 1 where the floor is even and -1 where it is odd. [1.5, 2.5] has floors 1 and 2
  // and so takes both, though it is only 1 wide. [-0.5, -0.1] has floor -1 throughout and stays a
  // certain -1.
  const UnaryCase cases[] = {
      {"width exactly 2", OpEvenf, {0, 2, 0}, {{-1, -1, U}, {1, 1, U}}, 0},
      {"width 2 from an odd start", OpEvenf, {1, 3, 0}, {{-1, -1, U}, {1, 1, U}}, 0},
      {"crossing 1", OpEvenf, {0, 1.5, 0}, {{-1, -1, U}, {1, 1, U}}, 0},
      {"wrapping past 2", OpEvenf, {1.5, 2.5, 0}, {{-1, -1, U}, {1, 1, U}}, 0},
      {"inside an even step", OpEvenf, {0.2, 0.7, J}, {{1, 1, J}}, 0},
      {"inside an odd step", OpEvenf, {1, 1.9, 0}, {{-1, -1, 0}}, 0},
      {"negative odd step", OpEvenf, {-0.5, -0.1, 0}, {{-1, -1, 0}}, 0},
      {"an even point", OpEvenf, {2, 2, 0}, {{1, 1, 0}}, 0},
      {"a huge point", OpEvenf, {0x1p60, 0x1p60, 0}, {{1, 1, 0}}, 0},
      {"wide", OpEvenf, {-10, 10, 0}, {{-1, -1, U}, {1, 1, U}}, 0},
  };
  RunUnary(cases, std::size(cases));
}

TEST(IntervalRules, PowersAndRootsHandleNegativeBasesByTheIntegersOfTheExponent) {
  // A negative base uses only the integers in the exponent. [-2, -0.5] ^ [-1, 1] takes exponents
  // -1, 0 and 1, which give [-2, -0.5], 1 and [-2, -0.5], so the hull is [-2, 1], uncertain
  // because fractional exponents have no value. Likewise -8 with an index in [3, 5] has roots at 3
  // and 5 only, -2 and about -1.52. For [2, 3] ^ [-2, 2] both bounds come from base 3: 1/9 and 9.
  const PairCase cases[] = {
      {"[-8, -8] ^ [1/3, 1/3] has no value", OpPower, {-8, -8, 0}, {1.0 / 3, 1.0 / 3, 0}, {}, 0},
      {"root(3, [-8, -8])", OpRoot, {3, 3, 0}, {-8, -8, 0}, {{-2, -2, 0}}, 0},
      {"[-2, -2] ^ [2, 3]", OpPower, {-2, -2, 0}, {2, 3, 0}, {{-8, 4, U}}, 0},
      {"[-2, -1] ^ [2, 2]", OpPower, {-2, -1, 0}, {2, 2, 0}, {{1, 4, 0}}, 0},
      {"[-3, 2] ^ [2, 2] joins both sides", OpPower, {-3, 2, 0}, {2, 2, 0}, {{0, 9, 0}}, 0},
      {"[-3, 2] ^ [3, 3]", OpPower, {-3, 2, 0}, {3, 3, 0}, {{-27, 8, 0}}, 0},
      {"[-1, 4] ^ [0.5, 0.5] only the positive side", OpPower, {-1, 4, 0}, {0.5, 0.5, 0}, {{0, 2, U}}, 0},
      {"0 ^ [-1, 1]", OpPower, {0, 0, 0}, {-1, 1, 0}, {{0, Inf, U}}, 0},
      {"0 ^ [0, 0]", OpPower, {0, 0, 0}, {0, 0, 0}, {}, 0},
      {"[0, 0] ^ [0, 1] is undefined at 0^0", OpPower, {0, 0, 0}, {0, 1, 0}, {{0, 0, U}}, 0},
      {"[0, 2] ^ [-1, -1]", OpPower, {0, 2, 0}, {-1, -1, 0}, {{0.5, Inf, U}}, 0},
      {"[-1, 1] ^ [-2, -2]", OpPower, {-1, 1, 0}, {-2, -2, 0}, {{1, Inf, U}}, 0},
      {"[2, 3] ^ [-2, 2]", OpPower, {2, 3, 0}, {-2, 2, 0}, {{1.0 / 9, 9, 0}}, 1},
      {"[0.5, 2] ^ [-1, 1]", OpPower, {0.5, 2, 0}, {-1, 1, 0}, {{0.5, 2, 0}}, 0},
      {"[0.25, 0.5] ^ [2, 3]", OpPower, {0.25, 0.5, 0}, {2, 3, 0}, {{1.0 / 64, 0.25, 0}}, 0},
      {"[-2, -0.5] ^ [-1, 1]", OpPower, {-2, -0.5, 0}, {-1, 1, 0}, {{-2, 1, U}}, 0},
      {"root(2, [4, 9])", OpRoot, {2, 2, 0}, {4, 9, 0}, {{2, 3, 0}}, 0},
      {"root(2, [2, 2])", OpRoot, {2, 2, 0}, {2, 2, 0}, {{std::sqrt(2.0), std::sqrt(2.0), 0}}, 1},
      {"root(2, [-4, -1]) has no value", OpRoot, {2, 2, 0}, {-4, -1, 0}, {}, 0},
      {"root(2, [-4, 9])", OpRoot, {2, 2, 0}, {-4, 9, 0}, {{0, 3, U}}, 0},
      {"root(3, [-8, 27])", OpRoot, {3, 3, 0}, {-8, 27, 0}, {{-2, 3, 0}}, 0},
      {"root(5, [32, 32])", OpRoot, {5, 5, 0}, {32, 32, 0}, {{2, 2, 0}}, 0},
      {"root(-2, [4, 4])", OpRoot, {-2, -2, 0}, {4, 4, 0}, {{0.5, 0.5, 0}}, 0},
      {"root(-3, [-8, 0]) is undefined at 0", OpRoot, {-3, -3, 0}, {-8, 0, 0}, {{-Inf, -0.5, U}}, 0},
      {"root([3, 5], -8) odd indexes 3 and 5", OpRoot, {3, 5, 0}, {-8, -8, 0},
       {{-2, -std::pow(8.0, 0.2), U}}, 8},
      {"root(2, [4, 9]) with an uncertain index", OpRoot, {2, 2, U}, {4, 9, 0}, {{2, 3, U}}, 0},
  };
  RunPair(cases, std::size(cases));
}

TEST(IntervalRules, ExponentialsOfTheConstantEUseTheLibraryExp) {
  const IntervalPiece e{MathELo, MathEHi, 0};
  struct Case {
    IntervalPiece base;
    double y;
  };
  // (A piece that merely holds e's value, the point MathELo among them, is not e: see the MPFR tests.)
  const Case cases[] = {{e, 1}, {e, 700}, {e, -700}, {e, 300}, {e, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    Pieces got = ApplyEuler(OpPower, c.base, {c.y, c.y, 0});
    ASSERT_EQ(got.size(), 1u);
    double v = std::exp(c.y);
    EXPECT_LE(got[0].lo, v);
    EXPECT_GE(got[0].hi, v);
    // Bounds the width as well as the position, since a very wide piece would pass the two checks
    // above. The allowance is the library margin on each side plus one more ulp per side.
    EXPECT_LE(UlpsBetween(got[0].lo, got[0].hi), 2 * LibraryMarginUlps + 2);
  }
  // A rounded e to a large power would miss e^700 by hundreds of ulps.
  EXPECT_GT(UlpsBetween(std::pow(MathELo, 700), std::exp(700)), 100);
  // ln 1 is exactly 0, so the result must be a plain point without the library margin.
  Pieces ln = ApplyEuler(OpLog, e, {1, 1, 0});
  EXPECT_EQ(ln, (Pieces{{0, 0, 0}}));
}

TEST(IntervalRules, LogDividesLogarithmsAndMarksEndsAtOrBelowZero) {
  const IntervalPiece e{MathELo, MathEHi, 0};
  // The base is cut at 1, where its logarithm is 0. For bases in [0.5, 2] and the number 4 the
  // ends give log 4 / log 0.5 = -2 and log 4 / log 2 = 2, and towards 1 the quotient runs off to
  // -inf and inf. As the base nears 0 the quotient nears 0 from below; the expected -0.0 compares
  // equal to 0, so its sign is not tested.
  const PairCase cases[] = {
      {"log base 2 of 8", OpLog, {2, 2, 0}, {8, 8, 0}, {{3, 3, 0}}, 16},
      {"log of [0, 1]", OpLog, e, {0, 1, 0}, {{-Inf, 0, U}}, 0},
      {"log of negatives", OpLog, e, {-3, -1, 0}, {}, 0},
      {"base 1", OpLog, {1, 1, 0}, {2, 3, 0}, {}, 0},
      {"base across 1", OpLog, {0.5, 2, 0}, {4, 4, 0}, {{-Inf, -2, U}, {2, Inf, U}}, 16},
      {"base at or below 0", OpLog, {-1, 2, 0}, {4, 4, 0}, {{-Inf, -0.0, U}, {2, Inf, U}}, 16},
  };
  RunPair(cases, std::size(cases));
}

TEST(IntervalRules, ArcTanGivesAnglesInZeroToTwoPi) {
  // A piece that crosses the positive x axis splits, because the angle drops from 2 pi to 0 there:
  // x = 1 with y in [-1, 1] gives [0, pi/4] and [7 pi/4, 2 pi]. A y of -0 counts as 0, so for
  // negative x the angle is pi and not -pi. If both pieces hold 0, the origin has no angle and the
  // result is uncertain.
  const PairCase cases[] = {
      {"x [1, 1], y [-1, 1]", OpArcTan, {1, 1, 0}, {-1, 1, 0},
       {{0, Pi / 4, U}, {7 * Pi / 4, MathTwoPiHi, U}}, 8},
      {"a lower end of -0 in the left half-plane", OpArcTan, {-2, -1, 0}, {-0.0, 1, 0},
       {{std::atan2(1.0, -1.0), MathPiHi, 0}}, 8},
      {"-0 on both ends of y, x left", OpArcTan, {-2, -1, 0}, {-0.0, -0.0, 0}, {{MathPiLo, MathPiHi, 0}}, 8},
      {"origin x, y above", OpArcTan, {0, 0, 0}, {1, 2, 0}, {{MathHalfPiLo, MathHalfPiHi, U}}, 0},
      {"origin x, y across", OpArcTan, {0, 0, 0}, {-1, 2, 0},
       {{MathThreeHalfPiLo, MathThreeHalfPiHi, U}, {MathHalfPiLo, MathHalfPiHi, U}}, 0},
      {"x across 0 on the axis", OpArcTan, {-1, 1, 0}, {0, 0, 0}, {{MathPiLo, MathPiHi, U}, {0, 0, U}}, 0},
      {"x and y across 0", OpArcTan, {-1, 1, 0}, {-1, 1, 0}, {{0, MathTwoPiHi, U}}, 0},
      {"origin only", OpArcTan, {0, 0, 0}, {0, 0, 0}, {}, 0},
      {"positive quadrant", OpArcTan, {1, 2, 0}, {0, 1, 0}, {{0, Pi / 4, 0}}, 8},
  };
  RunPair(cases, std::size(cases));
}

TEST(IntervalRules, ModEnclosesForRangesOfQuotientsAndDivisors) {
  // [4, 5] stays within one multiple of 3, so the ends map straight to 1 and 2. [0, 10] passes
  // several multiples and becomes the whole range up to the divisor, marked as jumping; the closed
  // end 3 is never taken, only approached. A divisor in [-1, 2] counts by its size, so remainders
  // stay below 2.
  const PairCase cases[] = {
      {"points", OpMod, {7, 7, 0}, {3, 3, 0}, {{1, 1, 0}}, 0},
      {"negative divisor uses its size", OpMod, {7, 7, 0}, {-3, -3, 0}, {{1, 1, 0}}, 0},
      {"negative dividend", OpMod, {-1, -1, 0}, {3, 3, 0}, {{2, 2, 0}}, 0},
      {"x mod 3 over [0, 10]", OpMod, {0, 10, 0}, {3, 3, 0}, {{0, 3, J}}, 0},
      {"one step", OpMod, {4, 5, 0}, {3, 3, 0}, {{1, 2, 0}}, 0},
      {"divisor across 0", OpMod, {4, 5, 0}, {-1, 2, 0}, {{0, 2, U}}, 0},
      {"divisor zero", OpMod, {4, 5, 0}, {0, 0, 0}, {}, 0},
  };
  RunPair(cases, std::size(cases));
  // 5 mod m for m in [2, 3] takes 5 - m on [2.5, 3] and 5 - 2m on [2, 2.5]: every piece stays ordered and
  // the values 0, 1 and 2 are all covered.
  Pieces got = ApplyPair(OpMod, {5, 5, 0}, {2, 3, 0});
  // 5 mod 2.5 is 0, but as the divisor nears 2.5 from above the remainder nears 2.5, so the
  // enclosure must hold both.
  for (double v : {0.0, 1.0, 2.0, 2.5}) {
    bool inside = false;
    for (const IntervalPiece& p : got) inside |= p.lo <= v && v <= p.hi;
    EXPECT_TRUE(inside) << v << PiecesText(got);
  }
  for (const IntervalPiece& p : got) EXPECT_LE(p.lo, p.hi);
}

TEST(IntervalRules, GcdStaysOrderedAndSoundWhereTheEuclidStepWouldInvert) {
  Pieces got = ApplyPair(OpGcd, {10, 10, 0}, {3, 4, 0});
  // gcd(10, y) over y in [3, 4]: 10/3 at y = 10/3, 1 at 3, 0.5 at 3.5, 2 at 4, 0.25 at 3.75.
  for (double v : {10.0 / 3, 1.0, 0.5, 2.0, 0.25}) {
    bool inside = false;
    for (const IntervalPiece& p : got) inside |= p.lo <= v && v <= p.hi;
    EXPECT_TRUE(inside) << v << PiecesText(got);
  }
  for (const IntervalPiece& p : got) {
    EXPECT_LE(p.lo, p.hi);
    // Only certain isolated pairs hit a given gcd, so no piece over a range may claim to be
    // certain.
    EXPECT_EQ(p.flags, U);
  }
  // For [2, 3] and [2.5, 4], equal operands lie in [2.5, 3] and are their own gcd. With unequal
  // operands the gcd fits at least twice into the larger one, so it is at most 4 / 2 = 2, which
  // gives the second piece [0, 2]. The sign of an operand does not matter: 0.75 and -0.5 give
  // 0.25.
  const PairCase cases[] = {
      {"points", OpGcd, {0.75, 0.75, 0}, {-0.5, -0.5, J}, {{0.25, 0.25, J}}, 0},
      {"zero operand", OpGcd, {0, 0, 0}, {3, 4, 0}, {}, 0},
      {"infinite point", OpGcd, {Inf, Inf, 0}, {3, 3, 0}, {}, 0},
      {"meeting ranges", OpGcd, {2, 3, 0}, {2.5, 4, 0}, {{2.5, 3, U}, {0, 2, U}}, 0},
      {"an unbounded range", OpGcd, {5, Inf, 0}, {2, 3, 0}, {{0, 3, U}}, 0},
      {"a range touching 0", OpGcd, {-1, 2, 0}, {7, 7, 0}, {{0, 2, U}}, 0},
      {"lcm of points", OpLcm, {4, 4, 0}, {6, 6, 0}, {{12, 12, 0}}, 0},
  };
  RunPair(cases, std::size(cases));
}

TEST(IntervalRules, PiecesAreCertainOnlyWhereTheOperatorIsDefinedThroughout) {
  // OpInterval takes lower bounds from its first operand and upper bounds from its second. With
  // [1, 3] and [2, 4] the lower could be 3 and the upper 2, so the result is uncertain; with [1,
  // 2] and [2, 4] they can at most touch.
  const PairCase cases[] = {
      {"interval whose bounds may cross", OpInterval, {1, 3, 0}, {2, 4, 0}, {{1, 4, U}}, 0},
      {"interval whose bounds never cross", OpInterval, {1, 2, 0}, {2, 4, 0}, {{1, 4, 0}}, 0},
      {"interval with the lower above the upper", OpInterval, {5, 6, 0}, {1, 4, 0}, {}, 0},
      {"inter of touching pieces", OpInter, {0, 1, U}, {1, 2, 0}, {{1, 1, U}}, 0},
      {"inter of apart pieces", OpInter, {0, 1, 0}, {1.5, 2, 0}, {}, 0},
      {"min", OpMin, {0, 5, 0}, {2, 3, J}, {{0, 3, J}}, 0},
      {"max", OpMax, {0, 5, 0}, {2, 3, 0}, {{2, 5, 0}}, 0},
  };
  RunPair(cases, std::size(cases));
  // A factorial range uses the integers inside: [2.5, 4] holds 3 and 4, hence [6, 24]. 171! is
  // about 1.24e309, beyond the largest double, so its tightest enclosure runs from DBL_MAX to inf.
  const UnaryCase unary[] = {
      {"factorial of a point", OpFactorial, {5, 5, 0}, {{120, 120, 0}}, 0},
      {"factorial of a range", OpFactorial, {2.5, 4, 0}, {{6, 24, U}}, 0},
      {"factorial from below 0", OpFactorial, {-0.5, 3, 0}, {{1, 6, U}}, 0},
      {"factorial of negatives", OpFactorial, {-3.5, -0.5, 0}, {}, 0},
      {"factorial of a non-integer point", OpFactorial, {2.5, 2.5, 0}, {}, 0},
      {"factorial past 170", OpFactorial, {171, 171, 0}, {{DBL_MAX, Inf, 0}}, 0},
      {"negate", OpNegate, {1, 2, J}, {{-2, -1, J}}, 0},
      {"plus-minus", OpPlusMinus, {1, 2, 0}, {{-2, -1, 0}, {1, 2, 0}}, 0},
      {"abs across 0", OpAbs, {-3, 2, 0}, {{0, 3, 0}}, 0},
      {"arctan of infinities", OpArctan, {-Inf, Inf, 0}, {{-Pi / 2, Pi / 2, 0}}, 8},
      {"arctan of 0", OpArctan, {0, 0, 0}, {{0, 0, 0}}, 0},
      {"open lower end", OpOpenLower, {1, 2, U}, {{1, 2, U}}, 0},
      {"open upper end", OpOpenUpper, {1, 2, 0}, {{1, 2, 0}}, 0},
      {"simplification mark", OpSimplifyMark, {1, 2, J}, {{1, 2, J}}, 0},
  };
  RunUnary(unary, std::size(unary));
}

TEST(IntervalRules, IntersectingTwoEnclosuresOfOneValueIsNeverEmpty) {
  struct Case {
    const char* name;
    Pieces left;  // computed enclosure
    IntervalPiece right;
  };
  const IntervalPiece third = ApplyPair(OpDivide, {1, 1, 0}, {3, 3, 0})[0];
  const IntervalPiece root2 = ApplyPair(OpRoot, {2, 2, 0}, {2, 2, 0})[0];
  double tenth[2], fifth[2], threeTenths[2];
  // ASSERT is needed because the arrays start uninitialised and are read below as the ends of
  // pieces.
  ASSERT_TRUE(RealDecimalEnclosure("0.1", tenth));
  ASSERT_TRUE(RealDecimalEnclosure("0.2", fifth));
  ASSERT_TRUE(RealDecimalEnclosure("0.3", threeTenths));
  // With plain rounding 0.1 + 0.2 gives 0.30000000000000004, which does not meet the double 0.3,
  // and a true equation would look false. Outward rounding has to keep both sides touching. For
  // the sine, pi lies strictly between the two doubles, so the enclosure must stretch over 0.
  const Case cases[] = {
      {"(1/3) * 3 and 1", ApplyPair(OpMultiply, third, {3, 3, 0}), {1, 1, 0}},
      {"sqrt 2 squared and 2", ApplyPair(OpMultiply, root2, root2), {2, 2, 0}},
      {"sqrt 2 squared by power and 2", ApplyPair(OpPower, root2, {2, 2, 0}), {2, 2, 0}},
      {"0.1 + 0.2 and 0.3", ApplyPair(OpAdd, {tenth[0], tenth[1], 0}, {fifth[0], fifth[1], 0}),
       {threeTenths[0], threeTenths[1], 0}},
      {"sin pi and 0", ApplyUnary(OpSin, {MathPiLo, MathPiHi, 0}), {0, 0, 0}},
      {"e^1 and e", ApplyPair(OpPower, {MathELo, MathEHi, 0}, {1, 1, 0}), {MathELo, MathEHi, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.left.size(), 1u);
    Pieces met = ApplyPair(OpInter, c.left[0], c.right);
    EXPECT_EQ(met.size(), 1u) << PieceText(c.left[0]);
  }
}

TEST(IntervalRules, KthLargestTakesRanksFromTheSortedEnds) {
  const IntervalPiece values[] = {{1, 2, 0}, {5, 6, 0}, {3, 4, 0}};
  const IntervalPiece* pointers[] = {&values[0], &values[1], &values[2]};
  struct Case {
    const char* name;
    IntervalPiece rank;
    Pieces expected;
  };
  // The bounds are ranked separately: the lower ends in falling order are 5, 3, 1 and the upper
  // ends 6, 4, 2, so rank 2 gives [3, 4]. A range of ranks takes its lower bound from the last
  // rank and its upper from the first. Ranks 2 to 5 are cut to 2 to 3, giving [1, 4], uncertain
  // because ranks 4 and 5 do not exist.
  const Case cases[] = {
      {"second largest", {2, 2, 0}, {{3, 4, 0}}},
      {"largest", {1, 1, 0}, {{5, 6, 0}}},
      {"ranks 1 to 3", {1, 3, 0}, {{1, 6, 0}}},
      {"ranks reaching past n are uncertain", {2, 5, 0}, {{1, 4, U}}},
      {"ranks reaching below 1 are uncertain", {0, 1, 0}, {{5, 6, U}}},
      {"rank above n", {4, 4, 0}, {}},
      {"rank below 1", {0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh set for each row, so that pieces from an earlier rank cannot mix with this one.
    OwnedSet out;
    IntervalKthLargestRule(&c.rank, pointers, 3, out);
    EXPECT_EQ(PiecesOf(out), c.expected) << PiecesText(PiecesOf(out));
  }
  // Over sets: every combination, the last operand fastest.
  OwnedSet rank{{1, 1, 0}};
  // Two pieces in a and one in b make two combinations, in the order of a: [5, 6] beats [1, 2],
  // then [10, 11] beats [5, 6] and brings its uncertain flag along.
  OwnedSet a{{1, 2, 0}, {10, 11, U}};
  OwnedSet b{{5, 6, 0}};
  const IntervalSet* sets[] = {a, b};
  OwnedSet out;
  IntervalKthLargestSets(rank, sets, 2, out);
  EXPECT_EQ(PiecesOf(out), (Pieces{{5, 6, 0}, {10, 11, U}}));
  OwnedSet empty;
  // An operand set without pieces leaves no combination to try, so the result is empty rather than
  // the largest of the others.
  const IntervalSet* withEmpty[] = {a, empty};
  OwnedSet none;
  IntervalKthLargestSets(rank, withEmpty, 2, none);
  EXPECT_EQ(none->count, 0);
}

TEST(IntervalRules, KthLargestOverTooManyCombinationsUsesHulls) {
  OwnedSet rank{{1, 1, 0}};
  std::vector<OwnedSet*> owned;
  std::vector<const IntervalSet*> sets;
  for (int k = 0; k < 8; ++k) {
    // Allocated one by one because sets keeps pointers into these objects; they must stay in place
    // until the rule has run. Operand k has the hull [k, 20.5 + k].
    OwnedSet* s = new OwnedSet{{0.0 + k, 0.5 + k, 0}, {10.0 + k, 10.5 + k, 0}, {20.0 + k, 20.5 + k, 0}};
    owned.push_back(s);
    sets.push_back(s->set);
  }
  OwnedSet out;
  IntervalKthLargestSets(rank, sets.data(), 8, out);
  ASSERT_EQ(out->count, 1);  // 3^8 combinations: one hull combination instead
  // The largest of the eight hulls has its lower end at 7, from k = 7, and its upper end at 20.5 +
  // 7 = 27.5.
  EXPECT_LE(out->pieces[0].lo, 7);
  EXPECT_GE(out->pieces[0].hi, 27.5);
  // The hulls cover the gaps between the pieces, where no value is certain.
  EXPECT_EQ(out->pieces[0].flags, IntervalUncertain | IntervalJump);
  for (OwnedSet* s : owned) delete s;
}

TEST(IntervalRules, OperatorsWithoutRulesAppendNothing) {
  OwnedSet out;
  IntervalPiece a{1, 2, 0};
  for (uint16_t op : {OpEqual, OpNot, OpAnd, OpOr, OpStageMark, OpEquationWrap}) {
    SCOPED_TRACE(op);
    EXPECT_FALSE(IntervalApplyUnary(op, &a, out));
    EXPECT_FALSE(IntervalApplyPair(op, &a, &a, out));
  }
  // An operator number without a rule must be refused in the same way. The set is shared by all
  // calls above, so the final count shows that none of them appended a piece.
  EXPECT_FALSE(IntervalApplyUnary(1000, &a, out));
  EXPECT_EQ(out->count, 0);
}

}  // namespace
