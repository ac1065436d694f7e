// Expanding calls of definitions: bodies with the arguments put in, fresh variables for hidden ones, and the
// expansions that are refused (recursion, growth past the limit, no id left, unknown or refused entries).
#include "relations/expr/expr_expand.h"

#include <gtest/gtest.h>

#include <string>

#include "relations/expr/defined_functions.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "tests/relations/definitions_fixture.h"
#include "tests/relations/eq_field_fixture.h"
#include "tests/relations/expr_prefix_text.h"

namespace {

class ExprExpandTest : public DefinitionsTest {
 protected:
  static std::string Expanded(const std::string& keys) {
    ExprNode* tree = ParseKeyText(keys.c_str());
    EXPECT_NE(tree, nullptr);
    ExprNode* expanded = ExprExpandDefinitions(tree, DefinedFunctions());
    std::string text = ExprPrefixText(expanded);
    ExprFree(expanded);
    return text;
  }
};

struct Case {
  std::string keys;
  std::string expanded;
};

TEST_F(ExprExpandTest, CallsBecomeTheirBodiesWithTheArgumentsPutIn) {
  const std::string tanhOfX =
      "inter(div(sub(pow(e,mul(2,x)),1),add(pow(e,mul(2,x)),1)),"
      "div(sub(1,pow(e,mul(neg(2),x))),add(1,pow(e,mul(neg(2),x)))))";
  const Case cases[] = {
      {"y=sinhx", "eq(y,mul(0.5,sub(pow(e,x),pow(e,neg(x)))))"},
      {"y=coshx", "eq(y,mul(0.5,add(pow(e,x),pow(e,neg(x)))))"},
      {"y=lnx", "eq(y,log(e,x))"},
      {"y=logx", "eq(y,log(10,x))"},
      {"y=lgx", "eq(y,log(2,x))"},
      {"y=tan(x+1)", "eq(y,div(sin(add(x,1)),cos(add(x,1))))"},
      {"y=dos(x,y)", "eq(y,div(sub(x,y),add(x,y)))"},
      {"y=dos(y,x)", "eq(y,div(sub(y,x),add(y,x)))"},
      {"y=tanhx", "eq(y," + tanhOfX + ")"},
      {"y=cothx", "eq(y,div(1," + tanhOfX + "))"},
      {"y=MOD(x,3)", "eq(y,inter(ival(0,abs(3)),sub(x,mul(abs(3),floor(div(x,abs(3)))))))"},
      {"y=sin(x)", "eq(y,sin(x))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Expanded(c.keys), c.expanded);
  }
}

// Walks the tree for any call of a definition left over.
bool HasCall(const ExprNode* node) {
  if (!node) return false;
  if ((node->kind == ExprKindOperator || node->kind == ExprKindNary) && node->op.id >= OperatorCount) return true;
  for (int32_t i = 0; i < node->childCount; ++i)
    if (HasCall(node->children[i])) return true;
  return false;
}

TEST_F(ExprExpandTest, EveryDefinitionExpandsCompletelyWithOneFreshVariablePerHiddenOne) {
  const DefinedFunctionTable* table = DefinedFunctions();
  for (uint16_t i = 0; i < table->count; ++i) {
    const DefinedFunction& entry = table->entries[i];
    SCOPED_TRACE(entry.name);
    ExprNode* call = ExprNewOp(static_cast<uint16_t>(entry.id), entry.arity);
    for (int16_t k = 0; k < entry.arity; ++k) call->children[k] = ExprNewVar(static_cast<int16_t>('x' + k));
    ExprNode* expanded = ExprExpandDefinitions(call, table);
    ASSERT_NE(expanded, nullptr);
    EXPECT_FALSE(HasCall(expanded));
    for (int16_t k = 0; k < entry.arity; ++k) EXPECT_GT(ExprCountVar(expanded, static_cast<int16_t>('x' + k)), 0);
    EXPECT_EQ(ExprMaxVarId(expanded) >= ExprFirstFreshVar, entry.hiddenCount > 0);
    ExprFree(expanded);
  }
}

TEST_F(ExprExpandTest, EachCallGetsItsOwnFreshVariablesAboveTheTreesLargest) {
  ExprNode* tree = ExprExpandDefinitions(ParseKeyText("y=arcsinx+arcsinx"), DefinedFunctions());
  ASSERT_NE(tree, nullptr);
  EXPECT_GT(ExprCountVar(tree, 256), 0);
  EXPECT_GT(ExprCountVar(tree, 257), 0);
  EXPECT_EQ(ExprMaxVarId(tree), 257);
  ExprFree(tree);

  // Fresh ids start above the largest id already in the tree.
  ExprNode* call = ExprNewOp(static_cast<uint16_t>(IdOf("arctan")), 1);
  call->children[0] = ExprNewVar(300);
  tree = ExprExpandDefinitions(call, DefinedFunctions());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(ExprPrefixText(tree), "add(mul(pi,floor(v301)),Arctan(v300))");
  ExprFree(tree);
}

// A function of a multi-valued argument takes one of its values in every place the body uses it.
TEST_F(ExprExpandTest, CopiesOfAnArgumentShareItsHiddenVariables) {
  ExprNode* tree = ExprExpandDefinitions(ParseKeyText("y=sinh(arcsinx)"), DefinedFunctions());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(ExprCountVar(tree, 256), 4);  // two uses in sinh, each with floor p and evenf p
  EXPECT_EQ(ExprCountVar(tree, 257), 0);
  ExprFree(tree);
}

// A table built by hand: entry 0 calls itself, entry 1 calls entry 0, entry 2 is refused, entry 3 has a
// hidden variable, entry 4 more parameters than a body can number.
ExprNode* CallOfVariables(uint16_t id, int32_t n) {
  ExprNode* call = ExprNewOp(id, n);
  for (int32_t i = 0; i < n; ++i) call->children[i] = ExprNewVar(static_cast<int16_t>('a' + i));
  return call;
}

class ExpandByHandTest : public DefinitionsTest {
 protected:
  void SetUp() override {
    DefinitionsTest::SetUp();
    table_ = DefinedFunctionTableNew(5000);
    DefinedFunctionAdd(table_, "self", 1, ExprNewUnary(5000, ExprNewVar(0)));
    DefinedFunctionAdd(table_, "outer", 1, ExprNewUnary(5000, ExprNewVar(0)));
    DefinedFunctionAdd(table_, "refused", 1, nullptr);
    DefinedFunctionAdd(table_, "hidden", 1, ExprNewBinary(OpAdd, ExprNewVar(0), ExprNewVar(DefinedHiddenVarBase)));
    ExprNode* wide = ExprNewOp(OpAdd, 2);  // an arity no parameter numbering allows
    wide->children[0] = ExprNewVar(0);
    wide->children[1] = ExprNewVar(DefinedMaxArity);
    DefinedFunctionAdd(table_, "wide", DefinedMaxArity + 1, wide);
  }
  void TearDown() override {
    DefinedFunctionTableFree(table_);
    DefinitionsTest::TearDown();
  }
  DefinedFunctionTable* table_ = nullptr;
};

TEST_F(ExpandByHandTest, ExpansionsThatCannotEndOrCannotBeMadeAreRefused) {
  struct RefusedCase {
    const char* what;
    ExprNode* tree;
    bool table;
  };
  const RefusedCase cases[] = {
      {"a call of itself", ExprNewBinary(OpEqual, ExprNewVar('y'), ExprNewUnary(5000, ExprNewVar('x'))), true},
      {"a call of a recursive entry", ExprNewUnary(5001, ExprNewVar('x')), true},
      {"a refused entry", ExprNewUnary(5002, ExprNewVar('x')), true},
      {"an id past the table", ExprNewUnary(5005, ExprNewVar('x')), true},
      {"an entry of too many parameters", CallOfVariables(5004, DefinedMaxArity + 1), true},
      {"an id below the table", ExprNewUnary(OperatorCount, ExprNewVar('x')), true},
      {"the wrong number of arguments", ExprNewBinary(5003, ExprNewVar('x'), ExprNewVar('y')), true},
      {"a missing argument", ExprNewOp(5003, 1), true},
      {"no id left for a hidden variable", ExprNewBinary(OpAdd, ExprNewVar(INT16_MAX), ExprNewUnary(5003, ExprNewVar('x'))),
       true},
      {"no table", ExprNewUnary(5003, ExprNewVar('x')), false},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExprExpandDefinitions(c.tree, c.table ? table_ : nullptr), nullptr);
  }
}

TEST_F(ExpandByHandTest, TheLastFreshIdIsStillGiven) {
  ExprNode* tree = ExprNewBinary(OpAdd, ExprNewVar(INT16_MAX - 1), ExprNewUnary(5003, ExprNewVar('x')));
  tree = ExprExpandDefinitions(tree, table_);
  EXPECT_EQ(ExprPrefixText(tree), "add(v32766,add(x,v32767))");
  ExprFree(tree);
  // Without any call nothing needs the table or a fresh id.
  tree = ExprExpandDefinitions(ExprNewBinary(OpAdd, ExprNewVar(INT16_MAX), ExprNewConst(1)), nullptr);
  EXPECT_EQ(ExprPrefixText(tree), "add(v32767,1)");
  ExprFree(tree);
  EXPECT_EQ(ExprExpandDefinitions(nullptr, table_), nullptr);
}

TEST_F(ExprExpandTest, NestedCallsThatWouldGrowPastTheLimitAreRefused) {
  // tanh uses its argument four times, so n nested calls hold 4^n copies of x (and about ten times as many
  // nodes): eight levels stay below the limit, nine do not.
  struct NestCase {
    int depth;
    bool expands;
  };
  const NestCase cases[] = {{1, true}, {6, true}, {8, true}, {9, false}, {14, false}};
  for (const NestCase& c : cases) {
    SCOPED_TRACE(c.depth);
    std::string keys = "y=";
    for (int i = 0; i < c.depth; ++i) keys += "tanh(";
    keys += "x" + std::string(c.depth, ')');
    ExprNode* tree = ExprExpandDefinitions(ParseKeyText(keys.c_str()), DefinedFunctions());
    EXPECT_EQ(tree != nullptr, c.expands);
    if (tree) {
      EXPECT_EQ(ExprCountVar(tree, 'x'), 1 << (2 * c.depth));
    }
    ExprFree(tree);
  }
}

}  // namespace
