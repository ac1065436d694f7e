/*
 * Evaluates a parsed relation at single points with MPFR numbers and uses that to find pixels a
 * picture erased although the relation holds there. Every expression gives a list of values, so
 * several values and no value go through the same code. Holds answers for conditions and Eval for
 * values; they call each other and share the x, y, pi and e of one Evaluator. Evaluate turns one
 * point into a Sample, and PictureErasedHolding caches those samples on a grid over the picture.
 * Supported must have accepted a tree before it is evaluated, because the evaluator indexes
 * children without checking their count.
 */
#include "tests/tools/relation_oracle.h"

#include <mpfr.h>

#include <cmath>
#include <memory>

#include "relations/expr/expr_node.h"
#include "relations/operator_table.h"

namespace oracle {
namespace {

// Wide enough that any double converts exactly; pi, e and the results of functions are still
// rounded to this many bits.
constexpr mpfr_prec_t kBits = 512;
constexpr mpfr_rnd_t R = MPFR_RNDN;
constexpr int16_t kX = 'x';
constexpr int16_t kY = 'y';

// Owns one mpfr_t, initialised by every constructor and cleared once by the destructor. The
// copying members copy the digits, since a plain copy of the struct would leave two owners of the
// same memory. All values have kBits of precision, so copying never rounds.
class Real {
 public:
  Real() { mpfr_init2(v_, kBits); }
  explicit Real(double d) : Real() { mpfr_set_d(v_, d, R); }
  Real(const Real& other) : Real() { mpfr_set(v_, other.v_, R); }
  Real& operator=(const Real& other) {
    mpfr_set(v_, other.v_, R);
    return *this;
  }
  ~Real() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

using Values = std::vector<Real>;

bool IsRelation(uint16_t op) { return op == OpEqual || op == OpLess || op == OpLessEqual; }
// OpOr joins conditions as well as alternative values, so its first child decides which it is:
// "x<1 or y<1" is logical, "1 or 2" is not. An n without an operator is refused before op is read.
bool IsLogical(const ExprNode* n) {
  if (n->kind != ExprKindOperator && n->kind != ExprKindNary) return false;
  uint16_t op = n->op.id;
  return IsRelation(op) || op == OpAnd || op == OpNot || (op == OpOr && n->childCount > 0 && IsLogical(n->children[0]));
}

bool IsWhole(const Real& v) { return mpfr_integer_p(v.get()) != 0; }
// Halving is exact in binary, so only an odd whole number gives a half that is not whole: 5 gives
// 2.5, 6 gives 3.
bool IsOddWhole(const Real& v) {
  if (!IsWhole(v)) return false;
  Real half;
  mpfr_div_ui(half.get(), v.get(), 2, R);
  return !IsWhole(half);
}

// x^y as the interval rules define it: a non-negative base to any power (0 only to a positive one), a negative
// base to whole powers.
bool Power(Real& out, const Real& x, const Real& y) {
  if (mpfr_zero_p(x.get())) {
    if (mpfr_sgn(y.get()) <= 0) return false;
    mpfr_set_ui(out.get(), 0, R);
    return true;
  }
  if (mpfr_sgn(x.get()) < 0 && !IsWhole(y)) return false;
  mpfr_pow(out.get(), x.get(), y.get(), R);
  // Refuses a result that overflowed to infinity, so the value lists hold finite powers only.
  return mpfr_number_p(out.get()) != 0;
}

// The n-th root: of a non-negative radicand for any index but 0 (0 only for positive indexes), of a negative
// one for odd whole indexes.
bool Root(Real& out, const Real& n, const Real& r) {
  // An index of 0 has no inverse, so it is refused before the division.
  if (mpfr_zero_p(n.get())) return false;
  Real inverse;
  mpfr_ui_div(inverse.get(), 1, n.get(), R);
  if (mpfr_sgn(r.get()) >= 0) return Power(out, r, inverse);
  // The inverse of an index such as 3 is not whole, and Power would refuse it for a negative base.
  // The root is therefore taken of the magnitude and negated: index 3 of -8 takes 8 to the power
  // 1/3, about 2, and gives about -2.
  if (!IsOddWhole(n)) return false;
  Real magnitude;
  mpfr_neg(magnitude.get(), r.get(), R);
  if (!Power(out, magnitude, inverse)) return false;
  mpfr_neg(out.get(), out.get(), R);
  return true;
}

// Bound to one point; pi and e are computed again for each Evaluator, so a new point costs more
// than its tree alone.
class Evaluator {
 public:
  Evaluator(double x, double y) : x_(x), y_(y) {
    mpfr_const_pi(pi_.get(), R);
    Real one(1.0);
    mpfr_exp(e_.get(), one.get(), R);
  }

