#include "tools/graph_harness/graph_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "relations/expr/expr_node.h"

namespace {

TEST(GraphHarnessKeys, EscapesGiveTheirBytesAndBadEscapesAreRefused) {
  struct Case {
    const char* text;
    bool ok;
    std::string decoded;
  };
  const Case cases[] = {
      {"y=x", true, "y=x"},
      {"a\\\\b", true, "a\\b"},
      {"\\x1c\\x1C", true, "\x1c\x1c"},
      {"y\\xf0", true, "y\xf0"},
      {"\\x", false, ""},
      {"\\x4", false, ""},
      {"\\xg0", false, ""},
      {"\\x00", false, ""},
      {"\\n", false, ""},
      {"end\\", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    EXPECT_EQ(HarnessDecodeKeyText(c.text, &out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.decoded);
    }
  }
}

TEST(GraphHarnessOptions, OptionsAreReadAndMalformedOnesRefused) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
  };
  const Case cases[] = {
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64", "32"}, true},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64", "32", "--until", "refined",
        "--timeout-ms", "50", "--out", "a.pbm", "--stats"},
       true},
      {{"--keys", "y=x", "--bounds", "1", "-1", "-2", "2", "--size", "64", "32"}, false},   // xmin > xmax
      {{"--keys", "y=x", "--bounds", "-1", "1", "nan", "2", "--size", "64", "32"}, false},  // not finite
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "0", "32"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64", "99999"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64"}, false},  // a value missing
      {{"--keys", "y=x", "--size", "64", "32"}, false},                             // no bounds
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "8", "8", "--until", "soon"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "8", "8", "--timeout-ms", "-5"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "8", "8", "--colour"}, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"curvix-graph"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    HarnessOptions options;
    std::string error;
    bool ok = HarnessParseArgs(static_cast<int>(argv.size()), argv.data(), &options, &error);
    EXPECT_EQ(ok, c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  const char* argv[] = {"curvix-graph", "--keys", "y=x", "--bounds", "-1", "1", "-2", "2.5", "--size", "64",
                        "32", "--until", "refined", "--timeout-ms", "50", "--stats"};
  HarnessOptions o;
  std::string error;
  ASSERT_TRUE(HarnessParseArgs(16, argv, &o, &error));
  EXPECT_EQ(o.yMax, 2.5);
  EXPECT_EQ(o.width, 64);
  EXPECT_EQ(o.height, 32);
  EXPECT_EQ(o.until, HarnessUntil::Refined);
  EXPECT_EQ(o.timeoutMs, 50);
  EXPECT_TRUE(o.stats);
}

TEST(GraphHarnessRelation, ARelationThatDoesNotParseGivesTheInvalidLineAlert) {
  HarnessInit();
  struct Case {
    const char* keys;
    bool parses;
  };
  const Case cases[] = {{"y=x", true}, {"x^2+y^2<1", true}, {"y=", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string alert;
    ExprNode* tree = HarnessParseRelation(c.keys, &alert);
    EXPECT_EQ(tree != nullptr, c.parses);
    if (!c.parses) {
      EXPECT_EQ(alert, "Constraint #1 of Relation #1 is invalid.");
    }
    ExprFree(tree);
  }
}

TEST(GraphHarnessPicture, PlainPbmHasTheTopRowFirstAndShortLines) {
  std::vector<uint8_t> pixels(40 * 2, 0);
  pixels[0] = 1;       // top left
  pixels[40 + 39] = 1; // bottom right
  std::string pbm = HarnessPbm(40, 2, pixels);
  EXPECT_EQ(pbm.substr(0, 9), "P1\n40 2\n1");
  size_t start = 0;
  while (start < pbm.size()) {
    size_t end = pbm.find('\n', start);
    EXPECT_LE(end - start, 70u);
    start = end + 1;
  }
  EXPECT_EQ(pbm.substr(pbm.size() - 2), "1\n");
}

}  // namespace

