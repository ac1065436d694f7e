#include "relations/interval/interval_rules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/memory/memory.h"
#include "relations/interval/interval_piece_rules.h"
#include "relations/interval/math_constants.h"
#include "relations/interval/outward_rounding.h"

namespace {

constexpr double Inf = HUGE_VAL;
constexpr uint8_t Uncertain = IntervalUncertain;
constexpr uint8_t Jump = IntervalJump;

constexpr int GcdStepCap = 64;
constexpr int GcdNarrowCap = 64;

bool IsZero(const IntervalPiece& a) { return a.lo == 0 && a.hi == 0; }

// +0 for either zero: the library's atan2 tells the signs of zeros apart.
double Unsign(double x) { return x + 0.0; }

// ---- Bounds of the basic operations and library functions -------------------------------------------------

// The n-th root of r when the library's guess or a neighbour of it, raised back to the n-th power, gives r
// exactly (the library's roots may be an ulp off).
bool ExactRoot(double r, double n, double* root) {
  if (n > IntervalSmallPowerLimit || n != std::trunc(n)) return false;
  double guess = n == 3 ? std::cbrt(r) : std::pow(r, 1 / n);
  uint32_t k = static_cast<uint32_t>(n);
  for (double c : {guess, NextDown(guess), NextUp(guess)}) {
    if (IntervalPowIntLo(c, k) == r && IntervalPowIntHi(c, k) == r) {
      *root = c;
      return true;
    }
  }
  return false;
}

}  // namespace

double IntervalRootLo(double r, double n) {
  if (r == 0) return n > 0 ? 0 : Inf;
  if (r == Inf) return n > 0 ? Inf : 0;
  if (r == 1) return 1;
  if (n < 0) return std::max(0.0, DivLo(1, IntervalRootHi(r, -n)));
  if (n == 1) return r;
  if (n == 2) return SqrtLo(r);
  double root;
  if (ExactRoot(r, n, &root)) return root;
  if (n == 3) return std::max(0.0, LibLo(std::cbrt(r)));
  // The exponent 1/n is inexact: take the end of its enclosure that gives the smaller power.
  return IntervalPowLo(r, r > 1 ? DivLo(1, n) : DivHi(1, n));
}

double IntervalRootHi(double r, double n) {
  if (r == 0) return n > 0 ? 0 : Inf;
  if (r == Inf) return n > 0 ? Inf : 0;
  if (r == 1) return 1;
  if (n < 0) return DivHi(1, IntervalRootLo(r, -n));
  if (n == 1) return r;
  if (n == 2) return SqrtHi(r);
  double root;
  if (ExactRoot(r, n, &root)) return root;
  if (n == 3) return LibHi(std::cbrt(r));
  return IntervalPowHi(r, r > 1 ? DivHi(1, n) : DivLo(1, n));
}

namespace {

// Plain round-to-nearest: the rounded values and no steps. Not an enclosure; for benchmarks only.
struct Nearest {
  static constexpr double PiLo = MathPiLo, PiHi = MathPiLo;
  static constexpr double TwoPi = MathTwoPiLo, TwoPiLo = MathTwoPiLo, TwoPiHi = MathTwoPiLo;
  static constexpr double HalfPiLo = MathHalfPiLo, HalfPiHi = MathHalfPiLo;
  static constexpr double ThreeHalfPiLo = MathThreeHalfPiLo, ThreeHalfPiHi = MathThreeHalfPiLo;
  static constexpr double ReduceSlack = 0, ReduceSlackPerTurn = 0;

