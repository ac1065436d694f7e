// The interval rules of the common operators over one piece or one pair of pieces, as inline templates over a
// bounds policy: the rule tables are built from them, the interpreter's one-piece paths inline them, and
// hand-written benchmark code calls them, so that a fast path is the rule itself. IntervalOutward gives
// enclosures; a rule writes its 0 to 4 pieces through out.Add: an IntervalPieceList, or a register directly.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "relations/interval/interval_set.h"
#include "relations/interval/math_constants.h"
#include "relations/interval/outward_rounding.h"

// Integers of larger magnitude are all even doubles, and n + 1 is no longer exact.
constexpr double IntervalExactIntegerLimit = 0x1p53;
// Integer powers up to this exponent are formed by multiplication, which keeps exact powers exact.
constexpr double IntervalSmallPowerLimit = 32;
// Beyond this magnitude the reduced argument of sin and cos is not trusted: the answer is [-1, 1].
constexpr double IntervalTrigArgumentLimit = 0x1p26;

// The pieces of one rule application (at most four).
struct IntervalPieceList {
  IntervalPiece p[4];
  int n = 0;
  void Add(double lo, double hi, uint8_t flags) { p[n++] = {lo, hi, flags}; }
  void Add(const IntervalPiece& piece) { p[n++] = piece; }
};

inline bool IntervalIsPoint(const IntervalPiece& a) { return a.lo == a.hi; }

// Parity of an integer-valued double (every double beyond the exact integers is even).
inline bool IntervalIsOddInteger(double n) {
  return std::fabs(n) < IntervalExactIntegerLimit && (static_cast<int64_t>(n) & 1) != 0;
}

// Exact values of x^y for x >= 0 where a limit or an identity gives them; false otherwise.
inline bool IntervalPowExact(double x, double y, double* v) {
  if (y == 0 || x == 1) {
    *v = 1;
  } else if (y == 1) {
    *v = x;
  } else if (x == 0) {
    *v = y > 0 ? 0 : HUGE_VAL;
  } else if (x == HUGE_VAL) {
    *v = y > 0 ? HUGE_VAL : 0;
  } else if (std::isinf(y)) {
    *v = (x > 1) == (y > 0) ? HUGE_VAL : 0;
  } else {
    return false;
  }
  return true;
}

// x^n for x >= 0 and n >= 1 by repeated squaring of outward-rounded products.
inline double IntervalPowIntLo(double x, uint32_t n) {
  for (; !(n & 1); n >>= 1) x = std::max(0.0, MulLo(x, x));
  double r = x;
  while (n >>= 1) {
    x = std::max(0.0, MulLo(x, x));
    if (n & 1) r = std::max(0.0, MulLo(r, x));
  }
  return r;
}

inline double IntervalPowIntHi(double x, uint32_t n) {
  for (; !(n & 1); n >>= 1) x = MulHi(x, x);
  double r = x;
  while (n >>= 1) {
    x = MulHi(x, x);
    if (n & 1) r = MulHi(r, x);
  }
  return r;
}

inline bool IntervalIsSmallInteger(double y) {
  return y == std::trunc(y) && std::fabs(y) <= IntervalSmallPowerLimit;
}

inline double IntervalPowLo(double x, double y) {
  double v;
  if (IntervalPowExact(x, y, &v)) return v;
  if (y == 0.5) return SqrtLo(x);
  if (IntervalIsSmallInteger(y)) {
    // x^-n as (1/x)^n: underflows gently where x^n would overflow.
    uint32_t n = static_cast<uint32_t>(std::fabs(y));
    return y > 0 ? IntervalPowIntLo(x, n) : IntervalPowIntLo(std::max(0.0, DivLo(1, x)), n);
  }
  return std::max(0.0, LibLo(std::pow(x, y)));
}

inline double IntervalPowHi(double x, double y) {
  double v;
  if (IntervalPowExact(x, y, &v)) return v;
  if (y == 0.5) return SqrtHi(x);
  if (IntervalIsSmallInteger(y)) {
    uint32_t n = static_cast<uint32_t>(std::fabs(y));
    return y > 0 ? IntervalPowIntHi(x, n) : IntervalPowIntHi(DivHi(1, x), n);
  }
  return LibHi(std::pow(x, y));
}

// r^(1/n) for r >= 0 and n != 0, outward (in the rules' module).
double IntervalRootLo(double r, double n);
double IntervalRootHi(double r, double n);

