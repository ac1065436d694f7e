/*
 * Hands hand-built relation trees and view geometries to ViewReexpressRelation and compares what
 * comes back, printed as text, with expected strings. The shared helpers build trees, fill in a
 * geometry and print a result. The table tests also look at the two variable ids written through
 * the out parameters and, for angles, at the bounds that ExprFindVarBound reads out of the result.
 * The fixture registers the sin and cos names before each test and then compares the pool's node
 * count with its starting value, so each test has to free both the trees it builds and the results
 * it receives.
 */
#include "graphing/view_reexpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "graphing/view_geometry.h"
#include "platform/text/str.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_text.h"
#include "relations/eval/expr_elimination.h"

namespace {

constexpr int16_t kX = ViewVarX, kY = ViewVarY, kR = ViewVarR, kTheta = ViewVarTheta;
constexpr int16_t kA = 'a', kB = 'b', kU = 'u', kV = 'v';

// Names only the two functions these tests use; every other id gives nullptr.
const char* NameOf(void*, int32_t id) {
  if (id == OpSin) return "sin";
  if (id == OpCos) return "cos";
  return nullptr;
}
bool NoProperPrefix(void*, const char*) { return false; }
// Matches on the first three characters alone, so "sinθ" yields OpSin whatever follows. On a
// failed match id is left unwritten.
bool LongestPrefix(void*, const char* text, int32_t* id) {
  if (std::strncmp(text, "sin", 3) == 0) *id = OpSin;
  else if (std::strncmp(text, "cos", 3) == 0) *id = OpCos;
  else return false;
  return true;
}

// The key text with its special keys spelled out: 174 the times dot as *, the exponent key 222 and the
// return that closes the exponent as ^( and ), 241 as theta.
std::string Readable(const char* keys) {
  std::string out;
  for (const char* p = keys; *p; ++p) {
    // The cast matters where char is signed: a byte such as 0xAE would be negative there and match
    // none of the cases.
    switch (static_cast<uint8_t>(*p)) {
      case 0xAE: out += "*"; break;
      case 0xDE: out += "^("; break;
      case '\n': out += ")"; break;
      case 0xF1: out += "θ"; break;
      default: out += *p;
    }
  }
  return out;
}

// Conjunctions and alternatives print no keys of their own, so the test spells them out around the key text
// of the relations they join.
std::string Shape(const ExprNode* node) {
  // Recurses through nested joins and stops at the first node that is neither, which is printed as
  // one key text. Children are joined in stored order, so the expected strings fix the order of
  // the alternatives and of the conditions as well as their content.
  bool conjunction = ExprIsOp(node, OpAnd);
  if (!conjunction && !ExprIsOp(node, OpOr)) {
    char* text = ExprToText(node);
    std::string s = Readable(text);
    // The text from ExprToText is released here, which is why Readable builds its own string
    // first.
    StrFree(text);
    return s;
  }
  std::string s = "{";
  for (int32_t i = 0; i < node->childCount; ++i) {
    if (i > 0) s += conjunction ? " & " : " | ";
    s += Shape(node->children[i]);
  }
  return s + "}";
}

ExprNode* V(int16_t id) { return ExprNewVar(id); }
ExprNode* C(double v) { return ExprNewConst(v); }
ExprNode* Rel(uint16_t op, ExprNode* a, ExprNode* b) { return ExprNewBinary(op, a, b); }

// A polar view runs from 0 to 10 on its first axis and from 0 to 2π on its second; any other kind
// runs from -10 to 10 on both. The other kind and its two variables describe the second naming the
// view knows, with ViewKindNone and zeros when it has none.
ViewGeometry View(uint16_t kind, int16_t axis1, int16_t axis2, uint16_t otherKind, int16_t other1,
                  int16_t other2) {
  ViewGeometry g{};
  g.kind = kind;
  g.axis1Low = kind == ViewKindPolar ? 0 : -10;
  g.axis1High = 10;
  g.axis1Var = axis1;
  g.axis2Low = kind == ViewKindPolar ? 0 : -10;
  g.axis2High = kind == ViewKindPolar ? 6.283185307179586 : 10;
  g.axis2Var = axis2;
  g.otherKind = otherKind;
  g.otherVar1 = other1;
  g.otherVar2 = other2;
  return g;
}

class ViewReexpressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExprPoolInit();
    // Taken after the pool is initialised and before a test builds anything, so it is the count
    // TearDown must find again.
    baseline_ = ExprNodesInUse();
    ExprFunctionNames names{nullptr, NameOf, NoProperPrefix, LongestPrefix};
    ExprTextSetFunctionNames(&names);
  }
  void TearDown() override {
    ExprTextSetFunctionNames(nullptr);
    EXPECT_EQ(ExprNodesInUse(), baseline_);
  }
  uint32_t baseline_ = 0;
};

// The radius over x and y, and its mirror, as they print.
#define RADIUS "(x*x+y*y)^(0.5)"
// Built by joining adjacent literals, so R has to be a string literal. TIES("-" RADIUS) puts the
// minus sign in front of both products, which gives the ties for the negative radius.
#define TIES(R) "{" R "*(sinθ)=y & " R "*(cosθ)=x}"

