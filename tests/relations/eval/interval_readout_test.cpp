// The interval readouts against MPFR: at sampled points of the operand intervals (their ends among them) the
// true value must lie in the result.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "relations/eval/eval_context.h"
#include "relations/interval/math_constants.h"
#include "relations/eval/expr_eval_const.h"
#include "relations/operator_table.h"
#include "tests/relations/mpfr_value.h"
#include "tests/relations/node_pool_fixture.h"

namespace {

using Mp = MpfrValue;

class IntervalReadoutTest : public expr_test::NodePoolTest {};

// Gives both ends and seven evenly spaced points between them, so {0, 1} yields 0, 1 and then
// 0.125 up to 0.875. A point interval yields the same value nine times.
std::vector<double> Samples(const double a[2]) {
  std::vector<double> s = {a[0], a[1]};
  for (int i = 1; i < 8; ++i) s.push_back(a[0] + (a[1] - a[0]) * i / 8.0);
  return s;
}

// mpfr_cmp_d compares the MPFR value itself with each end, so an end that misses by less than a
// double's spacing still fails. Rounding to double happens only for the message.
void ExpectHolds(const double out[2], const mpfr_t value) {
  EXPECT_GE(mpfr_cmp_d(value, out[0]), 0) << "below " << out[0] << ", at " << mpfr_get_d(value, MPFR_RNDN);
  EXPECT_LE(mpfr_cmp_d(value, out[1]), 0) << "above " << out[1] << ", at " << mpfr_get_d(value, MPFR_RNDN);
}

TEST_F(IntervalReadoutTest, BinaryAndRadiusEnclose) {
  struct Case {
    const char* what;
    double a[2];
    double b[2];
  };
  // No second interval touches zero, so the quotient is defined at each sample. The points case
  // leaves no slack: the quotient of the doubles 0.1 and 0.3 is not itself a double, so a result
  // with both ends at one rounded value would fail.
  const Case cases[] = {
      {"positive", {0.1, 0.3}, {2.7, 2.9}},
      {"mixed signs", {-1.3, -0.7}, {0.2, 0.6}},
      {"points", {0.1, 0.1}, {0.3, 0.3}},
      {"wide", {-1e6, 3e5}, {7e-3, 9e-3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double diff[2], quot[2], radius[2];
    IntervalBinaryEval(OpSubtract, c.a, c.b, diff);
    IntervalBinaryEval(OpDivide, c.a, c.b, quot);
    IntervalRadiusEval(c.a, c.b, radius);
    for (double x : Samples(c.a)) {
      for (double y : Samples(c.b)) {
        Mp mx, my, v, t;
        mpfr_set_d(mx.v, x, MPFR_RNDN);
        mpfr_set_d(my.v, y, MPFR_RNDN);
        mpfr_sub(v.v, mx.v, my.v, MPFR_RNDN);
        ExpectHolds(diff, v.v);
        mpfr_div(v.v, mx.v, my.v, MPFR_RNDN);
        ExpectHolds(quot, v.v);
        mpfr_hypot(v.v, mx.v, my.v, MPFR_RNDN);
        ExpectHolds(radius, v.v);
      }
    }
  }
}

TEST_F(IntervalReadoutTest, UnaryEncloses) {
  const double a[2] = {-0.7, 0.2};
  double out[2];
  // The interval crosses zero, so the least absolute value, 0, lies inside it and not at an end,
  // while the greatest, 0.7, comes from the lower end.
  EXPECT_FALSE(IntervalUnaryEval(OpAbs, a, out));
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.7);
  IntervalUnaryEval(OpSin, a, out);
  for (double x : Samples(a)) {
    Mp v;
    mpfr_set_d(v.v, x, MPFR_RNDN);
    mpfr_sin(v.v, v.v, MPFR_RNDN);
    ExpectHolds(out, v.v);
  }
}

TEST_F(IntervalReadoutTest, AQuotientByAnIntervalHoldingZeroIsUncertainOrUnbounded) {
  // 1 / y grows without bound on both sides of y = 0, 1000 at 0.001 and -1000 at -0.001, so no
  // finite ends could hold every quotient.
  const double a[2] = {1, 2}, b[2] = {-1, 1};
  double out[2];
  IntervalBinaryEval(OpDivide, a, b, out);
  EXPECT_EQ(out[0], -HUGE_VAL);
  EXPECT_EQ(out[1], HUGE_VAL);
}

// Multiplying by 180 / pi rounded to nearest can land inside the true range: the angle just below pi is just
// below 180 degrees, which the rounded product 180 would miss.
TEST_F(IntervalReadoutTest, DegreesHoldTheTrueValue) {
  const double angles[][2] = {{MathPiLo, MathPiLo}, {MathPiHi, MathPiHi}, {0.0, 1.0}, {1.0, 1.0}, {6.0, 6.25}};
  for (const auto& a : angles) {
    SCOPED_TRACE(a[0]);
    double out[2];
    IntervalToDegrees(a, out);
    for (double x : Samples(a)) {
      Mp v, pi;
      mpfr_const_pi(pi.v, MPFR_RNDN);
      mpfr_set_d(v.v, x, MPFR_RNDN);
      mpfr_mul_ui(v.v, v.v, 180, MPFR_RNDN);
      mpfr_div(v.v, v.v, pi.v, MPFR_RNDN);
      ExpectHolds(out, v.v);
    }
  }
  double out[2];
  const double belowPi[2] = {MathPiLo, MathPiLo};
  IntervalToDegrees(belowPi, out);
  // Doubles just below 180 lie about 2.8e-14 apart, so a true value less than half of that under
  // 180 rounds to 180, and a lower end of 180 would leave it out.
  EXPECT_LT(out[0], 180.0);
}

}  // namespace
