/*
 * Checks two rewrites of expression trees. ExprCanonicalize flattens nested sums, products and
 * chains of operators such as min or and into n-ary nodes, gathering subtracted terms and divisors
 * on one side; ExprSortNaryOperands puts the operands of n-ary products in order. Most cases pair
 * an input tree with the tree it must become and compare the two by structure. The first rewrite
 * takes its tree over and returns another, while the second changes the tree in place, so the
 * tests free different trees after each.
 */
#include "relations/expr/expr_canonical.h"

#include <gtest/gtest.h>

#include <vector>

#include "relations/expr/expr_node.h"
#include "tests/relations/expr_test_print.h"
#include "tests/relations/expr_test_trees.h"
#include "tests/relations/node_pool_fixture.h"

namespace {

using namespace expr_test;

class ExprCanonicalTest : public NodePoolTest {};

// What a single-valued factor must look like once it has moved from under a division into the
// numerator: a / (b / c) has no value at c = 0, but a * c / b would have one without the guard.
ExprNode* Guard(ExprNode* x) { return ExprNewNonZeroGuard(x); }
// The counterpart for a factor with several values. A zero has no reciprocal and drops out, while
// the second reciprocal brings the other values back: of 0 and 1, only 1 is left.
ExprNode* NonZeroValues(ExprNode* x) { return Pow(Pow(x, C(-1)), C(-1)); }
ExprNode* Sin(ExprNode* x) { return Op(OpSin, {x}); }

struct Case {
  const char* what;
  ExprNode* tree;
  ExprNode* expected;
};

TEST_F(ExprCanonicalTest, SumsProductsAndChainsTakeTheirCanonicalForms) {
  // Terms are gathered by sign and factors by side: a - (b - (c - d)) is a - b + c - d, hence (a +
  // c) - (b + d). In a / (b / (c / d)) only c gets a guard, because it ends up in the numerator,
  // while d still divides. Nothing is cancelled, so x - x stays.
  Case cases[] = {
      {"x - (y - z)", Sub(V('x'), Sub(V('y'), V('z'))), Sub(Nary(OpAdd, {V('x'), V('z')}), V('y'))},
      {"a / (b / c)", Div(V('a'), Div(V('b'), V('c'))), Div(Nary(OpMultiply, {V('a'), Guard(V('c'))}), V('b'))},
      {"a + b keeps its order", Add(V('a'), V('b')), Nary(OpAdd, {V('a'), V('b')})},
      {"(a + b) + c - d", Sub(Add(Add(V('a'), V('b')), V('c')), V('d')),
       Sub(Nary(OpAdd, {V('a'), V('b'), V('c')}), V('d'))},
      {"a - (b + c)", Sub(V('a'), Add(V('b'), V('c'))), Sub(V('a'), Nary(OpAdd, {V('b'), V('c')}))},
      {"a - b - c", Sub(Sub(V('a'), V('b')), V('c')), Sub(V('a'), Nary(OpAdd, {V('b'), V('c')}))},
      {"a - (b - (c - d))", Sub(V('a'), Sub(V('b'), Sub(V('c'), V('d')))),
       Sub(Nary(OpAdd, {V('a'), V('c')}), Nary(OpAdd, {V('b'), V('d')}))},
      {"a * b / c / d", Div(Div(Mul(V('a'), V('b')), V('c')), V('d')),
       Div(Nary(OpMultiply, {V('a'), V('b')}), Nary(OpMultiply, {V('c'), V('d')}))},
      {"(a / b) / (c / d)", Div(Div(V('a'), V('b')), Div(V('c'), V('d'))),
       Div(Nary(OpMultiply, {V('a'), Guard(V('d'))}), Nary(OpMultiply, {V('b'), V('c')}))},
      {"a / (b / (c / d))", Div(V('a'), Div(V('b'), Div(V('c'), V('d')))),
       Div(Nary(OpMultiply, {V('a'), Guard(V('c'))}), Nary(OpMultiply, {V('b'), V('d')}))},
      {"a / (b / (c * d))", Div(V('a'), Div(V('b'), Mul(V('c'), V('d')))),
       Div(Nary(OpMultiply, {V('a'), Guard(V('c')), Guard(V('d'))}), V('b'))},
      {"a / b / c without a product on top", Div(Div(V('a'), V('b')), V('c')),
       Div(V('a'), Nary(OpMultiply, {V('b'), V('c')}))},
      // A guard round a whole many-valued factor would drop all its values where one of them is 0.
      {"a many-valued factor loses only its zero values", Div(V('a'), Div(V('b'), Op(OpOr, {C(0), C(1)}))),
       Div(Nary(OpMultiply, {V('a'), NonZeroValues(Nary(OpOr, {C(0), C(1)}))}), V('b'))},
      {"plus-minus is many-valued", Div(C(1), Div(C(1), Op(OpPlusMinus, {V('x')}))),
       Div(Nary(OpMultiply, {C(1), NonZeroValues(Op(OpPlusMinus, {V('x')}))}), C(1))},
      {"the guard holds the canonical factor", Div(V('a'), Div(V('b'), Sub(V('c'), Sub(V('d'), V('e'))))),
       Div(Nary(OpMultiply, {V('a'), Guard(Sub(Nary(OpAdd, {V('c'), V('e')}), V('d')))}), V('b'))},
      {"(a + b) * c", Mul(Add(V('a'), V('b')), V('c')),
       Nary(OpMultiply, {Nary(OpAdd, {V('a'), V('b')}), V('c')})},
      {"a * b + c / d", Add(Mul(V('a'), V('b')), Div(V('c'), V('d'))),
       Nary(OpAdd, {Nary(OpMultiply, {V('a'), V('b')}), Div(V('c'), V('d'))})},
      {"a negation is a term, not a sign", Add(V('a'), Neg(Sub(V('b'), V('c')))),
       Nary(OpAdd, {V('a'), Neg(Sub(V('b'), V('c')))})},
      {"x - x stays", Sub(V('x'), V('x')), Sub(V('x'), V('x'))},
      {"nested min", Op(OpMin, {V('a'), Op(OpMin, {V('b'), V('c')})}), Nary(OpMin, {V('a'), V('b'), V('c')})},
      {"max of three arguments", Op(OpMax, {V('a'), V('b'), V('c')}), Nary(OpMax, {V('a'), V('b'), V('c')})},
      {"gcd and lcm", Op(OpGcd, {Op(OpGcd, {V('a'), V('b')}), Op(OpLcm, {V('c'), Op(OpLcm, {V('d'), V('e')})})}),
       Nary(OpGcd, {V('a'), V('b'), Nary(OpLcm, {V('c'), V('d'), V('e')})})},
      {"a chain of ands", Op(OpAnd, {Op(OpAnd, {Op(OpLess, {V('a'), V('b')}), Op(OpLess, {V('b'), V('c')})}),
                                    Op(OpEqual, {V('y'), V('x')})}),
       Nary(OpAnd, {Op(OpLess, {V('a'), V('b')}), Op(OpLess, {V('b'), V('c')}), Op(OpEqual, {V('y'), V('x')})})},
      {"or keeps the ands inside apart",
       Op(OpOr, {Op(OpAnd, {V('a'), V('b')}), Op(OpOr, {V('c'), V('d')})}),
       Nary(OpOr, {Nary(OpAnd, {V('a'), V('b')}), V('c'), V('d')})},
      {"a flattened node of one operand gives the operand", Nary(OpMin, {Sub(V('a'), Sub(V('b'), V('c')))}),
       Sub(Nary(OpAdd, {V('a'), V('c')}), V('b'))},
      {"a one-term sum gives the term", Nary(OpAdd, {V('a')}), V('a')},
      {"a min whose only operand is a sum joins the sum", Add(V('a'), Nary(OpMin, {Add(V('b'), V('c'))})),
       Nary(OpAdd, {V('a'), V('b'), V('c')})},
      {"other operators keep their shape", Op(OpKthLargest, {C(2), Add(V('a'), V('b')), Op(OpMin, {V('c'), V('d')})}),
       Op(OpKthLargest, {C(2), Nary(OpAdd, {V('a'), V('b')}), Nary(OpMin, {V('c'), V('d')})})},
      {"inside a function", Sin(Sub(V('a'), Sub(V('b'), V('c')))), Sin(Sub(Nary(OpAdd, {V('a'), V('c')}), V('b')))},
      {"leaves", C(2.5), C(2.5)},
      {"a missing operand is kept", Add(nullptr, V('x')), Nary(OpAdd, {nullptr, V('x')})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExprNode* result = ExprCanonicalize(c.tree);
    EXPECT_TRUE(ExprEqual(result, c.expected)) << TreeText(result) << " != " << TreeText(c.expected);
    // The canonical form must not change when it is taken again. A copy goes in because the call
    // takes its tree over and result is still needed for the comparison.
    ExprNode* again = ExprCanonicalize(ExprCopy(result));
    EXPECT_TRUE(ExprEqual(again, result)) << "taken twice: " << TreeText(again);
    ExprFree(again);
    ExprFree(result);
    ExprFree(c.expected);
  }
}

// A chain x + y * (x + y * (...)) that alternates sums and products, depth levels deep.
ExprNode* AlternatingChain(uint32_t depth) {
  // The leaf is one level and depth - 1 operators go round it: depth 4 gives x + y * (x + z). The
  // root is a sum for each depth from 2 up, and the alternation keeps flattening from merging
  // levels. depth must be at least 1, as the unsigned subtraction would wrap round at 0.
  ExprNode* tree = V('z');
  for (uint32_t level = depth - 1; level >= 1; --level)
    tree = level % 2 == 1 ? Add(V('x'), tree) : Mul(V('y'), tree);
  return tree;
}

TEST_F(ExprCanonicalTest, TreesUpToTheDepthLimitAreRewrittenAndDeeperOnesComeBackAsTheyWere) {
  struct DepthCase {
    uint32_t depth;
    bool rewritten;
  };
  const DepthCase cases[] = {{ExprRewriteDepthLimit, true}, {ExprRewriteDepthLimit + 1, false}};
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.depth);
    ExprNode* tree = AlternatingChain(c.depth);
    // Together the two checks pin the depth to exactly c.depth, so one tree sits at the limit and
    // the other just past it.
    ASSERT_TRUE(ExprDepthExceeds(tree, c.depth - 1));
    ASSERT_FALSE(ExprDepthExceeds(tree, c.depth));
    ExprNode* copy = ExprCopy(tree);
    ExprNode* result = ExprCanonicalize(tree);
    // The root tells the outcomes apart: a rewritten sum is an n-ary node, an untouched one still
    // a plain operator. The copy, made before the tree is handed over, shows whether anything
    // deeper changed.
    EXPECT_EQ(result->kind, c.rewritten ? ExprKindNary : ExprKindOperator);
    EXPECT_EQ(ExprEqual(result, copy), !c.rewritten);
    ExprFree(copy);
    ExprFree(result);
  }
}

