// Whole pictures against the truth: relations graphed by the harness at 64 x 64, every erased pixel checked
// with the high-precision oracle at sample points (no erased pixel may hold a point of the relation), and the
// pictures of relations that hold everywhere or nowhere checked in full.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/text/str.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_text.h"
#include "relations/operator_table.h"
#include "tests/relations/expr_prefix_text.h"
#include "tests/tools/relation_oracle.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

constexpr int32_t kSide = 64;
constexpr int kSamples = 5;

enum class Expect : uint8_t {
  Sound,    // only: no erased pixel holds the relation
  All,      // the relation holds on every pixel: all kept
  None,     // it holds nowhere: all erased
};

struct PictureCase {
  const char* name;
  const char* keys;  // as the harness takes them, \xNN already decoded by the compiler
  double xMin, xMax, yMin, yMax;
  Expect expect;
  bool interiorOnly = false;  // bounds whose pixel edges are not exact doubles: sample inside pixels only
};

HarnessResult Graph(const PictureCase& c) {
  HarnessOptions o;
  o.keys = c.keys;
  o.xMin = c.xMin;
  o.xMax = c.xMax;
  o.yMin = c.yMin;
  o.yMax = c.yMax;
  o.width = o.height = kSide;
  return HarnessRun(o);
}

// Graphs the case and checks its picture; returns the number of kept pixels.
int64_t CheckPicture(const PictureCase& c) {
  HarnessResult r = Graph(c);
  EXPECT_EQ(r.exitCode, HarnessExitMade) << r.alert;
  if (r.exitCode != HarnessExitMade) return -1;
  EXPECT_EQ(r.level, -32768) << r.statusText;
  std::string alert;
  ExprNode* tree = HarnessParseRelation(c.keys, &alert);
  // Inexact decimals are intervals, which the oracle does not sample: such cases are checked in full instead.
  if (!oracle::Supported(tree)) {
    EXPECT_NE(c.expect, Expect::Sound) << ExprPrefixText(tree);
  } else {
    oracle::Region region{c.xMin, c.xMax, c.yMin, c.yMax, kSide, kSide};
    auto wrong = oracle::PictureErasedHolding(tree, region, r.pixels, kSamples, c.interiorOnly);
    EXPECT_TRUE(wrong.empty()) << ExprPrefixText(tree) << ": " << wrong.size()
                               << " erased pixels hold the relation, the first at column " << wrong[0].first
                               << ", row " << wrong[0].second;
  }
  ExprFree(tree);
  if (c.expect == Expect::All) {
    EXPECT_EQ(r.keptPixels, kSide * kSide);
  }
  if (c.expect == Expect::None) {
    EXPECT_EQ(r.keptPixels, 0);
  }
  return r.keptPixels;
}

void CheckPictures(const PictureCase* cases, size_t n) {
  HarnessInit();
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    CheckPicture(cases[i]);
  }
}

// The explicit refining pass makes pixel spans from the value set of a column; the set of a "<" with the
// dependent variable alone on one side lists its upper piece first, and every piece must give its span.
TEST(GraphSoundness, ExplicitSpansAreMadeFromEveryPieceInAnyOrder) {
  const PictureCase cases[] = {
      {"y below the floor of plus-minus x", "y<\xdb\xabx\xdd", -4, 4, -4, 4, Expect::Sound},
      {"y above the ceiling of plus-minus x", "\xfb\xabx\xfd<y", -4, 4, -4, 4, Expect::Sound},
      {"y below plus-minus x", "y<\xabx", -4, 4, -4, 4, Expect::Sound},
  };
  CheckPictures(cases, std::size(cases));
}