namespace {

// Distance from the origin of the nearest and farthest points of pixel (col, row from the top) of a square
// region [-2, 2] x [-2, 2] drawn at side x side.
struct PixelReach {
  double nearest, farthest;
};
PixelReach Reach(int col, int row, int side) {
  double d = 4.0 / side;
  double x0 = -2 + col * d, x1 = x0 + d, y1 = 2 - row * d, y0 = y1 - d;
  double nx = std::max({x0, 0.0, -x1}), ny = std::max({y0, 0.0, -y1});
  double fx = std::max(std::fabs(x0), std::fabs(x1)), fy = std::max(std::fabs(y0), std::fabs(y1));
  return {std::sqrt(nx * nx + ny * ny), std::sqrt(fx * fx + fy * fy)};
}

TEST(GraphHarnessRun, RelationsGiveTheirKnownPicturesAndEndFinished) {
  HarnessInit();
  constexpr int kSide = 64;
  const double pixel = 4.0 / kSide;
  struct Case {
    const char* keys;
    // -1 no pixel may be kept; otherwise kept pixels must lie within `slack` pixels of the unit circle
    // (equation) or the whole open disc must be kept and nothing beyond slack pixels outside it (inequality)
    int kind;  // 0 empty, 1 circle, 2 disc
  };
  const Case cases[] = {{"x^2+y^2=1", 1}, {"x^2+y^2<1", 2}, {"x^2+y^2<-1", 0}, {"x^2+y^2=-1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const char* argv[] = {"curvix-graph", "--keys", c.keys, "--bounds", "-2", "2", "-2", "2", "--size", "64", "64"};
    HarnessOptions options;
    std::string error;
    ASSERT_TRUE(HarnessParseArgs(11, argv, &options, &error)) << error;
    HarnessResult r = HarnessRun(options);
    ASSERT_EQ(r.exitCode, HarnessExitMade);
    EXPECT_EQ(r.level, -32768);
    EXPECT_EQ(r.statusText, "Finished");
    ASSERT_GE(r.codes.size(), 2u);
    EXPECT_EQ(r.codes.back(), -32768 + 100);
    for (size_t i = 1; i < r.codes.size(); ++i) EXPECT_LT(r.codes[i], r.codes[i - 1]);
    int bad = 0, kept = 0;
    for (int row = 0; row < kSide; ++row)
      for (int col = 0; col < kSide; ++col) {
        bool on = r.pixels[static_cast<size_t>(row) * kSide + col] != 0;
        kept += on;
        PixelReach p = Reach(col, row, kSide);
        if (c.kind == 0 && on) ++bad;
        if (c.kind == 1 && on && (p.nearest > 1 + pixel || p.farthest < 1 - pixel)) ++bad;
        if (c.kind == 2 && (on ? p.nearest > 1 + pixel : p.farthest < 1)) ++bad;
      }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(kept, r.keptPixels);
    if (c.kind != 0) {
      EXPECT_GT(kept, 0);
    }
  }
}

TEST(GraphHarnessRun, UntilRefinedStopsAtTheFirstVerifyingLevelAndATimeoutStillGivesFigures) {
  HarnessInit();
  HarnessOptions o;
  o.keys = "x^2+y^2=1";
  o.xMin = o.yMin = -2;
  o.xMax = o.yMax = 2;
  o.width = o.height = 64;
  o.until = HarnessUntil::Refined;
  HarnessResult refined = HarnessRun(o);
  EXPECT_EQ(refined.level, -1);
  EXPECT_EQ(refined.statusText, "Verifying (Pass #1)");
  o.until = HarnessUntil::Finished;
  o.timeoutMs = 0;
  HarnessResult stopped = HarnessRun(o);
  EXPECT_EQ(stopped.exitCode, HarnessExitMade);
  EXPECT_EQ(stopped.evaluations, 0u);
  EXPECT_EQ(stopped.keptPixels, 64 * 64);  // nothing decided yet: everything may belong
  EXPECT_NE(HarnessStatsLine(stopped).find("status=\"Refining "), std::string::npos);
}

TEST(GraphHarnessRun, ARefusedRelationOrRegionExitsWithTheAlert) {
  HarnessInit();
  struct Case {
    const char* keys;
    double xMin, xMax;
    const char* alertStart;
  };
  const Case cases[] = {
      {"y=", -2, 2, "Constraint #1 of Relation #1 is invalid."},
      {"y=x", 1, 1.0000000000000002, "The specified view region requires more numerical accuracy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HarnessOptions o;
    o.keys = c.keys;
    o.xMin = c.xMin;
    o.xMax = c.xMax;
    o.yMin = -2;
    o.yMax = 2;
    o.width = o.height = 16;
    HarnessResult r = HarnessRun(o);
    EXPECT_EQ(r.exitCode, HarnessExitInvalidRelation);
    EXPECT_EQ(r.alert.rfind(c.alertStart, 0), 0u) << r.alert;
  }
}

}  // namespace
