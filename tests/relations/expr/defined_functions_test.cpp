// Loading the built-in definitions: the program's own list, and lists a resource library might put in its
// place, whose every entry is checked (it parses, its arity is sane, it knows every name it uses, it does
// not call itself) and refused with its id kept when it fails.
#include "relations/expr/defined_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relations/expr/expr_expand.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "tests/relations/definitions_fixture.h"
#include "tests/relations/expr_prefix_text.h"

namespace {

class DefinedFunctionsTest : public DefinitionsTest {};

// Here hidden is how many hidden variables the body uses, not a flag.
struct ListedDefinition {
  const char* name;
  int16_t arity;
  int16_t hidden;
};

// The list in order: entry i has the id 1000 + i - 1.
constexpr ListedDefinition kListed[] = {
    {"tan", 1, 0},     {"cot", 1, 0},     {"sec", 1, 0},     {"csc", 1, 0},     {"Arccot", 1, 0},
    {"Arcsin", 1, 0},  {"Arccsc", 1, 0},  {"Arccos", 1, 0},  {"Arcsec", 1, 0},  {"ln", 1, 0},
    {"lg", 1, 0},      {"arctan", 1, 1},  {"arccot", 1, 1},  {"arcsin", 1, 1},  {"arccos", 1, 1},
    {"arcsec", 1, 1},  {"arccsc", 1, 1},  {"sinh", 1, 0},    {"cosh", 1, 0},    {"csch", 1, 0},
    {"coth", 1, 0},    {"sech", 1, 0},    {"dos", 2, 0},     {"tanh", 1, 0},    {"Arcsinh", 1, 0},
    {"Arccosh", 1, 0}, {"Arctanh", 1, 0}, {"Arccoth", 1, 0}, {"Arcsech", 1, 0}, {"Arccsch", 1, 0},
    {"arcsinh", 1, 0}, {"arccosh", 1, 0}, {"arctanh", 1, 0}, {"arccoth", 1, 0}, {"arcsech", 1, 0},
    {"arccsch", 1, 0}, {"Round", 1, 0},   {"round", 1, 0},   {"trunc", 1, 0},   {"MOD", 2, 0},
};

// Checks each entry in two places, the table of definitions and the name table, which must give
// the same id. Ids follow from position alone: tan, at index 0, has the first id, and MOD, the
// last of the 40, has the first id plus 39. An entry put into the middle of the list therefore
// moves the id of every one after it.
TEST_F(DefinedFunctionsTest, TheProgramsListLoadsEveryEntryWithItsIdArityAndHiddenVariables) {
  const DefinedFunctionTable* table = DefinedFunctions();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->count, std::size(kListed));
  EXPECT_EQ(table->firstId, DefinedFirstId);
  for (size_t i = 0; i < std::size(kListed); ++i) {
    const ListedDefinition& d = kListed[i];
    SCOPED_TRACE(d.name);
    int32_t id = DefinedFirstId + static_cast<int32_t>(i);
    const DefinedFunction* entry = DefinedFunctionGet(table, id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, d.name);
    EXPECT_EQ(entry->id, id);
    EXPECT_EQ(entry->arity, d.arity);
    EXPECT_EQ(entry->hiddenCount, d.hidden);
    EXPECT_NE(entry->body, nullptr);
    const KeywordEntry* name = KeywordTableFind(FunctionNameTable(), d.name);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->id, id);
    EXPECT_EQ(name->minArgs, d.arity);
    EXPECT_EQ(name->maxArgs, d.arity);
    EXPECT_EQ(name->subscript, 0);
  }
  EXPECT_EQ(DefinedFunctionGet(table, DefinedFirstId - 1), nullptr);
  EXPECT_EQ(DefinedFunctionGet(table, DefinedFirstId + table->count), nullptr);
}

// Bodies number their parameters from 0 and their hidden variables from 15.
TEST_F(DefinedFunctionsTest, BodiesUseNumberedParametersAndHiddenVariables) {
  struct BodyCase {
    const char* name;
    const char* body;
  };
  // Parameter letters count from a, so p, the sixteenth, becomes v15. The body of arctan still
  // calls Arctan and that of coth still calls tanh: calls of other definitions stay in the stored
  // body until a tree is expanded.
  const BodyCase cases[] = {
      {"sec", "div(1,cos(v0))"},
      {"dos", "div(sub(v0,v1),add(v0,v1))"},
      {"ln", "log(e,v0)"},
      {"arctan", "add(mul(pi,floor(v15)),Arctan(v0))"},
      {"Round", "floor(add(v0,0.5))"},
      {"coth", "div(1,tanh(v0))"},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DefinedFunction* entry = DefinedFunctionGet(DefinedFunctions(), IdOf(c.name));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ExprPrefixText(entry->body), c.body);
  }
}

