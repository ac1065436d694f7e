/*
 * Tests the lower and upper rounding bounds of add, subtract, multiply, divide and square root
 * against a high-precision MPFR reference. Truth computes the reference and Bounds the pair under
 * test for the same operands, then Check compares them, first for enclosure and then for width. A
 * table of edge cases and a seeded random sweep both feed Check, while the last test compares
 * overflow, infinite operands and library margins with expected values written out.
 */
#include "relations/interval/outward_rounding.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace {

constexpr double Inf = HUGE_VAL;

enum class Op { Add, Sub, Mul, Div, Sqrt };

// Doubles span bit positions from 2^-1074 up to 2^1023, which is 2098 bits, and a sum needs one
// more for the carry, so 2200 leaves room.
struct Mp {
  mpfr_t v;
  Mp() { mpfr_init2(v, 2200); }
  ~Mp() { mpfr_clear(v); }
};

// The exact result (2200 bits hold every sum of doubles; products exactly, quotients and roots closely enough
// to tell them from any double).
void Truth(Op op, double a, double b, mpfr_t out) {
  switch (op) {
    case Op::Add: mpfr_set_d(out, a, MPFR_RNDN); mpfr_add_d(out, out, b, MPFR_RNDN); break;
    case Op::Sub: mpfr_set_d(out, a, MPFR_RNDN); mpfr_sub_d(out, out, b, MPFR_RNDN); break;
    case Op::Mul: mpfr_set_d(out, a, MPFR_RNDN); mpfr_mul_d(out, out, b, MPFR_RNDN); break;
    case Op::Div: mpfr_set_d(out, a, MPFR_RNDN); mpfr_div_d(out, out, b, MPFR_RNDN); break;
    case Op::Sqrt: mpfr_set_d(out, a, MPFR_RNDN); mpfr_sqrt(out, out, MPFR_RNDN); break;
  }
}

void Bounds(Op op, double a, double b, double* lo, double* hi) {
  switch (op) {
    case Op::Add: *lo = AddLo(a, b), *hi = AddHi(a, b); break;
    case Op::Sub: *lo = SubLo(a, b), *hi = SubHi(a, b); break;
    case Op::Mul: *lo = MulLo(a, b), *hi = MulHi(a, b); break;
    case Op::Div: *lo = DivLo(a, b), *hi = DivHi(a, b); break;
    case Op::Sqrt: *lo = SqrtLo(a), *hi = SqrtHi(a); break;
  }
}

// Checks the enclosure and its tightness: exact results are points, others one ulp wide (two where the
// error term may underflow).
void Check(Op op, double a, double b) {
  SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " a=" << std::hexfloat << a << " b=" << b);
  Mp truth;
  Truth(op, a, b, truth.v);
  double lo, hi;
  Bounds(op, a, b, &lo, &hi);
  // This has to come first: mpfr_cmp_d returns 0 for a NaN, so a NaN bound would pass both
  // enclosure checks below.
  ASSERT_FALSE(std::isnan(lo) || std::isnan(hi));
  ASSERT_GE(mpfr_cmp_d(truth.v, lo), 0) << lo;
  ASSERT_LE(mpfr_cmp_d(truth.v, hi), 0) << hi;
  // One-ulp width means nothing once a bound is infinite or is the finite side of an overflow,
  // such as lo == DBL_MAX with hi infinite, so only enclosure is checked there.
  if (std::isinf(lo) || std::isinf(hi) || lo == DBL_MAX || hi == -DBL_MAX) return;
  bool exact = mpfr_cmp_d(truth.v, lo) == 0;
  // The first operand counts too, since a tiny a can give a root or quotient of ordinary size. An
  // exact result in this range also takes the looser branch.
  bool tiny = std::fabs(hi) < RoundTinyMagnitude * 4 || std::fabs(a) < RoundTinyMagnitude * 4;
  if (exact && !tiny) {
    EXPECT_EQ(lo, hi);
  } else {
    EXPECT_LE(hi, tiny ? NextUp(NextUp(lo)) : NextUp(lo));
  }
}

