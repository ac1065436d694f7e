/*
 * Checks constants, factorials and small floating-point helpers, mostly at the edges of the double
 * range. Where a true value is needed, MPFR computes it with far more bits than a double, and the
 * bounds are compared against it. The remaining helpers run through tables with infinities, NaN,
 * subnormals and huge ratios.
 */
#include "relations/interval/math_constants.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>

#include "relations/interval/outward_rounding.h"

namespace {

constexpr double Inf = HUGE_VAL;

// Ties an MPFR number to a scope. It holds NaN after construction, so a value must be set before
// it is compared.
struct Mp {
  mpfr_t v;
  explicit Mp(mpfr_prec_t bits = 4000) { mpfr_init2(v, bits); }
  ~Mp() { mpfr_clear(v); }
};

// The true value lies in [lo, hi], and the interval is a point exactly when the value is a double.
void ExpectTightEnclosure(const mpfr_t truth, double lo, double hi) {
  // mpfr_cmp_d compares without rounding truth to a double, so even a difference far below one ulp
  // decides the sign.
  EXPECT_GE(mpfr_cmp_d(truth, lo), 0);
  EXPECT_LE(mpfr_cmp_d(truth, hi), 0);
  if (mpfr_cmp_d(truth, lo) == 0) {
    EXPECT_EQ(lo, hi);
  } else {
    EXPECT_EQ(hi, NextUp(lo));
  }
}

TEST(MathConstants, EnclosuresHoldTheTrueConstantsWithinOneUlp) {
  Mp pi, x;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  struct Case {
    const char* name;
    double multiple;
    double lo, hi;
  };
  const Case cases[] = {
      {"pi", 1, MathPiLo, MathPiHi},
      {"2 pi", 2, MathTwoPiLo, MathTwoPiHi},
      {"pi / 2", 0.5, MathHalfPiLo, MathHalfPiHi},
      {"3 pi / 2", 1.5, MathThreeHalfPiLo, MathThreeHalfPiHi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The factors are exact doubles, so the only errors are MPFR roundings near the 4000th bit,
    // too small to move the value across a double.
    mpfr_mul_d(x.v, pi.v, c.multiple, MPFR_RNDN);
    ExpectTightEnclosure(x.v, c.lo, c.hi);
  }
  mpfr_set_ui(x.v, 1, MPFR_RNDN);
  mpfr_exp(x.v, x.v, MPFR_RNDN);
  ExpectTightEnclosure(x.v, MathELo, MathEHi);
  const MathConstantTable* m = MathConstants();
  EXPECT_EQ(m->pi, 3.141592653589793);
  EXPECT_EQ(m->e, std::exp(1.0));
  EXPECT_EQ(m->twoPi, 2 * m->pi);
  EXPECT_EQ(m->wholeLine[0], -Inf);
  EXPECT_EQ(m->wholeLine[1], Inf);
  EXPECT_EQ(m->adjustedInfinity, Inf);
  EXPECT_EQ(m->piInterval[1], MathPiHi);
}

TEST(MathConstants, FactorialFollowsTheTablesAndOverflows) {
  struct Case {
    double x;
    double expected;
  };
  // The fraction is dropped, so 5.7 gives 5! = 120. 171! is the first factorial above DBL_MAX. 20!
  // exceeds 2^53 but contains the factor 2^18, so it is still an exact double.
  const Case cases[] = {{0, 1}, {5.7, 120}, {1756, Inf}, {171, Inf}, {20, 2432902008176640000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RealFactorial(c.x), c.expected);
  }
  EXPECT_TRUE(std::isfinite(RealFactorial(170)));
  // Past 99 the 16-step table is used; it agrees with the true value to rounding error.
  Mp truth(300);
  for (unsigned n : {100u, 117u, 150u, 170u}) {
    SCOPED_TRACE(n);
    mpfr_fac_ui(truth.v, n, MPFR_RNDN);
    double rel = std::fabs(RealFactorial(n) / mpfr_get_d(truth.v, MPFR_RNDN) - 1);
    EXPECT_LT(rel, 1e-13);
  }
}

TEST(MathConstants, FactorialBoundsEncloseEveryFactorial) {
  // 170! needs about 1020 bits, so every factorial up to it is held exactly.
  Mp truth(2000);
  double bounds[2];
  for (unsigned n = 0; n <= 170; ++n) {
    SCOPED_TRACE(n);
    RealFactorialBounds(n, bounds);
    mpfr_fac_ui(truth.v, n, MPFR_RNDN);
    EXPECT_GE(mpfr_cmp_d(truth.v, bounds[0]), 0);
    EXPECT_LE(mpfr_cmp_d(truth.v, bounds[1]), 0);
    // 22! divided by its factor 2^19 is about 2.1e15, below 2^53; for 23! the quotient is about
    // 4.9e16 and no longer fits.
    if (n <= 22) {  // exact in a double
      EXPECT_EQ(bounds[0], bounds[1]);
    }
  }
  for (double n : {171.0, 1755.0, 1e300}) {
    RealFactorialBounds(n, bounds);
    EXPECT_EQ(bounds[0], DBL_MAX);
    EXPECT_EQ(bounds[1], Inf);
  }
}

TEST(NumericHelpers, GcdEndsOnEveryInput) {
  struct Case {
    double a, b;
    bool ok;
    double g;
  };
  // Two zeros give 0, but a single zero, a negative, an infinity or NaN is refused. 0x1p60 and
  // 0x3p58 are 4 and 3 times 2^58, hence the result 2^58.
  const Case cases[] = {
      {0.75, 0.5, true, 0.25},   {12, 18, true, 6},           {0, 0, true, 0},
      {0, 3, false, 0},          {3, 0, false, 0},            {Inf, 3, false, 0},
      {3, Inf, false, 0},        {NAN, 1, false, 0},          {-4, 6, false, 0},
      {0x1p60, 0x3p58, true, 0x1p58}, {1e300, 1, true, 1}, {7, 7, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    double g = -1;
    EXPECT_EQ(RealGcd(c.a, c.b, &g), c.ok);
    if (c.ok) {
      EXPECT_EQ(g, c.g);
    }
  }
  double g;
  EXPECT_TRUE(RealGcdAbs(-12, 18, &g));
  EXPECT_EQ(g, 6);
  // Huge ratios end with a common divisor of both.
  for (double a : {1e300, 0x1.fffffffffffffp1023, 123456789.0}) {
    for (double b : {3.0, 1e-300, 0x1p-1074, 0.1}) {
      SCOPED_TRACE(testing::Message() << a << " " << b);
      ASSERT_TRUE(RealGcd(a, b, &g));
      EXPECT_GT(g, 0);
      // fmod is exact, so zero proves a true divisor. One always exists, as every finite double is
      // a multiple of 2^-1074.
      EXPECT_EQ(std::fmod(a, g), 0);
      EXPECT_EQ(std::fmod(b, g), 0);
    }
  }
}

TEST(NumericHelpers, OddnessIsExactForLargeIntegers) {
  struct Case {
    double x;
    bool odd;
  };
  // From 2^53 upwards every double is even, which makes 2^53 - 1 the largest odd one.
  const Case cases[] = {{3, true}, {-3, true}, {1, true}, {2, false}, {0, false}, {1.5, false},
                        {0x1p60, false}, {0x1p53 - 1, true}, {Inf, false}, {NAN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RealIsOdd(c.x), c.odd);
  }
}

TEST(NumericHelpers, MidpointAndLerpNeverGiveNaN) {
  struct Case {
    double a, b;
    double mid;
  };
  // Plain (a + b) / 2 gives NaN for -Inf and Inf and overflows for two DBL_MAX, while halving
  // first turns DBL_TRUE_MIN into 0.
  const Case cases[] = {
      {-Inf, Inf, 0},          {-Inf, 5, -Inf},         {5, Inf, Inf},         {1, 2, 1.5},
      {DBL_MAX, DBL_MAX, DBL_MAX}, {-DBL_MAX, DBL_MAX, 0}, {DBL_TRUE_MIN, DBL_TRUE_MIN, DBL_TRUE_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    double m;
    RealMidpoint(c.a, c.b, &m);
    EXPECT_EQ(m, c.mid);
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
      RealLerp(c.a, c.b, t, &m);
      EXPECT_FALSE(std::isnan(m)) << t;
      EXPECT_GE(m, c.a);
      EXPECT_LE(m, c.b);
    }
  }
  double m;
  RealLerp(1, 3, 0.5, &m);
  EXPECT_EQ(m, 2);
  // Weighting the ends directly would compute 0 * Inf, which is NaN.
  RealLerp(0, Inf, 0, &m);
  EXPECT_EQ(m, 0);
  const double range[2] = {-1, 1};
  EXPECT_EQ(RealClampInto(5, range), 1);
  EXPECT_TRUE(RealWithin(1, range));
  EXPECT_FALSE(RealWithin(1.5, range));
}

TEST(NumericHelpers, DecimalEnclosureIsAPointOnlyForExactDecimals) {
  // Doubles just above 2^52 are 1 apart, so 4503599627370497.5 must give the two integers around
  // it. 0.5 and 3 are doubles and give points.
  const char* texts[] = {"0.1", "0.5", "3", "1e23", "123456789012345678", "2.718281828459045", "0.3",
                         "1e-320", "1e400", "4503599627370497.5"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    double out[2];
    ASSERT_TRUE(RealDecimalEnclosure(text, out));
    Mp truth(4000);
    mpfr_set_str(truth.v, text, 10, MPFR_RNDN);
    // No finite double lies above such a value, so the upper bound has to be infinite.
    if (mpfr_cmp_d(truth.v, DBL_MAX) > 0) {
      EXPECT_EQ(out[0], DBL_MAX);
      EXPECT_EQ(out[1], Inf);
      continue;
    }
    ExpectTightEnclosure(truth.v, out[0], out[1]);
  }
  double out[2];
  // The whole text must be a number: trailing characters are refused, and so is "nan", which
  // strtod would accept.
  for (const char* bad : {"", "abc", "1.5x", "nan", " "}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(RealDecimalEnclosure(bad, out));
  }
  // The conversion leaves the rounding mode as it was.
  EXPECT_EQ(0.1 + 0.2, 0.30000000000000004);
}

}  // namespace