  static double AddLo(double a, double b) { return a + b; }
  static double AddHi(double a, double b) { return a + b; }
  static double SubLo(double a, double b) { return a - b; }
  static double SubHi(double a, double b) { return a - b; }
  static double MulLo(double a, double b) { return (a == 0 || b == 0) ? 0 : a * b; }
  static double MulHi(double a, double b) { return (a == 0 || b == 0) ? 0 : a * b; }
  static double DivLo(double a, double b) { return a / b; }
  static double DivHi(double a, double b) { return a / b; }
  static double Lo(double v) { return v; }
  static double Hi(double v) { return v; }
  static double PowLo(double x, double y) { return std::pow(x, y); }
  static double PowHi(double x, double y) { return std::pow(x, y); }
  static double RootLo(double r, double n) { return std::pow(r, 1 / n); }
  static double RootHi(double r, double n) { return std::pow(r, 1 / n); }
  static double ExpLo(double y) { return std::exp(y); }
  static double ExpHi(double y) { return std::exp(y); }
  static double LnLo(double x) { return std::log(x); }
  static double LnHi(double x) { return std::log(x); }
  static double AtanLo(double x) { return std::atan(x); }
  static double AtanHi(double x) { return std::atan(x); }
  static double Atan2Lo(double y, double x) { return std::atan2(y, x); }
  static double Atan2Hi(double y, double x) { return std::atan2(y, x); }
  static void Factorial(double n, double out[2]) { out[0] = out[1] = RealFactorial(n); }
};

// ---- Unary rules -------------------------------------------------------------------------------------------

template <class R>
void PlusMinusCore(const IntervalPiece& a, IntervalPieceList& out) {
  out.Add(-a.hi, -a.lo, a.flags);
  out.Add(a.lo, a.hi, a.flags);
}

template <class R>
void FactorialCore(const IntervalPiece& a, IntervalPieceList& out) {
  double l = std::ceil(a.lo), h = std::floor(a.hi);
  if (h < l || h < 0) return;
  double lower[2] = {1, 1}, upper[2];
  if (l > 0) R::Factorial(l, lower);
  if (l != h) {
    R::Factorial(h, upper);
  } else {
    upper[1] = lower[1];
  }
  uint8_t flags = (l == h && IntervalIsPoint(a)) ? a.flags : Uncertain;
  out.Add(lower[0], upper[1], flags);
}

IntervalPiece AbsPiece(const IntervalPiece& a) {
  IntervalPieceList l;
  IntervalRuleAbs<IntervalOutward>(a, l);
  return l.p[0];
}

template <class R>
void ArctanCore(const IntervalPiece& a, IntervalPieceList& out) {
  out.Add(R::AtanLo(a.lo), R::AtanHi(a.hi), a.flags);
}

template <class R>
void SgnCore(const IntervalPiece& a, IntervalPieceList& out) {
  if (a.hi < 0) {
    out.Add(-1, -1, a.flags);
  } else if (a.lo > 0) {
    out.Add(1, 1, a.flags);
  } else if (a.lo < 0) {
    out.Add(0, 0, Uncertain);
    out.Add(-1, -1, Uncertain);
    if (a.hi > 0) out.Add(1, 1, Uncertain);
  } else if (a.hi > 0) {
    out.Add(0, 0, Uncertain);
    out.Add(1, 1, Uncertain);
  } else {
    out.Add(0, 0, a.flags);
  }
}

// evenf is 1 where floor(x) is even and -1 where it is odd. A piece within one integer step takes one parity;
// any piece that reaches the next integer (a width of 2 or more always does) takes both.
template <class R>
void EvenfCore(const IntervalPiece& a, IntervalPieceList& out) {
  double l = std::floor(a.lo), h = std::floor(a.hi);
  if (l != h || !std::isfinite(l)) {
    out.Add(-1, -1, Uncertain);
    out.Add(1, 1, Uncertain);
  } else if (IntervalIsOddInteger(l)) {
    out.Add(-1, -1, a.flags);
  } else {
    out.Add(1, 1, a.flags);
  }
}

template <class R>
void IdentityCore(const IntervalPiece& a, IntervalPieceList& out) {
  out.Add(a);
}

// The open ends adjust one bound by the directed-rounding hooks, which are the identity in this build.
template <class R>
void OpenLowerCore(const IntervalPiece& a, IntervalPieceList& out) {
  double lo = a.lo;
  if (lo > a.hi) return;
  out.Add(lo, a.hi, a.flags);
}

template <class R>
void OpenUpperCore(const IntervalPiece& a, IntervalPieceList& out) {
  double hi = a.hi;
  if (a.lo > hi) return;
  out.Add(a.lo, hi, a.flags);
}

template <class R>
void IntCore(const IntervalPiece& a, IntervalPieceList& out) {
  double l = std::ceil(a.lo), h = std::floor(a.hi);
  if (h < l) return;
  if (l == h) {
    out.Add(l, l, IntervalIsPoint(a) ? a.flags : Uncertain);
  } else if (h - l == 1) {
    out.Add(l, l, Uncertain);
    out.Add(h, h, Uncertain);
  } else {
    out.Add(l, h, Uncertain);
  }
}

// ---- Binary rules ------------------------------------------------------------------------------------------

// An exponent range for the non-negative-base rule; root != 0 marks the exponent as exactly 1 / root (lo and hi
// then enclose that value and the corner powers are roots).
struct Exponent {
  double lo;
  double hi;
  double root;
};

template <class R>
double CornerLo(double x, double y, const Exponent& e) {
  return e.root != 0 ? R::RootLo(x, e.root) : R::PowLo(x, y);
}

template <class R>
double CornerHi(double x, double y, const Exponent& e) {
  return e.root != 0 ? R::RootHi(x, e.root) : R::PowHi(x, y);
}

// x^y over x in [a0, a1] with a0 >= 0 and y in the exponent range, from the corner powers.
template <class R>
bool NonNegBase(double a0, double a1, const Exponent& e, uint8_t f, IntervalPiece* piece) {
  double b0 = e.lo, b1 = e.hi, lo, hi;
  auto lower = [&](double x, double y) { return CornerLo<R>(x, y, e); };
  auto upper = [&](double x, double y) { return CornerHi<R>(x, y, e); };
  if (a0 == 0) {
    if (b1 > 0) {
      lo = 0;
    } else if (a1 == 0) {
      return false;
    } else {
      lo = a1 <= 1 ? lower(a1, b1) : lower(a1, b0);
    }
    if (b0 < 0) {
      hi = Inf;
    } else if (a1 == 0) {
      if (b1 <= 0) return false;
      hi = 0;
    } else {
      hi = a1 < 1 ? upper(a1, b0) : upper(a1, b1);
    }
    // 0^y has no value for y <= 0: the piece is certain only when every exponent is positive.
    if (b0 <= 0) f |= Uncertain;
  } else if (a0 < 1 && a1 > 1) {
    if (b0 <= 0 && 0 <= b1) {
      lo = std::min(lower(a0, b1), lower(a1, b0));
      hi = std::max(upper(a1, b1), upper(a0, b0));
    } else if (b1 < 0) {
      lo = lower(a1, b0);
      hi = upper(a0, b0);
    } else {
      lo = lower(a0, b1);
      hi = upper(a1, b1);
    }
  } else if (a1 <= 1) {
    lo = b1 >= 0 ? lower(a0, b1) : lower(a1, b1);
    hi = b0 >= 0 ? upper(a1, b0) : upper(a0, b0);
  } else {
    lo = b0 >= 0 ? lower(a0, b0) : lower(a1, b0);
    hi = b1 >= 0 ? upper(a1, b1) : upper(a0, b1);
  }
  *piece = {lo, hi, f};
  return true;
}

// The smallest and largest integers of one parity in [n0, n1] (integers, n0 <= n1). Where an end lies beyond
// the exact integers, the two doubles around the true extreme stand in for it (powers are monotone in it).
struct ParityEnds {
  double e[4];
  int n;
};

bool ParityExtremes(double n0, double n1, bool odd, ParityEnds* out) {
  out->n = 0;
  if (n0 == n1) {
    if (IntervalIsOddInteger(n0) != odd) return false;
    out->e[out->n++] = n0;
    return true;
  }
  if (std::fabs(n0) < IntervalExactIntegerLimit) {
    out->e[out->n++] = IntervalIsOddInteger(n0) == odd ? n0 : n0 + 1;
  } else {
    out->e[out->n++] = n0;
    out->e[out->n++] = NextUp(n0);
  }
  if (std::fabs(n1) < IntervalExactIntegerLimit) {
    out->e[out->n++] = IntervalIsOddInteger(n1) == odd ? n1 : n1 - 1;
  } else {
    out->e[out->n++] = NextDown(n1);
    out->e[out->n++] = n1;
  }
  return true;
}

// x^n over x in [a0, min(a1, 0)] and the integers n of [b0, b1]: -|x|^n for odd n, |x|^n for even n.
template <class R>
bool NegBase(double a0, double a1, double b0, double b1, uint8_t f, IntervalPiece* piece) {
  double c = std::min(a1, 0.0);
  double n0 = std::ceil(b0), n1 = std::floor(b1);
  if (n1 < n0) return false;
  // |x| in [r0, r1]; for a fixed n, |x|^n grows with |x| when n > 0 and shrinks when n < 0.
  double r0 = -c, r1 = -a0;
  auto largest = [&](const ParityEnds& p) {
    double m = -Inf;
    for (int i = 0; i < p.n; ++i) m = std::max(m, R::PowHi(p.e[i] > 0 ? r1 : r0, p.e[i]));
    return m;
  };
  auto smallest = [&](const ParityEnds& p) {
    double m = Inf;
    for (int i = 0; i < p.n; ++i) m = std::min(m, R::PowLo(p.e[i] > 0 ? r0 : r1, p.e[i]));
    return m;
  };
  ParityEnds odd, even;
  bool hasOdd = ParityExtremes(n0, n1, true, &odd);
  bool hasEven = ParityExtremes(n0, n1, false, &even);
  double lo = hasOdd ? -largest(odd) : smallest(even);
  double hi = hasEven ? largest(even) : -smallest(odd);
  uint8_t flags = b0 == b1 ? f : Uncertain;
  // 0^n has no value for n <= 0.
  if (c == 0 && n0 <= 0) flags |= Uncertain;
  *piece = {lo, hi, flags};
  return true;
}

// The pieces of the negative and non-negative parts of a base: one piece when they meet, else each uncertain.
void JoinParts(bool hasNeg, const IntervalPiece& neg, bool hasPos, const IntervalPiece& pos, IntervalPieceList& out) {
  if (hasNeg && hasPos && neg.lo <= pos.hi && pos.lo <= neg.hi) {
    out.Add(std::min(neg.lo, pos.lo), std::max(neg.hi, pos.hi), neg.flags | pos.flags);
    return;
  }
  if (hasNeg) out.Add(neg.lo, neg.hi, Uncertain);
  if (hasPos) out.Add(pos.lo, pos.hi, Uncertain);
}

template <class R>
void PowerCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  uint8_t f = a.flags | b.flags;
  if (IntervalIsPoint(b) && b.lo >= 1 && IntervalIsSmallInteger(b.lo)) {
    IntervalRuleSmallPower<R>(a, b.lo, f, out);
    return;
  }
  Exponent e{b.lo, b.hi, 0};
  IntervalPiece neg, pos;
  if (a.hi < 0) {
    if (NegBase<R>(a.lo, a.hi, b.lo, b.hi, f, &neg)) out.Add(neg);
  } else if (a.lo >= 0) {
    if (NonNegBase<R>(a.lo, a.hi, e, f, &pos)) out.Add(pos);
  } else {
    bool hasNeg = NegBase<R>(a.lo, 0, b.lo, b.hi, f, &neg);
    bool hasPos = NonNegBase<R>(0, a.hi, e, f, &pos);
    JoinParts(hasNeg, neg, hasPos, pos, out);
  }
}

