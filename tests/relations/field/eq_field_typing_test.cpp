/*
 * Types whole key strings into a field and checks the grammar: which tree comes out, whether it is
 * complete, and at which key the input is refused. CheckTyping runs each row in a new field with
 * the caret hidden. In the expected trees ;end marks complete input, and a construct still open
 * lacks its closing sign, so rel((x) holds an unfinished (x. A refused key stops the input, and it
 * comes back as the rest together with all keys behind it.
 */
#include <gtest/gtest.h>

#include "tests/relations/eq_field_fixture.h"

namespace {

using namespace eqkeys;

constexpr uint16_t kRel = EqFieldModeRelation;
constexpr uint16_t kExpr = EqFieldModeExpression;

// The mode matters as much as the keys: the same string can be complete as an expression and
// unfinished as a relation.
struct TypingCase {
  uint16_t mode;
  std::string keys;
  std::string tree;
  bool complete;
  std::string rest;
};

void CheckTyping(const TypingCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const TypingCase& c = cases[i];
    SCOPED_TRACE(EqShowKeys(c.keys) + (c.mode == kExpr ? " (expression)" : ""));
    EqRun run = EqRunKeys(c.mode, false, c.keys);
    EXPECT_EQ(run.tree, c.tree);
    EXPECT_EQ(run.complete, c.complete);
    EXPECT_EQ(EqShowKeys(run.rest), EqShowKeys(c.rest));
  }
}

// In an expression x<1 stops at the <, which leaves the complete x and hands back <1. A relation
// can chain, as in 1<x<2, but needs a value between two relational keys.
TEST_F(EqFieldTest, RelationsNeedARelationalKeyAndExpressionsRejectOne) {
  const TypingCase cases[] = {
      {kRel, "x", "rel(x)", false, ""},
      {kRel, "x=1", "rel(x,=,1;end)", true, ""},
      {kExpr, "x+1", "rel(sum(x,+,1);end)", true, ""},
      {kExpr, "x<1", "rel(x;end)", true, "<1"},
      {kRel, "x+", "rel(sum(x,+))", false, ""},
      {kRel, "1<x<2", "rel(1,<,x,<,2;end)", true, ""},
      {kRel, "x" + ElementOf + "y", "rel(x,in,y;end)", true, ""},
      {kRel, "x" + LessEq + "y", "rel(x,<=,y;end)", true, ""},
      {kRel, "=x", "", false, "=x"},
      {kRel, "x==y", "rel(x,=)", false, "=y"},
  };
  CheckTyping(cases, std::size(cases));
}

// A typed < may take one = and then one negation, so <=! works while <!= is refused at the =. The
// keys / and ! both negate and give the same tree. The single key for <= takes no further =, just
// like a relation that already has one.
TEST_F(EqFieldTest, NegationAndEqualsComposeOnlyInTheirOrder) {
  const TypingCase cases[] = {
      {kRel, "x<=y", "rel(x,<=,y;end)", true, ""},
      {kRel, "x<=!y", "rel(x,<=!,y;end)", true, ""},
      {kRel, "x</y", "rel(x,<!,y;end)", true, ""},
      {kRel, "x<!y", "rel(x,<!,y;end)", true, ""},
      {kRel, "x<!=y", "rel(x,<!)", false, "=y"},
      {kRel, "x<!!y", "rel(x,<!)", false, "!y"},
      {kRel, "x=!y", "rel(x,=!,y;end)", true, ""},
      {kRel, "x==", "rel(x,=)", false, "="},
      {kRel, "x" + LessEq + "=y", "rel(x,<=)", false, "=y"},
  };
  CheckTyping(cases, std::size(cases));
}

// The ^ key takes one signed factor as exponent, so in x^2y the y starts a new factor, and x^2^3
// groups to the right. The FullExp key opens an exponent that may hold a whole sum and lasts until
// Return. Postfix keys wrap what stands before them, so the last one typed is outermost; the fifth
// on one factor is refused.
TEST_F(EqFieldTest, SumsProductsSignsAndPowersNestAsTyped) {
  const TypingCase cases[] = {
      {kExpr, "2x", "rel(prod(2,.,x);end)", true, ""},
      {kExpr, "a*b/c", "rel(prod(a,*,b,/,c);end)", true, ""},
      {kExpr, "--x", "rel(-(-(x));end)", true, ""},
      {kExpr, "x-+y", "rel(sum(x,-,+(y));end)", true, ""},
      {kExpr, "x^2y", "rel(prod(pow(x,^,2),.,y);end)", true, ""},
      {kExpr, "x^-2", "rel(pow(x,^,-(2));end)", true, ""},
      {kExpr, "x" + Up + "2", "rel(pow(x,up,2);end)", true, ""},
      {kExpr, "x^2^3", "rel(pow(x,^,pow(2,^,3));end)", true, ""},
      {kExpr, "x" + FullExp + "2+y" + Ret + "z", "rel(prod(fpow(x,sum(2,+,y)),.,z);end)", true, ""},
      {kExpr, "x" + FullExp + "2+y", "rel(fpow(x,sum(2,+,y))", false, ""},
      {kExpr, "x" + FullExp + "2)", "rel(fpow(x,2)", false, ")"},
      {kExpr, "x!'", "rel('(!(x));end)", true, ""},
      {kExpr, "30" + Degree, "rel(deg(30);end)", true, ""},
      {kExpr, "x!!!!", "rel(!(!(!(!(x))));end)", true, ""},
      {kExpr, "x!!!!!", "rel(!(!(!(!(x))));end)", true, "!"},
      {kExpr, "x" + PlusMinus + "1", "rel(sum(x,pm,1);end)", true, ""},
      {kExpr, "|x|y", "rel(prod(|x|,.,y);end)", true, ""},
      {kExpr, "||x||", "rel(||x||;end)", true, ""},
      {kExpr, "|x", "rel(|x)", false, ""},
  };
  CheckTyping(cases, std::size(cases));
}

