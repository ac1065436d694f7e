#include "platform/numbers/math_real.h"

#include <cmath>
#include <limits>
#include <numbers>

uint32_t MathIntSqrt(uint32_t n) {
  // Digit-by-digit in base 4: exact for every 32-bit value, no floating point.
  uint32_t root = 0;
  uint32_t bit = 1u << 30;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

// floor(x + 0.5) alone goes wrong when the addition rounds up past x + 0.5 (0.49999999999999994 gives 1, odd
// integers from 2^52 to 2^53 give the next integer); such a result lies more than a half above x and is stepped
// back. The subtraction r - 0.5 is exact or rounds in the direction that keeps the test right.
double MathRoundHalfUp(double x) {
  double r = std::floor(x + 0.5);
  if (r - 0.5 > x) r -= 1.0;
  return r;
}

// The mirror image: ceil(x - 0.5), stepped up when the subtraction rounded down past x - 0.5.
double MathRoundHalfDown(double x) {
  double r = std::ceil(x - 0.5);
  if (r + 0.5 < x) r += 1.0;
  return r;
}

double MathFloor(double x) { return std::floor(x); }
double MathCeil(double x) { return std::ceil(x); }
double MathAbs(double x) { return std::fabs(x); }
double MathSin(double x) { return std::sin(x); }
double MathCos(double x) { return std::cos(x); }
double MathSqrt(double x) { return std::sqrt(x); }
double MathAtan(double x) { return std::atan(x); }
double MathAtan2(double y, double x) { return std::atan2(y, x); }
double MathLn(double x) { return std::log(x); }
double MathLog10(double x) { return std::log10(x); }
double MathExp(double x) { return std::exp(x); }
double MathPow(double x, double y) { return std::pow(x, y); }
double MathPow10(double x) { return std::pow(10.0, x); }

double MathPi() { return std::numbers::pi; }
double MathInfinity() { return std::numeric_limits<double>::infinity(); }

double MathAdjustUpper(double x) { return x; }
double MathAdjustLower(double x) { return x; }

bool MathIsNaN(double x) { return !(x >= -std::numeric_limits<double>::infinity()); }

int MathErrorHook(MathError*) { return 1; }
