/*
 * Feeds key strings with backspaces, caret moves, deletes and clears to an equation field and
 * checks what is left. The keys before the caret make up the tree and the prompts, while those
 * after it wait as plain keys and are typed again when the caret moves right. The first two tests
 * are tables run through CheckEdits; the others drive a field directly, from EqFieldInit to
 * EqFieldFree, to look at states between the edits.
 */
#include <gtest/gtest.h>

#include "tests/relations/eq_field_fixture.h"

namespace {

using namespace eqkeys;

// The tree and prompts are those of the keys before the caret. The rest holds the keys the field
// did not take, starting with the refused one, and the prompts are message numbers from the
// outermost open construct to the innermost.
struct EditCase {
  std::string keys;
  std::string tree;
  std::string before;
  std::string after;
  std::string rest;
  std::string prompts;
};

void CheckEdits(const EditCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const EditCase& c = cases[i];
    SCOPED_TRACE(EqShowKeys(c.keys));
    // The caret is not shown here, so the expected trees carry no @ mark.
    EqRun run = EqRunKeys(EqFieldModeRelation, false, c.keys);
    EXPECT_EQ(run.tree, c.tree);
    EXPECT_EQ(EqShowKeys(run.before), EqShowKeys(c.before));
    EXPECT_EQ(EqShowKeys(run.after), EqShowKeys(c.after));
    EXPECT_EQ(EqShowKeys(run.rest), EqShowKeys(c.rest));
    EXPECT_EQ(run.prompts, c.prompts);
  }
}

// Removing a key must bring back the state before it was typed, not just a shorter tree. In x<=!y
// three backspaces take away y, ! and =, so the relation goes from <=! back to a plain <. After
// sinx the call is undone and sin is a pending name again, printed as ?sin. A backspace in an
// empty field is used up and does not come back as the rest.
TEST_F(EqFieldTest, BackspaceUntypesTheLastKeyAndRereadsTheLettersBeforeIt) {
  const EditCase cases[] = {
      {"sinx" + Bs, "rel(?sin)", "sin", "", "", ""},
      {"logx" + Bs, "rel(?log)", "log", "", "", "1069"},
      {"~p" + Bs, "rel(~)", "~", "", "", ""},
      {"max(" + Bs, "rel(?max)", "max", "", "", "1069"},
      {"maxa" + Bs, "rel(?max)", "max", "", "", "1069"},
      {"x+1" + Bs + Bs, "rel(x)", "x", "", "", ""},
      {Bs + "x", "rel(x)", "x", "", "", ""},
      {"(x)" + Bs, "rel((x)", "(x", "", "", "1062"},
      {"_1" + Ret + "2" + Ret + Bs, "rel(frac(1,2)", "_1\r2", "", "", "1075 1074"},
      {"_1" + Ret + Bs, "rel(frac(1)", "_1", "", "", "1075"},
      {"`" + Ret + Bs, "rel(root()", "`", "", "", "1077"},
      {"x" + FullExp + "2" + Ret + Bs, "rel(fpow(x,2)", "x\x9e" "2", "", "", "1061"},
      {"log\\2" + Ret + Bs, "rel(fn(log_(2;))", "log\\2", "", "", "1070"},
      {"log\\" + Bs, "rel(?log)", "log", "", "", "1069"},
      {"max(1,2" + Bs + Bs, "rel(fn(max;(1))", "max(1", "", "", "1066"},
      {"max(1,2)" + Bs, "rel(fn(max;(1,2))", "max(1,2", "", "", "1062"},
      {"x<=!y" + Bs + Bs, "rel(x,<=)", "x<=", "", "", ""},
      {"x<=!y" + Bs + Bs + Bs, "rel(x,<)", "x<", "", "", ""},
      {"x!!" + Bs, "rel(!(x))", "x!", "", "", ""},
      {"{x" + Ret + "if" + Ret + "x>0}" + Bs, "rel({x=>if:rel(x,>,0))", "{x\rif\rx>0", "", "", "1071 1072 1073"},
      {"{x" + Ret + "if" + Ret + "x>0" + Ret + Bs, "rel({x=>if:rel(x,>,0))", "{x\rif\rx>0", "", "", "1071 1072 1073"},
      {"{x" + Ret + "if" + Ret + Bs + Bs, "rel({x=>i)", "{x\ri", "", "", "1071 1072"},
      {"{x" + Ret + Bs, "rel({x)", "{x", "", "", ""},
      {"{1,2" + Bs + Bs, "rel({1)", "{1", "", "", ""},
      {"|x|" + Bs, "rel(|x)", "|x", "", "", "1068"},
  };
  CheckEdits(cases, std::size(cases));
}

