/*
 * Builds a small compiled program and its variable list by hand, then checks how an evaluation
 * context sets up registers, binds cells to them by position in the variable list, and swaps its
 * hook set. The fixture makes a fresh context for each test. It notes the live byte count before
 * its own allocations and compares it again once the context is freed, so memory left behind by
 * creation or binding fails the test.
 */
#include "relations/eval/eval_context.h"

#include <gtest/gtest.h>

#include "platform/memory/memory.h"
#include "relations/eval/compiled_relation.h"
#include "relations/eval/variable_list.h"
#include "tests/relations/interval_testing.h"

namespace {

// A program with a variable x, a constant and a computed result item; y is in the map but unused.
struct ContextFixture : testing::Test {
  CodeItem items[3];
  uint16_t code[1] = {1};
  CompiledRelation program{};
  EvalContext* ctx = nullptr;
  uint32_t before = 0;

  void SetUp() override {
    IntervalPoolInit();
    // Read after the pool is set up, so that anything the setup allocates is not counted as a
    // leak.
    before = MemLiveBytes();
    items[0].kind = CodeItemVariable;
    items[0].variable = 'x';
    items[1].kind = CodeItemConstant;
    items[1].value = 2.5;
    items[2].kind = CodeItemComputed;
    items[2].value = 0;
    program = {1, code, 3, items, 2};
    // The context takes over the list and its entries: TearDown frees only ctx, yet the byte count
    // must return to its start.
    VariableList* vars = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
    vars->count = 2;
    vars->entries = static_cast<VarListEntry*>(MemAlloc(2 * sizeof(VarListEntry)));
    vars->entries[0] = {'x', 0};
    vars->entries[1] = {'y', -1};
    ctx = EvalContextNew(&program, vars, nullptr, nullptr);
  }
  void TearDown() override {
    EvalContextFree(ctx);
    EXPECT_EQ(MemLiveBytes(), before);
  }
};

TEST_F(ContextFixture, ConstantsAreLoadedAsCertainPoints) {
  ASSERT_EQ(ctx->registers->count, 3);
  EXPECT_EQ(PiecesOf(EvalContextRegister(ctx, 1)), (std::vector<IntervalPiece>{{2.5, 2.5, 0}}));
  EXPECT_EQ(EvalContextRegister(ctx, 0)->count, 0);
  EXPECT_EQ(EvalContextResult(ctx), EvalContextRegister(ctx, 2));
}

TEST_F(ContextFixture, BindingSetsOnlyTheRegistersOfUsedVariables) {
  const double cell[2] = {1, 2};
  EvalContextBind(ctx, 0, cell);
  // The same cell is bound twice on purpose: the second bind must replace the piece, so the
  // register still holds one.
  EvalContextBind(ctx, 0, cell);
  EXPECT_EQ(PiecesOf(EvalContextRegister(ctx, 0)), (std::vector<IntervalPiece>{{1, 2, 0}}));
  const double other[2] = {5, 6};
  EvalContextBind(ctx, 1, other);   // y: not used by the program
  EvalContextBind(ctx, 7, other);   // past the variable list
  EXPECT_EQ(PiecesOf(EvalContextRegister(ctx, 0)), (std::vector<IntervalPiece>{{1, 2, 0}}));
  EXPECT_EQ(EvalContextRegister(ctx, 2)->count, 0);
  EXPECT_EQ(EvalContextVarItem(ctx, 0), 0);
  EXPECT_EQ(EvalContextVarItem(ctx, 1), -1);
  EXPECT_EQ(EvalContextVarItem(ctx, 9), -1);
}

TEST_F(ContextFixture, SwappingHooksReturnsThePreviousSet) {
  // No run happens while this is installed; the test only compares the address.
  OperatorHookSet* mine = reinterpret_cast<OperatorHookSet*>(&items[0]);
  EXPECT_EQ(EvalContextSwapHooks(ctx, mine), nullptr);
  EXPECT_EQ(EvalContextSwapHooks(ctx, nullptr), mine);
}

}  // namespace