struct ReplacedCase {
  const char* what;
  std::vector<std::string> entries;  // entry 0 is the count
  std::vector<bool> accepted;        // per entry from 1
};

// A refused entry keeps its slot and id but has a null body. Refusal spreads to callers: ping and
// pong call each other, so user, which is not part of the loop itself, is refused too.
TEST_F(DefinedFunctionsTest, EveryEntryOfAReplacedListIsCheckedAndRefusedEntriesKeepTheirIds) {
  // In the growth case fa doubles its argument and each later entry applies the one before it
  // twice, so the number of leaves is squared at each step: 2, 4, 16, 256, 65536, then 4294967296.
  // fe still fits the limit and ff does not. The largest arity is 15, whose last parameter is o,
  // as p is already the first hidden letter.
  const ReplacedCase cases[] = {
      {"sound entries", {"3", "twice 1=2a", "sumsq 2=aa+bb", "later 1=twice(a)+sumsq(a,1)"}, {true, true, true}},
      {"a body may call an entry listed after it", {"2", "first 1=second(a)", "second 1=a+1"}, {true, true}},
      {"a recursive entry", {"2", "rec 1=rec(a)+1", "fine 1=a"}, {false, true}},
      {"a mutually recursive pair and a caller", {"3", "ping 1=pong(a)", "pong 1=ping(a)", "user 1=ping(a)"},
       {false, false, false}},
      {"a letter that is no parameter", {"2", "free 1=a+x", "other 1=a+b"}, {false, false}},
      {"a Greek letter other than pi", {"1", "greek 1=~aa"}, {false}},
      {"hidden letters must run on from p", {"2", "gap 1=a+q", "run 1=a+p+q"}, {false, true}},
      {"arities out of range or unreadable",
       {"5", "none 0=1", "many 16=a", "word x=a", "wide 100=a", "ok 15=a+o"},
       {false, false, false, false, true}},
      {"heads without a name, a space or an equals sign",
       {"6", "", " 1=a", "nospace1=a", "noequals 1", "digit2 1=a", "under_score 1=a"},
       {false, false, false, false, false, false}},
      {"a name longer than names may be", {"2", std::string(32, 'n') + " 1=a", std::string(31, 'm') + " 1=a"},
       {false, true}},
      {"bodies that do not parse whole", {"4", "open 1=a+", "two 1=1=a", "less 1<a", "rest 1=a)"},
       {false, false, false, false}},
      {"names taken already", {"2", "sin 1=a", "dup 1=a"}, {false, true}},
      {"a second entry of the same name", {"2", "same 1=a", "same 1=2a"}, {true, false}},
      {"a call of a refused entry", {"2", "broken 1=a+", "caller 1=broken(a)"}, {false, false}},
      {"a body that grows past the expansion limit",
       {"6", "fa 1=a+a", "fb 1=fa(fa(a))", "fc 1=fb(fb(a))", "fd 1=fc(fc(a))", "fe 1=fd(fd(a))",
        "ff 1=fe(fe(a))"},
       {true, true, true, true, true, false}},
  };
  for (const ReplacedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one case and comes before the load, because loading enters names into the name
    // table and an entry whose name is already taken is refused.
    NameTableGuard names;
    LoadDefinitionsFrom(c.entries);
    const DefinedFunctionTable* table = DefinedFunctions();
    // Has to stop the test on a mismatch, since the loop below indexes the table by the length of
    // accepted.
    ASSERT_EQ(table->count, c.accepted.size());
    for (size_t i = 0; i < c.accepted.size(); ++i) {
      SCOPED_TRACE(c.entries[i + 1]);
      const DefinedFunction* entry = &table->entries[i];
      EXPECT_EQ(entry->id, DefinedFirstId + static_cast<int32_t>(i));
      EXPECT_EQ(entry->body != nullptr, c.accepted[i]);
    }
  }
}