// A second point is refused instead of starting a new number, so 1.2.3 keeps 1.2 and hands back
// .3. A lone point waits for a digit and takes no letter.
TEST_F(EqFieldTest, NumbersTakeOnePoint) {
  const TypingCase cases[] = {
      {kExpr, "1.2.3", "rel(1.2;end)", true, ".3"},
      {kExpr, ".5", "rel(.5;end)", true, ""},
      {kExpr, ".", "rel(.)", false, ""},
      {kExpr, ".x", "rel(.)", false, "x"},
      {kExpr, "12x", "rel(prod(12,.,x);end)", true, ""},
  };
  CheckTyping(cases, std::size(cases));
}

// With one value the closer must match its opener, so (x] is refused at the ]. Once a comma has
// made two values, ( and [ may be closed by either ) or ], which forms an interval. A third value
// is refused, and so is closing an empty bracket.
TEST_F(EqFieldTest, BracketsCountTheirFieldsAndMatchTheirClosers) {
  const TypingCase cases[] = {
      {kExpr, "(1,2]", "rel(iv(1,2];end)", true, ""},
      {kExpr, "[1,2)", "rel(iv[1,2);end)", true, ""},
      {kExpr, "(1,2)", "rel(iv(1,2);end)", true, ""},
      {kExpr, "(1,2,3)", "rel((1,2)", false, ",3)"},
      {kExpr, "[x]", "rel([x];end)", true, ""},
      {kExpr, "(x]", "rel((x)", false, "]"},
      {kExpr, "()", "rel(()", false, ")"},
      {kExpr, Floor + "x" + FloorEnd, "rel(floor(x);end)", true, ""},
      {kExpr, Floor + "x)", "rel(floor(x)", false, ")"},
      {kExpr, Floor + "x," , "rel(floor(x)", false, ","},
      {kExpr, Ceil + "x" + CeilEnd, "rel(ceil(x);end)", true, ""},
      {kExpr, Ceil + "x" + FloorEnd, "rel(ceil(x)", false, FloorEnd},
      {kExpr, "(x)(y)", "rel(prod((x),.,(y));end)", true, ""},
  };
  CheckTyping(cases, std::size(cases));
}

