// Verdicts against the truth at sampled points, computed in high precision with MPFR: a cell answered 0 holds
// no point where the relation holds (for an equation, no exact solution and no sign change of left minus right
// along a continuous stretch between neighbouring samples), and a cell answered 2 holds the relation at every
// sampled point.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <string>
#include <vector>

#include "relations/expr/expr_node.h"
#include "relations/operator_table.h"
#include "tests/relations/eval_runner.h"
#include "tests/relations/relation_table.h"

namespace {

using namespace relation_table;
using eval_test::Cell;
using eval_test::Mode;
using eval_test::Runner;

// Far above a double's 53 bits, so every finite double converts exactly and only the arithmetic
// after it rounds.
constexpr mpfr_prec_t Bits = 256;

// Owns one mpfr_t. The copy operations are written out because copying the struct itself would
// leave two objects clearing the same memory; all values share one precision, so assignment needs
// no new allocation.
class Real {
 public:
  Real() { mpfr_init2(v_, Bits); }
  explicit Real(double d) : Real() { mpfr_set_d(v_, d, MPFR_RNDN); }
  Real(const Real& other) : Real() { mpfr_set(v_, other.v_, MPFR_RNDN); }
  Real& operator=(const Real& other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
  }
  ~Real() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

using Values = std::vector<Real>;

// The values of a value expression at a point: none where it is undefined, several for many-valued ones.
class Oracle {
 public:
  Oracle(double x, double y) : x_(x), y_(y) {}

  // A relation holds if any pair of left and right values satisfies it. An undefined side has no
  // values and makes it false, so a negation around it is true: at x = -1, sqrt(x) < 1 fails and
  // its negation holds.
  bool Holds(const ExprNode* n) {
    switch (n->op.id) {
      case OpEqual:
      case OpLess:
      case OpLessEqual: {
        Values a = Eval(n->children[0]), b = Eval(n->children[1]);
        for (const Real& p : a)
          for (const Real& q : b) {
            int c = mpfr_cmp(p.get(), q.get());
            if (n->op.id == OpEqual ? c == 0 : n->op.id == OpLess ? c < 0 : c <= 0) return true;
          }
        return false;
      }
      case OpAnd:
        for (int32_t i = 0; i < n->childCount; ++i)
          if (!Holds(n->children[i])) return false;
        return true;
      case OpOr:
        for (int32_t i = 0; i < n->childCount; ++i)
          if (Holds(n->children[i])) return true;
        return false;
      case OpNot:
        return !Holds(n->children[0]);
      default:
        ADD_FAILURE() << "no truth rule for operator " << n->op.id;
        return false;
    }
  }

