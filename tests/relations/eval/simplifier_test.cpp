/*
 * Checks that the simplifier rewrites trees as its options ask, reports changes through a flag,
 * reaches a form it no longer changes, and folds constants without altering the evaluated set.
 * Trees are built from pool nodes and handed to Simplifier, which takes them over and returns the
 * tree to use from then on; a test that still needs the input passes a copy. The changed flag is
 * shared by all calls and Simplifier only sets it, so a test clears it before the run it wants to
 * observe. The depth limit is tested from both sides.
 */
#include "relations/eval/simplifier.h"

#include <gtest/gtest.h>

#include "relations/expr/expr_canonical.h"
#include "relations/eval/expr_eval_const.h"
#include "relations/expr/expr_node.h"
#include "relations/interval/interval_set.h"
#include "tests/relations/expr_test_print.h"
#include "tests/relations/expr_test_trees.h"
#include "tests/relations/node_pool_fixture.h"

namespace {

using namespace expr_test;

class SimplifierTest : public NodePoolTest {
 protected:
  void SetUp() override {
    NodePoolTest::SetUp();
    SimplifierClearChanged();
  }
};

// The fields switch, in order, constant folding, the removal of neutral elements, the sign rules,
// and keeping the tree as typed except under marks.
constexpr SimplifyOptions kAll{1, 1, 1, 0};
constexpr SimplifyOptions kFoldOnly{1, 0, 0, 0};
constexpr SimplifyOptions kNeutralOnly{0, 1, 0, 0};
constexpr SimplifyOptions kSignsOnly{0, 0, 1, 0};
constexpr SimplifyOptions kAsTyped{1, 1, 1, 1};

ExprNode* Un(uint16_t op, ExprNode* a) { return Op(op, {a}); }
ExprNode* Bin(uint16_t op, ExprNode* a, ExprNode* b) { return Op(op, {a, b}); }
ExprNode* Mark(ExprNode* a) { return Un(OpSimplifyMark, a); }
ExprNode* Sin(ExprNode* a) { return Un(OpSin, a); }
// OpRoot takes the index first and the radicand second.
ExprNode* Sqrt(ExprNode* a) { return Bin(OpRoot, C(2), a); }

struct Case {
  const char* what;
  SimplifyOptions options;
  ExprNode* tree;
  ExprNode* expected;
  // False does not promise an identical tree: flattening a binary sum and turning x - (y - z) into
  // (x + z) - y both leave the flag clear.
  bool changed;
};

TEST_F(SimplifierTest, RulesRewriteTreesAsTheOptionsAsk) {
  // An inexact pair is left alone and stops the rest: 0.1 + 0.2 + 1 + 2 stays whole although 1 + 2
  // would be exact. Signs move into a later constant, so (-a) * (-b) * (-c) * 2 has three of them
  // and ends in -2. In 6 x / 4 the common factor 2 goes, leaving 3 x / 2. Folding alone turns 2 +
  // 3 - 5 into 0 but keeps that 0 as a term.
  Case cases[] = {
      {"2 + 3 folds", kAll, Add(C(2), C(3)), C(5), true},
      {"sin 1 is not folded", kAll, Sin(C(1)), Sin(C(1)), false},
      {"6 x / 4", kAll, Div(Mul(C(6), V('x')), C(4)), Div(Nary(OpMultiply, {C(3), V('x')}), C(2)), true},
      {"3 / -6", kAll, Div(C(3), C(-6)), Div(C(-1), C(2)), true},
      {"6 / 3 leaves a denominator 1", kAll, Div(C(6), C(3)), C(2), true},
      {"1 / 3 stays a fraction", kAll, Div(C(1), C(3)), Div(C(1), C(3)), false},
      {"1.5 / 0.5", kAll, Div(C(1.5), C(0.5)), C(3), true},
      {"0 * x", kAll, Mul(C(0), V('x')), C(0), true},
      {"0 * x after another change in the round", kAll, Nary(OpMultiply, {C(1), C(0), V('x')}), C(0), true},
      {"1 * x", kAll, Mul(C(1), V('x')), V('x'), true},
      {"-1 * x", kAll, Mul(C(-1), V('x')), Neg(V('x')), true},
      {"-1 * x * y", kAll, Nary(OpMultiply, {V('x'), C(-1), V('y')}), Neg(Nary(OpMultiply, {V('x'), V('y')})), true},
      {"(-x) * (-y)", kAll, Mul(Neg(V('x')), Neg(V('y'))), Nary(OpMultiply, {V('x'), V('y')}), true},
      {"(-x) * 3", kAll, Mul(Neg(V('x')), C(3)), Nary(OpMultiply, {V('x'), C(-3)}), true},
      {"3 * (-x): the constant is not later", kAll, Mul(C(3), Neg(V('x'))), Nary(OpMultiply, {C(3), Neg(V('x'))}),
       false},
      {"(-a) * (-b) * (-c) * 2", kAll, Nary(OpMultiply, {Neg(V('a')), Neg(V('b')), Neg(V('c')), C(2)}),
       Nary(OpMultiply, {V('a'), V('b'), V('c'), C(-2)}), true},
      {"x + 0", kAll, Add(V('x'), C(0)), V('x'), true},
      {"x - 0", kAll, Sub(V('x'), C(0)), V('x'), true},
      {"x / 1", kAll, Div(V('x'), C(1)), V('x'), true},
      {"0 / x", kAll, Div(C(0), V('x')), C(0), true},
      {"2 x 3", kAll, Nary(OpMultiply, {C(2), V('x'), C(3)}), Nary(OpMultiply, {C(6), V('x')}), true},
      {"x + 1 + 2", kAll, Add(Add(V('x'), C(1)), C(2)), Nary(OpAdd, {V('x'), C(3)}), true},
      {"5 - 3", kAll, Sub(C(5), C(3)), C(2), true},
      {"x - (y - z)", kAll, Sub(V('x'), Sub(V('y'), V('z'))), Sub(Nary(OpAdd, {V('x'), V('z')}), V('y')), false},
      {"folding inside a function", kAll, Sin(Add(C(2), C(3))), Sin(C(5)), true},
      {"negated constant", kAll, Neg(C(3)), C(-3), true},
      {"power", kAll, Pow(C(2), C(10)), C(1024), true},
      {"factorial", kAll, Un(OpFactorial, C(5)), C(120), true},
      {"absolute value, floor, ceil, sgn", kAll,
       Nary(OpAdd, {Un(OpAbs, C(-3)), Un(OpFloor, C(2.5)), Un(OpCeil, C(2.5)), Un(OpSgn, C(-2)), V('x')}),
       Nary(OpAdd, {C(7), V('x')}), true},
      {"min, max and gcd", kAll,
       Nary(OpAdd, {Op(OpMin, {C(3), V('x'), C(1)}), Op(OpMax, {C(2), C(5)}), Op(OpGcd, {C(4), C(6)})}),
       Nary(OpAdd, {Nary(OpMin, {C(1), V('x')}), C(7)}), true},
      {"0.1 + 0.2 is not exact", kAll, Add(C(0.1), C(0.2)), Nary(OpAdd, {C(0.1), C(0.2)}), false},
      {"an inexact pair stops the folding", kAll, Nary(OpAdd, {C(0.1), C(0.2), C(1), C(2)}),
       Nary(OpAdd, {C(0.1), C(0.2), C(1), C(2)}), false},
      {"0.1 * 3 is not exact", kAll, Mul(C(0.1), C(3)), Nary(OpMultiply, {C(0.1), C(3)}), false},
      {"2 ^ 0.5 is not exact", kAll, Pow(C(2), C(0.5)), Pow(C(2), C(0.5)), false},
      {"25! is not exact", kAll, Un(OpFactorial, C(25)), Un(OpFactorial, C(25)), false},
      {"an overflowing sum", kAll, Add(C(1e308), C(1e308)), Nary(OpAdd, {C(1e308), C(1e308)}), false},
      {"a root outside its domain", kAll, Sqrt(C(-1)), Sqrt(C(-1)), false},
      {"fractions whose quotients would not be exact", kAll, Div(Mul(C(1e300), V('x')), C(1e-300)),
       Div(Nary(OpMultiply, {C(1e300), V('x')}), C(1e-300)), false},
      {"folding alone keeps neutral elements", kFoldOnly, Nary(OpAdd, {Mul(C(1), V('x')), C(2), C(3), C(-5)}),
       Nary(OpAdd, {Nary(OpMultiply, {C(1), V('x')}), C(0)}), true},
      {"neutral elements alone do not fold", kNeutralOnly, Add(Add(C(2), C(3)), Mul(C(1), V('x'))),
       Nary(OpAdd, {C(2), C(3), V('x')}), true},
      {"neutral elements alone keep signs", kNeutralOnly, Mul(Neg(V('x')), Neg(V('y'))),
       Nary(OpMultiply, {Neg(V('x')), Neg(V('y'))}), false},
      {"sign rules alone", kSignsOnly, Mul(Neg(V('x')), Neg(V('y'))), Nary(OpMultiply, {V('x'), V('y')}), true},
      {"as typed, only marks are simplified", kAsTyped, Add(Add(C(2), C(3)), Mark(Add(C(2), C(3)))),
       Add(Add(C(2), C(3)), C(5)), true},
      {"as typed without marks", kAsTyped, Add(Mul(C(1), V('x')), C(0)), Add(Mul(C(1), V('x')), C(0)), false},
      {"a mark inside a mark", kAsTyped, Mark(Mark(Mul(C(1), V('x')))), V('x'), true},
      {"a mark without keeping as typed", kAll, Sin(Mark(V('x'))), Sin(V('x')), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimplifierClearChanged();
    ExprNode* result = Simplifier(c.tree, c.options);
    EXPECT_EQ(SimplifierChanged(), c.changed);
    EXPECT_TRUE(ExprEqual(result, c.expected)) << TreeText(result) << " != " << TreeText(c.expected);
    SimplifierClearChanged();
    // A second run on the result must find nothing to do, which catches rules that undo each other
    // or stop half way. It gets a copy, because the result is compared with its output afterwards.
    ExprNode* again = Simplifier(ExprCopy(result), c.options);
    EXPECT_FALSE(SimplifierChanged()) << "simplified again: " << TreeText(again);
    EXPECT_TRUE(ExprEqual(again, result));
    ExprFree(again);
    ExprFree(result);
    ExprFree(c.expected);
  }
}

TEST_F(SimplifierTest, TheChangedFlagIsSetButNeverCleared) {
  SimplifierClearChanged();
  TreeHolder plain{Simplifier(V('x'), kAll)};
  EXPECT_FALSE(SimplifierChanged());
  TreeHolder folded{Simplifier(Add(C(1), C(1)), kAll)};
  EXPECT_TRUE(SimplifierChanged());
  // This run changes nothing, yet the flag stays set from the run before, so one check after
  // several calls tells whether any of them changed a tree.
  TreeHolder after{Simplifier(V('y'), kAll)};
  EXPECT_TRUE(SimplifierChanged());
}

// Compares piece by piece and in order with no tolerance, so a bound that differs in its last bit,
// or equal pieces in another order, make the sets differ.
bool SameSet(const IntervalSet* a, const IntervalSet* b) {
  if (a->count != b->count) return false;
  for (uint16_t i = 0; i < a->count; ++i) {
    const IntervalPiece& p = a->pieces[i];
    const IntervalPiece& q = b->pieces[i];
    if (p.lo != q.lo || p.hi != q.hi || p.flags != q.flags) return false;
  }
  return true;
}

// Whatever folding does, the evaluator must compute the same set from the folded tree as from the original.
TEST_F(SimplifierTest, FoldingKeepsTheValueTheEvaluatorComputes) {
  using Make = ExprNode* (*)();
  // Several trees tempt folding into a wrong double: 1e308 + 1e308 - 1e308 overflows on the way,
  // and 25! does not fit 53 bits. With its 22 factors of two removed 25! is still about 3.7e18,
  // above 2^53, while 20! without its 18 is about 9.3e12 and fits.
  const Make trees[] = {
      [] { return Add(C(2), C(3)); },
      [] { return Add(C(0.1), C(0.2)); },
      [] { return Nary(OpAdd, {C(0.1), C(0.2), C(0.3), C(1)}); },
      [] { return Div(C(2), C(6)); },
      [] { return Div(C(6), C(-4)); },
      [] { return Div(C(0.3), C(0.1)); },
      [] { return Div(C(1e300), C(1e-300)); },
      [] { return Div(Mul(C(3), C(0.1)), C(-0.7)); },
      [] { return Mul(C(0.1), C(3)); },
      [] { return Mul(Mul(C(1e200), C(1e200)), C(1e-200)); },
      [] { return Sub(Add(C(1e308), C(1e308)), C(1e308)); },
      [] { return Pow(C(2), C(0.5)); },
      [] { return Pow(C(10), C(-1)); },
      [] { return Un(OpFactorial, C(25)); },
      [] { return Un(OpFactorial, C(20)); },
      [] { return Un(OpFloor, Div(C(7), C(2))); },
      [] { return Op(OpGcd, {C(0.75), C(0.5)}); },
      [] { return Sqrt(C(-1)); },
      [] { return Op(OpMin, {C(0.1), Div(C(1), C(3))}); },
  };
  for (Make make : trees) {
    TreeHolder original{make()};
    SCOPED_TRACE(TreeText(original.tree));
    // Folding runs alone, so a difference cannot come from the neutral or sign rules, and on a
    // copy, so the original is left to be evaluated.
    TreeHolder folded{Simplifier(ExprCopy(original.tree), kFoldOnly)};
    IntervalSet* before = ExprEvalConst(original.tree);
    IntervalSet* after = ExprEvalConst(folded.tree);
    EXPECT_TRUE(SameSet(before, after)) << "folded to " << TreeText(folded.tree);
    IntervalSetDelete(before);
    IntervalSetDelete(after);
  }
}

TEST_F(SimplifierTest, TreesPastTheDepthLimitComeBackAsTheyWere) {
  ExprNode* deep = Add(C(2), C(3));
  // The sum of two constants is two levels deep and the loop adds the limit less one, which makes
  // the tree one level too deep: with a limit of 4, three sines give 5 levels.
  for (uint32_t i = 1; i < ExprRewriteDepthLimit; ++i) deep = Sin(deep);
  TreeHolder copy{ExprCopy(deep)};
  SimplifierClearChanged();
  TreeHolder result{Simplifier(deep, kAll)};
  EXPECT_FALSE(SimplifierChanged());
  EXPECT_TRUE(ExprEqual(result.tree, copy.tree));
}

TEST_F(SimplifierTest, TreesAtTheDepthLimitAreSimplified) {
  ExprNode* deep = Add(C(2), C(3));
  // Starting at 2 adds one level fewer, so the depth is exactly the limit. The deeper part is
  // always the last child, after x in a sum, which the walk below relies on to reach the folded 5.
  for (uint32_t i = 2; i < ExprRewriteDepthLimit; ++i) deep = i % 2 ? Sin(deep) : Add(V('x'), deep);
  ASSERT_FALSE(ExprDepthExceeds(deep, ExprRewriteDepthLimit));
  SimplifierClearChanged();
  TreeHolder result{Simplifier(deep, kAll)};
  EXPECT_TRUE(SimplifierChanged());
  const ExprNode* node = result.tree;
  while (node->kind != ExprKindConstant) node = node->children[node->childCount - 1];
  EXPECT_EQ(node->value, 5);
}

}  // namespace
