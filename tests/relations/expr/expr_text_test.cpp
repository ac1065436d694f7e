/*
 * Builds small expression trees, prints them with ExprToText and compares the text byte for byte
 * with the expected keys. Tables pair an expected text with a function that makes the tree;
 * CheckCases walks a table, and TextOf prints one row and gives back its text buffer. Before a
 * test the fixture starts the node pool and installs a small name table answered by the Fake
 * functions; afterwards it takes the names out and requires that no node is still in use. Trees
 * therefore have to be made and released between those two steps.
 */
#include "relations/expr/expr_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "platform/text/str.h"
#include "relations/expr/expr_node.h"
#include "relations/interval/math_constants.h"
#include "tests/relations/expr_test_trees.h"

namespace {

using namespace expr_test;

// A stand-in for the function name table, with the lookups it answers: names in table order, matched
// case-sensitively; among equal longest matches the first entry wins.
struct NameEntry {
  const char* name;
  int32_t id;
};

// The pairs that share a beginning matter: sin and sinh, cos and cosh, sec and sech, tan and tanh,
// int and inter. Without the longer name of a pair, the rows that expect brackets such as "sin(h)"
// would have no clash to avoid.
const NameEntry kNames[] = {
    {"sin", OpSin},      {"cos", OpCos},     {"Arctan", OpArctan}, {"ArcTan", OpArcTan}, {"log", OpLog},
    {"min", OpMin},      {"max", OpMax},     {"sgn", OpSgn},       {"evenf", OpEvenf},   {"floor", OpFloor},
    {"ceil", OpCeil},    {"inter", OpInter}, {"mod", OpMod},       {"gcd", OpGcd},       {"lcm", OpLcm},
    {"int", OpInt},      {"tan", 1000},      {"sec", 1002},        {"ln", 1009},         {"sinh", 1017},
    {"cosh", 1018},      {"sech", 1021},     {"dos", 1022},        {"tanh", 1023},
};

// Returns null for an id with no row, such as OpOpenLower or OpKthLargest; the test of calls
// without a name relies on that.
const char* FakeNameOf(void*, int32_t id) {
  for (const NameEntry& e : kNames)
    if (e.id == id) return e.name;
  return nullptr;
}

// The name must be strictly longer than the text: "inte" gives true because of "inter", and "sin"
// because of "sinh", but "sinh" gives false.
bool FakeIsProperPrefix(void*, const char* text) {
  size_t n = std::strlen(text);
  for (const NameEntry& e : kNames)
    if (std::strlen(e.name) > n && std::strncmp(e.name, text, n) == 0) return true;
  return false;
}

// Scans the whole table and keeps the longest hit: for "sinhx" the row "sin" sets best to 3, then
// "sinh" raises it to 4 and replaces the id. When nothing matches, the id is left untouched and
// the result is false.
bool FakeLongestPrefix(void*, const char* text, int32_t* id) {
  size_t best = 0;
  for (const NameEntry& e : kNames) {
    size_t n = std::strlen(e.name);
    if (n > best && std::strncmp(e.name, text, n) == 0) {
      best = n;
      *id = e.id;
    }
  }
  return best > 0;
}

class ExprTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExprPoolInit();
    // The leading nullptr fills the context argument, which the Fake functions ignore.
    ExprFunctionNames names{nullptr, FakeNameOf, FakeIsProperPrefix, FakeLongestPrefix};
    ExprTextSetFunctionNames(&names);
  }
  void TearDown() override {
    ExprTextSetFunctionNames(nullptr);
    // The count covers the whole pool, so a tree that any test fails to give back shows up here.
    EXPECT_EQ(ExprNodesInUse(), 0u);
  }
};

using MakeTree = ExprNode* (*)();

// The tree is held as a function so that its nodes are made only when the row is checked, one row
// at a time. The lambdas must stay without captures to convert to this plain function pointer.
struct Case {
  const char* what;
  MakeTree tree;
  const char* text;
};

std::string TextOf(MakeTree make) {
  // Nothing else in this function gives the nodes back, so the count in TearDown depends on the
  // holder.
  TreeHolder tree{make()};
  char* text = ExprToText(tree.tree);
  // The copy has to come before StrFree, as the buffer is gone afterwards. It stops at the first
  // NUL, so a NUL key written by mistake shortens the result and the comparison fails.
  std::string s(text);
  StrFree(text);
  return s;
}