  Values Eval(const ExprNode* n) {
    if (n->kind == ExprKindConstant) return {Real(n->value)};
    if (n->kind == ExprKindVariable) return {n->variable == X ? x_ : y_};
    std::vector<Values> args;
    // The first child of OpValueIf is a condition for Holds, not a value, and OpOr evaluates its
    // own children below, so neither goes through args.
    if (n->op.id != OpValueIf && n->op.id != OpOr)
      for (int32_t i = 0; i < n->childCount; ++i) args.push_back(Eval(n->children[i]));
    switch (n->op.id) {
      case OpValueIf:
        return Holds(n->children[0]) ? Eval(n->children[1]) : Values{};
      case OpOr: {
        Values all;
        // Branches are joined without removing duplicates, so two branches with the same value
        // count as two values.
        for (int32_t i = 0; i < n->childCount; ++i)
          for (const Real& v : Eval(n->children[i])) all.push_back(v);
        return all;
      }
      case OpAdd: return Pairwise(args, mpfr_add);
      case OpSubtract: return Pairwise(args, mpfr_sub);
      case OpMultiply: return Pairwise(args, mpfr_mul);
      case OpMax: return Pairwise(args, mpfr_max);
      case OpMin: return Pairwise(args, mpfr_min);
      case OpDivide: {
        Values out;
        for (const Real& a : args[0])
          for (const Real& b : args[1]) {
            // A zero divisor drops only its own pair: 1 over the values {0, 2} gives just 0.5.
            if (mpfr_zero_p(b.get())) continue;
            Real r;
            mpfr_div(r.get(), a.get(), b.get(), MPFR_RNDN);
            out.push_back(r);
          }
        return out;
      }
      case OpPower: {
        // Integer exponents only in the table.
        Values out;
        for (const Real& a : args[0])
          for (const Real& b : args[1]) {
            Real r;
            // The exponent is read as a long, which is why it has to be an integer.
            mpfr_pow_si(r.get(), a.get(), mpfr_get_si(b.get(), MPFR_RNDN), MPFR_RNDN);
            out.push_back(r);
          }
        return out;
      }
      case OpRoot:  // square roots only in the table
        // The domain test comes first, and && skips the root for a negative value, so Unary drops
        // it. The comma throws away MPFR's return value, which tells the rounding direction and
        // not success. The first child, the root's index, is not looked at.
        return Unary(args[1], [](Real& r, const Real& a) { return mpfr_sgn(a.get()) >= 0 && (mpfr_sqrt(r.get(), a.get(), MPFR_RNDN), true); });
      case OpLog:  // natural logarithms only in the table
        return Unary(args[1], [](Real& r, const Real& a) { return mpfr_sgn(a.get()) > 0 && (mpfr_log(r.get(), a.get(), MPFR_RNDN), true); });
      case OpSin: return Unary(args[0], [](Real& r, const Real& a) { return mpfr_sin(r.get(), a.get(), MPFR_RNDN), true; });
      case OpCos: return Unary(args[0], [](Real& r, const Real& a) { return mpfr_cos(r.get(), a.get(), MPFR_RNDN), true; });
      case OpAbs: return Unary(args[0], [](Real& r, const Real& a) { return mpfr_abs(r.get(), a.get(), MPFR_RNDN), true; });
      case OpNegate: return Unary(args[0], [](Real& r, const Real& a) { return mpfr_neg(r.get(), a.get(), MPFR_RNDN), true; });
      case OpFloor: return Unary(args[0], [](Real& r, const Real& a) { return mpfr_floor(r.get(), a.get()), true; });
      case OpPlusMinus: {
        // Starts with the values themselves and appends their negatives, so {3} becomes {3, -3};
        // even 0 comes out as two entries.
        Values out = args[0];
        for (const Real& a : args[0]) {
          Real r;
          mpfr_neg(r.get(), a.get(), MPFR_RNDN);
          out.push_back(r);
        }
        return out;
      }
      default:
        ADD_FAILURE() << "no value rule for operator " << n->op.id;
        return {};
    }
  }

 private:
  template <typename F>
  static Values Unary(const Values& a, F f) {
    Values out;
    for (const Real& v : a) {
      Real r;
      if (f(r, v)) out.push_back(r);
    }
    return out;
  }

  // Left to right over any number of operands (flattened sums and variadic calls).
  static Values Pairwise(const std::vector<Values>& args, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
    // Each further operand is combined with every value so far, so operands with 2 and 3 values
    // give 6, and an operand with no values makes the whole result empty. At least one operand is
    // required, as args[0] is read first.
    Values acc = args[0];
    for (size_t k = 1; k < args.size(); ++k) {
      Values next;
      for (const Real& a : acc)
        for (const Real& b : args[k]) {
          Real r;
          f(r.get(), a.get(), b.get(), MPFR_RNDN);
          next.push_back(r);
        }
      acc = next;
    }
    return acc;
  }

