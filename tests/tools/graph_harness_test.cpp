/*
 * Checks the graph harness from the outside, piece by piece and then as a whole. Key text and
 * command lines go through the decoder and the argument reader, key text is parsed to a tree, and
 * pixels are written out as PBM text. The run tests then pass options to HarnessRun and compare
 * the picture, exit code, level, status and figures it returns with known geometry or with a
 * second run. The tests that parse or run a relation call HarnessInit first, while decoding,
 * argument reading, PBM writing and padding are exercised without it.
 */
#include "tools/graph_harness/graph_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
  // The doubled backslashes are for the compiler: the decoder sees a single backslash followed by
  // x1c. An escape needs exactly two hex digits, in either case, and \x00 is refused although it
  // is well formed.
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
    // The output is compared only on success, so what a refused text leaves in it is not fixed by
    // this test.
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
    // The harness reads its arguments as main gets them, so the program name takes slot 0 and the
    // options start at 1.
    std::vector<const char*> argv = {"curvix-graph"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    HarnessOptions options;
    std::string error;
    bool ok = HarnessParseArgs(static_cast<int>(argv.size()), argv.data(), &options, &error);
    EXPECT_EQ(ok, c.ok) << error;
    // A refusal must also say why, since the message is what the user gets.
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  // This line is accepted as a whole, so the values that reach the options can be checked. The
  // count of 16 passed below includes the program name and must follow any change to this list.
  const char* argv[] = {"curvix-graph", "--keys", "y=x", "--bounds", "-1", "1", "-2", "2.5", "--size", "64",
                        "32", "--until", "refined", "--timeout-ms", "50", "--stats"};
  HarnessOptions o;
  std::string error;
  // Stops the test on refusal, as the fields below would then say nothing about the reading of
  // values.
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
  // Empty key text is refused with the same alert as a relation that lacks its right side.
  const Case cases[] = {{"y=x", true}, {"x^2+y^2<1", true}, {"y=", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string alert;
    ExprNode* tree = HarnessParseRelation(c.keys, &alert);
    EXPECT_EQ(tree != nullptr, c.parses);
    if (!c.parses) {
      EXPECT_EQ(alert, "Constraint #1 of Relation #1 is invalid.");
    }
    // The caller owns the parsed tree. This line is also reached for a refused relation, with a
    // null tree.
    ExprFree(tree);
  }
}

TEST(GraphHarnessPicture, PlainPbmHasTheTopRowFirstAndShortLines) {
  // One byte per pixel, row after row from the top, so the last pixel of the second row is at 40 +
  // 39 = 79.
  std::vector<uint8_t> pixels(40 * 2, 0);
  pixels[0] = 1;       // top left
  pixels[40 + 39] = 1; // bottom right
  std::string pbm = HarnessPbm(40, 2, pixels);
  // The nine characters are the P1 mark, the width and height, and the first pixel, which shows
  // that the top left pixel is written first.
  EXPECT_EQ(pbm.substr(0, 9), "P1\n40 2\n1");
  size_t start = 0;
  while (start < pbm.size()) {
    size_t end = pbm.find('\n', start);
    // Plain PBM asks for lines of at most 70 characters. The newline is not counted. A row of 40
    // pixels with spaces between them would take 79, so such a row would have to be broken.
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
// At side 64 a pixel is 4 / 64 = 0.0625 wide. Column 48, row 32 spans x from 1 to 1.0625 and y
// from -0.0625 to 0, so its nearest point is at distance 1 and its farthest at about 1.064.
PixelReach Reach(int col, int row, int side) {
  double d = 4.0 / side;
  double x0 = -2 + col * d, x1 = x0 + d, y1 = 2 - row * d, y0 = y1 - d;
  // Per axis, the nearest coordinate is 0 when the pixel's span contains 0, otherwise the edge
  // closer to 0. The two axes are independent, so together they give the nearest point.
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
    // Needed before back() is called, and two codes are the fewest that let the loop below compare
    // anything.
    ASSERT_GE(r.codes.size(), 2u);
    EXPECT_EQ(r.codes.back(), -32768 + 100);
    // Progress codes must fall strictly, so a repeated code fails as well as a rising one.
    for (size_t i = 1; i < r.codes.size(); ++i) EXPECT_LT(r.codes[i], r.codes[i - 1]);
    int bad = 0, kept = 0;
    for (int row = 0; row < kSide; ++row)
      for (int col = 0; col < kSide; ++col) {
        bool on = r.pixels[static_cast<size_t>(row) * kSide + col] != 0;
        kept += on;
        PixelReach p = Reach(col, row, kSide);
        if (c.kind == 0 && on) ++bad;
        // A kept pixel must meet the ring from 0.9375 to 1.0625. This finds stray pixels only;
        // gaps in the circle are caught by the r=1 case of the polar test.
        if (c.kind == 1 && on && (p.nearest > 1 + pixel || p.farthest < 1 - pixel)) ++bad;
        // A kept pixel may reach at most one pixel beyond the disc. An erased pixel is wrong only
        // if its farthest point is inside, because then the whole pixel satisfies the relation.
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
  // With no time at all the run must still return a usable result: no evaluations, and all 4096
  // pixels kept, since a pixel is erased only once it is shown not to belong.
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
  // The second region is one step of a double wide: no double lies between 1 and
  // 1.0000000000000002, so 16 columns cannot have distinct edges.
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
    // rfind at position 0 tests for a prefix, so the rest of the alert may vary.
    EXPECT_EQ(r.alert.rfind(c.alertStart, 0), 0u) << r.alert;
  }
}

// The options of a relation over [-2, 2] x [-2, 2] at width x height.
HarnessOptions OverSquare(const char* keys, int32_t width, int32_t height) {
  HarnessOptions o;
  o.keys = keys;
  o.xMin = o.yMin = -2;
  o.xMax = o.yMax = 2;
  o.width = width, o.height = height;
  return o;
}

// A curve in the plane as the points (x, y) at parameters t from tLo to tHi.
struct PlaneCurve {
  const char* keys;  // the relation in r and theta (\xf1 is theta)
  void (*at)(double t, double* x, double* y);
  // The range must cover all of the curve that is in view, or correct pixels would count as far
  // from it. For theta = r, a parameter beyond 3.3 in size gives a radius above 3.3, while the
  // farthest corner of the view is about 2.91 from the origin.
  double tLo, tHi;
  bool finish;  // also graphed to the end (the cardioid's verifying passes are slow here)
};

TEST(GraphHarnessRun, RelationsInRAndThetaKeepTheirCurveAndNothingFarFromIt) {
  HarnessInit();
  constexpr double kPi = 3.141592653589793;
  const PlaneCurve curves[] = {
      {"r=1", [](double t, double* x, double* y) { *x = std::cos(t), *y = std::sin(t); }, 0, 2 * kPi, true},
      {"r=1-cos\xf1",
       [](double t, double* x, double* y) {
         double r = 1 - std::cos(t);
         *x = r * std::cos(t), *y = r * std::sin(t);
       },
       0, 2 * kPi, false},
      // r = theta over every theta: a negative theta gives the arm of negative r.
      {"\xf1=r", [](double t, double* x, double* y) { *x = t * std::cos(t), *y = t * std::sin(t); }, -3.3, 3.3,
       true},
  };
  HarnessOptions o;
  o.xMin = -2.2, o.xMax = 1.3, o.yMin = -1.7, o.yMax = 1.9;
  o.width = 70, o.height = 72;
  // Both come to 0.05, so pixels are square and the distance check below can use dx for both
  // directions.
  const double dx = (o.xMax - o.xMin) / o.width, dy = (o.yMax - o.yMin) / o.height;
  for (const PlaneCurve& c : curves) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(HarnessDecodeKeyText(c.keys, &o.keys));
    std::vector<std::pair<double, double>> points;
    // Neighbouring points are less than 0.0006 apart on these curves, against a pixel of 0.05, so
    // a pixel the curve properly crosses gets many samples.
    constexpr int kSamples = 40000;
    for (int i = 0; i <= kSamples; ++i) {
      double x, y;
      c.at(c.tLo + (c.tHi - c.tLo) * i / kSamples, &x, &y);
      points.push_back({x, y});
    }
    for (HarnessUntil until : {HarnessUntil::Refined, HarnessUntil::Finished}) {
      if (until == HarnessUntil::Finished && !c.finish) continue;
      SCOPED_TRACE(until == HarnessUntil::Refined ? "at the end of refinement" : "at the end");
      o.until = until;
      HarnessResult r = HarnessRun(o);
      ASSERT_EQ(r.exitCode, HarnessExitMade) << r.alert;
      auto kept = [&](int col, int row) { return r.pixels[static_cast<size_t>(row) * o.width + col] != 0; };
      // Every pixel that a point of the curve lies well inside is kept.
      int lost = 0;
      for (auto [x, y] : points) {
        // Position in pixels from the top left corner; v grows downwards because rows count from
        // the top.
        double u = (x - o.xMin) / dx, v = (o.yMax - y) / dy;
        if (u < 0 || v < 0 || u >= o.width || v >= o.height) continue;
        // A point on a pixel edge may belong to either neighbour, and rounding decides which one
        // the cast picks. On r=1 the point (1, 0) gives u = 64 and v = 38, both on edges, so it is
        // skipped.
        if (std::fabs(u - std::round(u)) < 1e-3 || std::fabs(v - std::round(v)) < 1e-3) continue;
        lost += !kept(static_cast<int>(u), static_cast<int>(v));
      }
      EXPECT_EQ(lost, 0) << "points of the curve in erased pixels";
      // Every kept pixel lies within two pixels of the curve.
      int far = 0;
      for (int row = 0; row < o.height; ++row)
        for (int col = 0; col < o.width; ++col) {
          if (!kept(col, row)) continue;
          double x0 = o.xMin + col * dx, y1 = o.yMax - row * dy;
          double nearest = 1e300;
          for (auto [x, y] : points) {
            // Distance from the point to the pixel's rectangle along each axis, 0 where the point
            // is within its span. For a pixel from 0 to 0.05 and a point at x = 0.12, ex is 0.07.
            double ex = std::max({x0 - x, 0.0, x - (x0 + dx)}), ey = std::max({(y1 - dy) - y, 0.0, y - y1});
            nearest = std::min(nearest, std::hypot(ex, ey));
          }
          far += nearest > 2 * dx;
        }
      EXPECT_EQ(far, 0) << "kept pixels more than two pixels from the curve";
      EXPECT_GT(r.keptPixels, 0);
    }
  }
}

TEST(GraphHarnessPicture, TheGraphedPictureIsPaddedToWholeCoarsestCellsWithPixelsOfTheAskedSize) {
  struct Case {
    int32_t width, height;
    uint16_t levels;
    int32_t paddedWidth, paddedHeight;
  };
  // Both padded sides are the asked ones rounded up to a multiple of 2 to the power of levels. For
  // 50 x 30 with 3 levels the multiple is 8, which gives 56 x 32.
  const Case cases[] = {
      {50, 30, 3, 56, 32}, {333, 222, 6, 384, 256}, {400, 500, 6, 448, 512}, {640, 480, 7, 640, 512},
      {1, 7, 1, 2, 8},     {512, 512, 9, 512, 512}, {128, 64, 6, 128, 64},   {4095, 4096, 10, 4096, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    HarnessOptions o;
    o.xMin = -2, o.xMax = 3, o.yMin = 10, o.yMax = 11;
    o.width = c.width, o.height = c.height;
    HarnessPicture p{};
    ASSERT_TRUE(HarnessPadPicture(o, &p));
    EXPECT_EQ(p.levels, c.levels);
    EXPECT_EQ(p.width, c.paddedWidth);
    EXPECT_EQ(p.height, c.paddedHeight);
    // The region grows with the picture while its left and bottom edges stay. For 50 columns over
    // -2 to 3 a pixel is 0.1 wide, so 56 columns move xMax to 3.6.
    EXPECT_NEAR((p.xMax - o.xMin) / p.width, (o.xMax - o.xMin) / o.width, 1e-15);
    EXPECT_NEAR((p.yMax - o.yMin) / p.height, (o.yMax - o.yMin) / o.height, 1e-15);
    // Without padding the bound must come back bit for bit, not merely close.
    if (p.width == o.width) {
      EXPECT_EQ(p.xMax, o.xMax);
    }
    if (p.height == o.height) {
      EXPECT_EQ(p.yMax, o.yMax);
    }
  }
  HarnessOptions huge;
  // Each bound is a finite double, but the width of 2.7e308 is not, and 56 columns would put the
  // right edge near 2.02e308, above the largest double of about 1.8e308.
  huge.xMin = -1e308, huge.xMax = 1.7e308, huge.yMin = 0, huge.yMax = 1;
  huge.width = 50, huge.height = 50;
  HarnessPicture p{};
  EXPECT_FALSE(HarnessPadPicture(huge, &p));  // the extended region would not be finite
  HarnessInit();
  huge.keys = "y=x";
  EXPECT_EQ(HarnessRun(huge).exitCode, HarnessExitInvalidRelation);
}

// The time is the run's own, from the start of preparation to the layer read out, not the sum of the slices.
TEST(GraphHarnessRun, TheTimeoutBoundsTheWholeRun) {
  HarnessInit();
  // abs typed as letters: a, b and s are free parameters whose ranges the preparation searches.
  HarnessOptions o = OverSquare("y=abs(x)", 2000, 1500);
  o.timeoutMs = 100;
  auto start = std::chrono::steady_clock::now();
  HarnessResult r = HarnessRun(o);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exitCode, HarnessExitMade);
  EXPECT_TRUE(r.timedOut);
  EXPECT_LT(ms, 2000);  // a generous bound: without the timeout the run takes minutes
  // The pixels come back at the asked size, not at the padded one.
  EXPECT_EQ(r.pixels.size(), 2000u * 1500u);  // the layer as it stood
  EXPECT_EQ(r.statusText.rfind("Refining ", 0), 0u) << r.statusText;
}

TEST(GraphHarnessRun, StatsGiveMicrosecondTimesAndTheFiguresAtTheEndOfRefinement) {
  HarnessInit();
  HarnessOptions o = OverSquare("x^2+y^2=1", 50, 30);
  o.until = HarnessUntil::Refined;
  HarnessResult refined = HarnessRun(o);
  o.until = HarnessUntil::Finished;
  HarnessResult finished = HarnessRun(o);
  ASSERT_TRUE(refined.refined);
  ASSERT_TRUE(finished.refined);
  // Both runs must count the same work up to the end of refinement, so the figure saved in passing
  // equals the total of the run that stops there.
  EXPECT_EQ(finished.refinedEvaluations, refined.evaluations);  // the same passes up to there
  EXPECT_EQ(refined.refinedEvaluations, refined.evaluations);
  EXPECT_GT(finished.evaluations, finished.refinedEvaluations);
  EXPECT_LE(finished.refinedMs, finished.cpuMs);
  std::string line = HarnessStatsLine(finished);
  // The leading space keeps " evaluations=" from being found inside " refined_evaluations=".
  for (const char* field : {" evaluations=", " cpu_ms=", " refined_evaluations=", " refined_ms=", " kept_pixels="})
    EXPECT_NE(line.find(field), std::string::npos) << field;
  // 8 is the length of " cpu_ms=", so at is the first character of the value, which runs to the
  // next space.
  size_t at = line.find(" cpu_ms=") + 8;
  std::string ms = line.substr(at, line.find(' ', at) - at);
  // The shortest value is one digit, the point and three decimals; this also keeps the index below
  // in range.
  ASSERT_GE(ms.size(), 5u);
  EXPECT_EQ(ms[ms.size() - 4], '.') << ms;  // three decimals: microseconds
  // A run stopped at once never reaches the end of refinement, so its refinement figures must read
  // none rather than 0.
  o.timeoutMs = 0;
  std::string stopped = HarnessStatsLine(HarnessRun(o));
  EXPECT_NE(stopped.find(" refined_evaluations=none refined_ms=none "), std::string::npos) << stopped;
}

}  // namespace
