/*
 * Checks the operator table for consistency and for the exact print data of selected operators.
 * The first test walks the ids below OperatorCount and compares flags, operand counts and text
 * shapes with rules based on the id; the others pin texts and precedences and the lookups past the
 * table's end.
 */
#include "relations/operator_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Counts non-overlapping matches of "%s%", resuming three characters after each one, so
// "(%s%,%s%)" gives 2.
int CountDirectives(const char* text) {
  int n = 0;
  for (const char* p = text; (p = std::strstr(p, "%s%")) != nullptr; p += 3) ++n;
  return n;
}

TEST(OperatorTable, FlagsMarkExactlyTheLogicalAndExtraOperandOperators) {
  for (uint16_t id = 0; id < OperatorCount; ++id) {
    SCOPED_TRACE(id);
    const OperatorInfo& op = OperatorTable[id];
    // The >= comparison relies on id order: an operator added after OpEquationWrap is expected to
    // be logical and, two lines below, to take an extra operand.
    bool logical = id == OpNot || id == OpOr || id == OpValueIf || id == OpAnd || id >= OpEquationWrap;
    EXPECT_EQ(op.logical != 0, logical);
    EXPECT_EQ(op.extraOperand != 0, id >= OpEquationWrap);
    EXPECT_EQ(op.operandCount == -1, id == OpKthLargest);
    bool codeOnly = id == OpNone || id == OpEnd || id == OpStageMark || id == OpStageStore;
    EXPECT_EQ(op.operandCount == 0, codeOnly);
    EXPECT_EQ(op.print.kind == PrintNotPrintable, codeOnly);
    // Templates format their operands' texts: two directives each.
    if (op.print.kind == PrintTemplate) {
      EXPECT_EQ(CountDirectives(op.print.text), 2);
    }
    if (op.print.kind == PrintInfix || op.print.kind == PrintPrefix || op.print.kind == PrintPostfix) {
      // A fatal assertion, because strlen on a null text would crash the test.
      ASSERT_NE(op.print.text, nullptr);
      EXPECT_EQ(std::strlen(op.print.text), 1u);
    }
    if (op.print.kind == PrintBracketPair) {
      EXPECT_EQ(std::strlen(op.print.text), 2u);
    }
  }
}

TEST(OperatorTable, PrintTextsUseTheProgramsCharacterCodes) {
  struct Case {
    uint16_t id;
    std::string text;
    int16_t precedence;
  };
  const Case cases[] = {
      {OpLessEqual, "\xBC", 20},           {OpMultiply, "\xAE", 5},       {OpPlusMinus, "\xAB", 4},
      {OpPower, "%s%\xDE%s%\n", 0},        {OpDivide, "_%s%\n%s%\n", 0},  {OpRoot, "`%s%\n%s%\n", 0},
      {OpLog, "log\x1F%s%\n%s%", 10},      {OpFloor, "\xDB\xDD", 0},      {OpCeil, "\xFB\xFD", 0},
      {OpAbs, "||", 0},                    {OpInterval, "(%s%,%s%)", 0},  {OpSimplifyMark, "[]", 0},
      {OpAdd, "+", 15},                    {OpFactorial, "!", 2},         {OpEqual, "=", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(std::string(OperatorTable[c.id].print.text), c.text);
    EXPECT_EQ(OperatorTable[c.id].print.precedence, c.precedence);
  }
}

TEST(OperatorTable, DefinedFunctionsHaveNoEntryAndPrintAsCalls) {
  EXPECT_EQ(OperatorInfoFor(OpRelationSlot), &OperatorTable[OpRelationSlot]);
  // OperatorCount is the first id past the table, so this checks the boundary itself and 1000 an
  // id well beyond it.
  EXPECT_EQ(OperatorInfoFor(OperatorCount), nullptr);
  EXPECT_EQ(OperatorInfoFor(1000), nullptr);
  // Without a table entry the print data must still be usable: a call with precedence 10 and no
  // text, so callers cannot rely on text being set.
  OperatorPrintInfo defined = OperatorPrintInfoFor(1003);
  EXPECT_EQ(defined.kind, PrintCall);
  EXPECT_EQ(defined.precedence, 10);
  EXPECT_EQ(defined.text, nullptr);
  EXPECT_EQ(OperatorPrintInfoFor(OpSin).kind, PrintCall);
}

}  // namespace