void CheckCases(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The row's label is added to any failure message; without it a mismatch would show only the
    // two texts. EXPECT_EQ lets the remaining rows run after a failure.
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(TextOf(cases[i].tree), cases[i].text);
  }
}

// Keys of the equation field used below: 174 times, 222 opens a full exponent (closed by return), 31 the
// subscript, '_' a fraction, '`' a root, 219/221 floor and 251/253 ceiling brackets, 188 less or equal.
TEST_F(ExprTextTest, EveryPrintKindWritesItsKeys) {
  // A hex escape in a C++ literal swallows every hex digit after it, so "x\xBC" "2" is split in
  // two; joined, it would read as the single escape \xBC2. No split is needed before x or y, which
  // are not hex digits. Templates close each slot with a return: a/(b+1) is '_', a, return, b+1,
  // return.
  const Case cases[] = {
      {"infix", [] { return Op(OpEqual, {V('y'), Add(V('x'), C(1))}); }, "y=x+1"},
      {"less or equal", [] { return Op(OpLessEqual, {V('x'), C(2)}); }, "x\xBC" "2"},
      {"product", [] { return Mul(C(2), V('x')); }, "2\xAEx"},
      {"flattened sum", [] { return Nary(OpAdd, {V('a'), V('b'), V('c')}); }, "a+b+c"},
      {"prefix", [] { return Neg(V('x')); }, "-x"},
      {"plus-minus", [] { return Op(OpPlusMinus, {V('x')}); }, "\xABx"},  // the key of plus-minus, 171
      {"postfix", [] { return Op(OpFactorial, {V('n')}); }, "n!"},
      {"fraction", [] { return Div(V('a'), Add(V('b'), C(1))); }, "_a\nb+1\n"},
      {"power", [] { return Pow(V('x'), Add(V('a'), V('b'))); }, "x\xDE" "a+b\n"},
      {"square root has no index", [] { return Op(OpRoot, {C(2), V('x')}); }, "`\nx\n"},
      {"cube root", [] { return Op(OpRoot, {C(3), V('x')}); }, "`3\nx\n"},
      {"log with a base", [] { return Op(OpLog, {C(2), V('x')}); }, "log\x1F" "2\nx"},
      {"interval", [] { return ExprNewInterval(1, 2); }, "(1,2)"},
      {"absolute value", [] { return Op(OpAbs, {Add(V('x'), C(1))}); }, "|x+1|"},
      {"floor", [] { return Op(OpFloor, {V('x')}); }, "\xDBx\xDD"},
      {"ceiling", [] { return Op(OpCeil, {V('x')}); }, "\xFBx\xFD"},
      {"simplification mark", [] { return Op(OpSimplifyMark, {Mul(C(2), V('a'))}); }, "[2\xAE" "a]"},
      {"call", [] { return Op(OpSin, {V('x')}); }, "sinx"},
      {"call of several", [] { return Op(OpArcTan, {V('x'), V('y')}); }, "ArcTan(x,y)"},
      {"flattened call", [] { return Nary(OpMin, {V('a'), V('b'), V('c')}); }, "min(a,b,c)"},
      {"defined function", [] { return Op(1000, {V('x')}); }, "tanx"},
      {"printed as nothing", [] { return Op(OpNot, {Op(OpEqual, {V('x'), C(0)})}); }, ""},
  };
  // The row printed as nothing expects an empty string and not a null pointer, since TextOf builds
  // a std::string straight from the result.
  CheckCases(cases, std::size(cases));
}