TEST_F(DefinedFunctionsTest, TheCountInEntryZeroIsCheckedBeforeAnyEntryIsRead) {
  struct CountCase {
    std::vector<std::string> entries;
    // Slots in the table, not accepted entries: a count of 2 over one string still gives 2, while
    // a count of 1 over two strings leaves the second out.
    uint16_t loaded;
  };
  const CountCase cases[] = {
      {{"0", "one 1=a"}, 0},
      {{"x", "one 1=a"}, 0},
      {{"-1", "one 1=a"}, 0},
      {{"100", "one 1=a"}, 0},    // more than a list holds
      {{"1 ", "one 1=a"}, 0},
      {{"2", "one 1=a"}, 2},      // the second entry is missing and refused
      {{"1", "one 1=a", "two 1=a"}, 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE("count " + c.entries[0]);
    NameTableGuard names;
    LoadDefinitionsFrom(c.entries);
    EXPECT_EQ(DefinedFunctions()->count, c.loaded);
  }
}

TEST_F(DefinedFunctionsTest, AMissingListLoadsNothing) {
  NameTableGuard names;
  // Emptied before the load, so that even the count is missing. The loader is set back to null
  // straight after the load, so that later loads do not go on reading the replaced strings.
  ReplacedDefinitionStrings().clear();
  StringListUseLoaderForTest(LoadReplacedString);
  DefinitionsLoad();
  StringListUseLoaderForTest(nullptr);
  EXPECT_EQ(DefinedFunctions()->count, 0);
}

TEST_F(DefinedFunctionsTest, CallsOfARefusedEntryCannotBeExpandedButTheOthersStillAre) {
  NameTableGuard names;
  LoadDefinitionsFrom({"3", "loop 1=loop(a)", "double 1=2a", "uses 1=loop(a)"});
  struct CallCase {
    const char* keys;
    const char* expanded;
  };
  // The names of refused entries still parse, so the failure shows only at expansion. One such
  // call makes the whole tree fail: in the third case double could be expanded, but loop beside it
  // cannot.
  const CallCase cases[] = {
      {"y=loop(x)", "null"},
      {"y=usesx", "null"},
      {"y=doublex+loop(x)", "null"},
      {"y=double(x+1)", "eq(y,mul(2,add(x,1)))"},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ExprNode* tree = ParseKeyText(c.keys);
    ASSERT_NE(tree, nullptr);
    // Takes the tree over, so only the result is freed.
    ExprNode* expanded = ExprExpandDefinitions(tree, DefinedFunctions());
    EXPECT_EQ(ExprPrefixText(expanded), c.expanded);
    ExprFree(expanded);
  }
}

// Adding by hand accepts what a loaded list would refuse: 39 entries share the name g, and the
// first body has a gap in its hidden variables. The hidden count is the length of the unbroken run
// from the base.
TEST_F(DefinedFunctionsTest, AnEntryAddedByHandCountsItsHiddenVariables) {
  DefinedFunctionTable* table = DefinedFunctionTableNew(2000);
  ExprNode* body = ExprNewBinary(OpAdd, ExprNewVar(DefinedHiddenVarBase), ExprNewVar(DefinedHiddenVarBase + 1));
  body = ExprNewBinary(OpMultiply, body, ExprNewVar(DefinedHiddenVarBase + 3));  // 18 is past the run 15, 16
  EXPECT_EQ(DefinedFunctionAdd(table, "h", 1, body), 2000);
  EXPECT_EQ(DefinedFunctionGet(table, 2000)->hiddenCount, 2);
  for (int i = 1; i < 40; ++i) DefinedFunctionAdd(table, "g", 1, ExprNewVar(0));  // grows past 32
  EXPECT_EQ(table->count, 40);
  // The first entry has the id 2000, so the fortieth has 2039; finding it shows that ids still
  // match their places after the table has grown.
  EXPECT_EQ(DefinedFunctionGet(table, 2039)->id, 2039);
  DefinedFunctionTableFree(table);

  // Ids go no higher than INT16_MAX, so a table that starts there has room for one entry, and the
  // second add must leave the count as it was.
  DefinedFunctionTable* full = DefinedFunctionTableNew(INT16_MAX);
  EXPECT_EQ(DefinedFunctionAdd(full, "last", 1, ExprNewVar(0)), INT16_MAX);
  EXPECT_EQ(DefinedFunctionAdd(full, "past", 1, ExprNewVar(0)), -1);  // no id left; the body is freed
  EXPECT_EQ(full->count, 1);
  DefinedFunctionTableFree(full);
}

}  // namespace
