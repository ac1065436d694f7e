/*
 * Checks the rewrites that remove a variable from a relation or narrow its range, and the two
 * queries that classify a relation by where its variables stand. The rewrites substitute
 * equations, enumerate finite sets of values and turn constant comparisons into bounds. Most tests
 * walk a table of trees; for a rewrite, the loop copies the tree first and compares the result
 * with the expected tree, or with the copy where nothing may change. The loops free the trees of
 * their tables, so each table can be walked only once.
 */
#include "relations/eval/expr_elimination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "relations/expr/expr_canonical.h"
#include "relations/expr/expr_node.h"
#include "tests/relations/expr_test_print.h"
#include "tests/relations/expr_test_trees.h"
#include "tests/relations/node_pool_fixture.h"

namespace {

using namespace expr_test;

class ExprEliminationTest : public NodePoolTest {};

// The helpers build operators with a fixed number of operands. Expected trees use Nary for sums,
// products, conjunctions and alternatives instead, because canonical form turns those operators
// into n-ary nodes and ExprEqual would otherwise report a difference.
ExprNode* Eq(ExprNode* a, ExprNode* b) { return Op(OpEqual, {a, b}); }
ExprNode* Less(ExprNode* a, ExprNode* b) { return Op(OpLess, {a, b}); }
ExprNode* Le(ExprNode* a, ExprNode* b) { return Op(OpLessEqual, {a, b}); }
ExprNode* And(ExprNode* a, ExprNode* b) { return Op(OpAnd, {a, b}); }
ExprNode* Or(ExprNode* a, ExprNode* b) { return Op(OpOr, {a, b}); }
ExprNode* Sin(ExprNode* x) { return Op(OpSin, {x}); }
ExprNode* Floor(ExprNode* x) { return Op(OpFloor, {x}); }
ExprNode* Evenf(ExprNode* x) { return Op(OpEvenf, {x}); }
// The index of the root is the first operand and the radicand the second.
ExprNode* Sqrt(ExprNode* x) { return Op(OpRoot, {C(2), x}); }
// The condition comes first, then the value that is taken where the condition holds.
ExprNode* If(ExprNode* condition, ExprNode* value) { return Op(OpValueIf, {condition, value}); }

constexpr double kInf = std::numeric_limits<double>::infinity();

struct EliminationCase {
  const char* what;
  int16_t variable;
  ExprNode* tree;      // taken to canonical form first
  ExprNode* expected;  // null: nothing is eliminated and the tree stays as it was
};

TEST_F(ExprEliminationTest, AnEquationThatFixesAVariableIsSubstitutedAway) {
  // An equation is usable when the variable stands alone on one side and is absent from the other.
  // The kind of side then limits where it may go. With a = {1, 2}, y = a * a must stay, since two
  // separate copies would also allow 1 * 2. Below a not, the same set would exclude y = 1, which a
  // = 2 permits. With a = sqrt x, the alternatives y = a or y = 1 must stay: for x < 0 the
  // original is false, but the rewritten relation would still accept y = 1.
  EliminationCase cases[] = {
      {"a = 2 and y = x + a", 'a', And(Eq(V('a'), C(2)), Eq(V('y'), Add(V('x'), V('a')))),
       Nary(OpAnd, {Eq(V('y'), Nary(OpAdd, {V('x'), C(2)}))})},
      {"the variable alone on the right", 'a', And(Eq(Add(V('x'), C(1)), V('a')), Less(V('y'), V('a'))),
       Nary(OpAnd, {Less(V('y'), Nary(OpAdd, {V('x'), C(1)}))})},
      {"a single-valued side replaces every occurrence", 'a',
       And(Eq(V('a'), Add(V('x'), C(1))), Eq(V('y'), Mul(V('a'), V('a')))),
       Nary(OpAnd, {Eq(V('y'), Nary(OpMultiply, {Nary(OpAdd, {V('x'), C(1)}), Nary(OpAdd, {V('x'), C(1)})}))})},
      {"a many-valued side replaces a single other occurrence", 'a',
       And(Eq(V('a'), Or(C(1), C(2))), Eq(V('y'), Add(V('x'), V('a')))),
       Nary(OpAnd, {Eq(V('y'), Nary(OpAdd, {V('x'), Nary(OpOr, {C(1), C(2)})}))})},
      {"parts are tried from the last", 'a', And(Eq(V('a'), C(1)), Eq(V('y'), V('a'))),
       Nary(OpAnd, {Eq(V('y'), C(1))})},
      {"only the equation used is removed", 'a',
       Nary(OpAnd, {Eq(V('a'), C(3)), Less(V('x'), V('a')), Eq(V('y'), Sin(V('a')))}),
       Nary(OpAnd, {Less(V('x'), C(3)), Eq(V('y'), Sin(C(3)))})},
      {"one alternative of an or", 'a',
       Or(And(Eq(V('a'), C(1)), Eq(V('y'), Add(V('x'), V('a')))), And(Eq(V('b'), C(2)), Eq(V('y'), V('b')))),
       Nary(OpOr, {Nary(OpAnd, {Eq(V('y'), Nary(OpAdd, {V('x'), C(1)}))}),
                   Nary(OpAnd, {Eq(V('b'), C(2)), Eq(V('y'), V('b'))})})},
      {"a defined side below a not", 'a', And(Eq(V('a'), Add(V('x'), C(1))), Op(OpNot, {Eq(V('y'), V('a'))})),
       Nary(OpAnd, {Op(OpNot, {Eq(V('y'), Nary(OpAdd, {V('x'), C(1)}))})})},
      {"a defined side beside alternatives", 'a',
       And(Eq(V('a'), Add(V('x'), C(1))), Or(Eq(V('y'), V('a')), Eq(V('y'), Neg(V('a'))))),
       Nary(OpAnd, {Nary(OpOr, {Eq(V('y'), Nary(OpAdd, {V('x'), C(1)})), Eq(V('y'), Neg(Nary(OpAdd, {V('x'), C(1)})))})})},
      {"a partly defined side where the conjunction needs it", 'a', And(Eq(V('a'), Sqrt(V('x'))), Eq(V('y'), V('a'))),
       Nary(OpAnd, {Eq(V('y'), Sqrt(V('x')))})},
      {"a occurring only in its equation", 'a', And(Eq(V('a'), Add(V('x'), C(1))), Eq(V('y'), V('x'))), nullptr},
      {"a side that holds the variable", 'a', And(Eq(V('a'), Add(V('a'), C(1))), Eq(V('y'), Sin(V('a')))), nullptr},
      {"a many-valued side and two more occurrences", 'a',
       And(Eq(V('a'), Or(C(1), C(2))), Eq(V('y'), Mul(V('a'), V('a')))), nullptr},
      {"an interval side and two more occurrences", 'a',
       And(Eq(V('a'), Op(OpInterval, {C(1), C(2)})), Eq(V('y'), Sub(V('a'), V('a')))), nullptr},
      {"the variable inside a side, not alone", 'a',
       And(Eq(Mul(C(2), V('a')), V('x')), Eq(V('y'), Sin(V('a')))), nullptr},
      {"an inequality does not fix it", 'a', And(Le(V('a'), C(1)), Eq(V('y'), Add(V('x'), V('a')))), nullptr},
      {"a many-valued side below a not", 'a', And(Eq(V('a'), Or(C(1), C(2))), Op(OpNot, {Eq(V('y'), V('a'))})),
       nullptr},
      {"a partly defined side below a not", 'a', And(Eq(V('a'), Sqrt(V('x'))), Op(OpNot, {Eq(V('y'), V('a'))})),
       nullptr},
      {"a partly defined side beside an alternative", 'a',
       And(Eq(V('a'), Sqrt(V('x'))), Or(Eq(V('y'), V('a')), Eq(V('y'), C(1)))), nullptr},
      {"a lone equation is not a conjunction", 'a', Eq(V('a'), Sin(V('a'))), nullptr},
      {"an equation under not", 'a', And(Op(OpNot, {Eq(V('a'), C(1))}), Eq(V('y'), Add(V('x'), V('a')))), nullptr},
  };
  for (EliminationCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's tree is handed over here. From now on only the returned root is used and freed,
    // not c.tree.
    ExprNode* tree = ExprCanonicalize(c.tree);
    // Copied after canonical form and before the rewrite, so that a refusal is compared with
    // exactly what the function was given.
    ExprNode* before = ExprCopy(tree);
    // The root is passed by value and the tree is changed in place, so the same pointer stays
    // valid whether or not an equation was used.
    bool eliminated = ExprEliminateEqualities(tree, c.variable);
    EXPECT_EQ(eliminated, c.expected != nullptr);
    const ExprNode* expected = c.expected ? c.expected : before;
    EXPECT_TRUE(ExprEqual(tree, expected)) << TreeText(tree) << " != " << TreeText(expected);
    ExprFree(before);
    ExprFree(tree);
    ExprFree(c.expected);
  }
}

TEST_F(ExprEliminationTest, AnOperatorsOwnAndLeftWithOnePartBecomesFlattened) {
  // Canonical form is skipped here, so the and starts as an operator with two operands. Using up a
  // = 2 leaves one part, y = 2, and the node must change to the n-ary kind to hold it.
  TreeHolder t{And(Eq(V('a'), C(2)), Eq(V('y'), V('a')))};
  ASSERT_TRUE(ExprEliminateEqualities(t.tree, 'a'));
  EXPECT_EQ(t.tree->kind, ExprKindNary);
  TreeHolder expected{Nary(OpAnd, {Eq(V('y'), C(2))})};
  EXPECT_TRUE(ExprEqual(t.tree, expected.tree)) << TreeText(t.tree);
  // The rewrite leaves the and with a single part in place; canonical form is what unwraps it to
  // the bare equation y = 2.
  TreeHolder canonical{ExprCanonicalize(ExprCopy(t.tree))};
  TreeHolder alone{Eq(V('y'), C(2))};
  EXPECT_TRUE(ExprEqual(canonical.tree, alone.tree)) << TreeText(canonical.tree);
}

TEST_F(ExprEliminationTest, EliminationRefusesTreesPastTheDepthLimit) {
  ExprNode* deep = V('a');
  // Counting the leaf as one level, deep ends with exactly ExprRewriteDepthLimit levels: a limit
  // of 3 would give sin(sin(a)). The equation and the and above it put the whole tree two levels
  // past the limit.
  for (uint32_t i = 1; i < ExprRewriteDepthLimit; ++i) deep = Sin(deep);
  // At a small depth a = 1 would be substituted into the other part, so the refusal comes from the
  // depth alone.
  TreeHolder t{Nary(OpAnd, {Eq(V('a'), C(1)), Eq(V('y'), deep)})};
  ASSERT_TRUE(ExprDepthExceeds(t.tree, ExprRewriteDepthLimit));
  TreeHolder before{ExprCopy(t.tree)};
  EXPECT_FALSE(ExprEliminateEqualities(t.tree, 'a'));
  EXPECT_TRUE(ExprEqual(t.tree, before.tree));
}

struct ReduceCase {
  const char* what;
  ExprNode* tree;      // taken to canonical form first
  // Passed by address and divided by the weight of the reduction that was made. It is left as it
  // was when nothing changes.
  double budget;
  ExprNode* expected;  // after canonical form again; null: nothing changes
  double budgetAfter;
};

TEST_F(ExprEliminationTest, AVariableWithFinitelyManyExactValuesIsEnumerated) {
  // The remaining parts are repeated once for each value, so all occurrences of p in a copy agree:
  // p = {1, 2} with y = p * p gives 1 * 1 or 2 * 2, not 1 * 2. Two occurrences weigh 2, which
  // takes a budget of 50 to 25. An or is reduced only if every alternative can be and the mean
  // weight fits: weights 1 and 2 have the mean 1.5, so a budget of 3 becomes 2, while 1.4 is too
  // small. A single conjunction ignores that limit but still pays.
  ReduceCase cases[] = {
      {"p = {1, 2} and y = x + p", And(Eq(V('p'), Or(C(1), C(2))), Eq(V('y'), Add(V('x'), V('p')))), 50,
       Nary(OpOr, {Eq(V('y'), Nary(OpAdd, {V('x'), C(1)})), Eq(V('y'), Nary(OpAdd, {V('x'), C(2)}))}), 50},
      {"the weight counts occurrences", And(Eq(V('p'), Or(C(3), C(1))), Eq(V('y'), Mul(V('p'), Sin(V('p'))))), 50,
       Nary(OpOr, {Eq(V('y'), Nary(OpMultiply, {C(3), Sin(C(3))})), Eq(V('y'), Nary(OpMultiply, {C(1), Sin(C(1))}))}),
       25},
      {"a conjunction is enumerated whatever the budget", And(Eq(V('p'), Or(C(1), C(2))), Eq(V('y'), Mul(V('p'), V('p')))),
       0.5, Nary(OpOr, {Eq(V('y'), Nary(OpMultiply, {C(1), C(1)})), Eq(V('y'), Nary(OpMultiply, {C(2), C(2)}))}), 0.25},
      {"one value", And(Eq(C(4), V('p')), Less(V('y'), V('p'))), 50, Less(V('y'), C(4)), 50},
      {"the other parts stay", Nary(OpAnd, {Less(C(0), V('x')), Eq(V('p'), Or(C(1), C(2))), Eq(V('y'), V('p'))}), 50,
       Nary(OpOr, {Nary(OpAnd, {Less(C(0), V('x')), Eq(V('y'), C(1))}),
                   Nary(OpAnd, {Less(C(0), V('x')), Eq(V('y'), C(2))})}),
       50},
      {"every alternative of an or within the budget",
       Or(And(Eq(V('p'), Or(C(1), C(2))), Eq(V('y'), V('p'))),
          And(Eq(V('p'), Or(C(5), C(6))), Eq(V('y'), Mul(V('p'), V('p'))))),
       3,
       Nary(OpOr, {Eq(V('y'), C(1)), Eq(V('y'), C(2)), Eq(V('y'), Nary(OpMultiply, {C(5), C(5)})),
                   Eq(V('y'), Nary(OpMultiply, {C(6), C(6)}))}),
       2},
      {"an or whose mean weight passes the budget",
       Or(And(Eq(V('p'), Or(C(1), C(2))), Eq(V('y'), V('p'))),
          And(Eq(V('p'), Or(C(5), C(6))), Eq(V('y'), Mul(V('p'), V('p'))))),
       1.4, nullptr, 1.4},
      {"an or with an alternative that has no such equation",
       Or(And(Eq(V('p'), Or(C(1), C(2))), Eq(V('y'), V('p'))), Eq(V('y'), V('x'))), 50, nullptr, 50},
      {"a value that is not exact", And(Eq(V('p'), Or(Div(C(1), C(3)), C(1))), Eq(V('y'), V('p'))), 50, nullptr, 50},
      {"a value that holds another variable", And(Eq(V('p'), Or(V('x'), C(1))), Eq(V('y'), V('p'))), 50, nullptr,
       50},
      {"an interval of values", And(Eq(V('p'), Op(OpInterval, {C(1), C(2)})), Eq(V('y'), V('p'))), 50, nullptr,
       50},
      {"an undefined value", And(Eq(V('p'), Sqrt(C(-1))), Eq(V('y'), V('p'))), 50, nullptr, 50},
      {"p only in its equation", And(Eq(V('p'), Or(C(1), C(2))), Eq(V('y'), V('x'))), 50, nullptr, 50},
      {"not a conjunction", Eq(V('p'), Or(C(1), C(2))), 50, nullptr, 50},
  };
  for (ReduceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExprNode* tree = ExprCanonicalize(c.tree);
    ExprNode* before = ExprCopy(tree);
    double budget = c.budget;
    bool changed = false;
    // The reduction takes the tree and returns the root to use from then on. Canonical form
    // afterwards joins nested alternatives and unwraps conjunctions of one part, which is why the
    // expected trees are written flat. Cases without a change also rely on canonical form leaving
    // a canonical tree as it is.
    tree = ExprCanonicalize(ExprReduceForVar(tree, &budget, 'p', &changed));
    EXPECT_EQ(changed, c.expected != nullptr);
    // Exact comparison works because the divisions in the table, such as 3 / 1.5 and 0.5 / 2, have
    // no rounding error.
    EXPECT_EQ(budget, c.budgetAfter);
    const ExprNode* expected = c.expected ? c.expected : before;
    EXPECT_TRUE(ExprEqual(tree, expected)) << TreeText(tree) << " != " << TreeText(expected);
    ExprFree(before);
    ExprFree(tree);
    ExprFree(c.expected);
  }
}

struct BoundCase {
  const char* what;
  // Used as written, without canonical form, so the conjunctions in the table are built with Nary
  // directly.
  ExprNode* tree;
  double bounds[2];
  // Tells whether the range became smaller, not whether the tree changed: x <= 3 with an upper
  // bound of 2 is removed although the result is false.
  bool narrowed;
  double boundsAfter[2];
  ExprNode* expected;  // null: the tree stays
};

TEST_F(ExprEliminationTest, ConstantBoundsNarrowTheSearchRange) {
  const double third = 1.0 / 3.0;
  // The double nearest to 1/3 lies below it, so an upper bound that encloses 1/3 has to be the
  // next double up.
  const double thirdUp = std::nextafter(third, kInf);
  // A comparison may be removed only when the closed range says exactly the same. That holds for x
  // <= 3, but x < 3 must stay because the range still contains 3, and so must a bound that is
  // rounded or may be undefined. Conjunctions are read from the last part and the first narrowing
  // ends the call: in x <= 3, 1 < x, y = x the lower bound becomes 1 and the upper one stays
  // infinite. Parts that the range already implies are removed on the way without ending it, as x
  // <= 9 is under an upper bound of 5.
  BoundCase cases[] = {
      {"x <= 3 is removed", Le(V('x'), C(3)), {-kInf, kInf}, true, {-kInf, 3}, Eq(C(0), C(0))},
      {"x < 3 stays", Less(V('x'), C(3)), {-kInf, kInf}, true, {-kInf, 3}, nullptr},
      {"3 <= x", Le(C(3), V('x')), {-kInf, kInf}, true, {3, kInf}, Eq(C(0), C(0))},
      {"1 - 3 < x", Less(Sub(C(1), C(3)), V('x')), {-kInf, kInf}, true, {-2, kInf}, nullptr},
      {"a wider bound does not narrow but is held by the range", Le(V('x'), C(3)), {-kInf, 2}, false, {-kInf, 2},
       Eq(C(0), C(0))},
      {"a wider strict bound", Less(C(-5), V('x')), {-1, 1}, false, {-1, 1}, nullptr},
      {"an inexact bound encloses and stays", Le(V('x'), Div(C(1), C(3))), {-kInf, kInf}, true, {-kInf, thirdUp},
       nullptr},
      {"an uncertain bound stays", Le(V('x'), If(Eq(Mul(Div(C(1), C(3)), C(3)), C(1)), C(5))), {-kInf, kInf}, true,
       {-kInf, 5}, nullptr},
      {"alternatives bound by their hull", Le(Or(C(-1), C(4)), V('x')), {-kInf, kInf}, true, {-1, kInf}, nullptr},
      {"an undefined side gives nothing", Le(V('x'), Sqrt(C(-1))), {-kInf, kInf}, false, {-kInf, kInf}, nullptr},
      {"a side with a variable", Le(V('x'), V('y')), {-kInf, kInf}, false, {-kInf, kInf}, nullptr},
      {"another variable", Le(V('y'), C(3)), {-kInf, kInf}, false, {-kInf, kInf}, nullptr},
      {"an equation", Eq(V('x'), C(3)), {-kInf, kInf}, false, {-kInf, kInf}, nullptr},
      {"the x inside an expression", Le(Mul(C(2), V('x')), C(3)), {-kInf, kInf}, false, {-kInf, kInf}, nullptr},
      {"parts from the last: the first narrowing ends", Nary(OpAnd, {Le(V('x'), C(3)), Less(C(1), V('x')),
                                                                     Eq(V('y'), V('x'))}),
       {-kInf, kInf}, true, {1, kInf}, nullptr},
      {"a removed part of a conjunction",
       Nary(OpAnd, {Le(V('x'), C(3)), Eq(V('y'), V('x'))}), {-kInf, kInf}, true, {-kInf, 3},
       Nary(OpAnd, {Eq(V('y'), V('x'))})},
      {"held parts are removed on the way", Nary(OpAnd, {Le(V('x'), C(3)), Eq(V('y'), V('x')), Le(V('x'), C(9))}),
       {-kInf, 5}, true, {-kInf, 3}, Nary(OpAnd, {Eq(V('y'), V('x'))})},
      {"the last part of a conjunction becomes 0 = 0", Nary(OpAnd, {Le(V('x'), C(3))}), {-kInf, kInf}, true,
       {-kInf, 3}, Nary(OpAnd, {Eq(C(0), C(0))})},
  };
  for (BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExprNode* tree = c.tree;
    ExprNode* before = ExprCopy(tree);
    // A working copy, since the function writes the narrowed range back into the array it is
    // given.
    double bounds[2] = {c.bounds[0], c.bounds[1]};
    // The address of the root is passed because a lone comparison can itself be replaced, as x <=
    // 3 is by 0 = 0.
    EXPECT_EQ(ExprFindVarBound(&tree, 'x', bounds), c.narrowed);
    EXPECT_EQ(bounds[0], c.boundsAfter[0]);
    EXPECT_EQ(bounds[1], c.boundsAfter[1]);
    const ExprNode* expected = c.expected ? c.expected : before;
    EXPECT_TRUE(ExprEqual(tree, expected)) << TreeText(tree) << " != " << TreeText(expected);
    ExprFree(before);
    ExprFree(tree);
    ExprFree(c.expected);
  }
}

TEST_F(ExprEliminationTest, ExplicitFormNeedsOneAxisAloneAndTheOtherOnlyOnTheOtherSide) {
  struct Case {
    const char* what;
    ExprNode* tree;
    // The expected answer with y as the axis that stands alone and x as the free one; xOfY swaps
    // the two roles.
    bool yOfX;
    bool xOfY;
  };
  // Each relation must either have the dependent axis alone on one side, with at most the free
  // axis on the other, or constrain the free axis only. That is why y = sin y fails for y but
  // passes for x, where it merely restricts the free axis y, and why y = 2 passes both ways.
  // Negation, a third variable, and a relation or set of alternatives inside a side rule the form
  // out.
  Case cases[] = {
      {"y = sin x and x > 0", And(Eq(V('y'), Sin(V('x'))), Less(C(0), V('x'))), true, false},
      {"y = sin y, a constraint on y alone", Eq(V('y'), Sin(V('y'))), false, true},
      {"x = y^2", Eq(V('x'), Pow(V('y'), C(2))), false, true},
      {"sin x = y, the axis on the right", Eq(Sin(V('x')), V('y')), true, false},
      {"y < x + 1", Less(V('y'), Add(V('x'), C(1))), true, false},
      {"alternatives", Or(Eq(V('y'), V('x')), Eq(V('y'), Neg(V('x')))), true, false},
      {"a constant side", Eq(V('y'), C(2)), true, true},
      {"x = y is both", Eq(V('x'), V('y')), true, true},
      {"another variable", Eq(V('y'), Add(V('x'), V('a'))), false, false},
      {"a constraint on another variable", And(Eq(V('y'), V('x')), Eq(V('z'), C(1))), false, false},
      {"a relation inside a side", Eq(V('y'), Op(OpValueIf, {Less(C(0), V('x')), V('x')})), false, false},
      {"an alternative set inside a side", Eq(V('y'), Or(V('x'), Neg(V('x')))), false, false},
      {"a negated relation", Op(OpNot, {Eq(V('y'), V('x'))}), false, false},
      {"not a relation", Sin(V('x')), false, false},
      {"the axis inside a function", Eq(Sin(V('y')), V('x')), false, true},
      {"a chain of constraints only", Nary(OpAnd, {Less(C(0), V('x')), Less(V('x'), C(1))}), true, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The axis that has to stand alone is the first name, the free axis the second.
    EXPECT_EQ(ExprIsExplicitFor(c.tree, 'y', 'x'), c.yOfX);
    EXPECT_EQ(ExprIsExplicitFor(c.tree, 'x', 'y'), c.xOfY);
    ExprFree(c.tree);
  }
}

TEST_F(ExprEliminationTest, OnlyVariablesSeenThroughFloorOrEvenfCountAsIntegerValued) {
  struct Case {
    const char* what;
    ExprNode* tree;
    // True says that p is seen only as floor p or evenf p, which also holds when p does not occur
    // at all. It is not a count of values: p = {0.5, 1.5} gives false.
    bool finite;
  };
  // The variable must be the direct operand of floor or evenf, so floor(p + 1) fails. One bare
  // occurrence is enough to spoil the answer, even when floor p stands beside it or the bare p is
  // in an equation of its own.
  Case cases[] = {
      {"floor p", Eq(V('y'), Add(V('x'), Mul(C(3.14), Floor(V('p'))))), true},
      {"floor p and evenf p", Eq(V('y'), Add(Floor(V('p')), Mul(Evenf(V('p')), Sin(V('x'))))), true},
      {"p does not occur", Eq(V('y'), V('x')), true},
      {"fixed by an equation", Eq(V('p'), Add(V('x'), C(1))), false},
      {"fixed by an equation inside a conjunction", And(Eq(V('p'), Add(V('x'), C(1))), Eq(V('y'), Floor(V('p')))),
       false},
      {"fixed to finitely many values", And(Eq(V('p'), Or(C(0.5), C(1.5))), Eq(V('y'), Add(V('x'), V('p')))),
       false},
      {"floor of a sum that holds p", Eq(V('y'), Floor(Add(V('p'), C(1)))), false},
      {"floor p and p itself", Eq(V('y'), Add(Floor(V('p')), V('p'))), false},
      {"ceil is not among them", Eq(V('y'), Op(OpCeil, {V('p')})), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExprVarIsFinite(c.tree, 'p'), c.finite);
    ExprFree(c.tree);
  }
}

}  // namespace
