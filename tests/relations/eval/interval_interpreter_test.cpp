/*
 * Runs compiled relations on rectangular cells of x and y and checks the interval interpreter's
 * answers, from whole verdicts down to single pieces, flags and registers. A relation tree is
 * compiled, bound to a cell's ranges and run; the verdict then follows from the pieces left in the
 * result register: 0 for none, 1 when all are uncertain, 2 when at least one is certain. Operator
 * rules that are hard to reach with real expressions are tested by hooks that write chosen pieces
 * into registers. Other tests build the program or the cache by hand, watch register storage
 * across runs, or compare staged code with plain code over a grid. A program and its hooks must
 * outlive the context made from them, so contexts are freed first.
 */
#include "relations/eval/interval_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/memory/memory.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/eval/variable_list.h"
#include "tests/relations/eval_runner.h"
#include "tests/relations/interval_testing.h"
#include "tests/relations/node_pool_fixture.h"
#include "tests/relations/relation_table.h"

namespace {

using namespace expr_test;
using namespace relation_table;
using eval_test::Cell;
using eval_test::Mode;
using eval_test::Runner;

constexpr uint8_t U = IntervalUncertain;
constexpr double Inf = HUGE_VAL;

class InterpreterTest : public NodePoolTest {};

// ---- Verdicts known by hand ----------------------------------------------------------------------------------

// A relation over a cell and the verdict it must give, in plain and in staged code.
using MakeTree = ExprNode* (*)();
// The tree is held as a function and not as a node pointer, so that each mode can build and
// compile its own copy.
struct VerdictCase {
  const char* name;
  MakeTree tree;
  // The order is x0, x1, y0, y1: {3, 4, 0, 1} means x in 3..4 and y in 0..1.
  Cell cell;
  // 0 means the relation holds nowhere in the cell, 2 that it certainly holds, and 1 that the
  // intervals cannot decide.
  int32_t verdict;
};

// Each case runs in both modes, since staged code must not change a verdict. A failed ASSERT_TRUE
// leaves this helper at once, so the cases after it are not run, while a wrong verdict is reported
// and the loop goes on.
void ExpectVerdicts(const VerdictCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const VerdictCase& c = cases[i];
    for (Mode mode : {Mode::Plain, Mode::Staged}) {
      SCOPED_TRACE(std::string(c.name) + (mode == Mode::Staged ? " (staged)" : ""));
      Runner r(c.tree(), mode);
      ASSERT_TRUE(r.Ok());
      EXPECT_EQ(r.Run(c.cell), c.verdict);
    }
  }
}

