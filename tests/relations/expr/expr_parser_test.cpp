// The expression parser: key texts typed into a relation field and the trees their structures give, the
// function names, decimals and their enclosures, the bracket options, and the structures it refuses.
#include "relations/expr/expr_parser.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <string>

#include "relations/field/eq_field.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_text.h"
#include "relations/operator_table.h"
#include "tests/relations/definitions_fixture.h"
#include "tests/relations/eq_field_fixture.h"
#include "tests/relations/expr_prefix_text.h"

namespace {

using namespace eqkeys;

const std::string Exp = FullExp;  // a full exponent, closed by return
const std::string Sub = "\\";     // opens a subscript

// Parses, prints and frees in one go, so that table tests can compare plain strings without owning
// a tree.
std::string ParsedText(const std::string& keys) {
  ExprNode* tree = ParseKeyText(keys.c_str());
  std::string text = ExprPrefixText(tree);
  ExprFree(tree);
  return text;
}

// The definitions have to be loaded before a key text is parsed, since names such as sinh and dos
// are recognised through them.
class ExprParserTest : public DefinitionsTest {};

// The keys are a std::string because many cases are joined from named key codes, while the
// expected trees are plain literals.
struct Case {
  std::string keys;
  const char* tree;
};

TEST_F(ExprParserTest, RelationChainsGiveOneRelationPerKeyAndAnAndOfSeveral) {
  // There is no greater-than node: x>y is stored as lt(y,x) with its sides swapped. A mark after
  // the relation key wraps the finished relation in not and does not turn it into the opposite
  // one. In a chain each neighbouring pair gives a relation, so the middle operands appear twice:
  // 0<=x+1<y=2 holds x+1 in its first and second parts.
  const Case cases[] = {
      {"x=1", "eq(x,1)"},
      {"x<y", "lt(x,y)"},
      {"x>y", "lt(y,x)"},
      {"x<=y", "le(x,y)"},
      {"x>=y", "le(y,x)"},
      {"x" + LessEq + "y", "le(x,y)"},
      {"x\xBEy", "le(y,x)"},
      {"x" + ElementOf + "y", "eq(x,y)"},
      {"x=!y", "not(eq(x,y))"},
      {"x=/y", "not(eq(x,y))"},
      {"x" + ElementOf + "!y", "not(eq(x,y))"},
      {"x<!y", "not(lt(x,y))"},
      {"x>!y", "not(lt(y,x))"},
      {"x<=!y", "not(le(x,y))"},
      {"x>=!y", "not(le(y,x))"},
      {"x" + LessEq + "!y", "not(le(x,y))"},
      {"1<x<=2", "and.n(lt(1,x),le(x,2))"},
      {"a<b<c>d", "and.n(lt(a,b),lt(b,c),lt(d,c))"},
      {"0<=x+1<y=2", "and.n(le(0,add(x,1)),lt(add(x,1),y),eq(y,2))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EXPECT_EQ(ParsedText(c.keys), c.tree);
  }
}

// Sums and products fold from the left into nodes of two operands and are not flattened here, so
// a+b-c is (a+b)-c. Letters side by side multiply at the same level as a typed division, which
// makes ab/c equal to (ab)/c.
TEST_F(ExprParserTest, SumsProductsSignsPowersAndUnitsFoldAsTyped) {
  // A plain exponent takes one factor with its own signs and postfix marks, so x^2y is (x^2)y and
  // x^2! is x^(2!), while a full exponent runs up to the return. A leading minus applies to the
  // whole power. The angle marks multiply by pi/180 and its parts: a minute is pi/(180*60) =
  // pi/10800 and a second pi/(180*3600) = pi/648000.
  const Case cases[] = {
      {"y=a+b-c", "eq(y,sub(add(a,b),c))"},
      {"y=a-b+c", "eq(y,add(sub(a,b),c))"},
      {"y=a" + PlusMinus + "b", "eq(y,add(a,pm(b)))"},
      {"y=ab/c", "eq(y,div(mul(a,b),c))"},
      {"y=a*b\xAA" "c\xAE" "d", "eq(y,mul(mul(mul(a,b),c),d))"},
      {"y=a\xAF" "b/c", "eq(y,div(div(a,b),c))"},
      {"y=2(x+1)", "eq(y,mul(2,add(x,1)))"},
      {"y=--x", "eq(y,neg(neg(x)))"},
      {"y=+x", "eq(y,x)"},
      {"y=-+x", "eq(y,neg(x))"},
      {"y=" + PlusMinus + "x", "eq(y,pm(x))"},
      {"y=x^2", "eq(y,pow(x,2))"},
      {"y=x" + Up + "2", "eq(y,pow(x,2))"},
      {"y=x^2y", "eq(y,mul(pow(x,2),y))"},
      {"y=x^-2", "eq(y,pow(x,neg(2)))"},
      {"y=-x^2", "eq(y,neg(pow(x,2)))"},
      {"y=x" + Exp + "a+b" + Ret + "c", "eq(y,mul(pow(x,add(a,b)),c))"},
      {"y=x!", "eq(y,fact(x))"},
      {"y=30" + Degree, "eq(y,mul(30,div(pi,180)))"},
      {"y=x'", "eq(y,mul(x,div(pi,10800)))"},
      {"y=x\"", "eq(y,mul(x,div(pi,648000)))"},
      {"y=x!'", "eq(y,mul(fact(x),div(pi,10800)))"},
      {"y=x^2!", "eq(y,pow(x,fact(2)))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EXPECT_EQ(ParsedText(c.keys), c.tree);
  }
}

TEST_F(ExprParserTest, AtomsGiveNumbersLettersAndTheirConstructs) {
  // Brackets with one field only group and leave no node; with two fields they make an interval
  // whose round ends are marked from the inside out, the low end first. The letter after a tilde
  // gets its code plus 128, so ~a is 97+128 = 225 and stays distinct from a plain a, but ~p is pi
  // itself. Rows in braces fold into nested pairs of or, and a row with a condition puts the
  // condition first in its if.
  const Case cases[] = {
      {"y=2.5", "eq(y,2.5)"},
      {"y=.25", "eq(y,0.25)"},
      {"y=7.", "eq(y,7)"},
      {"y=" + Infinity, "eq(y,inf)"},
      {"y=-" + Infinity, "eq(y,neg(inf))"},
      {"y=~p", "eq(y,pi)"},
      {"y=" + Pi, "eq(y,pi)"},
      {"y=~a", "eq(y,v225)"},
      {"y=e^x", "eq(y,pow(e,x))"},
      {"y=|x-1|", "eq(y,abs(sub(x,1)))"},
      {"y=_1" + Ret + "x+1" + Ret, "eq(y,div(1,add(x,1)))"},
      {"y=`" + Ret + "x" + Ret, "eq(y,root(2,x))"},
      {"y=`3" + Ret + "x" + Ret, "eq(y,root(3,x))"},
      {"y=(x)", "eq(y,x)"},
      {"y=[x]", "eq(y,x)"},
      {"y=" + Floor + "x" + FloorEnd, "eq(y,floor(x))"},
      {"y=" + Ceil + "x" + CeilEnd, "eq(y,ceil(x))"},
      {"y=(1,2)", "eq(y,openhi(openlo(ival(1,2))))"},
      {"y=[1,2]", "eq(y,ival(1,2))"},
      {"y=[1,2)", "eq(y,openhi(ival(1,2)))"},
      {"y=(1,2]", "eq(y,openlo(ival(1,2)))"},
      {"y={x}", "eq(y,x)"},
      {"y={1,-1}", "eq(y,or(1,neg(1)))"},
      {"y={1,2,3}", "eq(y,or(or(1,2),3))"},
      {"y={x" + Ret + "if" + Ret + "x>0" + Ret + "-x" + Ret + "iff" + Ret + "x<0" + Ret + "0" + Ret + ":" + Ret +
           "x=0}",
       "eq(y,or(or(if(lt(0,x),x),if(lt(x,0),neg(x))),if(eq(x,0),0)))"},
      {"y={1" + Ret + "if" + Ret + "0<x<1}", "eq(y,if(and.n(lt(0,x),lt(x,1)),1))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EXPECT_EQ(ParsedText(c.keys), c.tree);
  }
}

TEST_F(ExprParserTest, EveryBuiltInFunctionNameGivesItsOperatorWithItsArguments) {
  // There is only a k-th largest operator, so the k-th smallest of n arguments is asked for as the
  // (n+1-k)-th largest: min with subscript 2 of three arguments becomes int(4-2). The index 1
  // falls back to the plain min or max. The base of a logarithm comes first, and is 10 when none
  // is typed. A name that needs a bracketed argument list, such as max, is read as letters when no
  // bracket follows.
  const Case cases[] = {
      {"y=sinx", "eq(y,sin(x))"},
      {"y=cosx", "eq(y,cos(x))"},
      {"y=Arctanx", "eq(y,Arctan(x))"},
      {"y=ArcTan(x,y)", "eq(y,ArcTan(x,y))"},
      {"y=logx", "eq(y,log(10,x))"},
      {"y=log" + Sub + "2" + Ret + "x", "eq(y,log(2,x))"},
      {"y=log" + Down + "b+1" + Ret + "x", "eq(y,log(add(b,1),x))"},
      {"y=min(a,b)", "eq(y,min(a,b))"},
      {"y=min(a,b,c)", "eq(y,min(a,b,c))"},
      {"y=min" + Sub + "1" + Ret + "(a,b)", "eq(y,min(a,b))"},
      {"y=min" + Sub + "2" + Ret + "(a,b,c)", "eq(y,kth(int(sub(4,2)),a,b,c))"},
      {"y=min" + Sub + "k" + Ret + "(a,b)", "eq(y,kth(int(sub(3,k)),a,b))"},
      {"y=max(a,b)", "eq(y,max(a,b))"},
      {"y=max" + Sub + "1" + Ret + "(a,b,c)", "eq(y,max(a,b,c))"},
      {"y=max" + Sub + "2" + Ret + "(a,b,c)", "eq(y,kth(int(2),a,b,c))"},
      {"y=sgnx", "eq(y,sgn(x))"},
      {"y=evenfx", "eq(y,evenf(x))"},
      {"y=floorx", "eq(y,floor(x))"},
      {"y=ceilx", "eq(y,ceil(x))"},
      {"y=inter(a,b)", "eq(y,inter(a,b))"},
      {"y=mod(a,b)", "eq(y,mod(a,b))"},
      {"y=gcd(a,b,c)", "eq(y,gcd(a,b,c))"},
      {"y=gcd(a,b]", "eq(y,gcd(a,b))"},
      {"y=lcm[a,b]", "eq(y,lcm(a,b))"},
      {"y=intx", "eq(y,int(x))"},
      // A one-argument call takes the product that follows; a sign is no terminator.
      {"y=sin2x+1", "eq(y,add(sin(mul(2,x)),1))"},
      {"y=sin(x)y", "eq(y,sin(mul(x,y)))"},
      {"y=sin-x", "eq(y,sin(neg(x)))"},
      {"y=Arctan1/a", "eq(y,Arctan(div(1,a)))"},
      {"y=sinxcosx", "eq(y,sin(mul(x,cos(x))))"},
      // Runs of letters that are no name stay letters.
      {"y=maxa", "eq(y,mul(mul(mul(m,a),x),a))"},
      {"y=sin*x", "eq(y,mul(mul(mul(s,i),n),x))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EXPECT_EQ(ParsedText(c.keys), c.tree);
  }
}

TEST_F(ExprParserTest, DefinitionNamesGiveCallsOfTheirIds) {
  // The longer name wins: sinhx is sinh of x, and it takes the bracket in sin(h) to get the sine
  // of h. The parser leaves these as calls and does not put in the bodies of the definitions.
  const Case cases[] = {
      {"y=sinhx", "eq(y,sinh(x))"},
      {"y=tanx", "eq(y,tan(x))"},
      {"y=lnx", "eq(y,ln(x))"},
      {"y=dos(a,b)", "eq(y,dos(a,b))"},
      {"y=MOD(a,b)", "eq(y,MOD(a,b))"},
      {"y=sin(h)", "eq(y,sin(h))"},
      {"y=arcsinhx", "eq(y,arcsinh(x))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EXPECT_EQ(ParsedText(c.keys), c.tree);
  }
  ExprNode* tree = ParseKeyText("y=sinhx");
  ASSERT_NE(tree, nullptr);
  // The prefix text shows only a name, so the id behind it is compared separately with the one the
  // definition table gives.
  EXPECT_EQ(tree->children[1]->op.id, IdOf("sinh"));
  EXPECT_GE(tree->children[1]->op.id, DefinedFirstId);
  ExprFree(tree);
}

// Printing a parsed tree and parsing the text again gives the same tree: the two directions agree.
TEST_F(ExprParserTest, TheTextOfAParsedTreeParsesBackToTheSameTree) {
  // Pairs such as a-(b+c) and (a-b)-c need the printer to put brackets exactly where the tree
  // would otherwise change: without them the first would read back as (a-b)+c.
  const std::string keys[] = {
      "y=sin(x+1)",
      "y=sinxy",
      "y=x" + Exp + "a+b" + Ret,
      "(x+1)^2=y",
      "y=_1" + Ret + "x+1" + Ret,
      "y=`3" + Ret + "x" + Ret,
      "y=`" + Ret + "x" + Ret,
      "y=|x-1|",
      "y=" + Floor + "x" + FloorEnd + "+" + Ceil + "x" + CeilEnd,
      "y<2x-3",
      "x<=y",
      "y=-x!",
      "y=ArcTan(x,y)",
      "y=max(a,b,c)",
      "y=log" + Sub + "2" + Ret + "x",
      "y=a-(b+c)",
      "y=(a-b)-c",
      "y=a/(bc)",
      "y=" + Infinity,
  };
  for (const std::string& k : keys) {
    SCOPED_TRACE(EqShowKeys(k));
    ExprNode* tree = ParseKeyText(k.c_str());
    ASSERT_NE(tree, nullptr);
    // The printed text belongs to the test and is freed only after the second parse has read it.
    char* text = ExprToText(tree);
    SCOPED_TRACE(EqShowKeys(text));
    ExprNode* again = ParseKeyText(text);
    EXPECT_EQ(ExprPrefixText(again), ExprPrefixText(tree));
    EXPECT_TRUE(ExprEqual(again, tree));
    StrFree(text);
    ExprFree(tree);
    ExprFree(again);
  }
}

// ---- Decimals ---------------------------------------------------------------------------------------------

struct DecimalCase {
  // True for decimals whose value is exactly a double, which the parser keeps as one constant; the
  // others become an interval.
  const char* digits;
  bool exact;
};

TEST_F(ExprParserTest, InexactDecimalsBecomeTheirOneUlpEnclosureAndExactOnesStayPoints) {
  // 9007199254740992 is 2^53, and the integer after it is the first one that a double cannot hold.
  // 0.125 is 1/8 and therefore exact, while 0.1 has no finite binary expansion.
  const DecimalCase cases[] = {
      {"0.5", true},  {"12", true},       {"0.125", true},           {"9007199254740992", true},
      {"0.1", false}, {"3.14159", false}, {"9007199254740993", false}, {"0.3", false},
      {"123456789012345678901234567890", false},
  };
  mpfr_t exact;
  // With 400 bits the 30-digit integer is held exactly, and the rounding of a decimal such as 0.1
  // is far smaller than the gap between neighbouring doubles, so the comparisons below give the
  // true order.
  mpfr_init2(exact, 400);
  for (const DecimalCase& c : cases) {
    SCOPED_TRACE(c.digits);
    ExprNode* tree = ParseKeyText((std::string("y=") + c.digits).c_str());
    ASSERT_NE(tree, nullptr);
    const ExprNode* value = tree->children[1];
    mpfr_set_str(exact, c.digits, 10, MPFR_RNDN);
    if (c.exact) {
      ASSERT_EQ(value->kind, ExprKindConstant);
      EXPECT_EQ(mpfr_cmp_d(exact, value->value), 0);
    } else {
      ASSERT_TRUE(ExprIsOpFixed(value, OpInterval));
      double lo = value->children[0]->value, hi = value->children[1]->value;
      // The ends must be neighbouring doubles. Together with the two strict comparisons that
      // follow, this means no narrower interval of doubles could hold the value.
      EXPECT_EQ(std::nextafter(lo, HUGE_VAL), hi);
      // mpfr_cmp_d is positive when its first operand is the larger, so these two lines say lo <
      // value < hi.
      EXPECT_GT(mpfr_cmp_d(exact, lo), 0);
      EXPECT_LT(mpfr_cmp_d(exact, hi), 0);
    }
    ExprFree(tree);
  }
  mpfr_clear(exact);
}

TEST_F(ExprParserTest, PercentScalesByTheEnclosureOfAHundredth) {
  ExprNode* tree = ParseKeyText("y=5%");
  ASSERT_NE(tree, nullptr);
  // The percent sign puts the interval of a hundredth in front, so the 5 is the second factor. The
  // 5 stays an exact point, and all the uncertainty comes from 0.01, which no double equals.
  const ExprNode* product = tree->children[1];
  ASSERT_TRUE(ExprIsOpFixed(product, OpMultiply));
  EXPECT_TRUE(ExprIsConstValue(product->children[1], 5));
  const ExprNode* hundredth = product->children[0];
  ASSERT_TRUE(ExprIsOpFixed(hundredth, OpInterval));
  double lo = hundredth->children[0]->value, hi = hundredth->children[1]->value;
  EXPECT_EQ(std::nextafter(lo, HUGE_VAL), hi);
  EXPECT_TRUE(lo == 0.01 || hi == 0.01);  // the double nearest a hundredth is one end
  ExprFree(tree);
}

// ---- Bracket options ------------------------------------------------------------------------------------------

ExprNode* ParseWithFlag(const std::string& keys, uint8_t flag) {
  // Goes through a field of its own because ParseKeyText takes no flag. The field is freed before
  // the tree is returned, so the tree must not refer to anything in the field's structure.
  EquationField field;
  EqFieldInit(&field, EqFieldModeRelation);
  EqFieldApplyKeys(&field, keys.c_str(), true);
  ExprNode* tree = ParseRelationTree(field.root, &flag);
  EqFieldFree(&field);
  return tree;
}

TEST_F(ExprParserTest, TheBracketFlagMakesOneFieldSquareBracketsTheSimplificationMark) {
  struct FlagCase {
    std::string keys;
    uint8_t flag;
    const char* tree;
  };
  // The flag matters only for square brackets around a single field. With two fields they are
  // still an interval, and round and floor brackets keep their meaning even when the flag is set.
  const FlagCase cases[] = {
      {"y=[x+1]", 1, "eq(y,mark(add(x,1)))"},
      {"y=[x+1]", 0, "eq(y,add(x,1))"},
      {"y=(x+1)", 1, "eq(y,add(x,1))"},
      {"y=[1,2]", 1, "eq(y,ival(1,2))"},
      {"y=" + Floor + "x" + FloorEnd, 1, "eq(y,floor(x))"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys) + " flag " + std::to_string(c.flag));
    ExprNode* tree = ParseWithFlag(c.keys, c.flag);
    EXPECT_EQ(ExprPrefixText(tree), c.tree);
    ExprFree(tree);
  }
}

TEST_F(ExprParserTest, ExtraWideIntervalsKeepTheirRoundEndsClosed) {
  ParseSetExtraWide(true);
  EXPECT_EQ(ParsedText("y=(1,2)"), "eq(y,ival(1,2))");
  EXPECT_EQ(ParsedText("y=[1,2)"), "eq(y,ival(1,2))");
  // The setting outlives a single parse, so it must be switched back here; later tests in the same
  // process expect round ends to be marked as open. The last line confirms that the switch took
  // effect.
  ParseSetExtraWide(false);
  EXPECT_EQ(ParsedText("y=(1,2)"), "eq(y,openhi(openlo(ival(1,2))))");
}

// ---- What the parser refuses ------------------------------------------------------------------------------------

TEST_F(ExprParserTest, StructuresWithoutARelationOrWithAPieceMissingGiveNull) {
  const std::string keys[] = {
      "",            // no structure
      "x+1",         // no relation key
      "y=x+",        // an empty term
      "y=",          // an empty side
      "y=(1,",       // an empty field
      "y={x" + Ret,  // a row without its keyword and condition
      "y={x" + Ret + "if" + Ret,
      "y=_1" + Ret,  // a fraction without its denominator
      "y=max(a",     // fewer arguments than the name needs
      "y=~",         // a tilde waiting for its letter
      "y=log" + Sub, // an empty subscript
  };
  for (const std::string& k : keys) {
    SCOPED_TRACE(EqShowKeys(k));
    // A refusal must be a plain null and not a tree with a gap in it, so there is nothing for the
    // caller to free.
    EXPECT_EQ(ParseKeyText(k.c_str()), nullptr);
  }
  EXPECT_EQ(ParseKeyText(nullptr), nullptr);
  EXPECT_EQ(ParseRelationTree(nullptr, nullptr), nullptr);
}

TEST_F(ExprParserTest, KeysTheFieldRejectsAreLeftOutButTheCompleteFormRefusesThem) {
  struct RestCase {
    std::string keys;
    const char* lenient;
  };
  // The two entry points differ in what they do with unfinished input. The lenient one parses
  // whatever structure the field has built, while the complete one gives null as soon as a key was
  // rejected or a bracket is still open, as in "(x", where the field took every key.
  const RestCase cases[] = {
      {"y=1.5.3", "eq(y,1.5)"},   // the second point is rejected with the keys after it
      {"y=(x", "eq(y,x)"},        // an open bracket is still its field
      {"y=x)", "eq(y,x)"},        // a closer without opener is rejected
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys));
    EXPECT_EQ(ParsedText(c.keys), c.lenient);
    EXPECT_EQ(ParseKeyTextComplete(c.keys.c_str()), nullptr);
  }
  // The counterpart of the refusals: a text that the field takes whole gives the same tree through
  // the complete form.
  ExprNode* complete = ParseKeyTextComplete("y=1.5");
  EXPECT_EQ(ExprPrefixText(complete), "eq(y,1.5)");
  ExprFree(complete);
}

TEST_F(ExprParserTest, AKeyTextWithItsCaretInsideIsParsedWhole) {
  // The storage form of a field whose caret stands after "y=": the keys x+1 follow it, then one code 28 each.
  std::string keys = "y=x+1" + Left + Left + Left;
  // Three steps to the left bring the caret back over x+1. A parse that stopped at the caret would
  // see only "y=", which has an empty side and gives null.
  EXPECT_EQ(ParsedText(keys), "eq(y,add(x,1))");
  ExprNode* complete = ParseKeyTextComplete(keys.c_str());
  EXPECT_EQ(ExprPrefixText(complete), "eq(y,add(x,1))");
  ExprFree(complete);
  EXPECT_EQ(ParsedText("$f24$y=2"), "eq(y,2)");  // escapes are skipped
}

TEST_F(ExprParserTest, TheCaretMarkInAStructureIsNoOperand) {
  EquationField field;
  EqFieldInit(&field, EqFieldModeRelation);
  // Switched on before any key is applied, so that the structure contains the caret mark while the
  // right side is still empty.
  field.showCaret = 1;
  EqFieldApplyKeys(&field, "y=", true);
  // The caret is the only thing after the equals sign. Taken as an operand it would give the
  // equation a right side, so null shows that it is passed over.
  EXPECT_EQ(ParseRelationTree(field.root, nullptr), nullptr);
  EqFieldApplyKeys(&field, "x", true);  // the caret now follows x and is no atom of its own
  ExprNode* tree = ParseRelationTree(field.root, nullptr);
  EXPECT_EQ(ExprPrefixText(tree), "eq(y,x)");
  ExprFree(tree);
  EqFieldFree(&field);
}

// A hand-built structure: y = - - ... - x with `signs` minus signs.
EqRelationNode* NestedSigns(uint32_t signs) {
  // Built from the innermost node outwards, since each level links to the head of the one inside
  // it. The kind given to EqNodeNew has to match the struct it is cast to.
  auto* letter = reinterpret_cast<EqLetterNode*>(EqNodeNew(EqKindLetter));
  letter->code = 'x';
  auto* name = reinterpret_cast<EqNameNode*>(EqNodeNew(EqKindName));
  name->state = EqNameLetter;
  name->child = &letter->head;
  auto* atom = reinterpret_cast<EqAtomNode*>(EqNodeNew(EqKindAtom));
  atom->cls = EqAtomName;
  atom->child = &name->head;
  auto* postfix = reinterpret_cast<EqPostfixNode*>(EqNodeNew(EqKindPostfix));
  postfix->child = &atom->head;
  auto* power = reinterpret_cast<EqPowerNode*>(EqNodeNew(EqKindPower));
  power->base = &postfix->head;
  auto* inner = reinterpret_cast<EqSignedNode*>(EqNodeNew(EqKindSigned));
  inner->child = &power->head;
  // Each pass wraps the chain in one more signed node, so the number of levels grows by exactly
  // one per sign. The innermost signed node has no sign of its own and is counted with the fixed
  // levels.
  for (uint32_t i = 0; i < signs; ++i) {
    auto* outer = reinterpret_cast<EqSignedNode*>(EqNodeNew(EqKindSigned));
    outer->sign = '-';
    outer->child = &inner->head;
    inner = outer;
  }
  auto* product = reinterpret_cast<EqProductNode*>(EqNodeNew(EqKindProduct));
  product->factors.operands[0] = &inner->head;
  auto* sum = reinterpret_cast<EqSumNode*>(EqNodeNew(EqKindSum));
  sum->terms.operands[0] = &product->head;
  // The left side: the single number 0.
  auto* number = reinterpret_cast<EqNumberNode*>(EqNodeNew(EqKindNumber));
  // The digits are a heap copy because the node owns them like those of a typed number. The
  // capacity of 2 covers the one digit and its terminator.
  number->digits = StrDuplicate("0");
  number->length = 1;
  number->capacity = 2;
  auto* numberAtom = reinterpret_cast<EqAtomNode*>(EqNodeNew(EqKindAtom));
  numberAtom->cls = EqAtomNumber;
  numberAtom->child = &number->head;
  auto* left = reinterpret_cast<EqSumNode*>(EqNodeNew(EqKindSum));
  // The number's atom hangs directly under the sum, without the product, sign and power levels in
  // between. This side is therefore much shallower than the other, and the depth of the signs
  // alone decides whether the limit is passed.
  left->terms.operands[0] = &numberAtom->head;
  auto* relation = reinterpret_cast<EqRelationNode*>(EqNodeNew(EqKindRelation));
  relation->mode = EqFieldModeRelation;
  relation->chain.operands[0] = &left->head;
  EqOpStackPush(&relation->chain, '=');
  relation->chain.operands[1] = &sum->head;
  return relation;
}

TEST_F(ExprParserTest, NestingPastTheDepthLimitIsRefusedAndWithinItParses) {
  // Levels: relation, sum, product, the signs, the unsigned factor, power, postfix, atom, name, letter.
  constexpr uint32_t kFixedLevels = 9;
  struct DepthCase {
    uint32_t signs;
    bool parses;
  };
  // With ExprParseMaxDepth - 9 signs the nine fixed levels bring the path to exactly the limit,
  // which is still accepted, and one more sign goes over it. The last row is far past it, to show
  // that refusal does not depend on being close to the limit.
  const DepthCase cases[] = {
      {ExprParseMaxDepth - kFixedLevels, true},
      {ExprParseMaxDepth - kFixedLevels + 1, false},
      {4 * ExprParseMaxDepth, false},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.signs);
    EqRelationNode* root = NestedSigns(c.signs);
    ExprNode* tree = ParseRelationTree(root, nullptr);
    EXPECT_EQ(tree != nullptr, c.parses);
    if (tree) {
      EXPECT_EQ(ExprCountVar(tree, 'x'), 1);
    }
    // Reached for refused structures as well, where the tree is null. The structure itself belongs
    // to no field, so the test has to free it through its root.
    ExprFree(tree);
    EqNodeFreeTree(&root->head);
  }
}

TEST_F(ExprParserTest, TheDeepestStructureAFieldBuildsParses) {
  // The most brackets around x that the field takes whole: one more and it rejects the x.
  uint32_t depth = 0;
  // Finds the field's own limit by trial: each round gives a new field one more opening bracket
  // and stops at the first text that is not taken whole. A null result of EqFieldApplyKeys means
  // that no key was left over.
  for (uint32_t n = 1; n < EqMaxDepth; ++n) {
    EquationField field;
    EqFieldInit(&field, EqFieldModeRelation);
    std::string keys = "y=" + std::string(n, '(') + "x";
    bool taken = EqFieldApplyKeys(&field, keys.c_str(), true) == nullptr;
    EqFieldFree(&field);
    if (!taken) break;
    depth = n;
  }
  // Without this check a field that took no bracket at all would leave the depth at 0, and the
  // parse below would pass on a plain y=x.
  ASSERT_GT(depth, 0u);
  EquationField field;
  EqFieldInit(&field, EqFieldModeRelation);
  std::string keys = "y=" + std::string(depth, '(') + "x" + std::string(depth, ')');
  EqFieldApplyKeys(&field, keys.c_str(), true);
  ExprNode* tree = ParseRelationTree(field.root, nullptr);
  // Brackets around one field leave no node, so even the deepest nesting gives the bare equation.
  // What is tested is that the parser's limit is not reached before the field's.
  EXPECT_EQ(ExprPrefixText(tree), "eq(y,x)");
  ExprFree(tree);
  EqFieldFree(&field);
}

TEST_F(ExprParserTest, AStructureOfTheWrongKindIsRefused) {
  EquationField field;
  EqFieldInit(&field, EqFieldModeRelation);
  EqFieldApplyKeys(&field, "y=x", true);
  ASSERT_NE(field.root, nullptr);
  // Put a field list where the right side's sum belongs.
  EqNode* sum = field.root->chain.operands[1];
  // The list is a valid node of a kind that cannot stand as a side of a relation. The parser has
  // to look at the kind before it reads the node as a sum.
  EqNode* list = EqNodeNew(EqKindFieldList);
  field.root->chain.operands[1] = list;
  EXPECT_EQ(ParseRelationTree(field.root, nullptr), nullptr);
  // The original sum goes back before the field is freed, so that the field releases its own
  // nodes. The list is then outside the structure and has to be given back separately.
  field.root->chain.operands[1] = sum;
  EqNodeGive(list);
  // Parsing again shows that the refused attempt left the rest of the structure unchanged.
  ExprNode* tree = ParseRelationTree(field.root, nullptr);
  EXPECT_EQ(ExprPrefixText(tree), "eq(y,x)");
  ExprFree(tree);
  EqFieldFree(&field);
}

}  // namespace
