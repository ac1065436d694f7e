// Whole pictures against the truth: relations graphed by the harness at 64 x 64, every erased pixel checked
// with the high-precision oracle at sample points (no erased pixel may hold a point of the relation), and the
// pictures of relations that hold everywhere or nowhere checked in full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relations/expr_node.h"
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
  if (!oracle::Supported(tree)) EXPECT_NE(c.expect, Expect::Sound) << ExprPrefixText(tree);
  if (oracle::Supported(tree)) {
    oracle::Region region{c.xMin, c.xMax, c.yMin, c.yMax, kSide, kSide};
    auto wrong = oracle::PictureErasedHolding(tree, region, r.pixels, kSamples, c.interiorOnly);
    EXPECT_TRUE(wrong.empty()) << ExprPrefixText(tree) << ": " << wrong.size()
                               << " erased pixels hold the relation, the first at column " << wrong[0].first
                               << ", row " << wrong[0].second;
  }
  ExprFree(tree);
  if (c.expect == Expect::All) EXPECT_EQ(r.keptPixels, kSide * kSide);
  if (c.expect == Expect::None) EXPECT_EQ(r.keptPixels, 0);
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

}  // namespace