// -(|x|^(1/n)) over x in [b0, min(b1, 0)] and the odd integers n of [i0, i1] (all of one sign).
template <class R>
bool OddRoot(double b0, double b1, double i0, double i1, uint8_t flags, IntervalPiece* piece) {
  double c = std::min(b1, 0.0);
  double n0 = std::ceil(i0), n1 = std::floor(i1);
  if (n1 < n0) return false;
  ParityEnds odd;
  if (!ParityExtremes(n0, n1, true, &odd)) return false;
  // |x| in [r0, r1]; for a fixed n, |x|^(1/n) grows with |x| when n > 0 and shrinks when n < 0.
  double r0 = -c, r1 = -b0;
  double big = -Inf, small = Inf;
  for (int i = 0; i < odd.n; ++i) {
    big = std::max(big, R::RootHi(odd.e[i] > 0 ? r1 : r0, odd.e[i]));
    small = std::min(small, R::RootLo(odd.e[i] > 0 ? r0 : r1, odd.e[i]));
  }
  // 0^(1/n) has no value for n < 0.
  if (c == 0 && n0 < 0) flags |= Uncertain;
  *piece = {-big, -small, flags};
  return true;
}

template <class R>
void RootCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  uint8_t f = a.flags | b.flags;
  IntervalPiece neg, pos;
  if (a.hi < 0 || a.lo > 0) {
    bool integerIndex = IntervalIsPoint(a) && a.lo == std::trunc(a.lo) && std::fabs(a.lo) < IntervalExactIntegerLimit;
    Exponent e{R::DivLo(1, a.hi), R::DivHi(1, a.lo), integerIndex ? a.lo : 0};
    uint8_t oddFlags = IntervalIsPoint(a) ? f : Uncertain;
    if (b.lo >= 0) {
      if (NonNegBase<R>(b.lo, b.hi, e, f, &pos)) out.Add(pos);
    } else if (b.hi < 0) {
      if (OddRoot<R>(b.lo, b.hi, a.lo, a.hi, oddFlags, &neg)) out.Add(neg);
    } else {
      bool hasNeg = OddRoot<R>(b.lo, 0, a.lo, a.hi, oddFlags, &neg);
      bool hasPos = NonNegBase<R>(0, b.hi, e, f, &pos);
      JoinParts(hasNeg, neg, hasPos, pos, out);
    }
    return;
  }
  // The index holds 0: the roots of the index parts on either side of it.
  if (b.lo < 0) {
    if (OddRoot<R>(b.lo, b.hi, a.lo, 0, Uncertain, &neg)) out.Add(neg);
    if (OddRoot<R>(b.lo, b.hi, 0, a.hi, Uncertain, &neg)) out.Add(neg);
  }
  // A radicand reaching 0 still has the value 0 for the positive indexes.
  if (b.hi < 0) return;
  double radicandLo = std::max(b.lo, 0.0);
  if (a.lo != 0 && NonNegBase<R>(radicandLo, b.hi, Exponent{-Inf, R::DivHi(1, a.lo), 0}, Uncertain, &pos))
    out.Add(pos.lo, pos.hi, Uncertain);
  if (a.hi != 0 && NonNegBase<R>(radicandLo, b.hi, Exponent{R::DivLo(1, a.hi), Inf, 0}, Uncertain, &pos))
    out.Add(pos.lo, pos.hi, Uncertain);
}