// Each case builds its tree inside the loop through a captureless lambda. Where r is restated, the
// result holds one alternative for each sign of the radius: r=2 becomes "{(x*x+y*y)^(0.5)=2 |
// -(x*x+y*y)^(0.5)=2}". Where theta remains, each alternative also carries the two ties that link
// it to x and y. A relation that needs no restating prints as it went in.
TEST_F(ViewReexpressTest, RestatesRelationsOverThePictureVariables) {
  const ViewGeometry polar = View(ViewKindPolar, kR, kTheta, ViewKindCartesian, kX, kY);
  const ViewGeometry polarNamed = View(ViewKindPolar, kA, kB, ViewKindCartesian, kU, kV);
  const ViewGeometry polarAlone = View(ViewKindPolar, kR, kTheta, ViewKindNone, 0, 0);
  const ViewGeometry cartesian = View(ViewKindCartesian, kX, kY, ViewKindPolar, kR, kTheta);
  const ViewGeometry cartesianAlone = View(ViewKindCartesian, kX, kY, ViewKindNone, 0, 0);
  struct Case {
    const char* what;
    const ViewGeometry* view;
    ExprNode* (*tree)();
    const char* shape;
    int16_t horizontal, vertical;
    int16_t gone;  // a variable the result no longer holds, or 0
  };
  const Case cases[] = {
      {"a circle in a polar view is taken for r and -r", &polar, [] { return Rel(OpEqual, V(kR), C(2)); },
       "{" RADIUS "=2 | -" RADIUS "=2}", kX, kY, kR},
      {"a spiral keeps theta, tied to the picture", &polar, [] { return Rel(OpEqual, V(kR), V(kTheta)); },
       "{{" TIES(RADIUS) " & " RADIUS "=θ} | {" TIES("-" RADIUS) " & -" RADIUS "=θ}}", kX, kY, kR},
      {"a ray gains r through its ties", &polar, [] { return Rel(OpLess, V(kTheta), C(1)); },
       "{{" TIES(RADIUS) " & θ<1} | {" TIES("-" RADIUS) " & θ<1}}", kX, kY, kR},
      {"a relation in x and y stays in a polar view", &polar, [] { return Rel(OpEqual, V(kY), V(kX)); }, "y=x",
       kX, kY, 0},
      {"a polar view's own names are used", &polarNamed, [] { return Rel(OpEqual, V(kA), C(1)); },
       "{(u*u+v*v)^(0.5)=1 | -(u*u+v*v)^(0.5)=1}", kU, kV, kA},
      {"a polar view without Cartesian names uses stand-ins 1 and 2", &polarAlone,
       [] { return Rel(OpEqual, V(kR), C(2)); }, "{(b*b+c*c)^(0.5)=2 | -(b*b+c*c)^(0.5)=2}", 1, 2, kR},
      {"a Cartesian view restates r", &cartesian, [] { return Rel(OpEqual, V(kR), C(2)); },
       "{" RADIUS "=2 | -" RADIUS "=2}", kX, kY, kR},
      {"a Cartesian view keeps a relation in x and y", &cartesian,
       [] { return Rel(OpLess, V(kY), ExprNewBinary(OpMultiply, V(kX), V(kX))); }, "y<x*x", kX, kY, 0},
      {"a flattened conjunction is joined as one relation", &cartesian,
       [] {
         // A two-child OpAnd filled in by hand. Only 1<r mentions r, yet y<x has to appear in both
         // alternatives, because the choice of sign covers the conjunction as a whole.
         ExprNode* chain = ExprNewNary(OpAnd, 2);
         chain->children[0] = Rel(OpLess, C(1), V(kR));
         chain->children[1] = Rel(OpLess, V(kY), V(kX));
         return chain;
       },
       "{{1<" RADIUS " & y<x} | {1<-" RADIUS " & y<x}}", kX, kY, kR},
      {"a Cartesian view without polar names leaves r alone", &cartesianAlone,
       [] { return Rel(OpEqual, V(kR), C(2)); }, "r=2", kX, kY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExprNode* tree = c.tree();
    // Copied before the call, so that a change made in place to the input would show up in the
    // comparison below.
    ExprNode* before = ExprCopy(tree);
    // No case expects -1, so an out parameter that was never written fails its check.
    int16_t h = -1, v = -1;
    ExprNode* result = ViewReexpressRelation(tree, c.view, &h, &v);
    ASSERT_NE(result, nullptr);
    // The result must be a separate tree even when the relation is unchanged, as with y=x;
    // otherwise the frees at the end of the loop would release the same tree twice.
    EXPECT_NE(result, tree);
    EXPECT_EQ(Shape(result), c.shape);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
    // Zero marks the cases in which no variable has to disappear, so the count is skipped for
    // them.
    if (c.gone) {
      EXPECT_EQ(ExprCountVar(result, c.gone), 0);
    }
    EXPECT_TRUE(ExprEqual(tree, before));  // the relation's own tree is left as it was
    ExprFree(result);
    ExprFree(before);
    ExprFree(tree);
  }
}

// Over the whole line an angle's boxes could never be split down to a decision: a relation that has every
// point within one turn of theta is held to a little more than one turn, which the preparation reads as the
// angle's range. One in which theta counts beyond its sine and cosine keeps the whole line.
TEST_F(ViewReexpressTest, ARelationPeriodicInThetaIsHeldToOneTurn) {
  const ViewGeometry cartesian = View(ViewKindCartesian, kX, kY, ViewKindPolar, kR, kTheta);
  const ViewGeometry polar = View(ViewKindPolar, kR, kTheta, ViewKindCartesian, kX, kY);
  // These helpers only shorten the table. Its trees are built all at once, and each is used for
  // both views before it is freed.
  auto cosOf = [](ExprNode* a) { return ExprNewUnary(OpCos, a); };
  auto mul = [](ExprNode* a, ExprNode* b) { return ExprNewBinary(OpMultiply, a, b); };
  struct Case {
    const char* what;
    ExprNode* tree;
    bool oneTurn;
  };
  // What decides a case is whether adding 2π to theta moves every sine or cosine argument by whole
  // turns. For 3θ+1 the argument moves by 6π, three turns, and for -(2θ) by -4π, two turns back,
  // so one turn of theta shows everything. For θ/2 it moves by π and for 1.5θ by 3π, both ending
  // half a turn off. In θθ and rθ the step is not constant, and a bare θ outside the functions
  // does not repeat at all.
  const Case cases[] = {
      {"r = cos theta", Rel(OpEqual, V(kR), cosOf(V(kTheta))), true},
      {"r = 1 - cos theta", Rel(OpEqual, V(kR), ExprNewBinary(OpSubtract, C(1), cosOf(V(kTheta)))), true},
      {"r = sin(3 theta + 1)",
       Rel(OpEqual, V(kR), ExprNewUnary(OpSin, ExprNewBinary(OpAdd, mul(C(3), V(kTheta)), C(1)))), true},
      {"r < cos(-(2 theta)) + sin theta",
       Rel(OpLess, V(kR),
           ExprNewBinary(OpAdd, cosOf(ExprNewUnary(OpNegate, mul(C(2), V(kTheta)))),
                         ExprNewUnary(OpSin, V(kTheta)))),
       true},
      {"r = cos(theta / 2)", Rel(OpEqual, V(kR), cosOf(ExprNewBinary(OpDivide, V(kTheta), C(2)))), false},
      {"r = cos(1.5 theta)", Rel(OpEqual, V(kR), cosOf(mul(C(1.5), V(kTheta)))), false},
      {"r = cos(theta theta)", Rel(OpEqual, V(kR), cosOf(mul(V(kTheta), V(kTheta)))), false},
      {"r = cos(r theta)", Rel(OpEqual, V(kR), cosOf(mul(V(kR), V(kTheta)))), false},
      {"r = theta", Rel(OpEqual, V(kR), V(kTheta)), false},
      {"r = theta + sin theta",
       Rel(OpEqual, V(kR), ExprNewBinary(OpAdd, V(kTheta), ExprNewUnary(OpSin, V(kTheta)))), false},
      {"r = 2 (no theta)", Rel(OpEqual, V(kR), C(2)), false},
  };
  for (const Case& c : cases) {
    for (const ViewGeometry* view : {&cartesian, &polar}) {
      SCOPED_TRACE(std::string(c.what) + (view == &polar ? " in a polar view" : " in a Cartesian view"));
      int16_t h = 0, v = 0;
      ExprNode* result = ViewReexpressRelation(c.tree, view, &h, &v);
      // Starting from the whole line means that a relation without limits on theta leaves both
      // ends infinite, which is what the cases marked false expect.
      double bounds[2] = {-INFINITY, INFINITY};
      // The body is empty because the call does the work, and it is repeated until it reports no
      // further bound. It takes the address of result, so the pointer may differ afterwards and
      // only its value after the loop is used.
      while (ExprFindVarBound(&result, kTheta, bounds)) {
      }
      EXPECT_EQ(bounds[0], c.oneTurn ? 0.0 : -INFINITY);
      // 6.5 is a little above 2π, about 6.283, so the range overlaps itself slightly instead of
      // ending just short of a full turn.
      EXPECT_EQ(bounds[1], c.oneTurn ? 6.5 : INFINITY);
      ExprFree(result);
    }
    ExprFree(c.tree);
  }
}

TEST_F(ViewReexpressTest, ANullTreeGivesNullAndStillNamesThePictureVariables) {
  // The names u and v differ from the default x and y, so the check shows that the ids come from
  // the view and not from fixed values.
  const ViewGeometry polar = View(ViewKindPolar, kR, kTheta, ViewKindCartesian, kU, kV);
  int16_t h = -1, v = -1;
  EXPECT_EQ(ViewReexpressRelation(nullptr, &polar, &h, &v), nullptr);
  EXPECT_EQ(h, kU);
  EXPECT_EQ(v, kV);
}

}  // namespace