// A move stops at the end of the keys but counts as used if it moved at all: Left4 on the three
// keys of x+1 leaves an empty rest, while a Left already at the start is handed back. After (x)
// with Home and Del the keys x) remain; the first Right types the x, and the second is handed back
// because ) has nothing to close.
TEST_F(EqFieldTest, CaretMovesUntypeAndRetypeKeys) {
  const EditCase cases[] = {
      {"x+1" + Left, "rel(sum(x,+))", "x+", "1", "", ""},
      {"x+1" + Left + Right, "rel(sum(x,+,1))", "x+1", "", "", ""},
      {"x+1" + Home, "", "", "x+1", "", ""},
      {"x+1" + Home + End, "rel(sum(x,+,1))", "x+1", "", "", ""},
      {"x+1" + Left + Left + Left + "y", "rel(y)", "y", "x+1", "", ""},
      {"abcdef" + Left4, "rel(prod(a,.,b))", "ab", "cdef", "", ""},
      {"x+1" + Left4, "", "", "x+1", "", ""},
      {"x+1" + Home + Right4, "rel(sum(x,+,1))", "x+1", "", "", ""},
      {"sin" + Left + "a", "rel(prod(s,.,i,.,a))", "sia", "n", "", ""},
      {"sinx" + Left + Left, "rel(?si)", "si", "nx", "", ""},
      {"(x" + Left, "rel(()", "(", "x", "", "1062"},
      {"x" + Left + Left, "", "", "x", Left, ""},
      {Left, "", "", "", Left, ""},
      {"x" + Right, "rel(x)", "x", "", Right, ""},
      {"x" + Del, "rel(x)", "x", "", Del, ""},
      {"x+1" + Left + Left + Del, "rel(x)", "x", "1", "", ""},
      {"x+1" + Left + Del + Del, "rel(sum(x,+))", "x+", "", Del, ""},
      {"(x)" + Home + Del + Right + Right, "rel(x)", "x", ")", Right, ""},
      {"x+1" + Clear, "", "", "", "", ""},
      {"(_1" + Ret + "2" + Left + Clear, "", "", "", "", ""},
      {"x=1" + Left + Left + Clear + "y", "rel(y)", "y", "", "", ""},
  };
  CheckEdits(cases, std::size(cases));
}

TEST_F(EqFieldTest, ClearingEmptiesBothSidesAndPopsEveryPrompt) {
  for (const std::string& keys : {std::string("(max[") + "{x" + Ret + "if", "_`" + Ret + "|" + Floor + Ceil}) {
    for (const std::string& clear : {Clear, std::string("\xff")}) {
      SCOPED_TRACE(EqShowKeys(keys + clear));
      EquationField f;
      EqFieldInit(&f, EqFieldModeRelation);
      // The two steps left put keys on both sides of the caret, so the clear has both to empty.
      EqApply(&f, keys + Left + Left);
      EXPECT_NE(EqFieldTopPrompt(&f), nullptr);
      EXPECT_EQ(EqApply(&f, clear), "");
      EXPECT_EQ(f.root, nullptr);
      EXPECT_EQ(f.beforeLength, 0u);
      EXPECT_EQ(f.afterLength, 0u);
      EXPECT_EQ(EqFieldTopPrompt(&f), nullptr);
      EqFieldFree(&f);
    }
  }
}

TEST_F(EqFieldTest, LeftThenRightGivesBackTheSameStructureAndPrompts) {
  const std::string inputs[] = {"sin(x)+max" + Down + "2" + Ret + "(a,b]", "{x" + Ret + "if" + Ret + "x>0" + Ret + "y",
                                "_1" + Ret + "`3" + Ret + "x^2", "|~p" + Floor + "2.5" + FloorEnd + "|" + Degree};
  for (const std::string& keys : inputs) {
    EquationField f;
    EqFieldInit(&f, EqFieldModeRelation);
    EqApply(&f, keys);
    std::string tree = EqFieldTreeText(&f);
    std::string prompts = EqFieldPromptsText(&f);
    // Each round starts from the state the last one restored, so an error in one move also shows
    // in the later ones. The final round takes every key out of the tree and types all of them
    // again.
    for (uint32_t n = 1; n <= keys.size(); ++n) {
      SCOPED_TRACE(EqShowKeys(keys) + " moved by " + std::to_string(n));
      EqApply(&f, std::string(n, '\x1c'));
      EXPECT_EQ(f.afterLength, n);
      EqApply(&f, std::string(n, '\x1d'));
      EXPECT_EQ(EqFieldTreeText(&f), tree);
      EXPECT_EQ(EqFieldPromptsText(&f), prompts);
    }
    EqFieldFree(&f);
  }
}

TEST_F(EqFieldTest, KeysAfterTheCaretThatNoLongerTypeStopTheMoveAndStay) {
  EquationField f;
  EqFieldInit(&f, EqFieldModeRelation);
  EqApply(&f, "(x)=1" + Home + Del);
  EXPECT_EQ(std::string(f.after, f.afterLength), "x)=1");
  // End counts as used because it got past one key; the next End stops at the ) at once and is
  // handed back. Deleting that ) lets =1 type and completes the relation.
  EXPECT_EQ(EqApply(&f, End), "");  // the caret moved over the x
  EXPECT_EQ(EqBeforeKeys(&f), "x");
  EXPECT_EQ(EqShowKeys(EqApply(&f, End)), EqShowKeys(End));
  EXPECT_EQ(std::string(f.after, f.afterLength), ")=1");
  EXPECT_EQ(EqApply(&f, Del + End), "");
  EXPECT_EQ(EqFieldTreeText(&f), "rel(x,=,1;end)");
  EqFieldFree(&f);
}

}  // namespace