template <class R>
void LogCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  if (!(a.hi > 0 && b.hi > 0)) return;
  double n0 = b.lo <= 0 ? -Inf : R::LnLo(b.lo), n1 = R::LnHi(b.hi);
  uint8_t fn = b.lo <= 0 ? (b.flags | Uncertain) : b.flags;
  double d0 = a.lo <= 0 ? -Inf : R::LnLo(a.lo), d1 = R::LnHi(a.hi);
  uint8_t fd = a.lo <= 0 ? (a.flags | Uncertain) : a.flags;
  IntervalRuleDivide<R>(n0, n1, fn, d0, d1, fd, out);
}

// The constant e as the base (a holds e's enclosure; the evaluator knows it by the item it comes from): e^b
// by the library exponential, and the natural logarithm of b.
template <class R>
void EulerPowerCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  out.Add(R::ExpLo(b.lo), R::ExpHi(b.hi), a.flags | b.flags);
}

template <class R>
void EulerLogCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  if (!(b.hi > 0)) return;
  double n0 = b.lo <= 0 ? -Inf : R::LnLo(b.lo), n1 = R::LnHi(b.hi);
  uint8_t fn = b.lo <= 0 ? (b.flags | Uncertain) : b.flags;
  IntervalRuleDivide<R>(n0, n1, fn, 1, 1, a.flags, out);
}