TEST_F(ExprCanonicalTest, SumsLongerThanTheLargestNodeAreGroupedInOrder) {
  // The left sum fills a node completely, so three more terms cannot fit beside it in one. Each
  // constant equals its place in the sum, which lets the end of the test check order and
  // completeness together.
  const int32_t half = ExprMaxChildren;
  ExprNode* left = ExprNewNary(OpAdd, half);
  ExprNode* right = ExprNewNary(OpAdd, 3);
  for (int32_t i = 0; i < half; ++i) left->children[i] = C(i);
  for (int32_t i = 0; i < 3; ++i) right->children[i] = C(half + i);
  ExprNode* result = ExprCanonicalize(Add(left, right));
  ASSERT_TRUE(ExprIsOp(result, OpAdd));
  ASSERT_EQ(result->kind, ExprKindNary);
  std::vector<double> terms;
  for (int32_t i = 0; i < result->childCount; ++i) {
    const ExprNode* group = result->children[i];
    // A child is either a term itself or a group one level down; groups nested deeper would leave
    // fewer terms than the count checked below.
    if (group->kind == ExprKindConstant) {
      terms.push_back(group->value);
      continue;
    }
    ASSERT_TRUE(ExprIsOp(group, OpAdd));
    for (int32_t j = 0; j < group->childCount; ++j) terms.push_back(group->children[j]->value);
  }
  ASSERT_EQ(terms.size(), static_cast<size_t>(half + 3));
  for (size_t i = 0; i < terms.size(); ++i) ASSERT_EQ(terms[i], static_cast<double>(i));
  ExprNode* again = ExprCanonicalize(ExprCopy(result));
  EXPECT_TRUE(ExprEqual(again, result));
  ExprFree(again);
  ExprFree(result);
}