TEST(OutwardRounding, HandPickedOperandsAreEnclosedAndExactOnesStayPoints) {
  struct Case {
    Op op;
    double a, b;
  };
  const Case cases[] = {
      {Op::Add, 0.1, 0.2},        {Op::Add, 1, 2},           {Op::Add, 1e308, 1e308},   {Op::Add, -1e308, -1e308},
      {Op::Add, 1, 0x1p-60},      {Op::Add, -0.0, 0.0},      {Op::Sub, 1, 0x1p-60},     {Op::Sub, 0.3, 0.1},
      {Op::Mul, 3, 7},            {Op::Mul, 0.1, 3},         {Op::Mul, 1e-200, 1e-200}, {Op::Mul, -1e-200, 1e-200},
      {Op::Mul, 1e200, 1e200},    {Op::Mul, -1e200, 1e200},  {Op::Mul, 0x1p-1000, 0x1p-60},
      {Op::Mul, DBL_TRUE_MIN, 0.5}, {Op::Div, 1, 3},         {Op::Div, 6, 3},           {Op::Div, -1, 3},
      {Op::Div, 1, -3},           {Op::Div, 1e300, 1e-300},  {Op::Div, 1e-300, 1e300},  {Op::Div, DBL_TRUE_MIN, 3},
      {Op::Div, 1, Inf},          {Op::Div, 5, 0x1p-1074},   {Op::Sqrt, 2, 0},          {Op::Sqrt, 4, 0},
      {Op::Sqrt, 1e-310, 0},      {Op::Sqrt, DBL_MAX, 0},    {Op::Sqrt, 0, 0},
  };
  for (const Case& c : cases) Check(c.op, c.a, c.b);
}

TEST(OutwardRounding, SeededRandomOperandsAcrossTheRangeAreEnclosed) {
  std::mt19937_64 rng(1788);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::uniform_int_distribution<int> small(-40, 40);
  auto value = [&](bool wide) {
    // The wide exponents reach from the smallest subnormal to the top binade, while the small ones
    // keep results away from overflow and underflow so that the tight width check applies.
    double v = std::ldexp(mantissa(rng), wide ? exponent(rng) : small(rng));
    return (rng() & 1) ? -v : v;
  };
  for (int i = 0; i < 20000; ++i) {
    bool wide = i % 4 == 0;
    double a = value(wide), b = value(wide);
    // Rounding can turn b into zero, for example 0.3 into 0, which is why the division below is
    // guarded.
    if (i % 7 == 0) b = std::round(b);  // more exact results
    Check(Op::Add, a, b);
    Check(Op::Sub, a, b);
    Check(Op::Mul, a, b);
    if (b != 0) Check(Op::Div, a, b);
    // The root of a negative operand is NaN, which Check rejects, so the sign is dropped.
    Check(Op::Sqrt, std::fabs(a), 0);
  }
}

TEST(OutwardRounding, OverflowKeepsTheFiniteSideAndLibraryMarginsStepOut) {
  // The exact sum lies above every finite double, so DBL_MAX is still a valid lower bound and only
  // the upper one becomes infinite.
  EXPECT_EQ(AddLo(DBL_MAX, DBL_MAX), DBL_MAX);
  EXPECT_EQ(AddHi(DBL_MAX, DBL_MAX), Inf);
  EXPECT_EQ(MulLo(-DBL_MAX, 2), -Inf);
  EXPECT_EQ(MulHi(-DBL_MAX, 2), -DBL_MAX);
  // Plain IEEE multiplication gives NaN for zero times infinity; the bounds must give 0.
  EXPECT_EQ(MulLo(0, Inf), 0);
  EXPECT_EQ(MulHi(-Inf, 0), 0);
  EXPECT_EQ(DivLo(DBL_MAX, 0.5), DBL_MAX);
  EXPECT_EQ(DivHi(-DBL_MAX, 0.5), -DBL_MAX);
  EXPECT_EQ(AddLo(Inf, 1), Inf);
  EXPECT_EQ(LibLo(1.0), StepDown(1.0, LibraryMarginUlps));
  EXPECT_EQ(LibHi(Inf), Inf);
  // The first step down from infinity lands on DBL_MAX, which leaves one step fewer to take from
  // there.
  EXPECT_EQ(LibLo(Inf), StepDown(DBL_MAX, LibraryMarginUlps - 1));
  EXPECT_EQ(NextUp(-DBL_TRUE_MIN), 0);
  EXPECT_EQ(NextUp(0.0), DBL_TRUE_MIN);
  EXPECT_EQ(NextDown(-Inf), -Inf);
  EXPECT_EQ(NextUp(-Inf), -DBL_MAX);
}

}  // namespace