TEST_F(ExprTextTest, ConstantsAndVariablesPrintAsKeysThatReadBack) {
  // The letters expected for ids on control keys fit 'a' plus the low byte of the id modulo 26. Id
  // 265 has low byte 9, which gives j; id -3 has low byte 253, a ceiling bracket key, and 253
  // modulo 26 is 19, which gives t.
  const Case cases[] = {
      {"whole number", [] { return C(3); }, "3"},
      {"decimal", [] { return C(2.5); }, "2.5"},
      {"negative", [] { return C(-0.125); }, "-0.125"},
      {"large", [] { return C(1e6); }, "1000000"},
      {"infinity", [] { return C(std::numeric_limits<double>::infinity()); }, "\xB8"},
      {"minus infinity", [] { return C(-std::numeric_limits<double>::infinity()); }, "-\xB8"},
      {"letter", [] { return V('x'); }, "x"},
      {"pi", [] { return V(ExprVarPi); }, "\xF0"},
      {"fresh id with a letter byte", [] { return V(256 + 'x'); }, "x"},
      // Ids whose byte is a control key (NUL, tab, return...) must not put that key in the text.
      {"first parameter", [] { return V(0); }, "a"},
      {"second parameter", [] { return V(1); }, "b"},
      {"first hidden variable", [] { return V(15); }, "p"},
      {"first fresh id", [] { return V(256); }, "a"},
      {"fresh id on the tab key", [] { return V(265); }, "j"},
      {"fresh id on the return key", [] { return V(266); }, "k"},
      {"negative id", [] { return V(-3); }, "t"},
  };
  CheckCases(cases, std::size(cases));
}

// A constant's digits read back as the same double: the twenty decimals of the short form where they do,
// else every digit of its exact decimal value (which a double always has).
TEST_F(ExprTextTest, ConstantsOfAnySizeReadBackAsTheSameDouble) {
  // The extremes force the long form: 1e-300 and the smallest subnormal would be all zeros in
  // twenty decimals, and 2^-70 has seventy decimals in its exact value.
  const double values[] = {1e-300, -1e-300, 1e300, 0x1p60, 0x1p-70, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), 0.1, 123.456, 2.5, 1e22};
  for (double v : values) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << v);
    TreeHolder tree{C(v)};
    char* text = ExprToText(tree.tree);
    double range[2];
    // The assertion ends the test on failure because range is uninitialised until the call fills
    // it.
    ASSERT_TRUE(RealDecimalEnclosure(text, range)) << text;
    EXPECT_EQ(range[0], v) << text;
    // Both ends must equal v, so the text has to settle on one double and not merely on an
    // interval around it.
    EXPECT_EQ(range[1], v) << text;
    // Freed last, because the failure messages above still print the text.
    StrFree(text);
  }
  EXPECT_EQ(TextOf([] { return C(2.5); }), "2.5");  // short where the short form is exact
  EXPECT_EQ(TextOf([] { return C(0x1p60); }), "1152921504606846976");
  EXPECT_EQ(TextOf([] { return ExprNewEuler(); }), "e");  // e reads back as e, not as a decimal near it
}