// Outward bounds: every result encloses the true value.
struct IntervalOutward {
  static constexpr double PiLo = MathPiLo, PiHi = MathPiHi;
  static constexpr double TwoPi = MathTwoPiLo, TwoPiLo = MathTwoPiLo, TwoPiHi = MathTwoPiHi;
  static constexpr double HalfPiLo = MathHalfPiLo, HalfPiHi = MathHalfPiHi;
  static constexpr double ThreeHalfPiLo = MathThreeHalfPiLo, ThreeHalfPiHi = MathThreeHalfPiHi;
  // Error bound of a reduced trigonometric argument: a base plus a share per period subtracted.
  static constexpr double ReduceSlack = 1e-14, ReduceSlackPerTurn = 2e-15;

  static double AddLo(double a, double b) { return ::AddLo(a, b); }
  static double AddHi(double a, double b) { return ::AddHi(a, b); }
  static double SubLo(double a, double b) { return ::SubLo(a, b); }
  static double SubHi(double a, double b) { return ::SubHi(a, b); }
  static double MulLo(double a, double b) { return ::MulLo(a, b); }
  static double MulHi(double a, double b) { return ::MulHi(a, b); }
  static double DivLo(double a, double b) { return ::DivLo(a, b); }
  static double DivHi(double a, double b) { return ::DivHi(a, b); }
  static double Lo(double v) { return LibLo(v); }
  static double Hi(double v) { return LibHi(v); }
  static double PowLo(double x, double y) { return IntervalPowLo(x, y); }
  static double PowHi(double x, double y) { return IntervalPowHi(x, y); }
  static double RootLo(double r, double n) { return IntervalRootLo(r, n); }
  static double RootHi(double r, double n) { return IntervalRootHi(r, n); }
  static double ExpLo(double y) {
    if (y == 0 || std::isinf(y)) return std::exp(y);
    return std::max(0.0, LibLo(std::exp(y)));
  }
  static double ExpHi(double y) {
    if (y == 0 || std::isinf(y)) return std::exp(y);
    return LibHi(std::exp(y));
  }
  static double LnLo(double x) { return (x == 1 || std::isinf(x)) ? std::log(x) : LibLo(std::log(x)); }
  static double LnHi(double x) { return (x == 1 || std::isinf(x)) ? std::log(x) : LibHi(std::log(x)); }
  static double AtanLo(double x) { return x == 0 ? x : std::max(-MathHalfPiHi, LibLo(std::atan(x))); }
  static double AtanHi(double x) { return x == 0 ? x : std::min(MathHalfPiHi, LibHi(std::atan(x))); }
  static double Atan2Lo(double y, double x) { return (y == 0 && x > 0) ? 0 : LibLo(std::atan2(y, x)); }
  static double Atan2Hi(double y, double x) { return (y == 0 && x > 0) ? 0 : LibHi(std::atan2(y, x)); }
  static void Factorial(double n, double out[2]) { RealFactorialBounds(n, out); }
};

// ---- Unary rules -------------------------------------------------------------------------------------------

template <class R, class Out>
inline void IntervalRuleNegate(const IntervalPiece& a, Out& out) {
  out.Add(-a.hi, -a.lo, a.flags);
}

template <class R, class Out>
inline void IntervalRuleAbs(const IntervalPiece& a, Out& out) {
  if (a.lo >= 0) {
    out.Add(a.lo, a.hi, a.flags);
  } else if (a.hi <= 0) {
    out.Add(-a.hi, -a.lo, a.flags);
  } else {
    out.Add(0, std::max(-a.lo, a.hi), a.flags);
  }
}