TEST_F(InterpreterTest, VerdictsOfCellsAgainstRelationsAreTheRulesAnswers) {
  using Case = VerdictCase;
  // These lambdas capture nothing, which is what lets them convert to the plain function pointer
  // MakeTree.
  auto circle = [] { return Eq(RadiusSquared(), C(1)); };
  auto disc = [] { return Lt(RadiusSquared(), C(1)); };
  auto diagonal = [] { return Eq(V(X), V(Y)); };
  auto below = [] { return Lt(V(X), V(Y)); };
  // Negation swaps 0 and 2 and leaves 1 alone, so the three cells used for it mirror those of the
  // plain comparison.
  auto notBelow = [] { return Op(OpNot, {Lt(V(X), V(Y))}); };
  // For x in -1..1 the quotient is two half-lines, up to -1 and from 1 on. A y of 0.25..0.5 falls
  // in the gap and gives 0; a y of 5..6 meets the upper one, which is uncertain, and gives 1.
  auto reciprocal = [] { return Eq(V(Y), Div(C(1), V(X))); };
  // Over x in 0.5..1.5 the floor is 0 or 1 and nothing between, so y in 0.25..0.375 gives 0. One
  // enclosing range 0..1 would wrongly give 1 there.
  auto stairs = [] { return Eq(Floor(V(X)), V(Y)); };
  auto underStairs = [] { return Lt(Floor(V(X)), V(Y)); };
  // A value whose condition fails is no value at all, so for x in -2..-1 the equation has nothing
  // to compare and gives 0, even though y covers the same range as x.
  auto positivePart = [] { return Eq(V(Y), If(Lt(C(0), V(X)), V(X))); };
  // OpOr joins the values of the branches here, not truths. For x in 1..2 the first branch is
  // empty and the second is certain, so y in 0..0.5 gives 2. For x in -1..1 both conditions are
  // undecided, so the verdict stays 1 although y in -2..-1 lies below both branches.
  auto piecewise = [] { return Lt(V(Y), Op(OpOr, {If(Lt(V(X), C(0)), Square(V(X))), If(Le(C(0), V(X)), V(X))})); };
  auto box = [] { return Nary(OpAnd, {Lt(V(X), C(1)), Lt(V(Y), C(1))}); };
  // Many expected values turn on shared end points. With x in 0..1 and y in 1..2, the corner x = y
  // = 1 breaks "less" and gives 1, but satisfies "less or equal" and gives 2. An undefined operand
  // leaves a relation empty, not undecided: for x in -2..-1 the square root has no value, so the
  // equation gives 0 and its negation 2.
  const Case cases[] = {
      {"far outside a circle", circle, {3, 4, 3, 4}, 0},
      {"a cell the circle crosses", circle, {0.9, 1.1, -0.1, 0.1}, 1},
      {"inside the disc", disc, {0, 0.125, 0, 0.125}, 2},
      {"outside the disc", disc, {2, 3, 2, 3}, 0},
      {"across the disc's edge", disc, {0.5, 1, 0.5, 1}, 1},
      {"x = y over a square on the diagonal", diagonal, {0, 1, 0, 1}, 1},
      {"x = y at one point", diagonal, {2, 2, 2, 2}, 2},
      {"x = y off the diagonal", diagonal, {0, 1, 2, 3}, 0},
      {"x < y wholly", below, {0, 1, 2, 3}, 2},
      {"x < y partly", below, {0, 2, 1, 3}, 1},
      {"x < y nowhere", below, {2, 3, 0, 1}, 0},
      {"x < y with touching ranges", below, {0, 1, 1, 2}, 1},
      {"x <= y with touching ranges", [] { return Le(V(X), V(Y)); }, {0, 1, 1, 2}, 2},
      {"not x < y where it holds", notBelow, {0, 1, 2, 3}, 0},
      {"not x < y where it fails", notBelow, {2, 3, 0, 1}, 2},
      {"not x < y where undecided", notBelow, {0, 2, 1, 3}, 1},
      // Domain edges: square root and logarithm at 0.
      {"sqrt x = y left of the domain", [] { return Eq(Sqrt(V(X)), V(Y)); }, {-2, -1, 0, 1}, 0},
      {"sqrt x < y from 0", [] { return Lt(Sqrt(V(X)), V(Y)); }, {0, 0.01, 1, 2}, 2},
      {"sqrt x < y across 0", [] { return Lt(Sqrt(V(X)), V(Y)); }, {-1, 0.01, 1, 2}, 1},
      {"undefined relation negated", [] { return Op(OpNot, {Eq(Sqrt(V(X)), V(Y))}); }, {-2, -1, 0, 1}, 2},
      {"partly undefined relation negated", [] { return Op(OpNot, {Lt(Sqrt(V(X)), V(Y))}); }, {-1, 0.01, 1, 2}, 1},
      {"ln x = y up to 0", [] { return Eq(Ln(V(X)), V(Y)); }, {-1, 0, -1, 1}, 0},
      {"ln x < y from 0", [] { return Lt(Ln(V(X)), V(Y)); }, {0, 1, 0, 1}, 1},
      {"ln x < y past 1", [] { return Lt(Ln(V(X)), V(Y)); }, {1, 2, 1, 2}, 2},
      // Division by a piece holding 0: two half-lines, both uncertain.
      {"y = 1/x misses the gap", reciprocal, {-1, 1, 0.25, 0.5}, 0},
      {"y = 1/x meets one half-line", reciprocal, {-1, 1, 5, 6}, 1},
      {"1/x < y from 0", [] { return Lt(Div(C(1), V(X)), V(Y)); }, {0, 1, 2, 3}, 1},
      // Floor jumps: one step is a certain point, two are uncertain points.
      {"floor misses between its steps", stairs, {0.5, 1.5, 0.25, 0.375}, 0},
      {"floor meets one step", stairs, {0.5, 1.5, -0.125, 0.125}, 1},
      {"floor on one step, y a point", stairs, {0.25, 0.75, 0, 0}, 2},
      {"floor below y on one step", underStairs, {0.25, 0.75, 1, 2}, 2},
      {"floor below y across a jump", underStairs, {0.5, 1.5, 1.5, 2}, 1},
      {"floor above y across a jump", underStairs, {0.5, 1.5, -2, -1}, 0},
      // Piecewise values: a condition that holds keeps the value certain.
      {"value if: condition holds, value misses", positivePart, {1, 2, 0, 0.5}, 0},
      {"value if: condition fails", positivePart, {-2, -1, -2, -1}, 0},
      {"value if: condition undecided", positivePart, {-1, 1, 0.25, 0.5}, 1},
      {"piecewise: one branch holds", piecewise, {1, 2, 0, 0.5}, 2},
      {"piecewise: both branches undecided", piecewise, {-1, 1, -2, -1}, 1},
      {"conjunction holds", box, {0, 0.5, 0, 0.5}, 2},
      {"conjunction partly", box, {0, 2, 0, 0.5}, 1},
      {"conjunction fails", box, {2, 3, 0, 0.5}, 0},
      {"disjunction holds by its first part", [] { return Op(OpOr, {Lt(V(X), C(0)), Lt(V(Y), C(0))}); },
       {-1, -0.5, 1, 2}, 2},
  };
  ExpectVerdicts(cases, std::size(cases));
}

