/*
 * Checks how expression trees become flat 16-bit code over a table of items. Where the exact
 * layout matters the tests compare the code word for word; elsewhere Decode splits it into
 * instructions and stages, which are then counted or inspected. The compiler takes over each tree
 * it is given, even one it refuses, so the tests free only the resulting programs, through
 * ProgramHolder. Later tests cover code split into stages by variable, malformed trees and the
 * size limits.
 */
#include "relations/eval/compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "relations/expr/expr_node.h"
#include "relations/operator_table.h"
#include "relations/eval/variable_list.h"
#include "tests/relations/expr_test_trees.h"
#include "tests/relations/node_pool_fixture.h"

namespace {

using namespace expr_test;

// Variable ids are plain character codes here, so V(X) and V('a') draw on the same set of ids.
constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';

// Operands and result are indexes into the program's item table, not values. extra stays 0 for
// operators without an extra operand.
struct Instruction {
  uint16_t op;
  int16_t extra;
  std::vector<uint16_t> operands;
  uint16_t result;
};

// wellFormed is set only when the end word is reached as the last word with no stage open. A walk
// that stops early leaves it false and keeps what was read so far.
struct Decoded {
  std::vector<Instruction> instructions;
  std::vector<uint16_t> stages;  // marked stages, in order
  bool wellFormed = false;
};

// Walks the code as the interpreter reads it; every mark's skip length must land just past its store.
Decoded Decode(const CompiledRelation* p) {
  Decoded d;
  uint32_t pc = 0;
  // Used as a stack, so a store always has to close the mark opened last.
  std::vector<std::pair<uint16_t, uint32_t>> open;  // stage, where its skip lands
  while (pc < p->codeLength) {
    uint16_t op = p->code[pc];
    if (op == OpEnd) {
      d.wellFormed = pc + 1 == p->codeLength && open.empty();
      return d;
    }
    if (op == OpStageMark) {
      d.stages.push_back(p->code[pc + 1]);
      // The skip counts from the word after the three-word mark. For "sin 2 + x" the mark at 0 has
      // skip 5 and lands at 0 + 3 + 5 = 8, which is just past the two-word store at 6.
      open.push_back({p->code[pc + 1], pc + 3 + p->code[pc + 2]});
      pc += 3;
      continue;
    }
    if (op == OpStageStore) {
      // A wrong skip would make an interpreter resume in the middle of an instruction, so stage
      // and landing place must both match.
      if (open.empty() || open.back().first != p->code[pc + 1] || open.back().second != pc + 2) return d;
      open.pop_back();
      pc += 2;
      continue;
    }
    // Tested before the table is indexed, so a stray word ends the walk instead of reading past
    // the table.
    if (op >= OperatorCount) return d;
    const OperatorInfo& info = OperatorTable[op];
    Instruction in{op, 0, {}, 0};
    ++pc;
    int32_t n = info.operandCount;
    // A count of -1 in the table means the code carries the number of operands itself. It comes
    // right after the operator, ahead of any extra operand, the operands and the result; reading
    // these in another order would shift everything that follows.
    if (n == -1) n = p->code[pc++];
    if (info.extraOperand) in.extra = static_cast<int16_t>(p->code[pc++]);
    for (int32_t i = 0; i < n; ++i) in.operands.push_back(p->code[pc++]);
    in.result = p->code[pc++];
    d.instructions.push_back(in);
  }
  return d;
}

int CountOp(const Decoded& d, uint16_t op) {
  return static_cast<int>(std::count_if(d.instructions.begin(), d.instructions.end(),
                                        [op](const Instruction& in) { return in.op == op; }));
}

// Every test gives back every node it takes.
class CompilerTest : public NodePoolTest {};

// The destructor also runs when a failed ASSERT returns from the test early. A copy would free the
// same program twice, so holders must not be copied.
struct ProgramHolder {
  CompiledRelation* p;
  ~ProgramHolder() { CompiledRelationFree(p); }
};

using MakeTree = ExprNode* (*)();

// Fixes the exact words and item order, so a change of layout that stays consistent with itself
// still fails here.
TEST_F(CompilerTest, CodeHasTheInstructionLayoutAndStagesOfTheTree) {
  struct Case {
    const char* name;
    MakeTree tree;
    std::vector<uint16_t> code;
    std::vector<int16_t> itemKinds;
  };
  // Items are numbered as they are made, with the constant stage first. In "x + 1" the 1 is item
  // 0, x is item 1 and the sum is item 2, hence OpAdd 1 0 2. In "sin 2 + x" the computed sine
  // takes item 1, so x comes only at item 2.
  const Case cases[] = {
      // One constant: no instruction, the context loads it.
      {"constant", [] { return C(2.5); }, {OpEnd}, {CodeItemConstant}},
      {"variable", [] { return V(X); }, {OpEnd}, {CodeItemVariable}},
      // The constant stage makes the item of 1 but no instruction, so its mark is taken back.
      {"x + 1", [] { return Add(V(X), C(1)); }, {OpAdd, 1, 0, 2, OpEnd},
       {CodeItemConstant, CodeItemVariable, CodeItemComputed}},
      {"sin 2 + x", [] { return Add(Op(OpSin, {C(2)}), V(X)); },
       {OpStageMark, 0, 5, OpSin, 0, 1, OpStageStore, 0, OpAdd, 1, 2, 3, OpEnd},
       {CodeItemConstant, CodeItemComputed, CodeItemVariable, CodeItemComputed}},
      // A tree without variables is computed entirely in the constant stage; the two 1s are one item.
      {"sin 1 * cos 1", [] { return Mul(Op(OpSin, {C(1)}), Op(OpCos, {C(1)})); },
       {OpStageMark, 0, 12, OpSin, 0, 1, OpCos, 0, 2, OpMultiply, 1, 2, 3, OpStageStore, 0, OpEnd},
       {CodeItemConstant, CodeItemComputed, CodeItemComputed, CodeItemComputed}},
      // Operators with an extra operand carry it before their operands.
      {"equation wrapper", [] { return OpX(OpEquationWrap, 7, {V(X)}); }, {OpEquationWrap, 7, 0, 1, OpEnd},
       {CodeItemVariable, CodeItemComputed}},
      {"relation slot", [] { return OpX(OpRelationSlot, 3, {V(Y), V(X)}); }, {OpRelationSlot, 3, 0, 1, 2, OpEnd},
       {CodeItemVariable, CodeItemVariable, CodeItemComputed}},
      // k-th largest carries its operand count; the repeated x is one item.
      {"k-th largest", [] { return Op(OpKthLargest, {C(2), V(X), V(Y), V(X)}); },
       {OpKthLargest, 4, 0, 1, 2, 1, 3, OpEnd},
       {CodeItemConstant, CodeItemVariable, CodeItemVariable, CodeItemComputed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHolder h{CompileRelation(c.tree())};
    ASSERT_NE(h.p, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(h.p->code, h.p->code + h.p->codeLength), c.code);
    std::vector<int16_t> kinds;
    for (uint16_t i = 0; i < h.p->itemCount; ++i) kinds.push_back(h.p->items[i].kind);
    EXPECT_EQ(kinds, c.itemKinds);
    // The root is finished last, so its item is the last one. This holds for a lone constant too:
    // one item, result 0.
    EXPECT_EQ(h.p->resultItem, h.p->itemCount - 1);
  }
}

TEST_F(CompilerTest, ItemsHoldTheConstantValuesAndVariableIds) {
  // The tree is y + -0.5 < 3 * x, which has y before x so that the order of first use can be told
  // from alphabetical order.
  ProgramHolder h{CompileRelation(Op(OpLess, {Add(V(Y), C(-0.5)), Mul(C(3), V(X))}))};
  ASSERT_NE(h.p, nullptr);
  std::vector<double> constants;
  std::vector<int16_t> variables;
  for (uint16_t i = 0; i < h.p->itemCount; ++i) {
    if (h.p->items[i].kind == CodeItemConstant) constants.push_back(h.p->items[i].value);
    if (h.p->items[i].kind == CodeItemVariable) variables.push_back(h.p->items[i].variable);
  }
  EXPECT_EQ(constants, (std::vector<double>{-0.5, 3}));
  EXPECT_EQ(variables, (std::vector<int16_t>{Y, X}));
  VariableList* list = VarListFromProgram(h.p);
  ASSERT_EQ(list->count, 2);
  for (uint16_t i = 0; i < list->count; ++i) {
    // An entry's value is the index of the variable's item, which is how a caller finds where to
    // bind it.
    EXPECT_EQ(h.p->items[list->entries[i].value].kind, CodeItemVariable);
    EXPECT_EQ(h.p->items[list->entries[i].value].variable, list->entries[i].id);
  }
  EXPECT_EQ(list->entries[0].id, Y);
  VarListFree(list);
}

// The trees build every repeated part from separate nodes, so the compiler must recognise equal
// structure; comparing node pointers would find nothing to share.
TEST_F(CompilerTest, IdenticalSubtreesAreComputedOnce) {
  struct Case {
    const char* name;
    MakeTree tree;
    uint16_t op;
    // Instructions with this operator expected in the finished code, not nodes in the tree.
    int count;
  };
  const Case cases[] = {
      {"x*y + x*y", [] { return Add(Mul(V(X), V(Y)), Mul(V(X), V(Y))); }, OpMultiply, 1},
      {"sin x + cos(sin x)", [] { return Add(Op(OpSin, {V(X)}), Op(OpCos, {Op(OpSin, {V(X)})})); }, OpSin, 1},
      {"deep copies", [] { return Op(OpEqual, {Op(OpSin, {Mul(V(X), Add(V(Y), C(1)))}),
                                               Op(OpCos, {Mul(V(X), Add(V(Y), C(1)))})}); }, OpAdd, 1},
      {"operand order matters", [] { return Add(Sub(V(X), V(Y)), Sub(V(Y), V(X))); }, OpSubtract, 2},
      {"different operators", [] { return Add(Op(OpSin, {V(X)}), Op(OpCos, {V(X)})); }, OpSin, 1},
      // Different slots of the verifying passes must stay apart, or one would never be filled.
      {"equation wrappers of two entries", [] { return Add(OpX(OpEquationWrap, 1, {V(X)}), OpX(OpEquationWrap, 2, {V(X)})); },
       OpEquationWrap, 2},
      {"one entry twice", [] { return Add(OpX(OpEquationWrap, 1, {V(X)}), OpX(OpEquationWrap, 1, {V(X)})); },
       OpEquationWrap, 1},
      {"relation slots over the same sides", [] { return Nary(OpAnd, {OpX(OpRelationSlot, 0, {V(Y), V(X)}),
                                                                      OpX(OpRelationSlot, 1, {V(Y), V(X)})}); },
       OpRelationSlot, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHolder h{CompileRelation(c.tree())};
    ASSERT_NE(h.p, nullptr);
    Decoded d = Decode(h.p);
    ASSERT_TRUE(d.wellFormed);
    EXPECT_EQ(CountOp(d, c.op), c.count);
  }
}

// Two instructions alone would not prove the slots apart, since both could carry the same number,
// so the extra operands themselves are read back.
TEST_F(CompilerTest, SharedHookSlotsKeepTheirOwnExtraOperands) {
  ProgramHolder h{CompileRelation(Nary(OpAnd, {OpX(OpRelationSlot, 0, {V(Y), V(X)}), OpX(OpRelationSlot, 1, {V(Y), V(X)})}))};
  ASSERT_NE(h.p, nullptr);
  Decoded d = Decode(h.p);
  std::vector<int16_t> extras;
  for (const Instruction& in : d.instructions)
    if (in.op == OpRelationSlot) extras.push_back(in.extra);
  EXPECT_EQ(extras, (std::vector<int16_t>{0, 1}));
}

TEST_F(CompilerTest, ConstantsAreSharedOnlyWhenTheirBitsAgree) {
  // 0.0 and -0.0 compare equal but differ in the sign bit, and dividing by them gives opposite
  // infinities. The three constants therefore need two items: the second 0.0 shares the first
  // one's, while -0.0 keeps its own.
  ProgramHolder h{CompileRelation(Add(Add(C(0.0), C(-0.0)), Add(C(0.0), V(X))))};
  ASSERT_NE(h.p, nullptr);
  int constants = 0;
  for (uint16_t i = 0; i < h.p->itemCount; ++i) constants += h.p->items[i].kind == CodeItemConstant;
  EXPECT_EQ(constants, 2);
}

TEST_F(CompilerTest, FlattenedOperandsCombineTheMostFrequentPairFirst) {
  // a + b + c + a + b: a + b occurs twice, so it is formed once, then doubled, then c is added.
  ProgramHolder h{CompileRelation(Nary(OpAdd, {V('a'), V('b'), V('c'), V('a'), V('b')}))};
  ASSERT_NE(h.p, nullptr);
  // With a, b, c as items 0, 1, 2, the pair makes item 3, 3 + 3 makes item 4 and 4 + c makes item
  // 5. That is three additions where a plain chain needs four.
  EXPECT_EQ(std::vector<uint16_t>(h.p->code, h.p->code + h.p->codeLength),
            (std::vector<uint16_t>{OpAdd, 0, 1, 3, OpAdd, 3, 3, 4, OpAdd, 4, 2, 5, OpEnd}));
}

TEST_F(CompilerTest, PairsSharedBetweenSumsAreFormedOnce) {
  // (a + b + c) (b + c + d): b + c is common to both sums.
  ProgramHolder h{CompileRelation(Mul(Nary(OpAdd, {V('a'), V('b'), V('c')}), Nary(OpAdd, {V('b'), V('c'), V('d')})))};
  ASSERT_NE(h.p, nullptr);
  Decoded d = Decode(h.p);
  ASSERT_TRUE(d.wellFormed);
  // b + c once, then a added to it and d added to it. Compiled separately the two sums would take
  // four.
  EXPECT_EQ(CountOp(d, OpAdd), 3);
  // Both sums read the shared pair, so it has to be formed before either of them.
  const Instruction& first = d.instructions.front();
  ASSERT_EQ(first.op, OpAdd);
  std::vector<int16_t> ids;
  // Operands name items, so they are mapped back to variable ids before comparing.
  for (uint16_t item : first.operands) ids.push_back(h.p->items[item].variable);
  EXPECT_EQ(ids, (std::vector<int16_t>{'b', 'c'}));
}

TEST_F(CompilerTest, VariadicCallsBecomeChainsOfTwoOperandInstructions) {
  struct Case {
    const char* name;
    uint16_t op;
    int arguments;
  };
  const Case cases[] = {{"min", OpMin, 3}, {"max", OpMax, 5}, {"gcd", OpGcd, 4}, {"lcm", OpLcm, 3}, {"min of two", OpMin, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExprNode* call = ExprNewOp(c.op, c.arguments);
    // The arguments are y + 0, x + 1, y + 2 and so on. All differ, so no pair of them can be
    // merged and the number of instructions is exactly one less than the arguments.
    for (int i = 0; i < c.arguments; ++i) call->children[i] = Add(V(i % 2 ? X : Y), C(i));
    ProgramHolder h{CompileRelation(call)};
    ASSERT_NE(h.p, nullptr);
    Decoded d = Decode(h.p);
    ASSERT_TRUE(d.wellFormed);
    EXPECT_EQ(CountOp(d, c.op), c.arguments - 1);
    for (const Instruction& in : d.instructions)
      if (in.op == c.op) {
        EXPECT_EQ(in.operands.size(), 2u);
      }
  }
}

// Stage 1 may use x, stage 2 y and stage 3 both, while code for other variables stays unmarked. A
// StageRange reports the first item after its variable and how many items that variable's own
// stage computed.
TEST_F(CompilerTest, StagedCodeSplitsItemsByWhatTheyDependOn) {
  struct Case {
    const char* name;
    MakeTree tree;
    std::vector<uint16_t> code;
    StageRange x, y;
  };
  // In "y = sin x" the items are x 0, sin x 1, y 2 and the comparison 3. The x range is therefore
  // first 1, count 1, and the y range first 3, count 0, since nothing depends on y alone.
  const Case cases[] = {
      // Stage 1 holds sin x; the x range starts after the item of x and counts sin x; y has no stage code.
      {"y = sin x", [] { return Op(OpEqual, {V(Y), Op(OpSin, {V(X)})}); },
       {OpStageMark, 1, 5, OpSin, 0, 1, OpStageStore, 1, OpStageMark, 3, 6, OpEqual, 2, 1, 3, OpStageStore, 3, OpEnd},
       {X, 1, 1}, {Y, 3, 0}},
      // Stage 2 leaves the x stage's sum aside; the two sums meet in stage 3.
      {"x + y + 1", [] { return Nary(OpAdd, {V(X), V(Y), C(1)}); },
       {OpStageMark, 1, 6, OpAdd, 1, 0, 2, OpStageStore, 1, OpStageMark, 3, 6, OpAdd, 2, 3, 4, OpStageStore, 3, OpEnd},
       {X, 2, 1}, {Y, 4, 0}},
      {"x^2 + y^2 = 1", [] { return Op(OpEqual, {Add(Pow(V(X), C(2)), Pow(V(Y), C(2))), C(1)}); },
       {OpStageMark, 1, 6, OpPower, 2, 0, 3, OpStageStore, 1, OpStageMark, 2, 6, OpPower, 4, 0, 5, OpStageStore, 2,
        OpStageMark, 3, 10, OpAdd, 3, 5, 6, OpEqual, 6, 1, 7, OpStageStore, 3, OpEnd},
       {X, 3, 1}, {Y, 5, 1}},
      // Another variable is left to the unmarked rest.
      {"y = x + t", [] { return Op(OpEqual, {V(Y), Add(V(X), V('t'))}); },
       {OpAdd, 0, 2, 3, OpEqual, 1, 3, 4, OpEnd}, {X, 1, 0}, {Y, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects 99, so a range the compiler failed to fill in shows up.
    StageRange x{X, 99, 99}, y{Y, 99, 99};
    ProgramHolder h{CompileRelationStaged(c.tree(), &x, &y)};
    ASSERT_NE(h.p, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(h.p->code, h.p->code + h.p->codeLength), c.code);
    EXPECT_EQ(x.variable, c.x.variable);
    EXPECT_EQ(x.first, c.x.first);
    EXPECT_EQ(x.count, c.x.count);
    EXPECT_EQ(y.first, c.y.first);
    EXPECT_EQ(y.count, c.y.count);
  }
}

// Every instruction of a stage reads only items of that stage or earlier ones of the stages it may use.
TEST_F(CompilerTest, StagedInstructionsUseOnlyWhatTheirStageMayDependOn) {
  // The trees mix both variables, repeats and constants, so that combining operands could easily
  // move work into the wrong stage.
  const MakeTree trees[] = {
      [] { return Op(OpEqual, {Op(OpSin, {Add(Mul(V(X), V(Y)), V(X))}), Op(OpCos, {Mul(V(Y), C(3))})}); },
      [] { return Nary(OpAnd, {Op(OpLess, {Nary(OpAdd, {V(X), V(Y), C(1), V(X), V(Y)}), C(4)}),
                               Op(OpLess, {Nary(OpMultiply, {V(X), C(2), V(Y)}), Nary(OpAdd, {V(Y), C(2), V(X)})})}); },
      [] { return Op(OpLess, {Op(OpAbs, {Sub(Op(OpFloor, {V(X)}), V(Y))}), Nary(OpMax, {V(X), V(Y), C(0.5)})}); },
  };
  for (const MakeTree& make : trees) {
    StageRange x{X, 0, 0}, y{Y, 0, 0};
    ProgramHolder h{CompileRelationStaged(make(), &x, &y)};
    ASSERT_NE(h.p, nullptr);
    // What every item depends on: bit 0 x, bit 1 y, bit 2 anything else.
    std::vector<int> depends(h.p->itemCount, 0);
    for (uint16_t i = 0; i < h.p->itemCount; ++i) {
      const CodeItem& item = h.p->items[i];
      if (item.kind == CodeItemVariable) depends[i] = item.variable == X ? 1 : item.variable == Y ? 2 : 4;
    }
    // Indexed by stage: nothing for constants, x for 1, y for 2, both for 3, and anything for code
    // outside the marks.
    const int allowed[] = {0, 1, 2, 3, 7};
    uint32_t pc = 0;
    int stage = 4;  // outside any mark
    while (h.p->code[pc] != OpEnd) {
      uint16_t op = h.p->code[pc];
      if (op == OpStageMark) {
        stage = h.p->code[pc + 1];
        pc += 3;
        continue;
      }
      if (op == OpStageStore) {
        stage = 4;
        pc += 2;
        continue;
      }
      const OperatorInfo& info = OperatorTable[op];
      ++pc;
      int32_t n = info.operandCount == -1 ? h.p->code[pc++] : info.operandCount;
      // Skips the extra operand, which is a slot number and not an item; counting it as one would
      // give false dependencies.
      pc += info.extraOperand;
      int d = 0;
      for (int32_t i = 0; i < n; ++i) d |= depends[h.p->code[pc++]];
      uint16_t result = h.p->code[pc++];
      // A result depends on whatever its operands depend on, so x * y gets 1 | 2 = 3. One pass is
      // enough because an item is computed before it is read.
      depends[result] = d;
      // A product of x and y placed in stage 1 would leave 3 & ~1 = 2, the forbidden y bit.
      EXPECT_EQ(d & ~allowed[stage], 0) << "stage " << stage << " op " << op;
    }
  }
}

// Each tree breaks one rule: a missing child, a wrong operand count, an operator that exists only
// in code, or a node kind that only the compiler makes. Nodes left behind by a refusal would show
// up in the fixture's check.
TEST_F(CompilerTest, MalformedTreesAreRefusedAndFreed) {
  struct Case {
    const char* name;
    MakeTree tree;
  };
  const Case cases[] = {
      {"null", [] { return static_cast<ExprNode*>(nullptr); }},
      {"missing child", [] { return Op(OpAdd, {V(X), nullptr}); }},
      {"add of three operands", [] { return Op(OpAdd, {V(X), V(Y), C(1)}); }},
      {"sin of two operands", [] { return Op(OpSin, {V(X), V(Y)}); }},
      {"min of one operand", [] { return Op(OpMin, {V(X)}); }},
      {"k-th largest of nothing", [] { return ExprNewOp(OpKthLargest, 0); }},
      {"defined function", [] { return Op(1000, {V(X)}); }},
      {"code-only operator", [] { return Op(OpStageMark, {}); }},
      {"end word", [] { return Op(OpEnd, {}); }},
      {"flattened unary operator", [] { return Nary(OpSin, {V(X), V(Y)}); }},
      {"empty flattened sum", [] { return ExprNewNary(OpAdd, 0); }},
      {"compiled item", [] { ExprNode* n = V(X); n->kind = ExprKindItem; n->item = 0; return n; }},
      {"item below an operator", [] { ExprNode* n = V(X); n->kind = ExprKindItem; return Add(n, C(1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageRange x{X, 0, 0}, y{Y, 0, 0};
    EXPECT_EQ(CompileRelation(c.tree()), nullptr);
    // Needs a tree of its own, because the call above has already consumed the first one.
    EXPECT_EQ(CompileRelationStaged(c.tree(), &x, &y), nullptr);
  }
}

// levels counts the nodes including x, so 3 gives -(-x). It should be at least 1.
ExprNode* NegationChain(uint32_t levels) {
  ExprNode* tree = V(X);
  for (uint32_t i = 1; i < levels; ++i) tree = Neg(tree);
  return tree;
}

TEST_F(CompilerTest, TreesDeeperThanTheLimitAreRefused) {
  EXPECT_EQ(CompileRelation(NegationChain(CompileDepthLimit + 1)), nullptr);
  ProgramHolder h{CompileRelation(NegationChain(CompileDepthLimit))};
  ASSERT_NE(h.p, nullptr);
  // One item per level, x and the negations above it: the limit itself is still accepted, and
  // nested negations are not folded away.
  EXPECT_EQ(h.p->itemCount, CompileDepthLimit);
}

TEST_F(CompilerTest, TreesOfMoreNodesThanTheLimitAreRefusedBeforeTheirTablesAreMade) {
  // 1 + 32767 x 65 nodes: k-th largest over 32767 k-th largests of 64 constants each.
  ExprNode* tree = ExprNewOp(OpKthLargest, ExprMaxChildren);
  for (int32_t i = 0; i < ExprMaxChildren; ++i) {
    ExprNode* inner = ExprNewOp(OpKthLargest, 64);
    for (int32_t k = 0; k < 64; ++k) inner->children[k] = C(k);
    tree->children[i] = inner;
  }
  // Keeps the test meaningful if the limit is raised: the tree has 2129856 nodes, and one below
  // the limit would no longer test the refusal.
  ASSERT_GT(1u + 65u * ExprMaxChildren, CompileMaxNodes);
  EXPECT_EQ(CompileRelation(tree), nullptr);
}

// k-th largest with a given rank over n constants from, from + step, ...: n + 4 code words.
ExprNode* KthOfConstants(double rank, double from, int32_t n, double step = 1) {
  ExprNode* node = ExprNewOp(OpKthLargest, n + 1);
  // The words are the operator, the operand count, the rank, n constants and the result. With step
  // 0 all n operands are one shared item, which grows the code without growing the item table. n
  // can be at most ExprMaxChildren - 1, because the rank takes a child too.
  node->children[0] = C(rank);
  for (int32_t i = 0; i < n; ++i) node->children[i + 1] = C(from + i * step);
  return node;
}

TEST_F(CompilerTest, ItemsAndCodeBeyondTheirSixteenBitFieldsAreRefusedNotWrapped) {
  struct Case {
    const char* name;
    ExprNode* (*tree)();
    bool compiles;
  };
  // The first case needs two calls of 32770 words, 4 for the sum, 5 for the stage mark and store
  // and 1 for the end: 65550, more than 16 bits hold. Shortening the second call by 16 gives
  // 65534, which fits. In the last case 32001 constants come before x, which still leaves its
  // index below 32768.
  const Case cases[] = {
      // One constant over and over under two ranks: five items, but 65550 code words.
      {"too much code", [] { return Add(KthOfConstants(1, 0, 32766, 0), KthOfConstants(2, 0, 32766, 0)); }, false},
      {"code just fits", [] { return Add(KthOfConstants(1, 0, 32766, 0), KthOfConstants(2, 0, 32750, 0)); }, true},
      // 65536 items (they need at least as many words).
      {"too many items", [] { return Add(KthOfConstants(0.5, 0, 32766), KthOfConstants(0.5, 40000, 32766)); }, false},
      // Variable lists keep item indexes in signed 16 bits: x would be item 40003.
      {"variable item past 32767",
       [] { return Add(Add(KthOfConstants(0.5, 0, 32000), KthOfConstants(0.5, 40000, 8000)), V(X)); }, false},
      {"variable item below 32768",
       [] { return Add(Add(KthOfConstants(0.5, 0, 30000), KthOfConstants(0.5, 40000, 2000)), V(X)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHolder h{CompileRelation(c.tree())};
    // Null is the right answer for some cases, so this only compares. Programs that do compile are
    // decoded too, since a wrapped skip or index near the limit could otherwise go unnoticed.
    EXPECT_EQ(h.p != nullptr, c.compiles);
    if (h.p) {
      EXPECT_TRUE(Decode(h.p).wellFormed);
    }
  }
}

}  // namespace
