// Key texts to expression trees in canonical form, the form in which a graph keeps its relations: each case
// gives the canonical tree exactly and, where the key language can show it, the text it is written as, which
// parses back to the same canonical tree.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/str.h"
#include "relations/expr/expr_canonical.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "relations/expr/expr_text.h"
#include "tests/relations/definitions_fixture.h"
#include "tests/relations/eq_field_fixture.h"
#include "tests/relations/expr_prefix_text.h"

namespace {

using namespace eqkeys;

class ExprParserCanonicalTest : public DefinitionsTest {};

struct Case {
  std::string keys;
  const char* tree;
  std::string text;  // empty: and, or and value-if have no key text of their own
};

ExprNode* Canonical(const std::string& keys) { return ExprCanonicalize(ParseKeyText(keys.c_str())); }

TEST_F(ExprParserCanonicalTest, KeyTextsGiveTheirCanonicalTreesAndTheTextsOfThoseReadBack) {
  const std::string Times = "\xAE";
  const Case cases[] = {
      {"y=a+b+c", "eq(y,add.n(a,b,c))", "y=a+b+c"},
      {"y=a-b+c-d", "eq(y,sub(add.n(a,c),add.n(b,d)))", "y=a+c-(b+d)"},
      {"y=x-(a-b)", "eq(y,sub(add.n(x,b),a))", "y=x+b-a"},
      {"y=a(bc)", "eq(y,mul.n(a,b,c))", "y=a" + Times + "b" + Times + "c"},
      {"y=2x+3", "eq(y,add.n(mul.n(2,x),3))", "y=2" + Times + "x+3"},
      {"y=ab/c", "eq(y,div(mul.n(a,b),c))", "y=_a" + Times + "b\nc\n"},
      {"y=a/b/c", "eq(y,div(a,mul.n(b,c)))", "y=_a\nb" + Times + "c\n"},
      {"x^2+y^2=1", "eq(add.n(pow(x,2),pow(y,2)),1)", "x\xDE" "2\n+y\xDE" "2\n=1"},
      {"y=sin(x+1)-1", "eq(y,sub(sin(add.n(x,1)),1))", "y=sin(x+1)-1"},
      {"y=max(a,max(b,c))", "eq(y,max.n(a,b,c))", "y=max(a,b,c)"},
      {"y=min(a,b,c)", "eq(y,min.n(a,b,c))", "y=min(a,b,c)"},
      {"y=-x", "eq(y,neg(x))", "y=-x"},
      {"x>y", "lt(y,x)", "y<x"},
      {"y=a/(b/c)", "eq(y,div(mul.n(a,if(not(eq(c,0)),c)),b))", ""},
      {"1<x<=2", "and.n(lt(1,x),le(x,2))", ""},
      {"y={1,2,3}", "eq(y,or.n(1,2,3))", ""},
      {"y={x" + Ret + "if" + Ret + "x>0" + Ret + "0" + Ret + "if" + Ret + "x<=0}",
       "eq(y,or.n(if(lt(0,x),x),if(le(x,0),0)))", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    ExprNode* tree = Canonical(c.keys);
    EXPECT_EQ(ExprPrefixText(tree), c.tree);
    if (!c.text.empty()) {
      char* text = ExprToText(tree);
      EXPECT_EQ(EqShowKeys(text), EqShowKeys(c.text));
      ExprNode* again = Canonical(text);
      EXPECT_TRUE(ExprEqual(again, tree)) << ExprPrefixText(again);
      ExprFree(again);
      StrFree(text);
    }
    ExprFree(tree);
  }
}

}  // namespace