// Two-argument arctangent of the point (x in a, y in b) as an angle in [0, 2 pi].
template <class R>
void ArcTanCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  uint8_t f = a.flags | b.flags;
  double a0 = Unsign(a.lo), a1 = Unsign(a.hi), b0 = Unsign(b.lo), b1 = Unsign(b.hi);
  auto lo = [](double y, double x) { return R::Atan2Lo(y, x); };
  auto hi = [](double y, double x) { return R::Atan2Hi(y, x); };
  auto turnLo = [](double v) { return R::AddLo(v, R::TwoPiLo); };
  auto turnHi = [](double v) { return R::AddHi(v, R::TwoPiHi); };
  auto add = [&](double l, double h, uint8_t flags) { out.Add(std::max(l, 0.0), std::min(h, R::TwoPiHi), flags); };
  if (a0 > 0) {
    if (b0 >= 0) {
      add(lo(b0, a1), hi(b1, a0), f);
    } else if (b1 >= 0) {
      add(0, hi(b1, a0), Uncertain);
      add(turnLo(lo(b0, a0)), R::TwoPiHi, Uncertain);
    } else {
      add(turnLo(lo(b0, a0)), turnHi(hi(b1, a1)), f);
    }
  } else if (a1 < 0) {
    if (b0 >= 0) {
      add(lo(b1, a1), hi(b0, a0), f);
    } else if (b1 >= 0) {
      add(lo(b1, a1), turnHi(hi(b0, a1)), f);
    } else {
      add(turnLo(lo(b1, a0)), turnHi(hi(b0, a1)), f);
    }
  } else if (a0 == 0 && a1 == 0) {
    if (b0 < 0) add(R::ThreeHalfPiLo, R::ThreeHalfPiHi, Uncertain);
    if (b1 > 0) add(R::HalfPiLo, R::HalfPiHi, Uncertain);
  } else if (b0 > 0) {
    add(lo(b0, a1), hi(b0, a0), f);
  } else if (b1 < 0) {
    add(turnLo(lo(b1, a0)), turnHi(hi(b1, a1)), f);
  } else if (b0 == 0 && b1 == 0) {
    if (a0 < 0) add(R::PiLo, R::PiHi, Uncertain);
    if (a1 > 0) add(0, 0, Uncertain);
  } else {
    add(0, R::TwoPiHi, Uncertain);
  }
}

template <class R>
void IntervalCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  if (a.lo > b.hi) return;
  uint8_t f = a.flags | b.flags;
  // Where a lower bound can exceed its upper bound the interval has no value.
  if (a.hi > b.lo) f |= Uncertain;
  out.Add(a.lo, b.hi, f);
}

template <class R>
void InterCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  if (b.lo > a.hi || a.lo > b.hi) return;
  out.Add(std::max(a.lo, b.lo), std::min(a.hi, b.hi), a.flags | b.flags);
}

// a mod |b|. For quotient steps k and divisors m that are ranges, a - m k spans from a0 - max(m k) to
// a1 - min(m k); subtracting matching ends is right only when both are points.
template <class R>
void ModCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  IntervalPiece m = AbsPiece(b);
  if (m.lo == 0) {
    if (m.hi > 0) out.Add(0, m.hi, Uncertain);
    return;
  }
  IntervalPieceList quotients;
  IntervalRuleDivide<R>(a, m, quotients);
  for (int i = 0; i < quotients.n; ++i) {
    IntervalPieceList steps;
    IntervalRuleStep<false>(quotients.p[i], steps);
    for (int j = 0; j < steps.n; ++j) {
      IntervalPiece p = IntervalMulPiece<R>(m, steps.p[j]);
      double lo = R::SubLo(a.lo, p.hi), hi = R::SubHi(a.hi, p.lo);
      lo = lo != lo ? 0 : std::max(0.0, lo);
      hi = hi != hi ? m.hi : std::min(m.hi, hi);
      uint8_t flags = a.flags | p.flags;
      if (lo > hi) {
        lo = 0;
        hi = m.hi;
        flags |= Uncertain;
      }
      out.Add(lo, hi, flags);
    }
  }
}

