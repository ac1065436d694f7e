/*
 * Checks what an equation field tells its user while constructs are still open: the stack of
 * prompts, the text of the top one, whether the input is complete, and where the caret mark
 * stands. Each table row types its keys into a new field, so no row depends on another. Prompts
 * are compared as message numbers, except in the one test that reads the texts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/relations/eq_field_fixture.h"
#include "relations/field/eq_prompt.h"

namespace {

using namespace eqkeys;

// One construct can hold several prompts and change them as it fills. A fraction has 1075 in its
// first part, and Return adds 1074 on top; the Return that ends the second part removes both.
// After max( the prompt is 1066, but from the first comma on it is the plain 1062. Nested
// constructs just stack up, as in 1062 1075 1074 1068 for a bracket, a fraction and a bar.
TEST_F(EqFieldTest, ThePromptStackNamesWhatClosesEachOpenConstruct) {
  struct Case {
    std::string keys;
    std::string prompts;  // bottom to top
  };
  const Case cases[] = {
      {"x" + FullExp + "2", "1061"},
      {"(x", "1062"},
      {"[x", "1063"},
      {Floor + "x", "1064"},
      {Ceil + "x", "1065"},
      {"max(", "1066"},
      {"max(1,", "1062"},
      {"max[1,", "1063"},
      {"max(1,2)", ""},
      {"|x", "1068"},
      {"log", "1069"},
      {"lo", ""},
      {"log" + Down, "1070"},
      {"log" + Down + "2" + Ret, ""},
      {"{x" + Ret, "1071 1072"},
      {"{x" + Ret + "if" + Ret, "1071 1072 1073"},
      {"{x" + Ret + "if" + Ret + "x>0" + Ret, ""},
      {"{x" + Ret + "if" + Ret + "x>0" + Ret + "y", "1071"},
      {"{x" + Ret + "if" + Ret + "x>0}", ""},
      {"_1", "1075"},
      {"_1" + Ret, "1075 1074"},
      {"_1" + Ret + "2" + Ret, ""},
      {"`", "1077"},
      {"`" + Ret, "1077 1076"},
      {"`" + Ret + "x" + Ret, ""},
      {"(_1" + Ret + "|", "1062 1075 1074 1068"},
      {"max(min(1,", "1066 1062"},
      {"max(min(1,2),", "1062"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EXPECT_EQ(EqRunKeys(EqFieldModeRelation, false, c.keys).prompts, c.prompts);
  }
}

// The comparison is exact, including the blank that ends the root index text. The three backspaces
// match the three keys typed, so the stack must end up empty.
TEST_F(EqFieldTest, TheTopPromptIsTheTextOfTheInnermostConstruct) {
  EquationField f;
  EqFieldInit(&f, EqFieldModeRelation);
  EXPECT_EQ(EqFieldTopPrompt(&f), nullptr);
  EqApply(&f, "(x");
  ASSERT_NE(EqFieldTopPrompt(&f), nullptr);
  EXPECT_STREQ(EqFieldTopPrompt(&f), "Press ) to finish term");
  EqApply(&f, "`");
  EXPECT_STREQ(EqFieldTopPrompt(&f), "Press return to exit root index ");
  EqApply(&f, Bs + Bs + Bs);
  EXPECT_EQ(EqFieldTopPrompt(&f), nullptr);
  EqFieldFree(&f);
}

// A relation needs a relational key with a finished value on both sides, an expression one
// finished value; an empty field is complete in neither mode.
TEST_F(EqFieldTest, CompletenessNeedsEveryConstructClosed) {
  struct Case {
    uint16_t mode;
    std::string keys;
    bool complete;
  };
  const Case cases[] = {
      {EqFieldModeRelation, "", false},
      {EqFieldModeExpression, "", false},
      {EqFieldModeRelation, "x", false},
      {EqFieldModeRelation, "x=1", true},
      {EqFieldModeRelation, "x=", false},
      {EqFieldModeRelation, "x=(1", false},
      {EqFieldModeRelation, "x=sin", true},  // the end marker ends the pending name: s i n
      {EqFieldModeRelation, "y=log\\2" + Ret + "x", true},
      {EqFieldModeRelation, "y={x" + Ret + "if" + Ret + "x>0", false},
      {EqFieldModeRelation, "y={x" + Ret + "if" + Ret + "x>0}", true},
      {EqFieldModeRelation, "y=~", false},
      {EqFieldModeRelation, "y=.", false},
      {EqFieldModeExpression, "x+1", true},
      {EqFieldModeExpression, "x+", false},
      {EqFieldModeExpression, "-", false},
      {EqFieldModeExpression, "max" + Down + "2" + Ret, false},
      {EqFieldModeExpression, "_1" + Ret + "2", false},
  };
  for (const Case& c : cases) {
    // Showing the caret puts a mark into the tree, which must not change whether the input counts
    // as complete.
    for (bool caret : {false, true}) {
      SCOPED_TRACE(EqShowKeys(c.keys) + (caret ? " with caret" : ""));
      EXPECT_EQ(EqRunKeys(c.mode, caret, c.keys).complete, c.complete);
    }
  }
}

// The mark prints as @. It goes inside a construct that is still open, as in (x@, and behind one
// that is closed, as in (x)@. A pending name stays pending with the mark after it, and after x and
// Left the mark stands alone because x is no longer in the tree.
TEST_F(EqFieldTest, TheShownCaretStandsWhereTheNextKeyGoes) {
  struct Case {
    std::string keys;
    std::string tree;
    std::string prompts;
  };
  const Case cases[] = {
      {"", "rel(@)", ""},
      {"x", "rel(x@)", ""},
      {"x+", "rel(sum(x,+,@))", ""},
      {"x=1", "rel(x,=,1@)", ""},
      {"(x", "rel((x@)", "1062"},
      {"(x)", "rel((x)@)", ""},
      {"x!", "rel(!(x)@)", ""},
      {"x" + FullExp + "2" + Ret, "rel(fpow(x,2)@)", ""},
      {"x" + FullExp, "rel(fpow(x,@)", "1061"},
      {"{x" + Ret, "rel({x=>@)", "1071 1072"},
      {"{x" + Ret + "i", "rel({x=>i@)", "1071 1072"},
      {"max" + Down + "1" + Ret, "rel(fn(max_(1);(@))", "1725"},
      {"~", "rel(~@)", ""},
      {".", "rel(.@)", ""},
      {"sin", "rel(?sin@)", ""},
      {"log", "rel(?log@)", "1069"},
      {"x" + Left, "rel(@)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EquationField f;
    EqFieldInit(&f, EqFieldModeRelation);
    f.showCaret = 1;
    EqApply(&f, c.keys);
    EXPECT_EQ(EqFieldTreeText(&f), c.tree);
    EXPECT_EQ(EqFieldPromptsText(&f), c.prompts);
    EXPECT_EQ(f.caretMarkIn, 1);
    // Hiding the caret takes the mark out again.
    f.showCaret = 0;
    // Applying an empty key string gives the field a chance to act on the changed flag without
    // typing anything.
    EqApply(&f, "");
    EXPECT_EQ(f.caretMarkIn, 0);
    EXPECT_EQ(EqFieldTreeText(&f).find('@'), std::string::npos);
    EqFieldFree(&f);
  }
}

}  // namespace