// Between sides that do not hold the dependent variable "<" is strict: 1 < 1 is false on every pixel.
TEST(GraphSoundness, StrictComparisonsOfConstantSidesAreStrict) {
  const PictureCase cases[] = {
      {"y < 1 < 1", "y<1<1", -2, 2, -2, 2, Expect::None},
      {"y = sin x < 0 < 0", "y=sinx<0<0", -2, 2, -2, 2, Expect::None},
      {"y < 1 <= 1", "y<1\xbc" "1", -2, 2, -2, 2, Expect::Sound},
      {"y < 0 < 1", "y<0<1", -2, 2, -2, 2, Expect::Sound},
  };
  CheckPictures(cases, std::size(cases));
}

// e is e because the relation says e, not because a piece has e's value: a decimal close to e, or the double
// just below it written out in full, is that number.
TEST(GraphSoundness, OnlyTheConstantEIsTakenForE) {
  const PictureCase cases[] = {
      {"a decimal just below e to the 700th", "2.7182818284590451\xde" "700\n<0.99999999999999e\xde" "700\n", -2, 2,
       -2, 2, Expect::All},
      {"e to the 700th against the double below e",
       "e\xde" "700\n\xbc" "2.718281828459045090795598298427648842334747314453125\xde" "700\n", -2, 2, -2, 2,
       Expect::None},
      {"e to the x", "y<e\xde" "x\n", -2, 2, -2, 2, Expect::Sound},
  };
  CheckPictures(cases, std::size(cases));
}

// Library rules widen by their rounding margin before they decide where a turning point lies.
TEST(GraphSoundness, CosineNearItsMaximumIsBelowOne) {
  const PictureCase cases[] = {
      {"cos x < 1 just right of 0", "cos(x)<1+0y", 0, 6.4e-8, -1, 1, Expect::All, true},
      {"sin x < 1 just left of pi/2", "sin(x)<1+0y", 1.5707963, 1.5707963267948966, -1, 1, Expect::Sound, true},
  };
  CheckPictures(cases, std::size(cases));
}

// inter is certain only where both operands are one and the same point; elsewhere "not" must not erase.
TEST(GraphSoundness, IntersectionIsCertainOnlyForOneSharedPoint) {
  const PictureCase cases[] = {
      {"not (inter(x, 1) < 2)", "inter(x,1)<!2", 0, 2, -1, 1, Expect::Sound},
      {"inter(x, y) = x", "inter(x,y)=x", -2, 2, -2, 2, Expect::Sound},
  };
  CheckPictures(cases, std::size(cases));
}

// Dividing twice by a many-valued factor leaves the values other than 0.
TEST(GraphSoundness, ANonZeroGuardKeepsTheOtherValuesOfAManyValuedFactor) {
  const PictureCase cases[] = {
      {"y = 1/(1/{0, 1})", "y=_1\n_1\n{0,1}\n\n", -2, 2, -2, 2, Expect::Sound},
      {"y = 1/(1/(plus-minus x))", "y=_1\n_1\n\xabx\n\n", -2, 2, -2, 2, Expect::Sound},
  };
  CheckPictures(cases, std::size(cases));
}

// ---- Random relations ----------------------------------------------------------------------------------------

