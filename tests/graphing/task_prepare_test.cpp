/*
 * Checks how PrepareRelationTree turns a relation in x and y, possibly with further variables,
 * into a prepared tree, a form number and a table of ranges for the variables that stay hidden.
 * Each of these tests builds its relation from the expression pool that SetUp initializes, passes
 * in a fresh ParamRangeTable, and afterwards frees the prepared tree, the input relation and the
 * table separately, since the call leaves all three to the caller. The last test covers
 * ExprVariables alone, with the order and the tally of the variables it lists.
 */
#include "graphing/task_prepare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphing/param_range.h"
#include "relations/expr_test_trees.h"
#include "relations/eval/variable_list.h"

namespace {

using namespace expr_test;

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';
constexpr int16_t P = 'p';

struct PrepareRelation : testing::Test {
  void SetUp() override { ExprPoolInit(); }
};

TEST_F(PrepareRelation, TheFormAndTheHiddenVariablesLeftFollowTheRelation) {
  struct Case {
    const char* name;
    ExprNode* relation;
    uint16_t form;
    bool keepsP;   // p is still in the prepared tree
    double pLow;   // the range gathered for p
    double pHigh;
  };
  // Form 2 is y alone against an expression in x, form 1 is x alone against one in y, and 0 is the
  // rest. With p = 2 the equation is used up, so y = x + p still gets form 2 and p is gone; bounds
  // alone keep p, with the range 1 to 3.
  const Case cases[] = {
      {"y = x^2", Op(OpEqual, {V(Y), Pow(V(X), C(2))}), 2, false, -INFINITY, INFINITY},
      {"x = y^3", Op(OpEqual, {V(X), Pow(V(Y), C(3))}), 1, false, -INFINITY, INFINITY},
      {"x^2 + y^2 < 1", Op(OpLess, {Add(Pow(V(X), C(2)), Pow(V(Y), C(2))), C(1)}), 0, false, -INFINITY, INFINITY},
      {"y = x + p and p = 2", Op(OpAnd, {Op(OpEqual, {V(Y), Add(V(X), V(P))}), Op(OpEqual, {V(P), C(2)})}), 2,
       false, -INFINITY, INFINITY},
      {"y < p x and 1 <= p and p <= 3",
       Op(OpAnd, {Op(OpLess, {V(Y), Mul(V(P), V(X))}), Op(OpLessEqual, {C(1), V(P)}),
                  Op(OpLessEqual, {V(P), C(3)})}),
       0, true, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamRangeTable* table = ParamRangeTableNew();
    // No case expects 99, so a call that leaves the form unwritten fails the comparison.
    uint16_t form = 99;
    ExprNode* tree = PrepareRelationTree(c.relation, X, Y, table, &form);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(ExprCountVar(tree, P) > 0, c.keepsP);
    double range[2];
    // A variable without gathered bounds reads as -INFINITY to INFINITY, which is what the cases
    // without a kept p expect.
    ParamRangeLookup(table, P, range);
    EXPECT_EQ(range[0], c.pLow);
    EXPECT_EQ(range[1], c.pHigh);
    ExprFree(tree);
    ExprFree(c.relation);
    ParamRangeTableFree(table);
  }
}

// Enumerations of weight 1 (a variable in its equation and once under a not) do not divide the budget by
// more than 1, yet each doubles the tree: every step still spends the budget, so that a chain of many such
// variables is enumerated only a few times (the rest stay as hidden variables) instead of 2^n times.
TEST_F(PrepareRelation, EveryEnumerationStepSpendsTheBudget) {
  // Twelve variables, a to l, so none of them collides with x or y. Each equals 0 or 1, and full
  // enumeration would give 2^12 = 4096 alternatives.
  constexpr int kParams = 12;
  ExprNode* sum = ExprNewNary(OpAdd, kParams + 1);
  sum->children[0] = V(X);
  for (int k = 0; k < kParams; ++k) sum->children[k + 1] = V(static_cast<int16_t>('a' + k));
  ExprNode* relation = ExprNewNary(OpAnd, kParams + 1);
  relation->children[0] = Op(OpNot, {Op(OpEqual, {V(Y), sum})});
  for (int k = 0; k < kParams; ++k)
    relation->children[k + 1] = Op(OpEqual, {V(static_cast<int16_t>('a' + k)), Op(OpOr, {C(0), C(1)})});
  ParamRangeTable* table = ParamRangeTableNew();
  uint16_t form = 99;
  ExprNode* tree = PrepareRelationTree(relation, X, Y, table, &form);
  ASSERT_NE(tree, nullptr);
  // Alternatives are the children of an or at the root; a root of another kind counts as one.
  int32_t alternatives = ExprIsOp(tree, OpOr) ? tree->childCount : 1;
  EXPECT_GE(alternatives, 2);
  // At most seven doublings, 128 alternatives, are accepted.
  EXPECT_LE(alternatives, 1 << 7);
  int hidden = 0;
  for (int k = 0; k < kParams; ++k) hidden += ExprCountVar(tree, static_cast<int16_t>('a' + k)) > 0;
  // A variable still found in the tree was not enumerated, so one or more must remain.
  EXPECT_GT(hidden, 0);
  ExprFree(tree);
  ExprFree(relation);
  ParamRangeTableFree(table);
}

TEST_F(PrepareRelation, AConstantRelationStaysImplicit) {
  ExprNode* relation = Op(OpLess, {C(1), C(2)});
  ParamRangeTable* table = ParamRangeTableNew();
  uint16_t form = 99;
  ExprNode* tree = PrepareRelationTree(relation, X, Y, table, &form);
  EXPECT_EQ(form, 0);
  ExprFree(tree);
  ExprFree(relation);
  ParamRangeTableFree(table);
}

TEST_F(PrepareRelation, VariablesAreListedInTheOrderTheyFirstOccur) {
  // Read from left to right, p + y < x p meets p, y, x and then p again. The repeat raises the
  // tally of p to 2 and adds no fourth entry.
  ExprNode* tree = Op(OpLess, {Add(V(P), V(Y)), Mul(V(X), V(P))});
  VariableList* vars = ExprVariables(tree);
  ASSERT_EQ(vars->count, 3);
  EXPECT_EQ(vars->entries[0].id, P);
  EXPECT_EQ(vars->entries[0].value, 2);
  EXPECT_EQ(vars->entries[1].id, Y);
  EXPECT_EQ(vars->entries[2].id, X);
  VarListFree(vars);
  ExprFree(tree);
}

}  // namespace
