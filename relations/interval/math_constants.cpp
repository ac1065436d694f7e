/*
 * Fills a shared table of constants and factorials once, and supplies small helpers on doubles
 * that handle infinities and overflow explicitly. The factorial functions reach the tables through
 * MathConstants, which fills them on first use. The other helpers keep no state, though
 * RealDecimalEnclosure switches the rounding mode while it runs.
 */
#include "relations/interval/math_constants.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "relations/interval/outward_rounding.h"

namespace {

constexpr int ExactFactorialCount = 171;  // 170! is the largest finite factorial
constexpr int GcdLoopCap = 4096;          // Euclid on doubles ends within about 3000 steps

MathConstantTable gMath;
double gFactorialLo[ExactFactorialCount];
double gFactorialHi[ExactFactorialCount];
bool gMathReady = false;

}  // namespace

void MathConstantsInit() {
  if (gMathReady) return;
  MathConstantTable& m = gMath;
  m.infinity = HUGE_VAL;
  m.negInfinity = -HUGE_VAL;
  m.adjustedInfinity = m.infinity;
  m.adjustedNegInfinity = m.negInfinity;
  m.pi = MathPiLo;
  m.twoPi = 2 * m.pi;
  m.e = std::exp(1.0);
  m.degreesPerRadian = 180 / m.pi;
  m.wholeLine[0] = m.negInfinity;
  m.wholeLine[1] = m.infinity;
  m.piInterval[0] = MathPiLo;
  m.piInterval[1] = MathPiHi;
  m.eInterval[0] = MathELo;
  m.eInterval[1] = MathEHi;
  m.factorial[0] = 1;
  for (int i = 1; i < 100; ++i) m.factorial[i] = i * m.factorial[i - 1];
  m.factorial16[0] = 1;
  // Each entry extends the previous one by sixteen factors: entry 2 multiplies 16! by 17 up to 32.
  for (int k = 1; k < 110; ++k) {
    double g = m.factorial16[k - 1];
    for (int j = 16 * (k - 1) + 1; j <= 16 * k; ++j) g *= j;
    m.factorial16[k] = g;
  }
  gFactorialLo[0] = gFactorialHi[0] = 1;
  // Each bound is built from the bound before it and rounded outward, so the true factorial stays
  // between the two arrays.
  for (int i = 1; i < ExactFactorialCount; ++i) {
    gFactorialLo[i] = MulLo(gFactorialLo[i - 1], i);
    gFactorialHi[i] = MulHi(gFactorialHi[i - 1], i);
  }
  gMathReady = true;
}

const MathConstantTable* MathConstants() {
  if (!gMathReady) MathConstantsInit();
  return &gMath;
}

double RealFactorial(double x) {
  // The cutoff also keeps the block index within the table: 1755 / 16 is 109, the last entry.
  if (x > 1755) return HUGE_VAL;
  const MathConstantTable* m = MathConstants();
  int n = static_cast<int>(x);
  if (n < 100) return m->factorial[n];
  // Starts from the nearest stored block and multiplies in the rest: 100! is 96! times 100, 99, 98
  // and 97.
  int block = n / 16;
  double f = m->factorial16[block];
  for (int j = n; j > 16 * block; --j) f *= j;
  return f;
}

void RealFactorialBounds(double n, double out[2]) {
  // Called for its side effect: the bound arrays are filled along with the table.
  MathConstants();
  if (n >= ExactFactorialCount) {
    out[0] = DBL_MAX;
    out[1] = HUGE_VAL;
    return;
  }
  int i = static_cast<int>(n);
  out[0] = gFactorialLo[i];
  out[1] = gFactorialHi[i];
}

bool RealGcd(double a, double b, double* g) {
  // Written as a negated test so that a NaN fails too. On failure g is left unwritten.
  if (!(a >= 0 && b >= 0) || std::isinf(a) || std::isinf(b)) return false;
  if (a == 0 && b == 0) {
    *g = 0;
    return true;
  }
  if (a == 0 || b == 0) return false;
  double c = std::max(a, b), d = std::min(a, b);
  for (int i = 0; i < GcdLoopCap; ++i) {
    // For 18 and 12 the remainder is 6, then 12 and 6 leave 0, so the result is 6. Fractions work
    // too: 0.75 and 0.5 give 0.25.
    double r = std::fmod(c, d);  // c - d floor(c / d), exactly
    if (r == 0) {
      *g = d;
      return true;
    }
    c = d;
    d = r;
  }
  return false;
}

bool RealGcdAbs(double a, double b, double* g) { return RealGcd(std::fabs(a), std::fabs(b), g); }

// fmod keeps the sign of x, so -3 gives -1 and needs the absolute value. Fractions, infinities and
// NaN yield false.
bool RealIsOdd(double x) { return std::fabs(std::fmod(x, 2.0)) == 1.0; }

void RealMidpoint(double a, double b, double* m) {
  // Ends at +-infinity stand for the adjusted infinities, the identity in this build.
  double mid = (a + b) * 0.5;
  // The sum of two large finite ends can overflow: for 1e308 and 1.6e308 the ends are halved
  // before adding, giving 1.3e308.
  if (mid != mid) {
    mid = 0;  // opposite infinities: the whole line
  } else if (std::isinf(mid) && std::isfinite(a) && std::isfinite(b)) {
    mid = a * 0.5 + b * 0.5;
  }
  *m = std::clamp(mid, std::min(a, b), std::max(a, b));
}

void RealLerp(double a, double b, double t, double* m) {
  // Returning the ends directly keeps them exact and avoids 0 times infinity, which is NaN.
  if (t == 0 || a == b) {
    *m = a;
    return;
  }
  if (t == 1) {
    *m = b;
    return;
  }
  double v = (1 - t) * a + t * b;
  if (v != v) v = (std::isinf(a) && std::isinf(b)) ? 0 : (std::isinf(a) ? a : b);
  // Rounding must not push an interpolated point outside its ends; a t outside [0, 1] extrapolates
  // and is not clamped.
  if (t > 0 && t < 1) v = std::clamp(v, std::min(a, b), std::max(a, b));
  *m = v;
}

double RealClampInto(double x, const double range[2]) { return std::clamp(x, range[0], range[1]); }

bool RealWithin(double x, const double range[2]) { return range[0] <= x && x <= range[1]; }

bool RealDecimalEnclosure(const char* text, double out[2]) {
  // The C library converts in the current rounding mode: rounding down and up gives the enclosure, one point
  // when the decimal is exact.
  int mode = std::fegetround();
  char* endLo = nullptr;
  char* endHi = nullptr;
  std::fesetround(FE_DOWNWARD);
  double lo = std::strtod(text, &endLo);
  std::fesetround(FE_UPWARD);
  double hi = std::strtod(text, &endHi);
  std::fesetround(mode);
  // The caller's rounding mode is already restored, so failing here leaves it intact. Text without
  // a number, trailing characters and a parsed NaN are rejected, and out is not written.
  if (endLo == text || *endLo != '\0' || endHi != endLo || lo != lo) return false;
  out[0] = lo;
  out[1] = hi;
  return true;
}