struct Range {
  double lo;
  double hi;
};

// Narrows a candidate gcd range g by a range r of multiples of it: r = k g for an integer k.
template <class R>
bool GcdNarrowBy(Range* g, const Range& r) {
  double k0 = std::ceil(R::DivLo(r.lo, g->hi)), k1 = std::floor(R::DivHi(r.hi, g->lo));
  if (k1 < k0) return false;
  double lo = std::max(g->lo, R::DivLo(r.lo, k1));
  double hi = k0 > 0 ? std::min(g->hi, R::DivHi(r.hi, k0)) : g->hi;
  *g = {lo, hi};
  return lo <= hi;
}

template <class R>
bool GcdNarrow(Range* g, const Range& a, const Range& b) {
  bool aPoint = a.lo == a.hi, bPoint = b.lo == b.hi;
  if (!aPoint && !bPoint) return GcdNarrowBy<R>(g, a) && GcdNarrowBy<R>(g, b);
  const Range& first = aPoint ? a : b;
  const Range& second = aPoint ? b : a;
  if (!GcdNarrowBy<R>(g, first)) return false;
  for (int i = 0; i < GcdNarrowCap && g->lo < g->hi; ++i) {
    Range before = *g;
    if (!GcdNarrowBy<R>(g, second) || !GcdNarrowBy<R>(g, first)) return false;
    if (g->lo == before.lo && g->hi == before.hi) break;
  }
  return true;
}

// gcd of two ranges that meet: equal values give a gcd in their overlap [m, h], different values a gcd of at
// most their difference d.
template <class R>
void GcdMeeting(const Range& x, const Range& y, const Range& a, const Range& b, IntervalPieceList& out) {
  double h = std::min(x.hi, y.hi), m = std::max(x.lo, y.lo);
  double d = std::max(R::SubHi(x.hi, y.lo), R::SubHi(y.hi, x.lo));
  if (d < m) {
    Range g{m, h};
    if (GcdNarrow<R>(&g, a, b)) out.Add(g.lo, g.hi, Uncertain);
    out.Add(0, d, Uncertain);
  } else {
    out.Add(0, h, Uncertain);
  }
}

// gcd by Euclid over ranges. A remainder step replaces the upper range L by L - k S for integers k; it spans
// [L.lo - max(k S), L.hi - min(k S)]. Where that range reaches 0 or the steps do not settle, the answer falls
// back to the sound (0, min of the upper ends]: a gcd never exceeds either operand.
template <class R>
void GcdCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  if (IsZero(a) || IsZero(b)) return;
  IntervalPiece absA = AbsPiece(a), absB = AbsPiece(b);
  if (IntervalIsPoint(absA) && IntervalIsPoint(absB)) {
    double g;
    if (RealGcd(absA.lo, absB.lo, &g)) out.Add(g, g, a.flags | b.flags);
    return;
  }
  Range A{absA.lo, absA.hi}, B{absB.lo, absB.hi};
  double fallbackHi = std::min(A.hi, B.hi);
  Range x = A, y = B;
  for (int step = 0; step < GcdStepCap; ++step) {
    if (x.lo <= y.hi && y.lo <= x.hi) {
      GcdMeeting<R>(x, y, A, B, out);
      return;
    }
    bool xAbove = x.lo > y.hi;
    Range& large = xAbove ? x : y;
    const Range& small = xAbove ? y : x;
    if (small.lo == 0) {
      out.Add(0, small.hi, Uncertain);
      return;
    }
    double k0 = std::floor(R::DivLo(large.lo, small.hi));
    double k1 = std::max(k0, std::floor(R::DivHi(large.hi, small.lo) - 1));
    double p0 = R::MulLo(small.lo, k0), p1 = R::MulHi(small.hi, k1);
    double r0 = R::SubLo(large.lo, p1), r1 = R::SubHi(large.hi, p0);
    if (!(r0 > 0) || r1 != r1) break;
    large = {r0, r1};
  }
  out.Add(0, fallbackHi, Uncertain);
}

