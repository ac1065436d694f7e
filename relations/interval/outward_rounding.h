// Outward bounds of floating-point results, computed in the default round-to-nearest mode. For +, -, x, / and
// square root an error-free transformation tells whether the rounded result lies inside the true one, and only
// then is it stepped out by one ulp: exact results stay exact. Results of library functions are stepped out by
// a fixed margin that covers the library's documented error. A NaN in gives a NaN out; callers rule those out.
#pragma once
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

// Below this magnitude the error term of a product, quotient or root may underflow: the bound is stepped always.
inline constexpr double RoundTinyMagnitude = 0x1p-960;
// Outward steps applied to a library result (the C library documents at most a few ulps for these functions).
inline constexpr int LibraryMarginUlps = 4;

inline double NextUp(double x) {
  if (x != x || x == HUGE_VAL) return x;
  if (x == 0) return DBL_TRUE_MIN;
  uint64_t bits = std::bit_cast<uint64_t>(x);
  bits += x > 0 ? 1 : -1;
  return std::bit_cast<double>(bits);
}

inline double NextDown(double x) { return -NextUp(-x); }

// Several ulps at once. The fast paths move the bit pattern directly where no zero or infinity is crossed:
// toward zero for one sign, away from it (at most to the infinity) for the other.
inline double StepDown(double x, int steps) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  uint64_t n = static_cast<uint64_t>(steps);
  if (x > 0 && x != HUGE_VAL && bits > n) return std::bit_cast<double>(bits - n);
  if (x < 0 && bits + n <= 0xFFF0000000000000u) return std::bit_cast<double>(bits + n);
  for (int i = 0; i < steps; ++i) x = NextDown(x);
  return x;
}

inline double StepUp(double x, int steps) { return -StepDown(-x, steps); }

inline double AddLo(double a, double b) {
  double s = a + b;
  if (!std::isfinite(s)) return (s == HUGE_VAL && std::isfinite(a) && std::isfinite(b)) ? DBL_MAX : s;
  double bv = s - a;
  double err = (a - (s - bv)) + (b - bv);  // a + b - s exactly
  return err < 0 ? NextDown(s) : s;
}

inline double AddHi(double a, double b) {
  double s = a + b;
  if (!std::isfinite(s)) return (s == -HUGE_VAL && std::isfinite(a) && std::isfinite(b)) ? -DBL_MAX : s;
  double bv = s - a;
  double err = (a - (s - bv)) + (b - bv);
  return err > 0 ? NextUp(s) : s;
}

inline double SubLo(double a, double b) { return AddLo(a, -b); }
inline double SubHi(double a, double b) { return AddHi(a, -b); }

// Products: an operand that is exactly 0 gives 0, also against an infinite operand.
inline double MulLo(double a, double b) {
  if (a == 0 || b == 0) return 0;
  double p = a * b;
  if (!std::isfinite(p)) return (p == HUGE_VAL && std::isfinite(a) && std::isfinite(b)) ? DBL_MAX : p;
  if (std::fabs(p) < RoundTinyMagnitude) return NextDown(p);
  return std::fma(a, b, -p) < 0 ? NextDown(p) : p;
}

inline double MulHi(double a, double b) {
  if (a == 0 || b == 0) return 0;
  double p = a * b;
  if (!std::isfinite(p)) return (p == -HUGE_VAL && std::isfinite(a) && std::isfinite(b)) ? -DBL_MAX : p;
  if (std::fabs(p) < RoundTinyMagnitude) return NextUp(p);
  return std::fma(a, b, -p) > 0 ? NextUp(p) : p;
}

// Sign of (a / b - q) for the rounded quotient q: the residual a - q b (exact through fma) over b.
inline int DivErrorSign(double a, double b, double q) {
  double r = std::fma(-q, b, a);
  if (r == 0) return 0;
  return (r < 0) == (b < 0) ? 1 : -1;
}

// Quotients with b != 0; an infinite operand gives the exact limit where one exists (x / inf = 0).
inline double DivLo(double a, double b) {
  double q = a / b;
  if (!std::isfinite(q)) return (q == HUGE_VAL && std::isfinite(a) && std::isfinite(b) && b != 0) ? DBL_MAX : q;
  if (a == 0 || std::isinf(b)) return q;
  if (std::fabs(a) < RoundTinyMagnitude || std::fabs(q) < RoundTinyMagnitude) return NextDown(q);
  return DivErrorSign(a, b, q) < 0 ? NextDown(q) : q;
}

inline double DivHi(double a, double b) {
  double q = a / b;
  if (!std::isfinite(q)) return (q == -HUGE_VAL && std::isfinite(a) && std::isfinite(b) && b != 0) ? -DBL_MAX : q;
  if (a == 0 || std::isinf(b)) return q;
  if (std::fabs(a) < RoundTinyMagnitude || std::fabs(q) < RoundTinyMagnitude) return NextUp(q);
  return DivErrorSign(a, b, q) > 0 ? NextUp(q) : q;
}

inline double SqrtLo(double x) {
  double s = std::sqrt(x);
  if (x == 0 || x == HUGE_VAL || s != s) return s;
  if (x < RoundTinyMagnitude) return NextDown(s);
  return std::fma(-s, s, x) < 0 ? NextDown(s) : s;
}

inline double SqrtHi(double x) {
  double s = std::sqrt(x);
  if (x == 0 || x == HUGE_VAL || s != s) return s;
  if (x < RoundTinyMagnitude) return NextUp(s);
  return std::fma(-s, s, x) > 0 ? NextUp(s) : s;
}

// Bounds of a library result. An infinite result of a finite true value is stepped to the largest finite
// value; stepping an infinite true value inward in the other direction still encloses it.
inline double LibLo(double v) { return StepDown(v, LibraryMarginUlps); }
inline double LibHi(double v) { return StepUp(v, LibraryMarginUlps); }
