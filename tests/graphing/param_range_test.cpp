/*
 * Checks how the range of an extra variable is narrowed to where a relation can hold. A single
 * probe tries to cut the two ends of one interval, the search does this for a parameter starting
 * from the whole line, and the narrowing call reads its start from a range table and writes the
 * result back. The tests compile small trees in which x, y and p sit at positions 0, 1 and 2, so
 * the interval at index 2 is the one that changes.
 */
#include "graphing/param_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "relations/interval/math_constants.h"
#include "relations/eval_runner.h"
#include "relations/expr_test_trees.h"

namespace {

using namespace expr_test;

constexpr int16_t X = 'x';
constexpr int16_t P = 'p';

// A plain program over x, y and p (positions 0, 1, 2) with no cache.
struct Program {
  CompiledRelation* code;
  EvalContext* context;
  explicit Program(ExprNode* tree) {
    code = CompileRelation(tree);
    context = EvalContextNew(code, eval_test::AxesFirst(code), nullptr, nullptr);
  }
  // The context was built from the compiled code, so it is released before the code.
  ~Program() {
    EvalContextFree(context);
    CompiledRelationFree(code);
  }
};

ExprNode* Less(ExprNode* a, ExprNode* b) { return Op(OpLess, {a, b}); }

// SetUp runs before each test body, so trees built inside a body find the expression pool already
// initialised.
struct ParamRanges : testing::Test {
  void SetUp() override {
    ExprPoolInit();
    MathConstantsInit();
  }
};

TEST_F(ParamRanges, StoreReplacesTheVariablesEntryAndLookupFallsBackToTheWholeLine) {
  ParamRangeTable* table = ParamRangeTableNew();
  const double a[2] = {1, 2}, b[2] = {-3, 4}, c[2] = {5, 6};
  ParamRangeStore(table, 'p', a);
  ParamRangeStore(table, 'q', b);
  ParamRangeStore(table, 'p', c);
  // Three stores but two entries: the second store for p overwrote the first.
  EXPECT_EQ(table->count, 2);
  double out[2];
  ParamRangeLookup(table, 'p', out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 6);
  ParamRangeLookup(table, 'q', out);
  EXPECT_EQ(out[0], -3);
  ParamRangeLookup(table, 'r', out);
  // A variable that was never stored gets the whole line, which limits nothing.
  EXPECT_EQ(out[0], -INFINITY);
  EXPECT_EQ(out[1], INFINITY);
  ParamRangeTableFree(table);
}

TEST_F(ParamRanges, AProbeCutsOnlyEndsOnWhichTheRelationIsFalseAndNeverTurnsARangeOver) {
  struct Case {
    double start[2];
    double c, d;
    int32_t cuts;
    double lo, hi;
  };
  // 2 < p < 4.
  const Case cases[] = {
      {{0, 10}, 1, 5, 2, 1, 5},       // both ends empty
      {{0, 10}, 3, 9, 1, 0, 9},       // [0, 3] holds p = 2.5
      {{0, 10}, 2.5, 3.5, 0, 0, 10},  // both parts meet the relation
      {{0, 10}, -5, 20, 0, 0, 10},    // both ends outside the range
      {{5, 7}, -1, 4.5, 0, 5, 7},     // [4.5, 7] is empty but reaches below the range: not tried
      {{5, 7}, 8, 9, 0, 5, 7},        // likewise [5, 8] above it
  };
  Program program(Op(OpAnd, {Less(C(2), V(P)), Less(V(P), C(4))}));
  for (const Case& c : cases) {
    SCOPED_TRACE("probe " + std::to_string(c.c) + ", " + std::to_string(c.d));
    double intervals[3][2] = {{0, 1}, {0, 1}, {c.start[0], c.start[1]}};
    // The probe tests [lo, c] and [d, hi] and drops a part on which the relation is false. For [0,
    // 10] with 1 and 5, both [0, 1] and [5, 10] miss 2 < p < 4, leaving [1, 5] and a count of 2.
    // It writes into intervals, so they are rebuilt for every case.
    EXPECT_EQ(ParamRangeProbe(program.context, 3, intervals, 2, c.c, c.d), c.cuts);
    EXPECT_EQ(intervals[2][0], c.lo);
    EXPECT_EQ(intervals[2][1], c.hi);
  }
}

// Each case is bounded from both sides: within shows that the range really shrank, keeps that no
// solution was cut away. The gap between them leaves room for a search that stops near the exact
// ends.
TEST_F(ParamRanges, TheSearchNarrowsAParameterToWhereTheRelationCanHold) {
  struct Case {
    const char* name;
    ExprNode* tree;
    double within[2];  // the narrowed range lies inside
    double keeps[2];   // and still holds
  };
  const Case cases[] = {
      {"x^2 + p^2 < 1", Less(Add(Pow(V(X), C(2)), Pow(V(P), C(2))), C(1)), {-1.2, 1.2}, {-0.99, 0.99}},
      {"p - x = 0", Op(OpEqual, {Sub(V(P), V(X)), C(0)}), {-0.3, 1.3}, {0, 1}},
      {"3 < p < 5", Op(OpAnd, {Less(C(3), V(P)), Less(V(P), C(5))}), {2.5, 5.5}, {3.01, 4.99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(c.tree);
    double intervals[3][2] = {{0, 1}, {0, 1}, {-INFINITY, INFINITY}};
    GraphTaskSearchParamRanges(program.context, 3, intervals);
    EXPECT_GE(intervals[2][0], c.within[0]);
    EXPECT_LE(intervals[2][1], c.within[1]);
    EXPECT_LE(intervals[2][0], c.keeps[0]);
    EXPECT_GE(intervals[2][1], c.keeps[1]);
  }
}

TEST_F(ParamRanges, ARangeTheRelationDoesNotLimitStaysWholeAndANeverTrueOneStaysOrdered) {
  {
    // p does not occur in x < y, and the relation can hold on the unit square, so no end may be
    // cut.
    Program program(Less(V(X), V('y')));
    double intervals[3][2] = {{0, 1}, {0, 1}, {-INFINITY, INFINITY}};
    GraphTaskSearchParamRanges(program.context, 3, intervals);
    EXPECT_EQ(intervals[2][0], -INFINITY);
    EXPECT_EQ(intervals[2][1], INFINITY);
  }
  {
    Program program(Less(Pow(V(P), C(2)), C(-1)));
    double intervals[3][2] = {{0, 1}, {0, 1}, {-INFINITY, INFINITY}};
    GraphTaskSearchParamRanges(program.context, 3, intervals);
    // p^2 < -1 is false everywhere, so any cut would be justified; all that is required is that
    // the ends do not cross.
    EXPECT_LE(intervals[2][0], intervals[2][1]);
  }
}

TEST_F(ParamRanges, NarrowingStoresTheRangesOfTheExtraVariablesOnly) {
  Program program(Less(Add(Pow(V(X), C(2)), Pow(V(P), C(2))), C(1)));
  ParamRangeTable* table = ParamRangeTableNew();
  const double start[2] = {-10, 10};
  ParamRangeStore(table, P, start);
  ParamRangesNarrow(program.context, table);
  // The count stays at 1 because x and y, though part of the program, get no entry of their own.
  EXPECT_EQ(table->count, 1);
  double out[2];
  ParamRangeLookup(table, P, out);
  EXPECT_GE(out[0], -1.2);
  EXPECT_LE(out[1], 1.2);
  ParamRangeTableFree(table);
}

}  // namespace