TEST_F(ExprCanonicalTest, SortingOrdersTheOperandsOfFlattenedProductsOnly) {
  // Constants go first by value, then variables by letter, then the rest in the order they had, so
  // sin y stays before sin x. Sums keep their order, and a product inside a product is sorted on
  // its own without being merged.
  Case cases[] = {
      {"constants, variables, then the rest as they were",
       Nary(OpMultiply, {V('x'), C(3), Sin(V('x')), C(-2), V('a'), Neg(V('b')), C(1)}),
       Nary(OpMultiply, {C(-2), C(1), C(3), V('a'), V('x'), Sin(V('x')), Neg(V('b'))})},
      {"equal keys keep their order", Nary(OpMultiply, {V('b'), Sin(V('y')), V('a'), Sin(V('x')), V('a')}),
       Nary(OpMultiply, {V('a'), V('a'), V('b'), Sin(V('y')), Sin(V('x'))})},
      {"inside other nodes", Nary(OpAdd, {V('b'), V('a'), Sin(Nary(OpMultiply, {V('y'), C(2)}))}),
       Nary(OpAdd, {V('b'), V('a'), Sin(Nary(OpMultiply, {C(2), V('y')}))})},
      {"an operator's own multiply is left", Mul(V('y'), C(2)), Mul(V('y'), C(2))},
      {"products inside products", Nary(OpMultiply, {Nary(OpMultiply, {V('z'), V('y')}), C(5)}),
       Nary(OpMultiply, {C(5), Nary(OpMultiply, {V('y'), V('z')})})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Works in place, so c.tree stays with the test and is freed below.
    ExprSortNaryOperands(c.tree);
    EXPECT_TRUE(ExprEqual(c.tree, c.expected)) << TreeText(c.tree);
    ExprFree(c.tree);
    ExprFree(c.expected);
  }
}

}  // namespace