// sin and cos: a stretch with a maximum inside reaches 1, one with a minimum inside reaches -1; otherwise the
// function is monotone on it and the end values bound it. The turning points are found on the argument
// reduced by whole periods, widened by the reduction's error bound so that none is missed.
template <class R, class Out>
inline void IntervalRulePeriodic(const IntervalPiece& a, bool cosine, Out& out) {
  double lo = a.lo, hi = a.hi;
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo >= R::TwoPiLo ||
      std::fabs(lo) > IntervalTrigArgumentLimit || std::fabs(hi) > IntervalTrigArgumentLimit) {
    out.Add(-1, 1, a.flags);
    return;
  }
  double k = std::floor(lo / R::TwoPi);
  double reducedLo = lo - R::TwoPi * k, reducedHi = hi - R::TwoPi * k;
  double slack = R::ReduceSlack + R::ReduceSlackPerTurn * std::fabs(k);
  double firstMax = cosine ? 0 : MathHalfPiLo;
  bool hasMax = false, hasMin = false;
  for (int j = -1; j <= 2; ++j) {
    double maxAt = firstMax + R::TwoPi * j, minAt = maxAt + MathPiLo;
    hasMax |= reducedLo - slack <= maxAt && maxAt <= reducedHi + slack;
    hasMin |= reducedLo - slack <= minAt && minAt <= reducedHi + slack;
  }
  // Each end's value is widened by the library margin before the two are compared (sin 0 and cos 0 are exact):
  // two ends whose rounded values tie say nothing about which end is the smaller.
  double atLo = cosine ? std::cos(lo) : std::sin(lo);
  double atHi = cosine ? std::cos(hi) : std::sin(hi);
  bool exactLo = lo == 0, exactHi = hi == 0;
  double lower = std::min(exactLo ? atLo : R::Lo(atLo), exactHi ? atHi : R::Lo(atHi));
  double upper = std::max(exactLo ? atLo : R::Hi(atLo), exactHi ? atHi : R::Hi(atHi));
  if (hasMin) lower = -1;
  if (hasMax) upper = 1;
  out.Add(std::max(-1.0, lower), std::min(1.0, upper), a.flags);
}

template <class R, class Out>
inline void IntervalRuleSin(const IntervalPiece& a, Out& out) {
  IntervalRulePeriodic<R>(a, false, out);
}

template <class R, class Out>
inline void IntervalRuleCos(const IntervalPiece& a, Out& out) {
  IntervalRulePeriodic<R>(a, true, out);
}

// floor and ceil: one integer gives a point, two give both points (uncertain), more a range that jumps.
template <bool Ceiling, class Out>
inline void IntervalRuleStep(const IntervalPiece& a, Out& out) {
  double l = Ceiling ? std::ceil(a.lo) : std::floor(a.lo);
  double h = Ceiling ? std::ceil(a.hi) : std::floor(a.hi);
  if (l == h) {
    out.Add(l, l, a.flags);
  } else if (h - l == 1) {
    out.Add(l, l, IntervalUncertain);
    out.Add(h, h, IntervalUncertain);
  } else {
    out.Add(l, h, a.flags | IntervalJump);
  }
}

template <class R, class Out>
inline void IntervalRuleFloor(const IntervalPiece& a, Out& out) {
  IntervalRuleStep<false>(a, out);
}

template <class R, class Out>
inline void IntervalRuleCeil(const IntervalPiece& a, Out& out) {
  IntervalRuleStep<true>(a, out);
}

// ---- Binary rules ------------------------------------------------------------------------------------------

template <class R, class Out>
inline void IntervalRuleAdd(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  uint8_t f = a.flags | b.flags;
  if ((a.hi == HUGE_VAL && b.lo == -HUGE_VAL) || (b.hi == HUGE_VAL && a.lo == -HUGE_VAL)) {
    out.Add(-HUGE_VAL, HUGE_VAL, f);
    return;
  }
  out.Add(R::AddLo(a.lo, b.lo), R::AddHi(a.hi, b.hi), f);
}

template <class R, class Out>
inline void IntervalRuleSubtract(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  uint8_t f = a.flags | b.flags;
  if ((a.hi == HUGE_VAL && b.hi == HUGE_VAL) || (a.lo == -HUGE_VAL && b.lo == -HUGE_VAL)) {
    out.Add(-HUGE_VAL, HUGE_VAL, f);
    return;
  }
  out.Add(R::SubLo(a.lo, b.hi), R::SubHi(a.hi, b.lo), f);
}

// The product of two pieces, forming only the endpoint products that can be extreme for the sign cases.
template <class R>
inline IntervalPiece IntervalMulPiece(const IntervalPiece& a, const IntervalPiece& b) {
  double a0 = a.lo, a1 = a.hi, b0 = b.lo, b1 = b.hi, lo, hi;
  if (a0 >= 0) {
    if (b0 >= 0) {
      lo = R::MulLo(a0, b0), hi = R::MulHi(a1, b1);
    } else if (b1 <= 0) {
      lo = R::MulLo(a1, b0), hi = R::MulHi(a0, b1);
    } else {
      lo = R::MulLo(a1, b0), hi = R::MulHi(a1, b1);
    }
  } else if (a1 <= 0) {
    if (b0 >= 0) {
      lo = R::MulLo(a0, b1), hi = R::MulHi(a1, b0);
    } else if (b1 <= 0) {
      lo = R::MulLo(a1, b1), hi = R::MulHi(a0, b0);
    } else {
      lo = R::MulLo(a0, b1), hi = R::MulHi(a0, b0);
    }
  } else if (b0 >= 0) {
    lo = R::MulLo(a0, b1), hi = R::MulHi(a1, b1);
  } else if (b1 <= 0) {
    lo = R::MulLo(a1, b0), hi = R::MulHi(a0, b0);
  } else {
    lo = std::min(R::MulLo(a0, b1), R::MulLo(a1, b0));
    hi = std::max(R::MulHi(a0, b0), R::MulHi(a1, b1));
  }
  return {lo, hi, static_cast<uint8_t>(a.flags | b.flags)};
}