TEST_F(ExprTextTest, KeepsTheBracketsTheValueNeeds) {
  // Each label shows the grouping of the tree, and the text shows which brackets survive. A sum on
  // the right of a plus loses them, but a difference there keeps them. Exponents, fractions and
  // roots need none inside, as their own keys mark the ends. A sign binds tighter than a product
  // but looser than a power: (-a)*b prints as -a times b, -(a*b) keeps its brackets, and (-a)^2
  // needs them where -(a^2) does not.
  const Case cases[] = {
      {"a-(b+c)", [] { return Sub(V('a'), Add(V('b'), V('c'))); }, "a-(b+c)"},
      {"(a-b)+c", [] { return Add(Sub(V('a'), V('b')), V('c')); }, "a-b+c"},
      {"a-(b-c)", [] { return Sub(V('a'), Sub(V('b'), V('c'))); }, "a-(b-c)"},
      {"(a-b)-c", [] { return Sub(Sub(V('a'), V('b')), V('c')); }, "a-b-c"},
      {"a+(b+c)", [] { return Add(V('a'), Add(V('b'), V('c'))); }, "a+b+c"},
      {"a+(b-c)", [] { return Add(V('a'), Sub(V('b'), V('c'))); }, "a+(b-c)"},
      {"a*(b*c)", [] { return Mul(V('a'), Mul(V('b'), V('c'))); }, "a\xAE" "b\xAE" "c"},
      {"a*(b+c)", [] { return Mul(V('a'), Add(V('b'), V('c'))); }, "a\xAE(b+c)"},
      {"(a+b)*c", [] { return Mul(Add(V('a'), V('b')), V('c')); }, "(a+b)\xAE" "c"},
      {"a/(b*c) is a fraction", [] { return Div(V('a'), Mul(V('b'), V('c'))); }, "_a\nb\xAE" "c\n"},
      {"(a/b)*c", [] { return Mul(Div(V('a'), V('b')), V('c')); }, "_a\nb\n\xAE" "c"},
      {"a^(b^c)", [] { return Pow(V('a'), Pow(V('b'), V('c'))); }, "a\xDE" "b\xDE" "c\n\n"},
      {"(a^b)^c", [] { return Pow(Pow(V('a'), V('b')), V('c')); }, "(a\xDE" "b\n)\xDE" "c\n"},
      {"(a+b)^2", [] { return Pow(Add(V('a'), V('b')), C(2)); }, "(a+b)\xDE" "2\n"},
      {"(a*b)^2", [] { return Pow(Mul(V('a'), V('b')), C(2)); }, "(a\xAE" "b)\xDE" "2\n"},
      {"(-a)^2", [] { return Pow(Neg(V('a')), C(2)); }, "(-a)\xDE" "2\n"},
      {"(-2)^2", [] { return Pow(C(-2), C(2)); }, "(-2)\xDE" "2\n"},
      {"-(a^2)", [] { return Neg(Pow(V('a'), C(2))); }, "-a\xDE" "2\n"},
      {"(sin x)^2", [] { return Pow(Op(OpSin, {V('x')}), C(2)); }, "(sinx)\xDE" "2\n"},
      {"-(a+b)", [] { return Neg(Add(V('a'), V('b'))); }, "-(a+b)"},
      {"-(a*b)", [] { return Neg(Mul(V('a'), V('b'))); }, "-(a\xAE" "b)"},
      {"(-a)*b", [] { return Mul(Neg(V('a')), V('b')); }, "-a\xAE" "b"},
      {"a*(-b)", [] { return Mul(V('a'), Neg(V('b'))); }, "a\xAE-b"},
      {"-(-a)", [] { return Neg(Neg(V('a'))); }, "--a"},
      {"a-(-b)", [] { return Sub(V('a'), Neg(V('b'))); }, "a--b"},
      {"a-(-2)", [] { return Sub(V('a'), C(-2)); }, "a--2"},
      {"-(a-b)", [] { return Neg(Sub(V('a'), V('b'))); }, "-(a-b)"},
      {"(a^2)!", [] { return Op(OpFactorial, {Pow(V('a'), C(2))}); }, "(a\xDE" "2\n)!"},
      {"(-a)!", [] { return Op(OpFactorial, {Neg(V('a'))}); }, "(-a)!"},
      {"(-3)!", [] { return Op(OpFactorial, {C(-3)}); }, "(-3)!"},
      {"-(a!)", [] { return Neg(Op(OpFactorial, {V('a')})); }, "-a!"},
      {"(a!)!", [] { return Op(OpFactorial, {Op(OpFactorial, {V('a')})}); }, "a!!"},
      {"(a+b)!", [] { return Op(OpFactorial, {Add(V('a'), V('b'))}); }, "(a+b)!"},
      {"(a/b)!", [] { return Op(OpFactorial, {Div(V('a'), V('b'))}); }, "_a\nb\n!"},
      {"(sin x)*y", [] { return Mul(Op(OpSin, {V('x')}), V('y')); }, "(sinx)\xAEy"},
      {"y*sin x", [] { return Mul(V('y'), Op(OpSin, {V('x')})); }, "y\xAE(sinx)"},
      {"(sin x)+1", [] { return Add(Op(OpSin, {V('x')}), C(1)); }, "sinx+1"},
      {"(log x)*y", [] { return Mul(Op(OpLog, {C(10), V('x')}), V('y')); }, "(log\x1F" "10\nx)\xAEy"},
      {"log of a sum", [] { return Op(OpLog, {C(2), Add(V('x'), C(1))}); }, "log\x1F" "2\n(x+1)"},
      {"log of a product", [] { return Op(OpLog, {C(2), Mul(V('x'), V('y'))}); }, "log\x1F" "2\nx\xAEy"},
      {"(a<b)=c", [] { return Op(OpEqual, {Op(OpLess, {V('a'), V('b')}), V('c')}); }, "(a<b)=c"},
      {"a=(b<c)", [] { return Op(OpEqual, {V('a'), Op(OpLess, {V('b'), V('c')})}); }, "a=(b<c)"},
      {"flattened sum of a difference",
       [] { return Nary(OpAdd, {V('a'), Sub(V('b'), V('c')), V('d')}); }, "a+(b-c)+d"},
      {"flattened product of a product",
       [] { return Nary(OpMultiply, {V('a'), Mul(V('b'), V('c'))}); }, "a\xAE" "b\xAE" "c"},
      {"sum in a fraction, a root and an exponent",
       [] { return Div(Add(V('a'), V('b')), Op(OpRoot, {C(2), Sub(V('x'), C(1))})); }, "_a+b\n`\nx-1\n\n"},
  };
  // A call inside a product is bracketed because sinx followed by times y is already the text of
  // sin(x*y), as the next test expects. A sum needs no such care: sin(x+1) has brackets of its
  // own, so sinx+1 can only mean (sin x)+1.
  CheckCases(cases, std::size(cases));
}

