/*
 * Evaluates trees without binding variables and checks the three forms of the answer: one exact
 * value, a hull with an uncertainty flag, and the full set of pieces. The first two are checked on
 * a table of small trees, which evaluation must leave unchanged. The set form serves to compare
 * trees before and after canonical form, piece by piece.
 */
#include "relations/eval/expr_eval_const.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "relations/expr/expr_canonical.h"
#include "relations/expr/expr_node.h"
#include "relations/interval/interval_set.h"
#include "tests/relations/expr_test_print.h"
#include "tests/relations/expr_test_trees.h"
#include "tests/relations/node_pool_fixture.h"

namespace {

using namespace expr_test;

constexpr double kInf = std::numeric_limits<double>::infinity();

class ExprEvalConstTest : public NodePoolTest {};

ExprNode* Bin(uint16_t op, ExprNode* a, ExprNode* b) { return Op(op, {a, b}); }
ExprNode* Sqrt(ExprNode* a) { return Bin(OpRoot, C(2), a); }

TEST_F(ExprEvalConstTest, ValuesAreExactOnlyWhenTheyAreOneCertainPoint) {
  struct Case {
    const char* what;
    ExprNode* tree;
    bool exact;
    double value;      // when exact
    bool uncertain;    // of the hull
    double hull[2];    // when not exact; NaN: only check that the hull encloses value
  };
  const double third = 1.0 / 3.0;
  const double nan = std::nan("");
  // A free variable and an undefined expression both give the whole line, so the hull alone cannot
  // tell them apart; the returned flag does. Alternatives and intervals are certain but still not
  // exact, since they are more than one point.
  Case cases[] = {
      {"2 + 3", Add(C(2), C(3)), true, 5, false, {5, 5}},
      {"a constant", C(-0.25), true, -0.25, false, {-0.25, -0.25}},
      {"1 / 3", Div(C(1), C(3)), false, third, false, {nan, nan}},
      {"alternatives", Bin(OpOr, C(1), C(2)), false, 0, false, {1, 2}},
      {"an interval", Bin(OpInterval, C(-1), C(4)), false, 0, false, {-1, 4}},
      {"a free variable is the whole line", Add(V('x'), C(1)), false, 0, false, {-kInf, kInf}},
      {"undefined everywhere", Sqrt(C(-1)), false, 0, true, {-kInf, kInf}},
      {"a missing operand", Add(nullptr, C(1)), false, 0, true, {-kInf, kInf}},
      {"an unexpanded definition", Op(1000, {C(1)}), false, 0, true, {-kInf, kInf}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExprNode* before = ExprCopy(c.tree);
    // A start value that no exact case expects, so a call that returns true without writing its
    // result fails.
    double v = -7;
    EXPECT_EQ(ExprEvalConstExact(c.tree, &v), c.exact);
    if (c.exact) {
      EXPECT_EQ(v, c.value);
    }
    double hull[2];
    EXPECT_EQ(ExprEvalConstHull(c.tree, hull), c.uncertain);
    if (std::isnan(c.hull[0])) {
      // The ends must differ: a hull of a single point would present the rounded quotient as
      // exact.
      EXPECT_LT(hull[0], hull[1]);
      EXPECT_LE(hull[0], c.value);
      EXPECT_GE(hull[1], c.value);
    } else {
      EXPECT_EQ(hull[0], c.hull[0]);
      EXPECT_EQ(hull[1], c.hull[1]);
    }
    EXPECT_TRUE(ExprEqual(c.tree, before)) << "the tree was changed: " << TreeText(c.tree);
    ExprFree(before);
    ExprFree(c.tree);
  }
}

TEST_F(ExprEvalConstTest, TreesPastTheDepthLimitAreTheWholeLine) {
  ExprNode* deep = C(1);
  // This loop runs once more than a leaf needs to reach the limit, so the tree is one level too
  // deep. Its value would be 1 or -1, but the answer must be the whole line, marked uncertain.
  for (uint32_t i = 1; i <= ExprRewriteDepthLimit; ++i) deep = Neg(deep);
  TreeHolder t{deep};
  double hull[2];
  EXPECT_TRUE(ExprEvalConstHull(t.tree, hull));
  EXPECT_EQ(hull[0], -kInf);
  EXPECT_EQ(hull[1], kInf);
}

// The canonical form must keep the value at every point, also where a divisor of the original is zero. The
// points are powers of two and zero, which keep every step of these trees exact, so the values are equal as
// sets.
TEST_F(ExprEvalConstTest, CanonicalFormKeepsTheValueAtEveryPoint) {
  using Make = ExprNode* (*)();
  // The points are chosen to expose unsound rewrites. At {8, 2, 0, 0.5}, a / (b / c) divides 2 by
  // 0, while a plain a * c / b would give 0.
  const Make trees[] = {
      [] { return Sub(V('a'), Sub(V('b'), V('c'))); },
      [] { return Div(V('a'), Div(V('b'), V('c'))); },
      [] { return Div(Div(V('a'), V('b')), Div(V('c'), V('d'))); },
      [] { return Div(V('a'), Div(V('b'), Div(V('c'), V('d')))); },
      [] { return Sub(Mul(V('a'), Div(V('b'), V('c'))), Sub(V('d'), Add(V('a'), V('c')))); },
      [] { return Op(OpMin, {V('a'), Op(OpMax, {V('b'), Op(OpMax, {V('c'), V('d')})})}); },
      [] { return Div(Sqrt(V('a')), Div(C(1), Sub(V('b'), V('c')))); },
  };
  const double points[][4] = {{1, 2, 4, 8}, {0, 0, 0, 0}, {4, 0, 2, 1}, {8, 2, 0, 0.5}, {-2, 4, 4, 0}, {0.5, 1, 2, -4}};
  for (Make make : trees) {
    for (const auto& p : points) {
      ExprNode* tree = make();
      const int16_t names[] = {'a', 'b', 'c', 'd'};
      for (int i = 0; i < 4; ++i) {
        ExprNode* value = C(p[i]);
        tree = ExprSubstVar(tree, names[i], value);
        // Freed straight after the substitution, so the tree must not keep this node, even where a
        // name occurs twice.
        ExprFree(value);
      }
      TreeHolder original{tree};
      // Canonical form runs after the values are filled in and consumes its argument, hence the
      // copy.
      TreeHolder canonical{ExprCanonicalize(ExprCopy(tree))};
      SCOPED_TRACE(TreeText(original.tree) + " -> " + TreeText(canonical.tree));
      IntervalSet* before = ExprEvalConst(original.tree);
      IntervalSet* after = ExprEvalConst(canonical.tree);
      // Must stop the test on a mismatch, because the loop below indexes both sets by the first
      // one's count. Two empty sets count as equal.
      ASSERT_EQ(before->count, after->count);
      for (uint16_t i = 0; i < before->count; ++i) {
        EXPECT_EQ(before->pieces[i].lo, after->pieces[i].lo);
        EXPECT_EQ(before->pieces[i].hi, after->pieces[i].hi);
        EXPECT_EQ(before->pieces[i].flags, after->pieces[i].flags);
      }
      IntervalSetDelete(before);
      IntervalSetDelete(after);
    }
  }
}

}  // namespace