// A function name stays undecided until the next key. A key that can start its argument makes it a
// call, as in sinx or sin-x; otherwise the letters become a product, as in sin*x. In a complete
// expression the end settles it too, so sin alone is s times i times n, while in a relation it
// stays pending as ?sin. The argument takes a whole product but stops at a sum: sin2x+1 is
// sin(2x)+1. After a subscript there is no way back to letters, so max with subscript 2 refuses an
// x.
TEST_F(EqFieldTest, NamesResolveByTheLongestFunctionNameAndWhatFollows) {
  const TypingCase cases[] = {
      {kExpr, "sinx", "rel(fn(sin;x);end)", true, ""},
      {kExpr, "sin-x", "rel(fn(sin;-(x));end)", true, ""},
      {kExpr, "sin*x", "rel(prod(s,.,i,.,n,*,x);end)", true, ""},
      {kExpr, "sin2x+1", "rel(sum(fn(sin;prod(2,.,x)),+,1);end)", true, ""},
      {kExpr, "sin(x)y", "rel(fn(sin;prod((x),.,y));end)", true, ""},
      {kExpr, "sinsinx", "rel(fn(sin;fn(sin;x));end)", true, ""},
      {kExpr, "maxa", "rel(prod(m,.,a,.,x,.,a);end)", true, ""},
      {kExpr, "max(a,b)", "rel(fn(max;iv(a,b));end)", true, ""},
      {kExpr, "max(1)", "rel(fn(max;(1))", false, ")"},
      {kExpr, "gcd(a,b]", "rel(fn(gcd;iv(a,b]);end)", true, ""},
      {kExpr, "gcd(a,b,c)", "rel(fn(gcd;(a,b,c));end)", true, ""},
      {kExpr, "ArcTan(y,x)", "rel(fn(ArcTan;(y,x));end)", true, ""},
      {kExpr, "ArcTan(y,x,z)", "rel(fn(ArcTan;(y,x))", false, ",z)"},
      {kExpr, "log\\2" + Ret + "x", "rel(fn(log_(2);x);end)", true, ""},
      {kExpr, "log" + Down + "2" + Ret + "x", "rel(fn(log_(2);x);end)", true, ""},
      {kExpr, "logx", "rel(fn(log;x);end)", true, ""},
      {kExpr, "max" + Down + "2" + Ret + "(a,b)", "rel(fn(max_(2);iv(a,b));end)", true, ""},
      {kExpr, "max\\2" + Ret + "(a,b)", "rel(fn(max_(2);iv(a,b));end)", true, ""},
      {kExpr, "max" + Down + "2" + Ret + "x", "rel(fn(max_(2);))", false, "x"},
      {kExpr, "e^x", "rel(pow(e,^,x);end)", true, ""},
      {kRel, "sin", "rel(?sin)", false, ""},
      {kExpr, "sin", "rel(prod(s,.,i,.,n);end)", true, ""},
      {kExpr, "xy", "rel(prod(x,.,y);end)", true, ""},
      {kExpr, "sin^2", "rel(prod(s,.,i,.,pow(n,^,2));end)", true, ""},
      {kExpr, Pi + "r", "rel(prod(#p,.,r);end)", true, ""},
      {kExpr, Infinity, "rel(inf;end)", true, ""},
      {kRel, "sin,", "rel(?sin)", false, ","},
      {kRel, "max(a,b,c,d,e)=1", "rel(fn(max;(a,b,c,d,e)),=,1;end)", true, ""},
  };
  CheckTyping(cases, std::size(cases));
}

// Return after the first value turns the braces into rows of value, connecting word and condition,
// printed as value=>word:relation. The word must be if, iff or a colon, so Return after a lone i
// is refused. The condition must be a full relation before } is taken, which is why x} fails there
// and x>0} works.
TEST_F(EqFieldTest, BracesHoldAValueAListOrRows) {
  const TypingCase cases[] = {
      {kExpr, "{x}", "rel({x};end)", true, ""},
      {kExpr, "{1,-1}", "rel({1,-(1)};end)", true, ""},
      {kExpr, "{1,2,3}", "rel({1,2,3};end)", true, ""},
      {kExpr, "{x" + Ret + "if" + Ret + "x>0", "rel({x=>if:rel(x,>,0))", false, ""},
      {kExpr, "{x" + Ret + "if" + Ret + "x>0}", "rel({x=>if:rel(x,>,0)};end)", true, ""},
      {kExpr, "{x" + Ret + "iff" + Ret + "x>0" + Ret + "1" + Ret + ":" + Ret + "x<0}",
       "rel({x=>iff:rel(x,>,0);1=>::rel(x,<,0)};end)", true, ""},
      {kExpr, "{x" + Ret + "x", "rel({x=>)", false, "x"},
      {kExpr, "{x" + Ret + "i" + Ret, "rel({x=>i)", false, Ret},
      {kExpr, "{x" + Ret + "if" + Ret + "x}", "rel({x=>if:rel(x))", false, "}"},
      {kExpr, "{}", "rel({)", false, "}"},
      {kExpr, "{x" + Ret + "}", "rel({x=>)", false, "}"},
  };
  CheckTyping(cases, std::size(cases));
}

// Return ends each part of a fraction or root, and two of them close it. The numerator must not be
// empty, but the root index may be, which prints as root(,x). The tilde applies to the one letter
// after it, so in 2~px the x is a factor of its own, and a digit after it is refused.
TEST_F(EqFieldTest, FractionsRootsAndTildeLetters) {
  const TypingCase cases[] = {
      {kExpr, "_1" + Ret + "2" + Ret, "rel(frac(1,2);end)", true, ""},
      {kExpr, "_1" + Ret + "2", "rel(frac(1,2)", false, ""},
      {kExpr, "_1)", "rel(frac(1)", false, ")"},
      {kExpr, "_" + Ret, "rel(frac()", false, Ret},
      {kExpr, "`" + Ret + "x" + Ret, "rel(root(,x);end)", true, ""},
      {kExpr, "`3" + Ret + "x" + Ret, "rel(root(3,x);end)", true, ""},
      {kExpr, "`3", "rel(root(3)", false, ""},
      {kExpr, "~p", "rel(~#p;end)", true, ""},
      {kExpr, Pi, "rel(#p;end)", true, ""},
      {kExpr, "~1", "rel(~)", false, "1"},
      {kExpr, "~", "rel(~)", false, ""},
      {kExpr, "2~px", "rel(prod(2,.,~#p,.,x);end)", true, ""},
  };
  CheckTyping(cases, std::size(cases));
}

}  // namespace