  Real x_, y_;
};

constexpr int Samples = 5;  // per side, ends included

struct Sample {
  double x, y;
  bool holds;
  bool single;  // left minus right of an equation has exactly one value
  int sign;     // its sign
};

Sample Evaluate(const ExprNode* tree, Kind kind, double x, double y) {
  Oracle oracle(x, y);
  Sample s{x, y, oracle.Holds(tree), false, 0};
  if (kind == Kind::Equation) {
    Values a = oracle.Eval(tree->children[0]), b = oracle.Eval(tree->children[1]);
    // With several values, or none, on a side there is no one sign to follow from sample to
    // sample, so such points take no part in the sign-change test.
    if (a.size() == 1 && b.size() == 1) {
      s.single = true;
      s.sign = mpfr_cmp(a[0].get(), b[0].get());
      // mpfr_cmp promises only the sign of its result, so it is brought to -1, 0 or 1 before signs
      // are multiplied.
      s.sign = s.sign > 0 ? 1 : s.sign < 0 ? -1 : 0;
    }
  }
  return s;
}

// Whether the sampled points show the relation holding somewhere in the cell.
bool HoldsSomewhere(const Entry& e, const std::vector<Sample>& s, std::string* where) {
  for (const Sample& p : s) {
    if (p.holds) {
      *where = "holds at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
      return true;
    }
  }
  if (e.kind != Kind::Equation) return false;
  // Opposite signs at two neighbours prove a solution between them only along a continuous
  // stretch: 1 / x goes from negative to positive across 0 without ever being 0.
  auto changes = [&](const Sample& p, const Sample& q) {
    return p.single && q.single && p.sign * q.sign < 0 && e.continuous(p.x, p.y, q.x, q.y);
  };
  for (int i = 0; i < Samples; ++i)
    for (int j = 0; j < Samples; ++j) {
      const Sample& p = s[i * Samples + j];
      // The samples lie row by row with x as the outer index, so the next y is one entry on and
      // the next x is Samples entries on. Looking only forward tests each neighbouring pair once.
      if ((j + 1 < Samples && changes(p, s[i * Samples + j + 1])) || (i + 1 < Samples && changes(p, s[(i + 1) * Samples + j]))) {
        *where = "changes sign next to (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        return true;
      }
    }
  return false;
}

std::vector<Cell> TestCells() {
  std::vector<Cell> cells;
  // A coarse grid, a fine grid around the origin (dyadic sizes, so sampled points are exact).
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) {
      // The steps are short binary fractions and each cell is cut into quarters, as in 0.5625 / 4
      // = 0.140625, so the sample coordinates carry no rounding.
      cells.push_back({-4.25 + i * 0.5625, -4.25 + (i + 1) * 0.5625, -3.75 + j * 0.5, -3.75 + (j + 1) * 0.5});
      cells.push_back({-1 + i * 0.125, -1 + (i + 1) * 0.125, -1 + j * 0.125, -1 + (j + 1) * 0.125});
    }
  // Domain edges, the pole at 3.001, floor jumps, thin and single-point cells.
  const Cell edges[] = {
      {0, 0.5, 0, 0.5},         {-0.5, 0, 0, 0.5},      {0, 0, -1, 1},        {-0.25, 0.25, -0.25, 0.25},
      {2.99609375, 3.00390625, -8, 8}, {3, 3.0009765625, -100, 0}, {3.0009765625, 3.001953125, 0, 100},
      {0.5, 1.5, -0.5, 1.5},    {0.9375, 1.0625, 0.9375, 1.0625}, {1, 1, 1, 1},  {-1, -1, 0.5, 0.5},
      {0, 1, 0, 0},             {0.25, 0.75, 0, 0},     {1, 2, 1, 1},         {-2, -1, -2, -1},
  };
  cells.insert(cells.end(), std::begin(edges), std::end(edges));
  return cells;
}

TEST(VerdictSoundness, OutsideCellsHoldNoSolutionAndInsideCellsHoldEverySampledPoint) {
  // This test has no fixture, so the node pool is set up here before the first tree is built.
  ExprPoolInit();
  const std::vector<Cell> cells = TestCells();
  for (const Entry& e : Entries) {
    SCOPED_TRACE(e.name);
    ExprNode* tree = e.tree();
    Runner runner(ExprCopy(tree), Mode::Plain);
    ASSERT_TRUE(runner.Ok());
    // The counts keep the test from passing emptily: an evaluator that answered 1 for every cell
    // would skip all the sample checks.
    int outside = 0, inside = 0;
    for (const Cell& cell : cells) {
      int32_t verdict = runner.Run(cell);
      ASSERT_TRUE(verdict >= 0 && verdict <= 2);
      // An answer of 1 leaves the cell undecided and claims nothing that samples could refute.
      if (verdict == 1) continue;
      std::vector<Sample> samples;
      // x is the outer loop, the order HoldsSomewhere indexes by. Dividing by Samples - 1 puts the
      // first and last samples on the cell's edges.
      for (int i = 0; i < Samples; ++i)
        for (int j = 0; j < Samples; ++j)
          samples.push_back(Evaluate(tree, e.kind, cell.x0 + (cell.x1 - cell.x0) * i / (Samples - 1),
                                     cell.y0 + (cell.y1 - cell.y0) * j / (Samples - 1)));
      std::string where;
      std::string text = "cell [" + std::to_string(cell.x0) + ", " + std::to_string(cell.x1) + "] x [" +
                         std::to_string(cell.y0) + ", " + std::to_string(cell.y1) + "]";
      if (verdict == 0) {
        ++outside;
        EXPECT_FALSE(HoldsSomewhere(e, samples, &where)) << text << " answered 0, but the relation " << where;
      } else {
        ++inside;
        for (const Sample& s : samples)
          EXPECT_TRUE(s.holds) << text << " answered 2, but the relation fails at (" << s.x << ", " << s.y << ")";
      }
    }
    // Every relation of the table has cells proven outside; every inequality has cells proven inside.
    EXPECT_GT(outside, 0);
    if (e.kind == Kind::Inequality) {
      EXPECT_GT(inside, 0);
    }
    ExprFree(tree);
  }
}

}  // namespace