// inter of two expressions has a value only where they are equal: certain only where both are one and the same
// point, so that "not" does not erase where they differ. The built-in definitions meet two enclosures of one
// value (marked so), which stays certain where both are.
TEST_F(InterpreterTest, InterIsCertainOnlyWhereItsOperandsAreOneSharedPoint) {
  // For x in 0..2, inter(x, 1) is the point 1, but x equals 1 only at one place, so the piece must
  // be uncertain. Were it certain, "inter < 2" would be certain too and its negation 0, losing
  // every x other than 1, where the negation does hold. The last case meets x with itself under
  // the meet mark, so 0..2 stays certain and lies below 3, giving 2.
  const VerdictCase cases[] = {
      {"inter(x, 1) < 2 where x passes 1", [] { return Lt(Op(OpInter, {V(X), C(1)}), C(2)); }, {0, 2, 0, 1}, 1},
      {"not (inter(x, 1) < 2) where x passes 1", [] { return Op(OpNot, {Lt(Op(OpInter, {V(X), C(1)}), C(2))}); },
       {0, 2, 0, 1}, 1},
      {"not (inter(x, 1) < 2) away from 1", [] { return Op(OpNot, {Lt(Op(OpInter, {V(X), C(1)}), C(2))}); },
       {2, 3, 0, 1}, 2},
      {"inter(x, 1) < 2 at x = 1", [] { return Lt(Op(OpInter, {V(X), C(1)}), C(2)); }, {1, 1, 0, 1}, 2},
      {"inter(y, x) = x", [] { return Eq(Op(OpInter, {V(Y), V(X)}), V(X)); }, {0, 1, 0, 1}, 1},
      {"a meet of enclosures of one value", [] { return Lt(ExprNewBinaryExtra(OpInter, ExprExtraMeet, V(X), V(X)), C(3)); },
       {0, 2, 0, 1}, 2},
  };
  ExpectVerdicts(cases, std::size(cases));
}

// ---- Truth sets, through operands that a hook fills -----------------------------------------------------------

// Operands made by equation wrappers whose hook writes the pieces listed for their extra operand.
struct FilledOperands {
  // Indexed by slot: pieces[k] is what the wrapper built by Filled(k) yields, so a slot used in a
  // tree must exist here.
  std::vector<std::vector<IntervalPiece>> pieces;
  // The opcodes and counts grow by one entry per hook call, so their length also tells how often
  // the hook ran.
  std::vector<uint16_t> opcodes;
  std::vector<int16_t> counts;

  // The words are the slot, then count input registers, then the output register, which puts the
  // output at words[1 + count]. The inputs are never read. The output is cleared first because
  // pushing only adds pieces, and those of an earlier run would otherwise remain.
  static void Fill(EvalContext* ctx, void* user, uint16_t opcode, int16_t count, const uint16_t* words) {
    auto* self = static_cast<FilledOperands*>(user);
    self->opcodes.push_back(opcode);
    self->counts.push_back(count);
    IntervalSet* out = EvalContextRegister(ctx, words[1 + count]);
    IntervalSetClear(out);
    for (const IntervalPiece& p : self->pieces[words[0]]) IntervalSetPush(out, p.lo, p.hi, p.flags);
  }
};

// V(X) is there only to give the wrapper its one operand; the pieces come from the slot.
ExprNode* Filled(int16_t slot) { return OpX(OpEquationWrap, slot, {V(X)}); }