  // Expects a logical node. An operator that is none of the logical ones gives false through the
  // last line.
  bool Holds(const ExprNode* n) {
    uint16_t op = n->op.id;
    if (IsRelation(op)) {
      // True when any pair of values from the two sides satisfies the relation, so x = ±2 holds at
      // 2 and at -2. An undefined side has no values and leaves no pair, which makes the relation
      // false.
      Values a = Eval(n->children[0]), b = Eval(n->children[1]);
      for (const Real& p : a)
        for (const Real& q : b) {
          int c = mpfr_cmp(p.get(), q.get());
          if (op == OpEqual ? c == 0 : op == OpLess ? c < 0 : c <= 0) return true;
        }
      return false;
    }
    if (op == OpAnd) {
      for (int32_t i = 0; i < n->childCount; ++i)
        if (!Holds(n->children[i])) return false;
      return true;
    }
    if (op == OpOr) {
      for (int32_t i = 0; i < n->childCount; ++i)
        if (Holds(n->children[i])) return true;
      return false;
    }
    // Negates the whole answer, so it is true where the relation below is undefined: not (1/x < 2)
    // holds at x = 0.
    return op == OpNot && !Holds(n->children[0]);
  }

  // Gives all values of n at the point, possibly with duplicates, and an empty list where n is
  // undefined.
  Values Eval(const ExprNode* n) {
    if (n->kind == ExprKindConstant) return {Real(n->value)};
    if (n->kind == ExprKindVariable) {
      switch (n->variable) {
        case kX: return {x_};
        case kY: return {y_};
        case ExprVarPi: return {pi_};
        // Stands for e: Supported lets no other variable through.
        default: return {e_};
      }
    }
    uint16_t op = n->op.id;
    // Handled before the operands are evaluated, because the first child is a condition and
    // belongs to Holds; Eval has no case for relations.
    if (op == OpValueIf) return Holds(n->children[0]) ? Eval(n->children[1]) : Values{};
    std::vector<Values> args;
    for (int32_t i = 0; i < n->childCount; ++i) args.push_back(Eval(n->children[i]));
    switch (op) {
      // Alternatives are joined end to end without removing duplicates, so 1 or 1 counts as two
      // values and not as a single one.
      case OpOr: {
        Values all;
        for (const Values& v : args) all.insert(all.end(), v.begin(), v.end());
        return all;
      }
      case OpAdd: return Fold(args, [](Real& r, const Real& a, const Real& b) { return mpfr_add(r.get(), a.get(), b.get(), R), true; });
      case OpSubtract: return Fold(args, [](Real& r, const Real& a, const Real& b) { return mpfr_sub(r.get(), a.get(), b.get(), R), true; });
      case OpMultiply: return Fold(args, [](Real& r, const Real& a, const Real& b) { return mpfr_mul(r.get(), a.get(), b.get(), R), true; });
      case OpMin: return Fold(args, [](Real& r, const Real& a, const Real& b) { return mpfr_min(r.get(), a.get(), b.get(), R), true; });
      case OpMax: return Fold(args, [](Real& r, const Real& a, const Real& b) { return mpfr_max(r.get(), a.get(), b.get(), R), true; });
      case OpDivide:
        return Fold(args, [](Real& r, const Real& a, const Real& b) {
          // The zero test short-circuits, so the division is not made and Fold drops the pair.
          return !mpfr_zero_p(b.get()) && (mpfr_div(r.get(), a.get(), b.get(), R), true);
        });
      case OpPower: return Fold(args, Power);
      // The operand order is that of the tree: the index comes first here, as the base does for
      // OpLog.
      case OpRoot: return Fold(args, Root);
      case OpLog:
        return Fold(args, [](Real& r, const Real& base, const Real& a) {
          // Base 1 has the logarithm 0, which would be divided by below.
          if (mpfr_sgn(a.get()) <= 0 || mpfr_sgn(base.get()) <= 0 || mpfr_cmp_ui(base.get(), 1) == 0) return false;
          Real lb;
          mpfr_log(lb.get(), base.get(), R);
          mpfr_log(r.get(), a.get(), R);
          mpfr_div(r.get(), r.get(), lb.get(), R);
          return true;
        });
      case OpInter:
        return Fold(args, [](Real& r, const Real& a, const Real& b) {
          // Keeps a value only when both operands have it; operands with no value in common make
          // the result undefined.
          return mpfr_equal_p(a.get(), b.get()) && (mpfr_set(r.get(), a.get(), R), true);
        });
      case OpNegate: return Map(args[0], [](Real& r, const Real& a) { mpfr_neg(r.get(), a.get(), R); });
      case OpAbs: return Map(args[0], [](Real& r, const Real& a) { mpfr_abs(r.get(), a.get(), R); });
      case OpSin: return Map(args[0], [](Real& r, const Real& a) { mpfr_sin(r.get(), a.get(), R); });
      case OpCos: return Map(args[0], [](Real& r, const Real& a) { mpfr_cos(r.get(), a.get(), R); });
      case OpArctan: return Map(args[0], [](Real& r, const Real& a) { mpfr_atan(r.get(), a.get(), R); });
      case OpFloor: return Map(args[0], [](Real& r, const Real& a) { mpfr_floor(r.get(), a.get()); });
      case OpCeil: return Map(args[0], [](Real& r, const Real& a) { mpfr_ceil(r.get(), a.get()); });
      case OpSgn: return Map(args[0], [](Real& r, const Real& a) { mpfr_set_si(r.get(), mpfr_sgn(a.get()), R); });
      // All values come first and then their negatives. Plus-minus 0 gives two zeros, so Evaluate
      // does not treat such a side as single.
      case OpPlusMinus: {
        Values out = args[0];
        for (const Real& a : args[0]) {
          Real r;
          mpfr_neg(r.get(), a.get(), R);
          out.push_back(r);
        }
        return out;
      }
      default: return {};
    }
  }