template <class R, class Out>
inline void IntervalRuleMultiply(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  out.Add(IntervalMulPiece<R>(a, b));
}

// A quotient bound; where an infinite end over an infinite end leaves no value, the stated substitute.
template <class R>
inline double IntervalQuotLo(double x, double y, double ifUndefined) {
  double v = R::DivLo(x, y);
  return v != v ? ifUndefined : v;
}

template <class R>
inline double IntervalQuotHi(double x, double y, double ifUndefined) {
  double v = R::DivHi(x, y);
  return v != v ? ifUndefined : v;
}

template <class R, class Out>
inline void IntervalRuleDivide(double a0, double a1, uint8_t fa, double b0, double b1, uint8_t fb,
                               Out& out) {
  uint8_t f = fa | fb;
  bool bZero = b0 == 0 && b1 == 0;
  if (bZero) return;
  if (a0 >= 0) {
    bool aZero = a1 == 0;
    if (b0 >= 0) {
      if (aZero) {
        out.Add(0, 0, b0 > 0 ? f : uint8_t{IntervalUncertain});
      } else if (b0 == 0) {
        out.Add(IntervalQuotLo<R>(a0, b1, 0), HUGE_VAL, IntervalUncertain);
      } else if (a1 == HUGE_VAL && b1 == HUGE_VAL) {
        out.Add(0, HUGE_VAL, f);
      } else {
        out.Add(IntervalQuotLo<R>(a0, b1, 0), IntervalQuotHi<R>(a1, b0, HUGE_VAL), f);
      }
    } else if (b1 > 0) {
      out.Add(-HUGE_VAL, IntervalQuotHi<R>(a0, b0, 0), IntervalUncertain);
      out.Add(IntervalQuotLo<R>(a0, b1, 0), HUGE_VAL, IntervalUncertain);
    } else if (b1 == 0) {
      if (aZero) {
        out.Add(0, 0, IntervalUncertain);
      } else {
        out.Add(-HUGE_VAL, IntervalQuotHi<R>(a0, b0, 0), IntervalUncertain);
      }
    } else if (a1 == HUGE_VAL && b0 == -HUGE_VAL) {
      out.Add(-HUGE_VAL, 0, f);
    } else {
      out.Add(IntervalQuotLo<R>(a1, b1, -HUGE_VAL), IntervalQuotHi<R>(a0, b0, 0), f);
    }
    return;
  }
  if (a1 > 0) {
    if (b0 > 0) {
      out.Add(IntervalQuotLo<R>(a0, b0, -HUGE_VAL), IntervalQuotHi<R>(a1, b0, HUGE_VAL), f);
    } else if (b1 < 0) {
      out.Add(IntervalQuotLo<R>(a1, b1, -HUGE_VAL), IntervalQuotHi<R>(a0, b1, HUGE_VAL), f);
    } else {
      out.Add(-HUGE_VAL, HUGE_VAL, IntervalUncertain);
    }
    return;
  }
  if (b0 >= 0) {
    double lo = b0 == 0 ? -HUGE_VAL : IntervalQuotLo<R>(a0, b0, -HUGE_VAL);
    double hi = b1 == HUGE_VAL ? 0 : IntervalQuotHi<R>(a1, b1, 0);
    out.Add(lo, hi, b0 == 0 ? uint8_t{IntervalUncertain} : f);
  } else if (b1 < 0) {
    double lo = (a1 == -HUGE_VAL && b0 == -HUGE_VAL) ? 0 : IntervalQuotLo<R>(a1, b0, 0);
    double hi = a0 == -HUGE_VAL ? HUGE_VAL : IntervalQuotHi<R>(a0, b1, HUGE_VAL);
    out.Add(lo, hi, f);
  } else if (b1 > 0) {
    out.Add(-HUGE_VAL, IntervalQuotHi<R>(a1, b1, 0), IntervalUncertain);
    out.Add(IntervalQuotLo<R>(a1, b0, 0), HUGE_VAL, IntervalUncertain);
  } else {
    out.Add(IntervalQuotLo<R>(a1, b0, 0), HUGE_VAL, IntervalUncertain);
  }
}

