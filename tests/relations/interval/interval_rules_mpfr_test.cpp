// The interval rules against MPFR: for hand-picked and seeded random operand pieces, the true value of the
// operator at sampled points (the ends among them) must lie in some result piece, and where the operator has
// no value at some finite sample the result holds no certain piece.
#include "relations/interval/interval_rules.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "relations/interval/math_constants.h"
#include "relations/interval/outward_rounding.h"
#include "tests/relations/interval_testing.h"

namespace {

constexpr double Inf = HUGE_VAL;
constexpr double Pi = MathPiLo;
// The top bit of DBL_MAX is 2^1023 and the lowest bit of any double is 2^-1074, a span of 2098
// bits, so 2200 also leaves room for a carry. A quotient such as 1 / 3 has no finite binary form
// and is still rounded at this precision.
constexpr mpfr_prec_t Bits = 2200;  // holds every sum and product of doubles exactly

// Sums, products, quotients and remainders get Bits; transcendental values this many, which still tells them
// apart from any double next to them.
constexpr mpfr_prec_t TranscendentalBits = 256;

// Owns one MPFR number and clears it when the scope ends. An mpfr_t holds a pointer to its digits,
// so a plain copy would clear the same memory twice; copying is therefore deleted. A fresh number
// is NaN until something is stored in it.
struct Mp {
  mpfr_t v;
  explicit Mp(mpfr_prec_t bits = Bits) { mpfr_init2(v, bits); }
  ~Mp() { mpfr_clear(v); }
  Mp(const Mp&) = delete;
  Mp& operator=(const Mp&) = delete;
};

// MPFR keeps caches for its constants; free them when the tests end so that the leak check stays quiet.
struct MpfrCacheRelease : testing::Environment {
  void TearDown() override { mpfr_free_cache(); }
};
// Registered during static initialisation, before main runs the tests. GoogleTest takes ownership
// of the environment, so it must not be deleted here.
const auto* const gMpfrRelease = testing::AddGlobalTestEnvironment(new MpfrCacheRelease);

// False for infinities. A double of magnitude 2^52 or more has no fraction bits, so 1e300 counts
// as an integer.
bool IsInteger(double x) { return std::isfinite(x) && x == std::trunc(x); }

// ---- True values ---------------------------------------------------------------------------------------------

// gcd of two positive doubles by Euclid with exact remainders.
void ExactGcd(double a, double b, mpfr_t out) {
  // Both inputs must be above zero: with a zero divisor mpfr_fmod gives NaN, which never tests as
  // zero, and the loop would not end. TruePair turns zeros and infinities away before it calls
  // this.
  Mp c, d, r;
  mpfr_set_d(c.v, std::max(a, b), MPFR_RNDN);
  mpfr_set_d(d.v, std::min(a, b), MPFR_RNDN);
  for (;;) {
    // For 0.75 and 0.5 the first remainder is 0.25; the next round divides 0.5 by 0.25 and leaves
    // 0, so the last divisor, 0.25, is the gcd.
    mpfr_fmod(r.v, c.v, d.v, MPFR_RNDN);
    if (mpfr_zero_p(r.v)) break;
    // After the two swaps c holds the old divisor and d the remainder; r receives the old c, which
    // the next round overwrites.
    mpfr_swap(c.v, d.v);
    mpfr_swap(d.v, r.v);
  }
  mpfr_set(out, d.v, MPFR_RNDN);
}

// The value(s) of a unary operator at x; none where it has no value.
int TrueUnary(uint16_t op, double x, mpfr_ptr first, mpfr_ptr second) {
  // The first output starts as x itself, so the cases that return 1 without touching it (int at an
  // integer, the identities) yield x. The return value says how many of the two outputs are valid,
  // and only OpPlusMinus fills the second.
  mpfr_set_d(first, x, MPFR_RNDN);
  switch (op) {
    case OpNegate: mpfr_neg(first, first, MPFR_RNDN); return 1;
    case OpPlusMinus: mpfr_neg(second, first, MPFR_RNDN); return 2;
    case OpAbs: mpfr_abs(first, first, MPFR_RNDN); return 1;
    case OpSin:
    case OpCos:
    case OpArctan: {
      // Sine and cosine have no limit at infinity, while arctan tends to plus or minus pi / 2 and
      // mpfr_atan returns that.
      if (std::isinf(x) && op != OpArctan) return 0;
      Mp t(TranscendentalBits);
      mpfr_set_d(t.v, x, MPFR_RNDN);
      if (op == OpSin) mpfr_sin(t.v, t.v, MPFR_RNDN);
      if (op == OpCos) mpfr_cos(t.v, t.v, MPFR_RNDN);
      if (op == OpArctan) mpfr_atan(t.v, t.v, MPFR_RNDN);
      mpfr_set(first, t.v, MPFR_RNDN);
      return 1;
    }
    case OpFloor: mpfr_floor(first, first); return 1;
    case OpCeil: mpfr_ceil(first, first); return 1;
    case OpSgn: mpfr_set_si(first, x > 0 ? 1 : (x < 0 ? -1 : 0), MPFR_RNDN); return 1;
    case OpEvenf: {
      if (!std::isfinite(x)) return 0;
      double f = std::floor(x);
      // The sign follows the parity of the floor. For x = -0.5 the floor is -1 and std::fmod gives
      // -1 rather than 1, so the comparison is with 0 to treat negative odd steps like positive
      // ones.
      mpfr_set_si(first, std::fmod(f, 2.0) == 0 ? 1 : -1, MPFR_RNDN);
      return 1;
    }
    case OpInt: return IsInteger(x) ? 1 : 0;
    case OpFactorial:
      if (!IsInteger(x) || x < 0) return 0;
      // A double beyond the range of unsigned long must not be cast to it, and factorials from 171
      // on are past DBL_MAX anyway. Twice DBL_MAX stands for them: it is finite in MPFR, and
      // Covered accepts it only in a piece whose upper end is infinite.
      if (x > 3000) {
        mpfr_set_d(first, DBL_MAX, MPFR_RNDN);
        mpfr_mul_ui(first, first, 2, MPFR_RNDN);
      } else {
        mpfr_fac_ui(first, static_cast<unsigned long>(x), MPFR_RNDN);
      }
      return 1;
    default: return 1;  // the identities: simplification mark, open ends
  }
}

// The value of a binary operator at (x, y); false where it has none.
bool TruePair(uint16_t op, double x, double y, mpfr_t out) {
  Mp a, b;
  mpfr_set_d(a.v, x, MPFR_RNDN);
  mpfr_set_d(b.v, y, MPFR_RNDN);
  bool finite = std::isfinite(x) && std::isfinite(y);
  switch (op) {
    case OpAdd: mpfr_add(out, a.v, b.v, MPFR_RNDN); break;
    case OpSubtract: mpfr_sub(out, a.v, b.v, MPFR_RNDN); break;
    case OpMultiply: mpfr_mul(out, a.v, b.v, MPFR_RNDN); break;
    case OpDivide:
      if (y == 0) return false;
      mpfr_div(out, a.v, b.v, MPFR_RNDN);
      break;
    case OpMin: mpfr_min(out, a.v, b.v, MPFR_RNDN); break;
    case OpMax: mpfr_max(out, a.v, b.v, MPFR_RNDN); break;
    case OpArcTan: {
      if (x == 0 && y == 0) return false;
      Mp t(TranscendentalBits), twoPi(TranscendentalBits);
      // Adding 0.0 turns -0 into +0. With x < 0 and y = -0, atan2 would otherwise answer -pi, the
      // angle from below the axis, instead of pi.
      mpfr_set_d(a.v, x + 0.0, MPFR_RNDN);
      mpfr_set_d(b.v, y + 0.0, MPFR_RNDN);
      mpfr_atan2(t.v, b.v, a.v, MPFR_RNDN);
      // Below the positive x axis the angle nears 2 pi (at x = +infinity the library rounds it to -0).
      if (mpfr_sgn(t.v) < 0 || (mpfr_zero_p(t.v) && y < 0)) {
        // atan2 answers in (-pi, pi], while the operator counts angles from 0 to 2 pi, so negative
        // angles are moved up by a full turn: x = 1, y = -1 gives -pi/4, which becomes 7 pi/4.
        mpfr_const_pi(twoPi.v, MPFR_RNDN);
        mpfr_mul_ui(twoPi.v, twoPi.v, 2, MPFR_RNDN);
        mpfr_add(t.v, t.v, twoPi.v, MPFR_RNDN);
      }
      mpfr_set(out, t.v, MPFR_RNDN);
      break;
    }
    case OpPower: {
      // mpfr_pow would return 1 for 0^0 and an infinity for 0^-1, so these pairs must be refused
      // before the call.
      if (x == 0 && y <= 0) return false;
      // IsInteger is false for an infinite exponent, so a negative base has no value there either.
      if (x < 0 && !IsInteger(y)) return false;
      Mp t(TranscendentalBits);
      mpfr_pow(t.v, a.v, b.v, MPFR_RNDN);
      mpfr_set(out, t.v, MPFR_RNDN);
      break;
    }
    case OpRoot: {  // x the index, y the radicand
      if (x == 0 || std::isinf(x)) return false;
      if (y == 0 && x < 0) return false;
      Mp t(TranscendentalBits);
      // Only an integer index can take the root of a negative number, and the bound keeps the cast
      // within a 32-bit long. For a negative odd n, n % 2 is -1, so the parity test compares with
      // 0. An index of 3 takes -8 to -2, while an index of 2 refuses it.
      if (IsInteger(x) && std::fabs(x) < 0x1p31) {
        long n = static_cast<long>(x);
        if (y < 0 && n % 2 == 0) return false;
        mpfr_rootn_si(t.v, b.v, n, MPFR_RNDN);
      } else {
        if (y < 0) return false;
        // Fractional and very large indexes go through y^(1/x): index 0.5 and radicand 3 give 3^2
        // = 9. The reciprocal is taken at Bits, so its rounding is far smaller than that of the
        // power.
        mpfr_ui_div(a.v, 1, a.v, MPFR_RNDN);
        mpfr_pow(t.v, b.v, a.v, MPFR_RNDN);
      }
      mpfr_set(out, t.v, MPFR_RNDN);
      break;
    }
    case OpLog: {  // x the base
      // A base of 1 has logarithm 0 and would put a zero under the quotient. An infinite y is let
      // through, since its logarithm is infinite too.
      if (x <= 0 || y <= 0 || x == 1 || std::isinf(x)) return false;
      Mp t(TranscendentalBits), base(TranscendentalBits);
      mpfr_log(t.v, b.v, MPFR_RNDN);
      mpfr_log(base.v, a.v, MPFR_RNDN);
      mpfr_div(t.v, t.v, base.v, MPFR_RNDN);
      mpfr_set(out, t.v, MPFR_RNDN);
      break;
    }
    case OpMod: {
      if (y == 0 || !finite) return false;
      mpfr_abs(b.v, b.v, MPFR_RNDN);
      mpfr_fmod(out, a.v, b.v, MPFR_RNDN);
      // mpfr_fmod keeps the sign of the dividend. For -7 mod 3 it gives -1, and adding |y| = 3
      // moves that to 2, inside [0, |y|).
      if (mpfr_sgn(out) < 0) mpfr_add(out, out, b.v, MPFR_RNDN);
      break;
    }
    case OpGcd:
    case OpLcm: {
      if (x == 0 || y == 0 || !finite) return false;
      ExactGcd(std::fabs(x), std::fabs(y), out);
      if (op == OpLcm) {
        // For lcm(4, 6) out already holds the gcd 2, the product is 24 and 24 / 2 = 12. The
        // product is built in a because out is still needed as the divisor.
        mpfr_mul(a.v, a.v, b.v, MPFR_RNDN);
        mpfr_abs(a.v, a.v, MPFR_RNDN);
        mpfr_div(out, a.v, out, MPFR_RNDN);
      }
      break;
    }
    default: return false;
  }
  // Catches the pairs where MPFR itself finds no value, such as inf - inf, 0 * inf or inf / inf.
  // They must not reach Covered, which cannot reject a NaN.
  return !mpfr_nan_p(out);
}

// ---- Samples and checks --------------------------------------------------------------------------------------

// Points of a piece: its ends, their neighbours, zero and integers near the ends when inside, and a few
// interior points; infinite ends also give large finite samples.
std::vector<double> Samples(const IntervalPiece& p, std::mt19937_64& rng, int interior) {
  std::vector<double> s = {p.lo, p.hi};
  // Interpolation needs finite ends, so an infinite end is replaced by 1e300 in size, or by the
  // other end when that lies farther out. For [0, inf] this gives hi = 1e300; for [1e305, inf] it
  // gives hi = lo, and the interior samples are left out.
  double lo = std::isinf(p.lo) ? (p.hi < -1e300 ? p.hi : -1e300) : p.lo;
  double hi = std::isinf(p.hi) ? (p.lo > 1e300 ? p.lo : 1e300) : p.hi;
  if (std::isinf(p.lo) && std::isfinite(lo)) s.push_back(-DBL_MAX);
  if (std::isinf(p.hi) && std::isfinite(hi)) s.push_back(DBL_MAX);
  if (std::isfinite(lo) && std::isfinite(hi) && lo < hi) {
    s.push_back(lo);
    s.push_back(hi);
    s.push_back(NextUp(lo));
    s.push_back(NextDown(hi));
    // Halving before adding keeps the midpoint finite where lo + hi would overflow, as for two
    // ends near DBL_MAX.
    s.push_back(lo * 0.5 + hi * 0.5);
    std::uniform_real_distribution<double> t(0, 1);
    for (int i = 0; i < interior; ++i) {
      double u = t(rng);
      s.push_back(lo * (1 - u) + hi * u);
    }
    for (double v : {std::ceil(lo), std::floor(hi), std::floor(lo * 0.5 + hi * 0.5), 0.0, 1.0, -1.0}) s.push_back(v);
  }
  std::vector<double> inside;
  // Some candidates fall outside: for [0.2, 0.7], std::ceil(lo) is 1 and std::floor(hi) is 0. The
  // interpolated points may also round past an end. Dropping them here lets the code above add
  // points freely.
  for (double v : s)
    if (v >= p.lo && v <= p.hi && !std::isnan(v)) inside.push_back(v);
  return inside;
}

bool Covered(const std::vector<IntervalPiece>& pieces, const mpfr_t v) {
  // Ends count as inside, and the comparison is exact because mpfr_cmp_d does not round v to a
  // double first. It returns 0 for NaN, which would pass both tests, so v must be a number.
  for (const IntervalPiece& p : pieces)
    if (mpfr_cmp_d(v, p.lo) >= 0 && mpfr_cmp_d(v, p.hi) <= 0) return true;
  return false;
}

bool AnyCertain(const std::vector<IntervalPiece>& pieces) {
  // A piece that carries only IntervalJump still counts as certain, and an empty result has no
  // certain piece.
  for (const IntervalPiece& p : pieces)
    if (!(p.flags & IntervalUncertain)) return true;
  return false;
}

void CheckUnary(uint16_t op, const IntervalPiece& a, std::mt19937_64& rng) {
  std::vector<IntervalPiece> result = ApplyUnary(op, a);
  SCOPED_TRACE(testing::Message() << "op " << op << " on " << PieceText(a) << " -> " << PiecesText(result));
  Mp first, second;
  bool undefinedInside = false;
  for (double x : Samples(a, rng, 6)) {
    int n = TrueUnary(op, x, first.v, second.v);
    // A sample at infinity without a value does not count: sine over [0, inf] is defined at every
    // finite point and may stay certain.
    if (n == 0) undefinedInside |= std::isfinite(x);
    // The countdown on n visits only the valid outputs: both for plus-minus, the first for other
    // operators and neither when n is 0, where the stored numbers are not values of the operator.
    for (mpfr_ptr v : {first.v, second.v}) {
      if (n-- <= 0) break;
      // A failed ASSERT leaves only this function, not the test that called it; the tests ask
      // HasFatalFailure to stop early.
      ASSERT_TRUE(Covered(result, v)) << "x = " << std::hexfloat << x << " value " << mpfr_get_d(v, MPFR_RNDN);
    }
  }
  // Checked in one direction only. An uncertain piece without an undefined sample is accepted,
  // because a finite set of samples can miss the point where the operator has no value.
  if (undefinedInside) {
    EXPECT_FALSE(AnyCertain(result));
  }
}

void CheckPair(uint16_t op, const IntervalPiece& a, const IntervalPiece& b, std::mt19937_64& rng, int interior) {
  std::vector<IntervalPiece> result = ApplyPair(op, a, b);
  SCOPED_TRACE(testing::Message() << "op " << op << " on " << PieceText(a) << " " << PieceText(b) << " -> "
                                  << PiecesText(result));
  Mp value;
  bool undefinedInside = false;
  // Every x is paired with every y, so the work grows with the product of the two sample counts;
  // that is why callers keep the number of interior points small.
  std::vector<double> xs = Samples(a, rng, interior), ys = Samples(b, rng, interior);
  for (double x : xs) {
    for (double y : ys) {
      if (!TruePair(op, x, y, value.v)) {
        undefinedInside |= std::isfinite(x) && std::isfinite(y);
        continue;
      }
      ASSERT_TRUE(Covered(result, value.v))
          << std::hexfloat << "x = " << x << " y = " << y << " value " << mpfr_get_d(value.v, MPFR_RNDN);
    }
  }
  if (undefinedInside) {
    EXPECT_FALSE(AnyCertain(result));
  }
}

// ---- Operand pieces ------------------------------------------------------------------------------------------

const std::vector<IntervalPiece>& HandPicked() {
  // Ends are chosen where rounding or sign handling is delicate: both zeros, the smallest
  // subnormal, and magnitudes whose products leave the double range. 1e300 * 1e300 overflows as a
  // double, but MPFR holds 1e600 and so demands an infinite upper end.
  static const std::vector<IntervalPiece> pieces = {
      {0, 0, 0},        {-0.0, -0.0, 0},  {1, 1, 0},         {-1, -1, 0},         {0.1, 0.1, 0},
      {3, 3, 0},        {-8, -8, 0},      {2.5, 2.5, 0},     {-2.5, -2.5, 0},     {1e-300, 1e-300, 0},
      {1e300, 1e300, 0}, {DBL_TRUE_MIN, DBL_TRUE_MIN, 0},    {-1, 1, 0},          {0, 1, 0},
      {-1, 0, 0},       {-0.0, 2, 0},     {0.5, 3.5, 0},     {-3.5, -0.5, 0},     {2, 4, 0},
      {-4, -2, 0},      {1e-300, 1e-200, 0}, {1e200, 1e300, 0}, {-1e300, 1e300, 0}, {0, Inf, 0},
      {-Inf, 0, 0},     {-Inf, -1, 0},    {1, Inf, 0},       {-Inf, Inf, 0},      {0.3, 0.7, 0x1},
      {Pi, Pi, 0},      {-7, 13, 0},      {DBL_MAX, DBL_MAX, 0}, {-DBL_MAX, -1e308, 0}, {0x1p53, 0x1p53 + 4, 0},
  };
  return pieces;
}

const std::vector<IntervalPiece>& TrigPieces() {
  // Places where argument reduction is hard. 355 lies within about 3e-5 of 113 pi and 103993 is
  // close to 33102 pi, so their sines are tiny and a small error in the reduced angle shows. Other
  // pieces straddle or end at a multiple of pi / 2.
  static const std::vector<IntervalPiece> pieces = {
      {Pi / 2, Pi / 2, 0},          {Pi / 2 - 1e-9, Pi / 2 + 1e-9, 0}, {3 * Pi / 2 - 1e-12, 3 * Pi / 2, 0},
      {355, 355, 0},                {103993, 103993, 0},               {1e7, 1e7 + 1, 0},
      {0x1p26 - 4, 0x1p26, 0},      {-1e6, -1e6 + 3, 0},               {6.283185307179586, 6.283185307179587, 0},
      {-Pi, Pi, 0},                 {1e-8, 2e-8, 0},                   {-2 * Pi, -1.5 * Pi, 0},
      {5 * Pi / 2 - 1e-10, 5 * Pi / 2 + 1e-10, 0}, {1e15, 1e15, 0},    {2, 8.2, 0},
      {710, 712, 0},                {-0.5, 0.5, 0},                    {4.71238898038469, 4.71238898038469, 0},
  };
  return pieces;
}

// Seeded pieces of many kinds: points, narrow and wide pieces, pieces across zero, huge and tiny
// magnitudes, and now and then an infinite end.
IntervalPiece RandomPiece(std::mt19937_64& rng, int maxExponent) {
  std::uniform_real_distribution<double> mant(1, 10);
  std::uniform_int_distribution<int> expo(-maxExponent, maxExponent);
  std::uniform_int_distribution<int> kind(0, 9);
  auto value = [&] {
    // The factor from 1 to 10 times a power of ten keeps the magnitude below 10^(maxExponent + 1),
    // so the largest exponent used, 300, still gives finite values.
    double v = mant(rng) * std::pow(10.0, expo(rng));
    return (rng() & 1) ? -v : v;
  };
  double a = value();
  switch (kind(rng)) {
    case 0:
    case 1: return {a, a, 0};
    case 2: {
      // The width is 1e-3 to 1e-15 of the value's size, the last being only a few ulps. It is
      // never negative, so the ends stay in order for a negative value too.
      double w = std::fabs(a) * std::pow(10.0, -std::uniform_int_distribution<int>(3, 15)(rng));
      return {a, a + w, 0};
    }
    case 3: {
      double b = std::fabs(value());
      return {-std::fabs(a), b, 0};
    }
    // Integer ends, which step functions, factorials and exponents treat specially. For a huge
    // value the added 0 to 3 is lost in rounding and the piece becomes a point.
    case 4: return {std::round(a), std::round(a) + std::uniform_int_distribution<int>(0, 3)(rng), 0};
    case 5: return (rng() & 1) ? IntervalPiece{a, Inf, 0} : IntervalPiece{-Inf, a, 0};
    default: {
      double b = value();
      return {std::min(a, b), std::max(a, b), 0};
    }
  }
}

// ---- Tests ---------------------------------------------------------------------------------------------------

TEST(IntervalRulesMpfr, UnaryRulesEncloseTheTrueValues) {
  const uint16_t ops[] = {OpNegate, OpPlusMinus, OpFactorial, OpAbs,  OpSin,         OpCos,        OpFloor,
                          OpCeil,   OpArctan,    OpSgn,       OpEvenf, OpSimplifyMark, OpOpenLower, OpOpenUpper,
                          OpInt};
  // The fixed seed repeats the same pieces on every run. All operators draw from this one
  // generator, so adding an operator or a piece changes the random cases that follow it.
  std::mt19937_64 rng(20240601);
  for (uint16_t op : ops) {
    SCOPED_TRACE(op);
    for (const IntervalPiece& a : HandPicked()) CheckUnary(op, a, rng);
    for (const IntervalPiece& a : TrigPieces()) CheckUnary(op, a, rng);
    for (int i = 0; i < 300; ++i) CheckUnary(op, RandomPiece(rng, i % 3 == 0 ? 300 : 8), rng);
    // Moderate arguments with widths up to 7, just over the full turn of about 6.28, so that sine
    // and cosine meet pieces both shorter and longer than a period.
    for (int i = 0; i < 100; ++i) {
      double x = std::uniform_real_distribution<double>(-200, 200)(rng);
      CheckUnary(op, {x, x + std::uniform_real_distribution<double>(0, 7)(rng), 0}, rng);
    }
    // Stops after the first operator that misses a value instead of repeating the failure for the
    // rest.
    if (HasFatalFailure()) return;
  }
}

TEST(IntervalRulesMpfr, ArithmeticRulesEncloseTheTrueValues) {
  const uint16_t ops[] = {OpAdd, OpSubtract, OpMultiply, OpDivide, OpMin, OpMax};
  std::mt19937_64 rng(1788);
  for (uint16_t op : ops) {
    SCOPED_TRACE(op);
    for (const IntervalPiece& a : HandPicked())
      for (const IntervalPiece& b : HandPicked()) CheckPair(op, a, b, rng, 0);
    // Every third first operand reaches magnitudes near 1e300, so that with a second operand near
    // 1e10 products and quotients leave the double range.
    for (int i = 0; i < 1500; ++i) CheckPair(op, RandomPiece(rng, i % 3 == 0 ? 300 : 10), RandomPiece(rng, 10), rng, 2);
    if (HasFatalFailure()) return;
  }
}

TEST(IntervalRulesMpfr, PowersRootsAndLogarithmsEncloseTheTrueValues) {
  // Integers, fractions and ranges are mixed because a negative base has values only at integer
  // exponents. 1.0 / 3 is a double and not an integer, so (-8)^(1.0 / 3) has no value although the
  // root of -8 with index 3 does. From 2^53 upwards the doubles are all even integers.
  const std::vector<IntervalPiece> exponents = {
      {2, 2, 0},   {3, 3, 0},    {-1, -1, 0},  {-2, -2, 0},  {0, 0, 0},      {0.5, 0.5, 0},   {1.0 / 3, 1.0 / 3, 0},
      {-3, 3, 0},  {2, 5, 0},    {0.5, 2.5, 0}, {-2.5, -0.5, 0}, {40, 40, 0}, {-40, -39, 0},   {1e10, 1e10, 0},
      {0, Inf, 0}, {-Inf, 0, 0}, {0x1p60, 0x1p60, 0}, {0x1p60, 0x1p61, 0}, {-0x1p54, -0x1p53, 0}, {1, 1, 0},
  };
  // 1e9 + 1 is an odd index below 2^31, so negative radicands still have roots there. The ranges
  // that hold 0 include an index without a value.
  const std::vector<IntervalPiece> indexes = {
      {2, 2, 0}, {3, 3, 0}, {-2, -2, 0}, {-3, -3, 0}, {5, 5, 0}, {2.5, 2.5, 0}, {0.5, 0.5, 0},
      {2, 4, 0}, {-3, -1, 0}, {-1, 1, 0}, {0, 3, 0}, {1e9 + 1, 1e9 + 1, 0}, {1, Inf, 0}, {-5, 0, 0},
  };
  const std::vector<IntervalPiece> bases = {
      {2, 2, 0}, {10, 10, 0}, {0.5, 0.5, 0}, {0.5, 2, 0}, {3, 100, 0}, {0, 2, 0}, {-1, 2, 0}, {1, 1, 0}, {1, 8, 0},
  };
  std::mt19937_64 rng(31);
  for (const IntervalPiece& a : HandPicked())
    for (const IntervalPiece& b : exponents) CheckPair(OpPower, a, b, rng, 1);
  for (const IntervalPiece& a : indexes)
    for (const IntervalPiece& b : HandPicked()) CheckPair(OpRoot, a, b, rng, 1);
  for (const IntervalPiece& a : bases)
    for (const IntervalPiece& b : HandPicked()) CheckPair(OpLog, a, b, rng, 1);
  for (int i = 0; i < 800; ++i) {
    IntervalPiece base = RandomPiece(rng, i % 4 == 0 ? 100 : 3);
    IntervalPiece expo = RandomPiece(rng, 1);
    CheckPair(OpPower, base, expo, rng, 1);
    CheckPair(OpRoot, expo, base, rng, 1);
    // Adding to |expo.lo| keeps the base above 0, and the piece may still hold 1, where the
    // logarithm has no value: expo.lo = 0.6 gives [0.61, 1.1].
    CheckPair(OpLog, {std::fabs(expo.lo) + 0.01, std::fabs(expo.lo) + 0.5, 0}, base, rng, 1);
    if (HasFatalFailure()) return;
  }
}

TEST(IntervalRulesMpfr, ArcTanEnclosesTheAngleInZeroToTwoPi) {
  std::mt19937_64 rng(8);
  std::vector<IntervalPiece> pieces = HandPicked();
  // The list holds both signed zeros and pieces on either side of them, so the pairs meet all four
  // quadrants, the axes and the origin. Where both pieces hold 0, the origin sample demands an
  // uncertain result.
  for (const IntervalPiece& a : pieces)
    for (const IntervalPiece& b : pieces) CheckPair(OpArcTan, a, b, rng, 1);
  for (int i = 0; i < 1500; ++i) CheckPair(OpArcTan, RandomPiece(rng, 5), RandomPiece(rng, 5), rng, 2);
}

TEST(IntervalRulesMpfr, ModGcdAndLcmEncloseTheTrueValues) {
  // The gcd is that of the exact binary values: the double 0.1 is an odd multiple of 2^-55, so its
  // gcd with 3 is 2^-55 rather than 0.1. A correct enclosure has to reach down that far.
  const std::vector<IntervalPiece> pieces = {
      {7, 7, 0},   {-7, -7, 0},   {3, 3, 0},    {0.75, 0.75, 0}, {0.5, 0.5, 0}, {10, 10, 0}, {0, 10, 0},
      {3, 4, 0},   {-3, 5, 0},    {2, 3, 0},    {0, 0, 0},       {1e6, 1e6, 0}, {1, Inf, 0}, {-Inf, 2, 0},
      {12, 18, 0}, {0.1, 0.1, 0}, {1e-3, 2e-3, 0}, {5, 5.5, 0},    {100, 1000, 0}, {0x1p60, 0x1p60, 0},
  };
  std::mt19937_64 rng(37);
  for (uint16_t op : {OpMod, OpGcd, OpLcm}) {
    SCOPED_TRACE(op);
    for (const IntervalPiece& a : pieces)
      for (const IntervalPiece& b : pieces) CheckPair(op, a, b, rng, 1);
    for (int i = 0; i < 300; ++i) {
      IntervalPiece a = RandomPiece(rng, 3), b = RandomPiece(rng, 2);
      CheckPair(op, a, b, rng, 1);
    }
    if (HasFatalFailure()) return;
  }
}

// A base piece is the numbers it holds: a double next to e, or the one-ulp interval around e that a decimal
// close to e gives, is not e, and its powers enclose the powers of those numbers.
// Pieces narrower than the rounding of sin and cos at a turning point: the end values may round to the same
// double, which must not decide that the turning point is the end where the function is largest.
TEST(IntervalRulesMpfr, SineAndCosineOfTinyPiecesAtTheirTurningPointsEncloseThem) {
  std::mt19937_64 rng(17);
  const double halfPi = 0x1.921fb54442d18p+0, twoPi = 0x1.921fb54442d18p+2;
  // For h = 1e-9, cos(h) is about 1 - 5e-19 and rounds to 1, the same double as cos(0). With
  // 1e-300, twoPi - h equals twoPi and the piece is a point.
  for (double h : {1e-9, 6.4e-8, 0x1p-30, 1e-12, 1e-300}) {
    SCOPED_TRACE(h);
    for (const IntervalPiece& a : {IntervalPiece{0, h, 0}, IntervalPiece{-h, 0, 0}, IntervalPiece{-h, h, 0},
                                   IntervalPiece{twoPi - h, twoPi, 0}, IntervalPiece{twoPi, twoPi + h, 0}})
      CheckUnary(OpCos, a, rng);
    for (const IntervalPiece& a : {IntervalPiece{halfPi - h, halfPi, 0}, IntervalPiece{halfPi, halfPi + h, 0},
                                   IntervalPiece{-halfPi - h, -halfPi, 0}})
      CheckUnary(OpSin, a, rng);
  }
}

TEST(IntervalRulesMpfr, ABaseWithTheValueOfEIsOnlyThatNumber) {
  struct Case {
    IntervalPiece base;
    double y;
  };
  // A relative error d in the base grows to about 700 d in the 700th power, so an enclosure of
  // e^700 itself would miss the power of a double next to e. The exponents stay below 709, where
  // e^y still fits a double.
  const Case cases[] = {{{MathELo, MathELo, 0}, 300}, {{MathELo, MathEHi, 0}, 700}, {{MathEHi, MathEHi, 0}, -650},
                        {{MathELo, MathEHi, 0}, -700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(PieceText(c.base) + " ^ " + std::to_string(c.y));
    std::vector<IntervalPiece> result = ApplyPair(OpPower, c.base, {c.y, c.y, 0});
    for (double x : {c.base.lo, c.base.hi}) {
      Mp truth, exponent;
      mpfr_set_d(truth.v, x, MPFR_RNDN);
      mpfr_set_d(exponent.v, c.y, MPFR_RNDN);
      mpfr_pow(truth.v, truth.v, exponent.v, MPFR_RNDN);
      EXPECT_TRUE(Covered(result, truth.v)) << PiecesText(result) << " misses " << x << " ^ " << c.y;
    }
  }
}

TEST(IntervalRulesMpfr, PowersOfTheConstantEEncloseTheExponential) {
  const IntervalPiece e{MathELo, MathEHi, 0};
  std::mt19937_64 rng(2718);
  Mp truth;
  std::vector<IntervalPiece> exponents = HandPicked();
  for (int i = 0; i < 200; ++i) exponents.push_back(RandomPiece(rng, 2));
  for (const IntervalPiece& y : exponents) {
    std::vector<IntervalPiece> result = ApplyEuler(OpPower, e, y);
    SCOPED_TRACE(PieceText(y) + " -> " + PiecesText(result));
    for (double v : Samples(y, rng, 3)) {
      // For huge samples mpfr_exp runs past even MPFR's range and gives infinity or 0, which the
      // result must then cover.
      mpfr_set_d(truth.v, v, MPFR_RNDN);
      mpfr_exp(truth.v, truth.v, MPFR_RNDN);
      ASSERT_TRUE(Covered(result, truth.v)) << v;
    }
    std::vector<IntervalPiece> ln = ApplyEuler(OpLog, e, {std::exp(std::fabs(y.lo)), std::exp(std::fabs(y.lo)), 0});
    // The logarithm is taken of the rounded double that the rule received, not of |y.lo|, which
    // differs by that rounding. From about 709.8 on std::exp overflows and there is no finite
    // argument to compare.
    if (std::isfinite(std::exp(std::fabs(y.lo)))) {
      mpfr_set_d(truth.v, std::exp(std::fabs(y.lo)), MPFR_RNDN);
      mpfr_log(truth.v, truth.v, MPFR_RNDN);
      EXPECT_TRUE(Covered(ln, truth.v));
    }
  }
}

TEST(IntervalRulesMpfr, FlagsFollowWhereOperatorsAreDefinedOrJump) {
  struct Case {
    const char* name;
    uint16_t op;
    IntervalPiece a, b;
    bool unary;
    uint8_t flagsOfEvery;  // every result piece carries exactly these flags
    size_t pieces;
  };
  constexpr uint8_t U = IntervalUncertain, J = IntervalJump;
  // A flag comes from the operand or from the operator: ceil over [-4.5, 0.5] takes several
  // integers and adds J to the U it was given. [-3, -1] to the power 3 is defined throughout and
  // stays certain, while exponents [1, 3] include fractions and make it uncertain.
  const Case cases[] = {
      {"factorial of an integer point", OpFactorial, {4, 4, 0}, {}, true, 0, 1},
      {"factorial of a range", OpFactorial, {1, 4, 0}, {}, true, U, 1},
      {"odd root of a negative point", OpRoot, {3, 3, 0}, {-27, -27, 0}, false, 0, 1},
      {"odd roots over an index range", OpRoot, {3, 5, 0}, {-27, -1, 0}, false, U, 1},
      {"even root of negatives has no piece", OpRoot, {2, 2, 0}, {-27, -1, 0}, false, 0, 0},
      {"negative base, integer exponent", OpPower, {-3, -1, 0}, {3, 3, 0}, false, 0, 1},
      {"negative base, exponent range", OpPower, {-3, -1, 0}, {1, 3, 0}, false, U, 1},
      {"negative base, fractional exponent", OpPower, {-3, -1, 0}, {0.5, 0.5, 0}, false, 0, 0},
      {"int of a range", OpInt, {0.5, 4.5, 0}, {}, true, U, 1},
      {"int of an integer point", OpInt, {4, 4, 0}, {}, true, 0, 1},
      {"floor over several integers jumps", OpFloor, {0.5, 4.5, 0}, {}, true, J, 1},
      {"ceil over several integers jumps", OpCeil, {-4.5, 0.5, U}, {}, true, U | J, 1},
      {"log of negatives has no piece", OpLog, {2, 2, 0}, {-4, -1, 0}, false, 0, 0},
      {"sqrt of negatives has no piece", OpRoot, {2, 2, 0}, {-4, -1, 0}, false, 0, 0},
      {"factorial of negatives has no piece", OpFactorial, {-3.5, -0.5, 0}, {}, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<IntervalPiece> got = c.unary ? ApplyUnary(c.op, c.a) : ApplyPair(c.op, c.a, c.b);
    ASSERT_EQ(got.size(), c.pieces) << PiecesText(got);
    for (const IntervalPiece& p : got) EXPECT_EQ(p.flags, c.flagsOfEvery) << PiecesText(got);
  }
}

}  // namespace