template <class R>
void LcmCore(const IntervalPiece& a, const IntervalPiece& b, IntervalPieceList& out) {
  IntervalPiece product = AbsPiece(IntervalMulPiece<R>(a, b));
  IntervalPieceList divisors;
  GcdCore<R>(a, b, divisors);
  for (int i = 0; i < divisors.n; ++i) IntervalRuleDivide<R>(product, divisors.p[i], out);
}

// ---- Tables ------------------------------------------------------------------------------------------------

using UnaryCore = void (*)(const IntervalPiece&, IntervalPieceList&);
using PairCore = void (*)(const IntervalPiece&, const IntervalPiece&, IntervalPieceList&);

void PushAll(const IntervalPieceList& list, IntervalSet* out) {
  for (int i = 0; i < list.n; ++i) IntervalSetPush(out, list.p[i].lo, list.p[i].hi, list.p[i].flags);
}

template <UnaryCore Core>
void UnaryEntry(const IntervalPiece* a, IntervalSet* out) {
  IntervalPieceList list;
  Core(*a, list);
  PushAll(list, out);
}

template <PairCore Core>
void PairEntry(const IntervalPiece* a, const IntervalPiece* b, IntervalSet* out) {
  IntervalPieceList list;
  Core(*a, *b, list);
  PushAll(list, out);
}

template <class R>
constexpr std::array<IntervalUnaryRule, OperatorCount> UnaryTable() {
  std::array<IntervalUnaryRule, OperatorCount> t{};
  t[OpNegate] = UnaryEntry<IntervalRuleNegate<R>>;
  t[OpPlusMinus] = UnaryEntry<PlusMinusCore<R>>;
  t[OpFactorial] = UnaryEntry<FactorialCore<R>>;
  t[OpAbs] = UnaryEntry<IntervalRuleAbs<R>>;
  t[OpSin] = UnaryEntry<IntervalRuleSin<R>>;
  t[OpCos] = UnaryEntry<IntervalRuleCos<R>>;
  t[OpFloor] = UnaryEntry<IntervalRuleFloor<R>>;
  t[OpCeil] = UnaryEntry<IntervalRuleCeil<R>>;
  t[OpArctan] = UnaryEntry<ArctanCore<R>>;
  t[OpSgn] = UnaryEntry<SgnCore<R>>;
  t[OpEvenf] = UnaryEntry<EvenfCore<R>>;
  t[OpSimplifyMark] = UnaryEntry<IdentityCore<R>>;
  t[OpOpenLower] = UnaryEntry<OpenLowerCore<R>>;
  t[OpOpenUpper] = UnaryEntry<OpenUpperCore<R>>;
  t[OpInt] = UnaryEntry<IntCore<R>>;
  return t;
}

template <class R>
constexpr std::array<IntervalPairRule, OperatorCount> PairTable() {
  std::array<IntervalPairRule, OperatorCount> t{};
  t[OpAdd] = PairEntry<IntervalRuleAdd<R>>;
  t[OpSubtract] = PairEntry<IntervalRuleSubtract<R>>;
  t[OpArcTan] = PairEntry<ArcTanCore<R>>;
  t[OpMultiply] = PairEntry<IntervalRuleMultiply<R>>;
  t[OpDivide] = PairEntry<IntervalRuleDivide<R>>;
  t[OpPower] = PairEntry<PowerCore<R>>;
  t[OpInterval] = PairEntry<IntervalCore<R>>;
  t[OpRoot] = PairEntry<RootCore<R>>;
  t[OpLog] = PairEntry<LogCore<R>>;
  t[OpMin] = PairEntry<IntervalRuleMin<R>>;
  t[OpMax] = PairEntry<IntervalRuleMax<R>>;
  t[OpInter] = PairEntry<InterCore<R>>;
  t[OpMod] = PairEntry<ModCore<R>>;
  t[OpGcd] = PairEntry<GcdCore<R>>;
  t[OpLcm] = PairEntry<LcmCore<R>>;
  return t;
}

// Scratch of the k-th-largest rule: shared, grown as needed, never freed.
double* gKthLower = nullptr;
double* gKthUpper = nullptr;
const IntervalPiece** gKthPieces = nullptr;
uint32_t* gKthIndex = nullptr;
uint32_t gKthCapacity = 0;

void KthReserve(uint32_t n) {
  if (n <= gKthCapacity) return;
  uint32_t grown = std::max(n, gKthCapacity * 2);
  gKthLower = static_cast<double*>(MemRealloc(gKthLower, static_cast<int32_t>(sizeof(double) * grown)));
  gKthUpper = static_cast<double*>(MemRealloc(gKthUpper, static_cast<int32_t>(sizeof(double) * grown)));
  gKthPieces = static_cast<const IntervalPiece**>(
      MemRealloc(gKthPieces, static_cast<int32_t>(sizeof(IntervalPiece*) * grown)));
  gKthIndex = static_cast<uint32_t*>(MemRealloc(gKthIndex, static_cast<int32_t>(sizeof(uint32_t) * grown)));
  gKthCapacity = grown;
}