// Owns the program, the hook set and the context, but only points to the operands, which must
// therefore be declared before it and outlive it.
struct HookedRun {
  CompiledRelation* program;
  OperatorHookSet* hooks;
  EvalContext* ctx;
  // Only the callback and its user pointer are set, so the flags that HookSetNew provides must
  // already cover OpEquationWrap for Fill to be called.
  HookedRun(ExprNode* tree, FilledOperands* operands) {
    program = CompileRelation(tree);
    hooks = HookSetNew();
    hooks->callback = FilledOperands::Fill;
    hooks->user = operands;
    ctx = EvalContextNew(program, VarListFromProgram(program), nullptr, hooks);
  }
  // The context was built from the other two, so it is freed before them.
  ~HookedRun() {
    EvalContextFree(ctx);
    HookSetFree(hooks);
    CompiledRelationFree(program);
  }
  // Binds the single variable to 0..1 before running. The range has no effect on the result,
  // because the hook ignores its inputs.
  int32_t Run() {
    double x[2] = {0, 1};
    EvalContextBind(ctx, 0, x);
    return EvalContextRun(ctx);
  }
  // Meaningful only after Run, as the result register is filled by it.
  std::vector<IntervalPiece> Result() { return PiecesOf(EvalContextResult(ctx)); }
};

