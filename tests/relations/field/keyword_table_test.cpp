/*
 * Checks the table of function names, first with a small table built for each test, then with the
 * built-in names. Lookups cover exact names, beginnings of longer names and the longest name at
 * the start of a text. The last test closes the circle: expression trees are written as text with
 * those names, and an equation field must read the text back as the same calls.
 */
#include "relations/field/keyword_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/relations/eq_tree_text.h"
#include "platform/text/str.h"
#include "relations/field/eq_field.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_text.h"
#include "relations/field/function_names.h"

namespace {

class KeywordTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = KeywordTableNew();
    // The values after the name are the least and greatest argument count, the subscript flag and
    // the id.
    KeywordTableAdd(table, "sin", 1, 1, 0, 20);
    KeywordTableAdd(table, "sinh", 1, 1, 0, 1017);
    KeywordTableAdd(table, "log", 1, 1, 1, 22);
    KeywordTableAdd(table, "lg", 1, 1, 0, 1010);
    KeywordTableAdd(table, "ab", 2, 2, 0, 7);
    KeywordTableAdd(table, "ac", 2, 2, 0, 8);
    KeywordTableAdd(table, "sin", 5, 5, 1, 99);  // already present: nothing changes
  }
  void TearDown() override { KeywordTableFree(table); }
  KeywordTable* table;
};

TEST_F(KeywordTableTest, PrefixesAndExactNamesAreCaseSensitive) {
  struct Case {
    const char* text;
    bool properPrefix;
    bool exact;
    uint8_t subscript;
  };
  // A proper prefix has to be shorter than some name. "sin" is both exact and a prefix because
  // "sinh" exists, "sinh" is only exact, and the empty text begins every name. Text that is not a
  // full name reports subscript flag 0.
  const Case cases[] = {
      {"", true, false, 0},      {"s", true, false, 0},      {"sin", true, true, 0}, {"sinh", false, true, 0},
      {"sinhx", false, false, 0}, {"Sin", false, false, 0},  {"log", false, true, 1}, {"lo", true, false, 0},
      {"x", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KeywordTableIsProperPrefix(table, c.text), c.properPrefix);
    EXPECT_EQ(KeywordTableIsExact(table, c.text), c.exact);
    EXPECT_EQ(KeywordTableSubscriptFlag(table, c.text), c.subscript);
  }
}

TEST_F(KeywordTableTest, TheLongestNameAtTheStartWinsAndTheFirstOfEqualLength) {
  struct Case {
    const char* text;
    const char* rest;  // null when no name begins the text
    int32_t id;
  };
  // For "sinhx" both "sin" and "sinh" match, and the longer wins, leaving "x". In "logab" only the
  // name at the very start is taken, though "ab" is a name as well.
  const Case cases[] = {
      {"sinhx", "x", 1017}, {"sinx", "x", 20}, {"sin", "", 20}, {"si", nullptr, 0}, {"logab", "ab", 22},
      {"xsin", nullptr, 0},  {"abc", "c", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The entry starts as null for each case, so a failed search must not leave one behind.
    const KeywordEntry* e = nullptr;
    const char* rest = KeywordTableLongestPrefix(table, c.text, &e);
    if (!c.rest) {
      EXPECT_EQ(rest, nullptr);
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, c.rest);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, c.id);
  }
  KeywordTable* same = KeywordTableNew();
  KeywordTableAdd(same, "ab", 1, 1, 0, 1);
  KeywordTableAdd(same, "ac", 1, 1, 0, 2);
  // "a" also begins "abz" but is shorter than "ab", so being added last gives it no advantage: the
  // result is id 1 with "z" left.
  KeywordTableAdd(same, "a", 1, 1, 0, 3);
  const KeywordEntry* e = nullptr;
  EXPECT_STREQ(KeywordTableLongestPrefix(same, "abz", &e), "z");
  EXPECT_EQ(e->id, 1);
  KeywordTableFree(same);
}

TEST_F(KeywordTableTest, AddingAPresentNameKeepsTheFirstEntry) {
  // Seven adds leave six entries, as the second "sin" is dropped whole: its id 99 is unknown and
  // the argument minimum stays 1, not 5. The longest name is "sinh", with 4 letters.
  EXPECT_EQ(table->count, 6);
  EXPECT_STREQ(KeywordTableNameOf(table, 20), "sin");
  EXPECT_EQ(KeywordTableNameOf(table, 99), nullptr);
  EXPECT_EQ(KeywordTableFind(table, "sin")->minArgs, 1);
  EXPECT_EQ(table->longestName, 4);
}

TEST(FunctionNames, TheBuiltInNamesCarryTheirIdsAndArgumentRanges) {
  FunctionNamesInit();
  FunctionNamesInit();  // once only
  const KeywordTable* t = FunctionNameTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count, 16);
  struct Case {
    const char* name;
    int32_t id;
    uint16_t minArgs;
    uint16_t maxArgs;
    uint8_t subscript;
  };
  // "ArcTan" and "Arctan" differ only in the case of one letter yet are separate functions, the
  // first with two arguments and the second with one, so a lookup that ignored case would mix them
  // up.
  const Case cases[] = {{"sin", 20, 1, 1, 0},  {"ArcTan", 8, 2, 2, 0},  {"Arctan", 26, 1, 1, 0},
                        {"log", 22, 1, 1, 1},  {"min", 27, 2, KeywordUnlimited, 1},
                        {"max", 28, 2, KeywordUnlimited, 1}, {"gcd", 38, 2, KeywordUnlimited, 0},
                        {"int", 41, 1, 1, 0},  {"mod", 37, 2, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeywordEntry* e = KeywordTableFind(t, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, c.id);
    EXPECT_EQ(e->minArgs, c.minArgs);
    EXPECT_EQ(e->maxArgs, c.maxArgs);
    EXPECT_EQ(e->subscript, c.subscript);
  }
}

}  // namespace

namespace {

// The text output of expression trees names calls through the table, and its key text types back into
// the equation field as the same call.
TEST(FunctionNames, TreeTextsNameCallsThatTheFieldReadsBack) {
  // The pools are set up before the case list, whose initialiser already builds expression trees.
  ExprPoolInit();
  EqNodePoolsInit();
  FunctionNamesInit();
  struct Case {
    ExprNode* tree;
    const char* text;
    const char* structure;
  };
  // The operator numbers in the trees are the ids of the name table: 20 is written as "sin" and 8
  // as "ArcTan". A lone variable follows its function without parentheses, while the sum x+1 needs
  // them to stay one argument.
  const Case cases[] = {
      {ExprNewUnary(20, ExprNewVar('x')), "sinx", "rel(fn(sin;x);end)"},
      {ExprNewBinary(8, ExprNewVar('y'), ExprNewVar('x')), "ArcTan(y,x)", "rel(fn(ArcTan;(y,x));end)"},
      {ExprNewUnary(21, ExprNewBinary(6, ExprNewVar('x'), ExprNewConst(1))), "cos(x+1)",
       "rel(fn(cos;(sum(x,+,1)));end)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char* text = ExprToText(c.tree);
    EXPECT_STREQ(text, c.text);
    EquationField f;
    EqFieldInit(&f, EqFieldModeExpression);
    // A null result means no key was left over, so the field took the whole text.
    EXPECT_EQ(EqFieldApplyKeys(&f, text, true), nullptr);
    EXPECT_EQ(EqFieldTreeText(&f), c.structure);
    EqFieldFree(&f);
    StrFree(text);
    ExprFree(c.tree);
  }
  ExprTextSetFunctionNames(nullptr);
  FunctionNamesInit();
}

}  // namespace