// Key text with its control and high bytes shown as \xNN, as the harness takes it.
std::string Shown(const std::string& keys) {
  std::string out;
  for (unsigned char c : keys) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string TextOf(const ExprNode* value) {
  char* text = ExprToText(value);
  std::string s(text);
  StrFree(text);
  return s;
}

// Small random relations over the operators of the table, with the edge constants 0, 1, e, pi and huge and tiny
// values, typed as key text: values as the text output gives them, relations, negated relations and chains by
// their keys.
class RandomRelations {
 public:
  explicit RandomRelations(uint32_t seed) : rng_(seed) {}

  std::string Relation() {
    static const char* const kRelations[] = {"=", "<", "\xbc", "<!", "=!", "\xbc!"};
    std::string left = Pick(2) ? "y" : Side();
    std::string keys = left + kRelations[Pick(static_cast<int>(std::size(kRelations)))] + Side();
    if (Pick(5) == 0) keys += std::string(Pick(2) ? "<" : "\xbc") + Side();  // a chain: two relations
    return keys;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string Side() {
    ExprNode* value = Value(2);
    std::string text = TextOf(value);
    ExprFree(value);
    return text;
  }

  ExprNode* Leaf() {
    static const double kConstants[] = {0, 1, 2, 0.5, -1, 0x1p1000, 0x1p-1000, 1e300, -3};
    switch (Pick(6)) {
      case 0: return ExprNewVar('x');
      case 1: return ExprNewVar('y');
      case 2: return ExprNewVar(Pick(2) ? ExprVarE : ExprVarPi);
      default: return ExprNewConst(kConstants[Pick(static_cast<int>(std::size(kConstants)))]);
    }
  }

  ExprNode* Value(int depth) {
    if (depth == 0 || Pick(4) == 0) return Leaf();
    static const uint16_t kUnary[] = {OpNegate, OpAbs, OpSin, OpCos, OpFloor, OpCeil, OpArctan, OpSgn, OpPlusMinus};
    static const uint16_t kBinary[] = {OpAdd, OpSubtract, OpMultiply, OpDivide, OpPower, OpMin, OpMax, OpInter};
    switch (Pick(5)) {
      case 0: return ExprNewUnary(kUnary[Pick(static_cast<int>(std::size(kUnary)))], Value(depth - 1));
      case 1: return ExprNewBinary(OpRoot, ExprNewConst(Pick(2) ? 2 : 3), Value(depth - 1));
      case 2: return ExprNewBinary(OpLog, Pick(2) ? ExprNewEuler() : ExprNewConst(2), Value(depth - 1));
      default: {
        uint16_t op = kBinary[Pick(static_cast<int>(std::size(kBinary)))];
        ExprNode* a = Value(depth - 1);
        // Powers mostly to small whole or half exponents, as typed; sometimes to an expression.
        if (op == OpPower && Pick(3) != 0) {
          static const double kExponents[] = {2, 3, -1, 0.5, 0};
          return ExprNewBinary(op, a, ExprNewConst(kExponents[Pick(static_cast<int>(std::size(kExponents)))]));
        }
        return ExprNewBinary(op, a, Value(depth - 1));
      }
    }
  }

  std::mt19937 rng_;
};

// No erased pixel of the 64 x 64 picture of a random relation holds a sampled point of it.
TEST(GraphSoundness, NoErasedPixelOfARandomRelationHoldsASampledPoint) {
  HarnessInit();
  constexpr int kRelations = 48;
  const oracle::Region regions[] = {{-4, 4, -4, 4, kSide, kSide}, {-0.5, 0.5, -0.5, 0.5, kSide, kSide},
                                    {-64, 64, -64, 64, kSide, kSide}};
  RandomRelations random(20240611);
  int checked = 0;
  for (int i = 0; i < kRelations; ++i) {
    std::string keys = random.Relation();
    const oracle::Region& region = regions[i % std::size(regions)];
    SCOPED_TRACE(testing::Message() << "relation " << i << ": " << Shown(keys));
    std::string alert;
    ExprNode* tree = HarnessParseRelation(keys, &alert);
    EXPECT_NE(tree, nullptr) << alert;
    if (tree && oracle::Supported(tree)) {
      HarnessOptions o;
      o.keys = keys;
      o.xMin = region.xMin;
      o.xMax = region.xMax;
      o.yMin = region.yMin;
      o.yMax = region.yMax;
      o.width = o.height = kSide;
      HarnessResult r = HarnessRun(o);
      EXPECT_EQ(r.exitCode, HarnessExitMade) << r.alert;
      EXPECT_EQ(r.level, -32768) << r.statusText;
      auto wrong = oracle::PictureErasedHolding(tree, region, r.pixels, 3, false);
      EXPECT_TRUE(wrong.empty()) << ExprPrefixText(tree) << ": " << wrong.size()
                                 << " erased pixels hold the relation, the first at column " << wrong[0].first
                                 << ", row " << wrong[0].second;
      ++checked;
    }
    ExprFree(tree);
  }
  EXPECT_EQ(checked, kRelations);
}

}  // namespace