 private:
  template <typename F>
  static Values Map(const Values& a, F f) {
    Values out;
    for (const Real& v : a) {
      Real r;
      f(r, v);
      out.push_back(r);
    }
    return out;
  }

  // Left to right over the operands (flattened sums and products, two-operand operators).
  template <typename F>
  static Values Fold(const std::vector<Values>& args, F f) {
    Values acc = args[0];
    for (size_t k = 1; k < args.size(); ++k) {
      Values next;
      for (const Real& a : acc)
        for (const Real& b : args[k]) {
          Real r;
          if (f(r, a, b)) next.push_back(r);
        }
      acc = next;
    }
    return acc;
  }

  Real x_, y_, pi_, e_;
};

// Must agree with the cases of Holds and Eval: an operator listed here without a case there would
// silently evaluate to no values.
bool SupportedOperator(uint16_t op) {
  switch (op) {
    case OpEqual: case OpLess: case OpLessEqual: case OpNot: case OpAnd: case OpOr: case OpValueIf:
    case OpAdd: case OpSubtract: case OpMultiply: case OpDivide: case OpNegate: case OpPlusMinus: case OpPower:
    case OpAbs: case OpSin: case OpCos: case OpFloor: case OpCeil: case OpArctan: case OpMin: case OpMax:
    case OpSgn: case OpRoot: case OpLog: case OpInter:
      return true;
    default:
      return false;
  }
}

template <typename Visit>
bool AllNodes(const ExprNode* n, Visit visit) {
  // A parent is visited before its children, so a refused node is never descended into.
  if (!visit(n)) return false;
  for (int32_t i = 0; i < n->childCount; ++i)
    if (!AllNodes(n->children[i], visit)) return false;
  return true;
}

struct Sample {
  bool holds;
  bool single;  // an equation whose sides have one value each
  int sign;     // of left minus right
};

// Takes the sign only of an equation with exactly one value on each side; otherwise sign stays 0
// and single false, and the point takes no part in the sign-change test.
Sample Evaluate(const ExprNode* tree, double x, double y) {
  Evaluator at(x, y);
  Sample s{at.Holds(tree), false, 0};
  if (tree->op.id == OpEqual && tree->kind == ExprKindOperator) {
    Values a = at.Eval(tree->children[0]), b = at.Eval(tree->children[1]);
    if (a.size() == 1 && b.size() == 1) {
      s.single = true;
      int c = mpfr_cmp(a[0].get(), b[0].get());
      s.sign = c > 0 ? 1 : c < 0 ? -1 : 0;
    }
  }
  return s;
}

}  // namespace

bool Supported(const ExprNode* tree) {
  // The root must be a condition, since Evaluate hands it to Holds first.
  if (!tree || !IsLogical(tree)) return false;
  return AllNodes(tree, [](const ExprNode* n) {
    switch (n->kind) {
      case ExprKindConstant: return true;
      case ExprKindVariable:
        return n->variable == kX || n->variable == kY || n->variable == ExprVarPi || n->variable == ExprVarE;
      case ExprKindOperator:
      case ExprKindNary: return SupportedOperator(n->op.id) && n->childCount > 0;
      default: return false;
    }
  });
}

bool Continuous(const ExprNode* tree) {
  return AllNodes(tree, [](const ExprNode* n) {
    if (n->kind != ExprKindOperator && n->kind != ExprKindNary) return true;
    switch (n->op.id) {
      case OpEqual: case OpAdd: case OpSubtract: case OpMultiply: case OpNegate: case OpAbs: case OpSin:
      case OpCos: case OpArctan: case OpMin: case OpMax:
        return true;
      case OpPower:  // whole powers of at least 1
        return n->children[1]->kind == ExprKindConstant && n->children[1]->value >= 1 &&
               n->children[1]->value == std::floor(n->children[1]->value);
      // Division is among the refused: for 1/x = 0, left minus right is -1 at x = -1 and 1 at x =
      // 1, yet no solution lies between.
      default:
        return false;
    }
  });
}

std::vector<std::pair<int32_t, int32_t>> PictureErasedHolding(const ExprNode* tree, const Region& region,
                                                              const std::vector<uint8_t>& pixels, int samples,
                                                              bool interiorOnly) {
  const double dx = (region.xMax - region.xMin) / region.width;
  const double dy = (region.yMax - region.yMin) / region.height;
  const bool signChanges = tree->op.id == OpEqual && tree->kind == ExprKindOperator && Continuous(tree);
  // With the edges, points of a grid shared by neighbouring pixels (evaluated once); else points at the middles
  // of samples x samples equal parts of each pixel.
  const int32_t steps = interiorOnly ? samples : samples - 1;
  const int32_t gridW = region.width * steps + 1, gridH = region.height * steps + 1;
  std::vector<std::unique_ptr<Sample>> grid(static_cast<size_t>(gridW) * gridH);
  // Evaluates a grid point on first use. The grid is never resized, so the returned references
  // stay valid while neighbours are being evaluated.
  auto at = [&](int32_t col, int32_t row, int32_t i, int32_t j) -> const Sample& {
    int32_t gx = col * steps + i, gy = row * steps + j;
    std::unique_ptr<Sample>& cell = grid[static_cast<size_t>(gy) * gridW + gx];
    if (!cell) {
      // Moves interior points to the middle of their part: with samples 2 they lie at 0.25 and
      // 0.75 of the pixel.
      double shift = interiorOnly ? 0.5 : 0.0;
      double x = region.xMin + (col + (i + shift) / steps) * dx;
      double y = region.yMax - (row + (j + shift) / steps) * dy;  // rows from the top
      cell = std::make_unique<Sample>(Evaluate(tree, x, y));
    }
    return *cell;
  };
  const int32_t last = samples - 1;
  std::vector<std::pair<int32_t, int32_t>> wrong;
  for (int32_t row = 0; row < region.height; ++row)
    for (int32_t col = 0; col < region.width; ++col) {
      // Kept pixels claim nothing that could be wrong here, so no point is evaluated on their
      // account.
      if (pixels[static_cast<size_t>(row) * region.width + col]) continue;
      bool holds = false;
      for (int32_t j = 0; j <= last && !holds; ++j)
        for (int32_t i = 0; i <= last && !holds; ++i) {
          const Sample& p = at(col, row, i, j);
          holds = p.holds;
          if (!signChanges || !p.single) continue;
          // The product is negative only for opposite signs; a sign of 0 means equal sides, which
          // p.holds already reports.
          auto changes = [&](const Sample& q) { return q.single && p.sign * q.sign < 0; };
          // Looking right and down meets each neighbouring pair of the pixel once, and the tests
          // against last keep both points inside the same pixel.
          if ((i < last && changes(at(col, row, i + 1, j))) || (j < last && changes(at(col, row, i, j + 1))))
            holds = true;
        }
      if (holds) wrong.push_back({col, row});
    }
  return wrong;
}

}  // namespace oracle