// A hooked wrapper is the whole relation here, so its pieces reach the verdict with no operator in
// between. Only the uncertain flag counts: the jump flag changes nothing, and one certain point
// between two uncertain pieces is enough for 2.
TEST_F(InterpreterTest, VerdictComesFromTheCertaintyOfTheResultPieces) {
  struct Case {
    const char* name;
    std::vector<IntervalPiece> result;
    int32_t verdict;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"one uncertain piece", {{0, 1, U}}, 1},
      {"uncertain pieces with a jump", {{0, 1, U | IntervalJump}, {2, 3, U}}, 1},
      {"one certain piece among uncertain ones", {{0, 1, U}, {2, 2, 0}, {3, 4, U}}, 2},
      {"a certain piece that jumps", {{0, 1, IntervalJump}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilledOperands operands{{c.result}, {}, {}};
    HookedRun run(Filled(0), &operands);
    EXPECT_EQ(run.Run(), c.verdict);
    // Comparing with a one-element list checks both the opcode and that the hook ran exactly once.
    EXPECT_EQ(operands.opcodes, std::vector<uint16_t>{OpEquationWrap});
    EXPECT_EQ(operands.counts, std::vector<int16_t>{1});
  }
}

// The hook supplies exact operand pieces, so each rule is checked for bounds, flags and the order
// of its output, which a verdict alone would hide.
TEST_F(InterpreterTest, TruthSetOperatorsFollowTheirRules) {
  using Pieces = std::vector<IntervalPiece>;
  struct Case {
    const char* name;
    uint16_t op;
    Pieces a, b;
    // Listed in the order the operator writes its pieces, not in ascending order.
    Pieces result;
  };
  const Pieces empty;
  // "Equal over several pieces" shows the pair order. The left point 4 meets 0.5..5 first and
  // gives an uncertain 4, then meets the certain 4 and gives a certain one; next 0..1 meets 0.5..5
  // and gives an uncertain 0.5..1, and misses 4. Comparisons keep values of the right operand:
  // 0..2 less than 1..3 leaves 1..3, uncertain because the ranges overlap.
  const Case cases[] = {
      // not: the relation fails everywhere, holds everywhere, or possibly.
      {"not of nothing is certainly true", OpNot, empty, {}, {{0, 0, 0}}},
      {"not of a certain set is false", OpNot, {{0, 1, 0}, {2, 3, IntervalJump}}, {}, {}},
      {"not of an uncertain set stays uncertain", OpNot, {{0, 1, 0}, {2, 3, U | IntervalJump}}, {}, {{0, 0, U | IntervalJump}}},
      // or: the second operand's pieces after the first's, each from the last to the first, flags kept.
      {"or concatenates", OpOr, {{0, 1, 0}, {2, 3, U}}, {{5, 6, IntervalJump}}, {{2, 3, U}, {0, 1, 0}, {5, 6, IntervalJump}}},
      {"or of nothing", OpOr, empty, empty, {}},
      // and: one piece, certain only when every piece of both is.
      {"and of certain sets", OpAnd, {{0, 1, 0}}, {{2, 3, 0}, {4, 5, 0}}, {{0, 0, 0}}},
      {"and with an uncertain piece", OpAnd, {{0, 1, 0}}, {{2, 3, 0}, {4, 5, U}}, {{0, 0, U}}},
      {"and with nothing", OpAnd, {{0, 1, 0}}, empty, {}},
      // value if: nothing without the condition; uncertain values when no condition piece is certain.
      {"value if, condition certain", OpValueIf, {{0, 0, U}, {0, 0, 0}}, {{1, 2, 0}, {3, 4, IntervalJump}},
       {{3, 4, IntervalJump}, {1, 2, 0}}},
      {"value if, condition uncertain", OpValueIf, {{0, 0, U}}, {{1, 2, 0}, {3, 4, IntervalJump}}, {{3, 4, U}, {1, 2, U}}},
      {"value if, no condition", OpValueIf, empty, {{1, 2, 0}}, {}},
      // Relations, pair by pair from the last pieces to the first.
      {"equal points", OpEqual, {{2, 2, 0}}, {{2, 2, IntervalJump}}, {{2, 2, IntervalJump}}},
      {"equal ranges overlap", OpEqual, {{0, 2, 0}}, {{1, 3, 0}}, {{1, 2, U}}},
      {"equal ranges touch", OpEqual, {{0, 1, 0}}, {{1, 3, 0}}, {{1, 1, U}}},
      {"equal apart", OpEqual, {{0, 1, 0}}, {{1.5, 3, 0}}, {}},
      {"equal over several pieces", OpEqual, {{0, 1, 0}, {4, 4, 0}}, {{4, 4, 0}, {0.5, 5, U}},
       {{4, 4, U}, {4, 4, 0}, {0.5, 1, U}}},
      {"less wholly", OpLess, {{-Inf, 0, 0}}, {{1, Inf, IntervalJump}}, {{1, Inf, IntervalJump}}},
      {"less partly", OpLess, {{0, 2, 0}}, {{1, 3, 0}}, {{1, 3, U}}},
      {"less with equal ends", OpLess, {{1, 2, 0}}, {{0, 1, 0}}, {}},
      {"less or equal with equal ends", OpLessEqual, {{1, 2, 0}}, {{0, 1, 0}}, {{1, 1, U}}},
      {"less or equal touching", OpLessEqual, {{0, 1, 0}}, {{1, 2, 0}}, {{1, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilledOperands operands{{c.a, c.b}, {}, {}};
    // Operators with one operand take slot 0 alone, and their list b is never read.
    ExprNode* tree = OperatorTable[c.op].operandCount == 1 ? Op(c.op, {Filled(0)}) : Op(c.op, {Filled(0), Filled(1)});
    HookedRun run(tree, &operands);
    run.Run();
    EXPECT_EQ(PiecesText(run.Result()), PiecesText(c.result));
  }
}

// ---- Hooks and the code machine ------------------------------------------------------------------------------

TEST_F(InterpreterTest, HooksReceiveTheInstructionWordsAndAreSkippedPast) {
  struct Seen {
    uint16_t opcode;
    int16_t count;
    std::vector<uint16_t> words;
  };
  // Static because a callback without captures can reach no local variable; cleared since the list
  // would survive into a repeated run of the test.
  static std::vector<Seen> seen;
  seen.clear();
  // Flags k-th largest and the relation slot; their results become one certain point each.
  static HookFlagTable flags{};
  flags[OpKthLargest] = 1;
  flags[OpRelationSlot] = 1;
  OperatorHookSet hooks{flags.data(), nullptr, nullptr};
  hooks.callback = [](EvalContext* ctx, void*, uint16_t opcode, int16_t count, const uint16_t* words) {
    // Some operators carry an extra word before their input registers, so the output register sits
    // at extra + count and the whole instruction has extra + count + 1 operand words.
    int extra = OperatorTable[opcode].extraOperand;
    seen.push_back({opcode, count, std::vector<uint16_t>(words, words + extra + count + 1)});
    IntervalSet* out = EvalContextRegister(ctx, words[extra + count]);
    IntervalSetClear(out);
    IntervalSetPush(out, 7, 7, 0);
  };
  // The constant 1 gets register 0, x register 1 and y register 2; the two hooked results go to 3
  // and 4.
  CompiledRelation* program =
      CompileRelation(Eq(Op(OpKthLargest, {C(1), V(X), V(Y)}), OpX(OpRelationSlot, 5, {V(Y), V(X)})));
  ASSERT_NE(program, nullptr);
  // No variable is bound, as neither hook reads its input registers.
  EvalContext* ctx = EvalContextNew(program, VarListFromProgram(program), nullptr, &hooks);
  EXPECT_EQ(EvalContextRun(ctx), 2);  // 7 = 7 once both hooks have run
  // Two calls also show that the interpreter steps over the right number of words; a wrong step
  // would read the next opcode from among the operands.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].opcode, OpKthLargest);
  EXPECT_EQ(seen[0].count, 3);
  EXPECT_EQ(seen[0].words, (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(seen[1].opcode, OpRelationSlot);
  EXPECT_EQ(seen[1].count, 2);
  // The slot number 5 comes first, then the registers of y and x in the order the tree names them,
  // then the output register 4.
  EXPECT_EQ(seen[1].words, (std::vector<uint16_t>{5, 2, 1, 4}));
  EvalContextFree(ctx);
  CompiledRelationFree(program);
}

TEST_F(InterpreterTest, WrappersWithoutAHookLeaveAnEmptyResult) {
  static const HookFlagTable none{};
  OperatorHookSet unflagged{none.data(), nullptr, nullptr};
  OperatorHookSet* sets[] = {nullptr, &unflagged};  // null: the default set, flagged without a callback
  for (OperatorHookSet* hooks : sets) {
    SCOPED_TRACE(hooks ? "not flagged" : "default hooks");
    // With x in 0..0.5 the wrapped x < 1 is certainly true. Were the wrapper to pass its operand
    // through, the negation would give 0, so a verdict of 2 can only come from an empty register.
    CompiledRelation* program = CompileRelation(Op(OpNot, {OpX(OpEquationWrap, 0, {Lt(V(X), C(1))})}));
    EvalContext* ctx = EvalContextNew(program, VarListFromProgram(program), nullptr, hooks);
    double x[2] = {0, 0.5};
    EvalContextBind(ctx, 0, x);
    // The wrapper's register is empty, so its negation certainly holds.
    EXPECT_EQ(EvalContextRun(ctx), 2);
    EvalContextFree(ctx);
    CompiledRelationFree(program);
  }
}

TEST_F(InterpreterTest, UnknownOpcodesEndTheRunWithANegativeVerdict) {
  struct Case {
    std::vector<uint16_t> code;
    int32_t verdict;
  };
  // The verdict of an unknown opcode is the opcode minus 30, so 1000 gives 970. OpEnd alone stops
  // normally, and the certain constant in the only register gives 2.
  const Case cases[] = {{{OpNone}, -30}, {{OperatorCount}, OperatorCount - 30}, {{1000}, 970}, {{OpEnd}, 2}};
  for (const Case& c : cases) {
    std::vector<uint16_t> code = c.code;
    CodeItem item{};
    item.kind = CodeItemConstant;
    item.value = 1;
    // Put together by hand on the stack around local arrays, so only the context is freed, and it
    // must be gone before the loop body ends.
    CompiledRelation program{static_cast<uint16_t>(code.size()), code.data(), 1, &item, 0};
    EvalContext* ctx = EvalContextNew(&program, VarListFromProgram(&program), nullptr, nullptr);
    EXPECT_EQ(EvalContextRun(ctx), c.verdict) << c.code[0];
    EvalContextFree(ctx);
  }
}

// A cache that answers from a table and counts its stores.
struct ScriptedCache {
  // Must stay the first member: the callbacks receive a pointer to it and cast that back to the
  // ScriptedCache around it.
  EvalCache cache;
  bool done[4] = {false, false, false, false};
  int stores[4] = {0, 0, 0, 0};

  ScriptedCache() {
    cache = {};
    // A stage numbered 4 or higher is reported as not done and its stores go uncounted, which
    // keeps both arrays within bounds.
    cache.query = [](EvalCache* c, uint16_t stage, EvalRegisters*) {
      return stage < 4 && reinterpret_cast<ScriptedCache*>(c)->done[stage];
    };
    cache.store = [](EvalCache* c, uint16_t stage, EvalRegisters*) {
      if (stage < 4) ++reinterpret_cast<ScriptedCache*>(c)->stores[stage];
    };
  }
};

TEST_F(InterpreterTest, AStageTheCacheReportsDoneIsSkippedWithItsStore) {
  StageRange xr{X, 0, 0}, yr{Y, 0, 0};
  // Compiling fills xr and yr with the registers that depend on one axis alone. In y = sin x only
  // the sine does so for x, hence the count of 1.
  CompiledRelation* program = CompileRelationStaged(Eq(V(Y), Sin(V(X))), &xr, &yr);
  ASSERT_EQ(xr.count, 1);
  ScriptedCache scripted;
  // AxesFirst orders the variables so that index 0 is x and index 1 is y, as the two bindings
  // below rely on.
  EvalContext* ctx = EvalContextNew(program, eval_test::AxesFirst(program), &scripted.cache, nullptr);
  double x[2] = {0, 0}, y[2] = {0, 0};
  EvalContextBind(ctx, 0, x);
  EvalContextBind(ctx, 1, y);
  // The cached sin x register claims sin 0 = 1: with stage 1 skipped, y = 0 meets nothing.
  IntervalSet* sine = EvalContextRegister(ctx, xr.first);
  IntervalSetPush(sine, 1, 1, 0);
  scripted.done[1] = true;
  EXPECT_EQ(EvalContextRun(ctx), 0);
  // A skipped stage must not store, or it would save registers it did not compute. Stage 3 was not
  // reported done, so it still runs and stores once.
  EXPECT_EQ(scripted.stores[1], 0);
  EXPECT_EQ(scripted.stores[3], 1);
  // Run again with stage 1: sin 0 = 0 holds at the point.
  scripted.done[1] = false;
  EXPECT_EQ(EvalContextRun(ctx), 2);
  EXPECT_EQ(scripted.stores[1], 1);
  EvalContextFree(ctx);
  CompiledRelationFree(program);
}

TEST_F(InterpreterTest, RegistersKeepTheirStorageFromRunToRun) {
  // The cells differ in how many pieces they produce, through the pole of 1/x and the jumps of
  // floor, so one round over them brings each register to the largest size it needs.
  const Cell cells[] = {{-1, 1, 5, 6}, {0.5, 1.5, 0, 2}, {-3, 3, -3, 3}, {0.25, 0.5, 0.25, 0.5}};
  Runner r(Lt(V(Y), Add(Div(C(1), V(X)), Op(OpPlusMinus, {Floor(V(X))}))), Mode::Plain);
  ASSERT_TRUE(r.Ok());
  for (const Cell& cell : cells) r.Run(cell);
  EvalRegisters* regs = r.Context()->registers;
  // Taken after the first round; from here on no register may grow or move.
  std::vector<std::pair<IntervalPiece*, uint16_t>> storage;
  for (uint16_t i = 0; i < regs->count; ++i) storage.push_back({regs->sets[i].pieces, regs->sets[i].capacity});
  int64_t live = MemLiveBytes();
  for (int pass = 0; pass < 3; ++pass)
    for (const Cell& cell : cells) r.Run(cell);
  // Equal totals alone would miss a block freed and replaced by one of the same size, so the loop
  // below also compares each pointer and capacity.
  EXPECT_EQ(MemLiveBytes(), live);
  for (uint16_t i = 0; i < regs->count; ++i) {
    EXPECT_EQ(regs->sets[i].pieces, storage[i].first) << "register " << i;
    EXPECT_EQ(regs->sets[i].capacity, storage[i].second) << "register " << i;
  }
}

// ---- Bounded pair work --------------------------------------------------------------------------------------

// v ± step ± 2 step ± ... (terms of them): 2^terms pieces, apart from each other on a narrow cell.
ExprNode* PlusMinusChain(int16_t v, int terms, double step) {
  ExprNode* tree = V(v);
  // The offsets double, so no two sums coincide. Two terms with step 1 give v - 3, v - 1, v + 1
  // and v + 3, spaced 2 steps apart; a cell narrower than that keeps the pieces separate.
  for (int k = 0; k < terms; ++k) tree = Add(tree, Op(OpPlusMinus, {C(step * (1 << k))}));
  return tree;
}

// Every value of the chain at the point: v + the sums of ±step, ±2 step, ...
std::vector<double> ChainValues(double v, int terms, double step) {
  std::vector<double> values = {v};
  // Each round replaces a value by two, as in {0}, then {-1, 1}, then {-3, 1, -1, 3} for step 1.
  for (int k = 0; k < terms; ++k) {
    std::vector<double> next;
    for (double value : values) {
      next.push_back(value - step * (1 << k));
      next.push_back(value + step * (1 << k));
    }
    values = next;
  }
  return values;
}

// 16 x 16 = 256 pairs are still worked one by one, while 512 and 1024 are not. Past the limit one
// operand is replaced by a single range from its lowest to its highest bound. That range also
// covers the gaps between pieces, so whatever is computed from it has to be uncertain. When both
// have 32 pieces, x's chain is the one replaced.
TEST_F(InterpreterTest, PastThePairLimitTheOperandWithMorePiecesStandsAsItsHull) {
  struct Case {
    const char* name;
    uint16_t op;
    int xTerms, yTerms;
    uint16_t pieces;    // of the result
    bool hullUncertain;  // every result piece comes from a hull over gaps
  };
  // In the comparison, x's hull is -30.75..31.375. The pieces of y lie near -3100, -2900 and so on
  // to 3100, 200 apart, so 16 are above the hull, the lowest at 99.875..100, and the 16 below give
  // nothing.
  const Case cases[] = {
      {"32 x 32 pairs of a sum: x's chain as its hull", OpAdd, 5, 5, 32, true},
      {"256 x 2 pairs of a sum: x's chain as its hull", OpAdd, 8, 1, 2, true},
      {"32 x 32 pairs of a comparison: the 16 pieces of y above x's hull", OpLess, 5, 5, 16, true},
      {"16 x 16 pairs, at the limit: every pair", OpAdd, 4, 4, 256, false},
  };
  // Both sides are 0.125 wide, far less than the gaps of 2 and 200 in the chains.
  const Cell cell{0.25, 0.375, -0.125, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner r(Op(c.op, {PlusMinusChain(X, c.xTerms, 1), PlusMinusChain(Y, c.yTerms, 100)}), Mode::Plain);
    ASSERT_TRUE(r.Ok());
    r.Run(cell);
    const IntervalSet* result = EvalContextResult(r.Context());
    ASSERT_EQ(result->count, c.pieces);
    for (uint16_t i = 0; i < result->count; ++i)
      EXPECT_EQ((result->pieces[i].flags & U) != 0, c.hullUncertain) << "piece " << i;
    // The pieces of a comparison are values of y, not sums, so the containment check does not
    // apply to them.
    if (c.op != OpAdd) continue;
    // Every value of the sum at points of the cell lies in a piece.
    for (double x : {cell.x0, cell.x1})
      for (double y : {cell.y0, cell.y1})
        for (double a : ChainValues(x, c.xTerms, 1))
          for (double b : ChainValues(y, c.yTerms, 100)) {
            // Widening to a hull may add values but must never lose one, so each exact sum at the
            // cell's corners has to lie in some piece, ends included.
            bool inside = false;
            for (uint16_t i = 0; i < result->count && !inside; ++i)
              inside = result->pieces[i].lo <= a + b && a + b <= result->pieces[i].hi;
            ASSERT_TRUE(inside) << a << " + " << b;
          }
  }
}

// ---- Staged code against plain code ---------------------------------------------------------------------------

TEST_F(InterpreterTest, StagedCodeGivesThePlainCodesVerdictOnEveryCellOfAGrid) {
  constexpr uint16_t Columns = 24, Rows = 20;
  // The grid spans x from -4 to 5 and y from -3.5 to 4, so it takes in both axes and the origin.
  const double x0 = -4, y0 = -3.5, w = 0.375, h = 0.375;  // dyadic, so both orders of a sum round alike
  for (const Entry& e : Entries) {
    SCOPED_TRACE(e.name);
    // The plain runner computes everything anew for each cell and so serves as the reference for
    // the staged one, which may reuse saved registers.
    Runner plain(e.tree(), Mode::Plain);
    Runner staged(e.tree(), Mode::Staged, Columns, Rows);
    ASSERT_TRUE(plain.Ok() && staged.Ok());
    // Row by row, then column by column (cached rows come back from their saved sets), then once more.
    for (int order = 0; order < 3; ++order) {
      // Order 1 puts columns in the outer loop, so the row changes at each step; orders 0 and 2
      // keep the row fixed while the column changes.
      for (uint16_t a = 0; a < (order == 1 ? Columns : Rows); ++a) {
        for (uint16_t b = 0; b < (order == 1 ? Rows : Columns); ++b) {
          uint16_t col = order == 1 ? a : b, row = order == 1 ? b : a;
          // The x range depends on the column alone and the y range on the row alone, so col and
          // row can serve as cache keys: equal keys always mean equal ranges.
          Cell cell{x0 + col * w, x0 + (col + 1) * w, y0 + row * h, y0 + (row + 1) * h};
          int32_t expected = plain.Run(cell);
          ASSERT_EQ(staged.Run(cell, col, row), expected) << "column " << col << " row " << row << " order " << order;
          // The same cell again with unchanged keys skips every cached stage.
          if (order == 2 && b == 0) {
            ASSERT_EQ(staged.Run(cell, col, row), expected);
          }
        }
      }
    }
  }
}

}  // namespace