template <class R, class Out>
inline void IntervalRuleDivide(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  IntervalRuleDivide<R>(a.lo, a.hi, a.flags, b.lo, b.hi, b.flags, out);
}

// x^n for a small positive integer n: the piece the negative- and non-negative-base rules give together,
// formed directly (x^n is monotone for odd n; for even n it falls to the lowest |x| and rises to the highest).
template <class R, class Out>
inline void IntervalRuleSmallPower(const IntervalPiece& a, double n, uint8_t f, Out& out) {
  if (IntervalIsOddInteger(n)) {
    double lo = a.lo < 0 ? -R::PowHi(-a.lo, n) : R::PowLo(a.lo, n);
    double hi = a.hi < 0 ? -R::PowLo(-a.hi, n) : R::PowHi(a.hi, n);
    out.Add(lo, hi, f);
  } else if (a.lo >= 0) {
    out.Add(R::PowLo(a.lo, n), R::PowHi(a.hi, n), f);
  } else if (a.hi <= 0) {
    out.Add(R::PowLo(-a.hi, n), R::PowHi(-a.lo, n), f);
  } else {
    out.Add(0, R::PowHi(std::max(-a.lo, a.hi), n), f);
  }
}

// x^2, the small-power rule for the exponent 2 written out: the powers it forms are single rounded products.
template <class R, class Out>
inline void IntervalRuleSquare(const IntervalPiece& a, uint8_t f, Out& out) {
  auto lower = [](double x) { return std::max(0.0, R::MulLo(x, x)); };
  auto upper = [](double x) { return R::MulHi(x, x); };
  if (a.lo >= 0) {
    out.Add(lower(a.lo), upper(a.hi), f);
  } else if (a.hi <= 0) {
    out.Add(lower(-a.hi), upper(-a.lo), f);
  } else {
    out.Add(0, upper(std::max(-a.lo, a.hi)), f);
  }
}

template <class R, class Out>
inline void IntervalRuleMin(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  out.Add(std::min(a.lo, b.lo), std::min(a.hi, b.hi), a.flags | b.flags);
}

template <class R, class Out>
inline void IntervalRuleMax(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  out.Add(std::max(a.lo, b.lo), std::max(a.hi, b.hi), a.flags | b.flags);
}

// Square root, the root rule for an index that is the single point 2 (0^(1/2) is 0; a radicand reaching below 0
// leaves its non-negative part, uncertain; none at all below 0); indexFlags are the flags of the index piece.
template <class Out>
inline void IntervalRuleSquareRoot(uint8_t indexFlags, const IntervalPiece& b, Out& out) {
  if (b.hi < 0) return;
  double hi = b.hi == 0 ? 0.0 : SqrtHi(b.hi);
  if (b.lo < 0) {
    out.Add(0, hi, IntervalUncertain);
    return;
  }
  out.Add(b.lo == 0 ? 0.0 : SqrtLo(b.lo), hi, static_cast<uint8_t>(indexFlags | b.flags));
}

// ---- Relations: truth pieces of a pair, a from the left side and b from the right -----------------------------

// Two equal points are equal at every point of the cell; anything wider only possibly.
template <class Out>
inline void IntervalRelationEqual(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  if (a.lo > b.hi || b.lo > a.hi) return;
  bool points = a.lo == a.hi && b.lo == b.hi;
  uint8_t flags = points ? static_cast<uint8_t>(a.flags | b.flags) : uint8_t{IntervalUncertain};
  out.Add(std::max(a.lo, b.lo), std::min(a.hi, b.hi), flags);
}

template <class Out>
inline void IntervalRelationLess(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  if (a.lo >= b.hi) return;
  uint8_t flags = a.hi < b.lo ? static_cast<uint8_t>(a.flags | b.flags) : uint8_t{IntervalUncertain};
  out.Add(std::max(a.lo, b.lo), b.hi, flags);
}

template <class Out>
inline void IntervalRelationLessEqual(const IntervalPiece& a, const IntervalPiece& b, Out& out) {
  if (a.lo > b.hi) return;
  uint8_t flags = a.hi <= b.lo ? static_cast<uint8_t>(a.flags | b.flags) : uint8_t{IntervalUncertain};
  out.Add(std::max(a.lo, b.lo), b.hi, flags);
}