// Uncertain where it covers a gap between pieces, as a full set's hull is.
IntervalPiece SetHullPiece(const IntervalSet* set) {
  auto* scratch = static_cast<IntervalPiece*>(MemAlloc(static_cast<int32_t>(sizeof(IntervalPiece) * set->count)));
  IntervalPiece hull = IntervalSetHullPiece(set, scratch);
  MemFree(scratch);
  return hull;
}

}  // namespace

const std::array<IntervalUnaryRule, OperatorCount> IntervalUnaryRules = UnaryTable<IntervalOutward>();
const std::array<IntervalPairRule, OperatorCount> IntervalPairRules = PairTable<IntervalOutward>();
const std::array<IntervalUnaryRule, OperatorCount> IntervalUnaryRulesNearest = UnaryTable<Nearest>();
const std::array<IntervalPairRule, OperatorCount> IntervalPairRulesNearest = PairTable<Nearest>();

bool IntervalApplyUnary(uint16_t op, const IntervalPiece* a, IntervalSet* out) {
  if (op >= OperatorCount || !IntervalUnaryRules[op]) return false;
  IntervalUnaryRules[op](a, out);
  return true;
}

bool IntervalApplyPair(uint16_t op, const IntervalPiece* a, const IntervalPiece* b, IntervalSet* out) {
  if (op >= OperatorCount || !IntervalPairRules[op]) return false;
  IntervalPairRules[op](a, b, out);
  return true;
}

IntervalPairRule IntervalEulerRule(uint16_t op) {
  if (op == OpPower) return PairEntry<EulerPowerCore<IntervalOutward>>;
  if (op == OpLog) return PairEntry<EulerLogCore<IntervalOutward>>;
  return nullptr;
}

void IntervalKthLargestRule(const IntervalPiece* rank, const IntervalPiece* const* values, uint16_t n,
                            IntervalSet* out) {
  if (n < rank->lo || rank->hi < 1) return;
  KthReserve(n);
  uint8_t flags = rank->flags;
  for (uint16_t i = 0; i < n; ++i) {
    gKthLower[i] = values[i]->lo;
    gKthUpper[i] = values[i]->hi;
    flags |= values[i]->flags;
  }
  std::sort(gKthLower, gKthLower + n);
  std::sort(gKthUpper, gKthUpper + n);
  auto clampRank = [n](double k) { return static_cast<uint16_t>(std::clamp(k, 1.0, static_cast<double>(n))); };
  // A rank outside 1..n has no value.
  if (rank->lo < 1 || rank->hi > n) flags |= Uncertain;
  IntervalSetPush(out, gKthLower[n - clampRank(rank->hi)], gKthUpper[n - clampRank(rank->lo)], flags);
}

void IntervalKthLargestSets(const IntervalSet* rank, const IntervalSet* const* values, uint16_t n, IntervalSet* out) {
  if (rank->count == 0) return;
  uint64_t combinations = rank->count;
  for (uint16_t i = 0; i < n; ++i) {
    if (values[i]->count == 0) return;
    combinations = std::min<uint64_t>(combinations * values[i]->count, uint64_t{IntervalKthCombinationLimit} + 1);
  }
  uint32_t operands = n + 1u;
  // Room for n + 1 entries, so that the rule's own reserve of n never moves the arrays handed to it.
  KthReserve(operands);
  auto setOf = [&](uint32_t k) { return k == 0 ? rank : values[k - 1]; };
  if (combinations > IntervalKthCombinationLimit) {
    IntervalPiece hullRank = SetHullPiece(rank);
    IntervalPiece* hulls = static_cast<IntervalPiece*>(MemAlloc(static_cast<int32_t>(sizeof(IntervalPiece) * (n + 1))));
    for (uint16_t i = 0; i < n; ++i) {
      hulls[i] = SetHullPiece(values[i]);
      gKthPieces[i] = &hulls[i];
    }
    IntervalKthLargestRule(&hullRank, gKthPieces, n, out);
    MemFree(hulls);
    return;
  }
  for (uint32_t k = 0; k < operands; ++k) gKthIndex[k] = 0;
  for (;;) {
    // An odometer over the operands (operand 0 the rank), the last operand fastest.
    const IntervalPiece* r = &rank->pieces[gKthIndex[0]];
    for (uint32_t k = 1; k < operands; ++k) gKthPieces[k - 1] = &setOf(k)->pieces[gKthIndex[k]];
    IntervalKthLargestRule(r, gKthPieces, n, out);
    uint32_t k = operands;
    while (k > 0) {
      --k;
      if (++gKthIndex[k] < setOf(k)->count) break;
      gKthIndex[k] = 0;
      if (k == 0) return;
    }
  }
}