TEST_F(ExprTextTest, CallsBracketAnOperandThatWouldChangeTheName) {
  // Name and operand are written with no gap, so their letters can run together. sin of h would
  // give "sinh", a longer name, and int of e would give "inte", the beginning of "inter"; both get
  // brackets. "sincosx" needs none, as no name in the table begins with "sinc". A call of several
  // operands has brackets already, so the h in dos(a+b,h) stays plain.
  const Case cases[] = {
      {"sum operand", [] { return Op(OpSin, {Add(V('x'), C(1))}); }, "sin(x+1)"},
      {"product operand", [] { return Op(OpSin, {Mul(V('x'), V('y'))}); }, "sinx\xAEy"},
      {"signed operand", [] { return Op(OpSin, {Neg(V('x'))}); }, "sin-x"},
      {"sin of h is not sinh", [] { return Op(OpSin, {V('h')}); }, "sin(h)"},
      {"cos of h is not cosh", [] { return Op(OpCos, {V('h')}); }, "cos(h)"},
      {"sec of h times x", [] { return Op(1002, {Mul(V('h'), V('x'))}); }, "sec(h\xAEx)"},
      {"int of e would begin inter", [] { return Op(OpInt, {V('e')}); }, "int(e)"},
      {"call of a call", [] { return Op(OpSin, {Op(OpCos, {V('x')})}); }, "sincosx"},
      {"call of a call that reads on", [] { return Op(OpSin, {Op(OpCos, {V('h')})}); }, "sincos(h)"},
      {"tan of h is not tanh", [] { return Op(1000, {V('h')}); }, "tan(h)"},
      {"sinh itself", [] { return Op(1017, {V('x')}); }, "sinhx"},
      {"number operand", [] { return Op(OpSin, {C(2)}); }, "sin2"},
      {"several operands stay plain", [] { return Op(1022, {Add(V('a'), V('b')), V('h')}); }, "dos(a+b,h)"},
  };
  CheckCases(cases, std::size(cases));
}

TEST_F(ExprTextTest, CallsWithoutANamePrintTheirOperandsInBrackets) {
  // The interval writes its own brackets and the nameless call adds another pair, hence "((0,1))".
  const Case cases[] = {
      {"open end of an interval", [] { return Op(OpOpenLower, {ExprNewInterval(0, 1)}); }, "((0,1))"},
      {"k-th largest", [] { return Op(OpKthLargest, {C(2), V('a'), V('b')}); }, "(2,a,b)"},
  };
  CheckCases(cases, std::size(cases));
  // With the table removed, even sin, which has a row in kNames, loses its name. This must follow
  // the first check, which runs with the table in place.
  ExprTextSetFunctionNames(nullptr);
  const Case unnamed[] = {
      {"no name table", [] { return Op(OpSin, {V('x')}); }, "(x)"},
  };
  CheckCases(unnamed, std::size(unnamed));
}

TEST_F(ExprTextTest, TheNaturalLogarithmKeepsItsBaseSoTheSubscriptIsNotEmpty) {
  // Unlike the index 2 of a square root, which is left out, the base is written between the
  // subscript key and its return.
  const Case cases[] = {
      {"log base e", [] { return Op(OpLog, {V(ExprVarE), V('x')}); }, "log\x1F" "e\nx"},
  };
  CheckCases(cases, std::size(cases));
}

}  // namespace
