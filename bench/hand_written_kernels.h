// Hand-written interval code for the relations of the interpreter benchmark: the same operators through the same
// piece rules with the same outward rounding, written out in C++ with no interpreter, no registers and no stage
// cache. Values are small piece sets on the stack; a verdict is worked out as the interpreter works it out, so a
// kernel and the interpreter must agree on every cell.
#pragma once
#include <cstdint>

#include "relations/interval/interval_piece_rules.h"

namespace hand_written {

using R = IntervalOutward;
using List = IntervalPieceList;

// A piece set on the stack; `overflow` records a result that would not fit (the benchmark refuses to time it).
struct Set {
  static constexpr int Capacity = 16;
  IntervalPiece p[Capacity];
  int n = 0;
  bool overflow = false;

  void Append(const IntervalPieceList& list) {
    for (int i = 0; i < list.n; ++i) {
      if (n == Capacity) {
        overflow = true;
        return;
      }
      p[n++] = list.p[i];
    }
  }
};

inline Set Point(double v) {
  Set s;
  s.p[s.n++] = {v, v, 0};
  return s;
}

inline Set Cell(double lo, double hi) {
  Set s;
  s.p[s.n++] = {lo, hi, 0};
  return s;
}

// Every piece (from the last to the first, as the interpreter walks them) through a piece rule.
template <class Rule>
inline Set Map(const Set& a, Rule rule) {
  Set out;
  out.overflow = a.overflow;
  for (int i = a.n - 1; i >= 0; --i) {
    IntervalPieceList list;
    rule(a.p[i], list);
    out.Append(list);
  }
  return out;
}

// Every pair of pieces (both from the last to the first) through a pair rule.
template <class Rule>
inline Set Map2(const Set& a, const Set& b, Rule rule) {
  Set out;
  out.overflow = a.overflow || b.overflow;
  for (int i = a.n - 1; i >= 0; --i)
    for (int j = b.n - 1; j >= 0; --j) {
      IntervalPieceList list;
      rule(a.p[i], b.p[j], list);
      out.Append(list);
    }
  return out;
}

inline Set Add(const Set& a, const Set& b) { return Map2(a, b, IntervalRuleAdd<R, List>); }
inline Set Sub(const Set& a, const Set& b) { return Map2(a, b, IntervalRuleSubtract<R, List>); }
inline Set Mul(const Set& a, const Set& b) { return Map2(a, b, IntervalRuleMultiply<R, List>); }
inline Set Div(const Set& a, const Set& b) {
  return Map2(a, b, [](const IntervalPiece& p, const IntervalPiece& q, IntervalPieceList& l) {
    IntervalRuleDivide<R>(p, q, l);
  });
}
inline Set Square(const Set& a) {
  return Map(a, [](const IntervalPiece& p, IntervalPieceList& l) { IntervalRuleSquare<R>(p, p.flags, l); });
}
inline Set Sqrt(const Set& a) {
  return Map(a, [](const IntervalPiece& p, IntervalPieceList& l) { IntervalRuleSquareRoot(0, p, l); });
}
inline Set Sin(const Set& a) { return Map(a, IntervalRuleSin<R, List>); }
inline Set Cos(const Set& a) { return Map(a, IntervalRuleCos<R, List>); }
inline Set Abs(const Set& a) { return Map(a, IntervalRuleAbs<R, List>); }
inline Set Floor(const Set& a) { return Map(a, IntervalRuleFloor<R, List>); }
inline Set Equal(const Set& a, const Set& b) { return Map2(a, b, IntervalRelationEqual<List>); }
inline Set Less(const Set& a, const Set& b) { return Map2(a, b, IntervalRelationLess<List>); }
inline Set LessEqual(const Set& a, const Set& b) { return Map2(a, b, IntervalRelationLessEqual<List>); }

// Truth sets: `or` concatenates; a value under a condition is empty without the condition and uncertain unless
// some piece of the condition is certain.
inline Set Or(const Set& a, const Set& b) {
  Set out;
  out.overflow = a.overflow || b.overflow;
  for (const Set* s : {&a, &b})
    for (int i = s->n - 1; i >= 0; --i) {
      IntervalPieceList list;
      list.Add(s->p[i]);
      out.Append(list);
    }
  return out;
}

inline Set ValueIf(const Set& condition, const Set& value) {
  Set out;
  out.overflow = condition.overflow || value.overflow;
  if (condition.n == 0) return out;
  bool certain = false;
  for (int i = 0; i < condition.n; ++i) certain |= !(condition.p[i].flags & IntervalUncertain);
  for (int i = value.n - 1; i >= 0; --i) {
    IntervalPiece piece = value.p[i];
    if (!certain) piece.flags = IntervalUncertain;
    IntervalPieceList list;
    list.Add(piece);
    out.Append(list);
  }
  return out;
}

// 0 outside, 1 undecided, 2 inside; -1 when a set overflowed.
inline int32_t Verdict(const Set& truth) {
  if (truth.overflow) return -1;
  if (truth.n == 0) return 0;
  for (int i = truth.n - 1; i >= 0; --i)
    if (!(truth.p[i].flags & IntervalUncertain)) return 2;
  return 1;
}

// The relations of the benchmark's table, in its order, over the cell [x0, x1] x [y0, y1].
using Kernel = int32_t (*)(double x0, double x1, double y0, double y1);

inline int32_t CircleKernel(double x0, double x1, double y0, double y1) {
  return Verdict(Equal(Add(Square(Cell(x0, x1)), Square(Cell(y0, y1))), Point(1)));
}

inline int32_t SincKernel(double x0, double x1, double y0, double y1) {
  Set x = Cell(x0, x1);
  return Verdict(Equal(Cell(y0, y1), Div(Sin(x), x)));
}

inline int32_t SinCosKernel(double x0, double x1, double y0, double y1) {
  return Verdict(Equal(Sin(Cell(x0, x1)), Cos(Cell(y0, y1))));
}

inline int32_t PoleKernel(double x0, double x1, double y0, double y1) {
  Set x = Cell(x0, x1);
  return Verdict(Equal(Cell(y0, y1), Div(Mul(x, Sub(x, Point(3))), Sub(x, Point(3.001)))));
}

inline int32_t RingsKernel(double x0, double x1, double y0, double y1) {
  Set x = Cell(x0, x1);
  Set left = Abs(Sin(Sqrt(Add(Square(x), Square(Cell(y0, y1))))));
  return Verdict(Equal(left, Abs(Cos(x))));
}

inline int32_t FloorKernel(double x0, double x1, double y0, double y1) {
  Set x = Cell(x0, x1), y = Cell(y0, y1);
  return Verdict(Equal(Floor(Add(x, y)), Floor(Sub(x, y))));
}

inline int32_t StepsKernel(double x0, double x1, double y0, double y1) {
  Set y = Cell(y0, y1);
  return Verdict(Less(y, Mul(Floor(Cell(x0, x1)), Sin(Floor(y)))));
}

inline int32_t PiecewiseKernel(double x0, double x1, double y0, double y1) {
  Set x = Cell(x0, x1), zero = Point(0);
  Set left = ValueIf(Less(x, zero), Square(x));
  Set right = ValueIf(LessEqual(zero, x), Sqrt(x));
  return Verdict(Equal(Cell(y0, y1), Or(left, right)));
}

}  // namespace hand_written
