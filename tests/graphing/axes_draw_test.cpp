#include "graphing/axes_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "axes_fixture.h"

namespace {

using Rows = std::vector<std::string>;
using Pixels = std::set<std::pair<int, int>>;  // (h, v)

// A 21 x 21 plot over -10..10 on both axes at density 0: ticks every 5 at pixels 0, 5, 10, 15, 20 (v counted
// from the top the same way), both axis lines at 10, tick half-length 1, arrow length 3, cross arm 1.
constexpr Rect16 kPlot{0, 0, 21, 21};
constexpr AxesRegion kTens{{-10, 10}, {-10, 10}};
constexpr int kSide = 21;
const int kTickPixels[] = {0, 5, 10, 15, 20};

Rows RowsOf(const Pixels& black) {
  Rows rows(kSide, std::string(kSide, '.'));
  for (auto [h, v] : black) {
    if (h >= 0 && h < kSide && v >= 0 && v < kSide) rows[v][h] = '#';
  }
  return rows;
}

void AddLines(Pixels* p) {
  for (int i = 0; i < kSide; ++i) {
    p->insert({i, 10});
    p->insert({10, i});
  }
}

class AxesDrawTest : public AxesTest {};

TEST_F(AxesDrawTest, LinesAndTicksAreBarsOfTheLineWidth) {
  AxesPlan plan = Plan(kPlot, AxesMaskLine1 | AxesMaskLine2 | AxesMaskTicks1 | AxesMaskTicks2, kTens);
  Pixels expected;
  AddLines(&expected);
  for (int t : kTickPixels) {
    for (int d = -1; d <= 1; ++d) {
      expected.insert({t, 10 + d});
      expected.insert({10 + d, t});
    }
  }
  EXPECT_EQ(Render(plan, kSide, kSide, false), RowsOf(expected));
}

TEST_F(AxesDrawTest, TheHaloPassGrowsOnlyTheFlaggedParts) {
  uint32_t mask = AxesMaskLine1 | AxesMaskLine2 | AxesMaskTicks1 | AxesMaskTicks2;
  AxesPlan plain = Plan(kPlot, mask, kTens, 0, AxesKindCartesian, 1);
  EXPECT_EQ(Render(plain, kSide, kSide, true), Blank(kSide, kSide));

  AxesPlan halo = Plan(kPlot, mask | AxesMaskHaloLines, kTens, 0, AxesKindCartesian, 1);
  ASSERT_EQ(halo.outlineWidth, 1);
  Rows normal = Render(halo, kSide, kSide, false);
  Rows grown = Render(halo, kSide, kSide, true);
  for (int v = 0; v < kSide; ++v) {
    for (int h = 0; h < kSide; ++h) {
      if (normal[v][h] == '#') {
        EXPECT_EQ(grown[v][h], '#') << h << ", " << v;
      }
    }
  }
  EXPECT_EQ(grown[9][3], '#');   // the horizontal line, one pixel thicker each side
  EXPECT_EQ(grown[8][3], '.');
  EXPECT_EQ(grown[8][5], '#');   // the tick at x = -5 reaches one further
  EXPECT_EQ(grown[7][5], '.');
}

TEST_F(AxesDrawTest, DotsMarkTheLatticeOffTheShownAxisLines) {
  struct Case {
    const char* what;
    uint32_t mask;
  };
  const Case cases[] = {{"dots alone", AxesMaskDots}, {"dots with both lines", AxesMaskDots | AxesMaskLine1 | AxesMaskLine2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesPlan plan = Plan(kPlot, c.mask, kTens);
    bool lines = (c.mask & AxesMaskLine1) != 0;
    Pixels expected;
    if (lines) AddLines(&expected);
    for (int h : kTickPixels) {
      for (int v : kTickPixels) {
        if (lines && (h == 10 || v == 10)) continue;
        expected.insert({h, v});
      }
    }
    EXPECT_EQ(Render(plan, kSide, kSide, false), RowsOf(expected));
  }
}

TEST_F(AxesDrawTest, CrossesTakeTheLatticeAndDotsTheHalfSteps) {
  AxesPlan plan = Plan(kPlot, AxesMaskDots | AxesMaskCrosses, kTens);
  Rows rows = Render(plan, kSide, kSide, false);
  for (auto [h, v] : std::vector<std::pair<int, int>>{{4, 5}, {6, 5}, {5, 4}, {5, 6}, {5, 5}}) {
    EXPECT_EQ(rows[v][h], '#') << "cross at (5, 5): " << h << ", " << v;
  }
  EXPECT_EQ(rows[4][4], '.');
  EXPECT_EQ(rows[7][13], '#');  // the dot at (2.5, 2.5)
  EXPECT_EQ(rows[7][12], '.');
}

TEST_F(AxesDrawTest, AMaskOfHaloBitsDrawsNothing) {
  AxesPlan plan = Plan(kPlot, 0x1F0000, kTens, 0, AxesKindCartesian, 2);
  EXPECT_FALSE(AxesMaskDraws(0x1F0000));
  EXPECT_EQ(Render(plan, kSide, kSide, false), Blank(kSide, kSide));
  EXPECT_EQ(Render(plan, kSide, kSide, true), Blank(kSide, kSide));
}

// The high arrowhead of x: tip at the plot's right pixel, base 3 pixels in, 2 each side; the line stops at
// its base and the tick at x = 10 moved inward with the clearance.
TEST_F(AxesDrawTest, ArrowheadsTipTheAxisAndKeepTicksClear) {
  AxesPlan plan = Plan(kPlot, AxesMaskLine1 | AxesMaskTicks1 | AxesMaskArrowHigh1, kTens);
  ASSERT_DOUBLE_EQ(plan.axis[0].last, 5);
  Rows rows = Render(plan, kSide, kSide, false);
  EXPECT_EQ(rows[10][20], '#');
  EXPECT_EQ(rows[8][17], '#');
  EXPECT_EQ(rows[12][17], '#');
  EXPECT_EQ(rows[7][17], '.');
  EXPECT_EQ(rows[9][20], '.');
  EXPECT_EQ(rows[9][15], '#');  // the last tick, at x = 5
}

TEST_F(AxesDrawTest, ArrowheadsWithAThicknessAreTheOutlineOfTheThickTriangle) {
  const uint32_t mask = AxesMaskArrowHigh1 | AxesMaskArrowHigh2 | AxesMaskHaloArrows;
  AxesPlan plan = Plan(kPlot, mask, kTens, 0, AxesKindCartesian, 1);
  Rows normal = Render(plan, kSide, kSide, false), grown = Render(plan, kSide, kSide, true);
  int normalInk = 0, grownInk = 0;
  for (int v = 0; v < kSide; ++v)
    for (int h = 0; h < kSide; ++h) {
      normalInk += normal[v][h] == '#';
      grownInk += grown[v][h] == '#';
      if (normal[v][h] == '#') EXPECT_EQ(grown[v][h], '#') << h << "," << v;
    }
  EXPECT_GT(grownInk, normalInk + 10);
  // One pixel round the x arrowhead, on every side of it (the triangle was turned to grow outwards).
  EXPECT_EQ(normal[7][17], '.');
  EXPECT_EQ(grown[7][17], '#');
  EXPECT_EQ(grown[10][16], '#');
  EXPECT_EQ(grown[13][17], '#');
}

// Regions a dialog may hand over before checking them: the plan ends, has no ticks, and draws what it can.
TEST_F(AxesDrawTest, DegenerateRegionsEndWithoutTicks) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* what;
    int16_t kind;
    AxesRegion region;
    int axis;  // the degenerate one
  };
  const Case cases[] = {
      {"empty x", AxesKindCartesian, {{1, 1}, {-1, 1}}, 0},
      {"inverted and infinite", AxesKindCartesian, {{5, -5}, {-inf, inf}}, 1},
      {"NaN", AxesKindCartesian, {{nan, 2}, {nan, nan}}, 0},
      {"polar empty r", AxesKindPolar, {{3, 3}, {0, 1}}, 0},
      {"polar NaN theta", AxesKindPolar, {{1, 3}, {nan, nan}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesPlan plan = Plan(kPlot, 0xFFFFF, c.region, 1, c.kind, 1);
    EXPECT_EQ(plan.axis[c.axis].count, -1);
    EXPECT_FALSE(AxesLabelShown(&plan, c.axis, AxesLabelLow));
    Render(plan, kSide, kSide, false);
    Render(plan, kSide, kSide, true);
  }
}

class AxesLabelDrawTest : public AxesTest {};

// Labels draw inside their boxes; in the halo pass a flagged label is a rounded box grown by the outline.
TEST_F(AxesLabelDrawTest, LabelsStayInTheirBoxesAndHaloAsRoundedBoxes) {
  const Rect16 plot{20, 20, 80, 120};
  uint32_t mask = AxesMaskLine1 | AxesMaskLow1 | AxesMaskHigh1;
  for (bool flagged : {false, true}) {
    SCOPED_TRACE(flagged ? "halo flagged" : "no halo flag");
    AxesPlan plan = Plan(plot, mask | (flagged ? uint32_t{AxesMaskHaloLabels} : 0u), kTens, 0, AxesKindCartesian, 2);
    Rect16 box;
    AxesLabelBox(&plan, 0, AxesLabelLow, &box, nullptr);
    ASSERT_GE(box.left, 2);
    ASSERT_LE(box.bottom, 118);
    Rows normal = Render(plan, 140, 120, false);
    Rows halo = Render(plan, 140, 120, true);
    int inked = 0;
    for (int v = box.top - 4; v < box.bottom + 4; ++v) {
      for (int h = box.left - 4; h < box.right + 4; ++h) {
        bool inside = v >= box.top && v < box.bottom && h >= box.left && h < box.right;
        if (!inside && v != plan.axis[0].position) {
          EXPECT_EQ(normal[v][h], '.') << h << ", " << v;
        }
        if (inside && normal[v][h] == '#') ++inked;
        if (flagged && inside) {
          EXPECT_EQ(halo[v][h], '#') << h << ", " << v;
        }
      }
    }
    EXPECT_GT(inked, 0);
    if (flagged) {
      EXPECT_EQ(halo[box.top - 1][box.left + 3], '#');
      EXPECT_EQ(halo[box.top - 3][box.left + 3], '.');
    } else {
      EXPECT_EQ(halo[box.top - 1][box.left + 3], '.');
    }
  }
}

}  // namespace
namespace {

// A quarter of radius 10 on a 41 x 41 plot: 4 pixels a unit, the origin at the bottom-left pixel (0, 40).
constexpr Rect16 kQuarterPlot{0, 0, 41, 41};
constexpr AxesRegion kQuarter{{0, 10}, {0, 1.5707963267948966}};

class AxesPolarDrawTest : public AxesTest {
 protected:
  static int Ink(const Rows& rows) {
    int n = 0;
    for (const std::string& r : rows) n += static_cast<int>(std::count(r.begin(), r.end(), '#'));
    return n;
  }
  // Some ink within one pixel of (h, v).
  static bool InkNear(const Rows& rows, double h, double v) {
    for (int dv = -1; dv <= 1; ++dv)
      for (int dh = -1; dh <= 1; ++dh) {
        const int x = static_cast<int>(std::floor(h)) + dh, y = static_cast<int>(std::floor(v)) + dv;
        if (y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 && x < static_cast<int>(rows[y].size()) && rows[y][x] == '#')
          return true;
      }
    return false;
  }
};

TEST_F(AxesPolarDrawTest, RaysAndArcsBoundTheSector) {
  Rows rows = Render(Plan(kQuarterPlot, AxesMaskLine1 | AxesMaskLine2, kQuarter, 0, AxesKindPolar), 41, 41, false);
  EXPECT_EQ(rows[40], std::string(41, '#'));  // the ray at theta 0
  for (int v = 0; v < 41; ++v) EXPECT_EQ(rows[v][0], '#') << v;  // the ray at a quarter turn
  for (double theta : {0.3, 0.785, 1.2}) {
    SCOPED_TRACE(theta);
    EXPECT_TRUE(InkNear(rows, 40 * std::cos(theta), 40 - 40 * std::sin(theta)));  // on the arc of radius 10
    EXPECT_FALSE(InkNear(rows, 20 * std::cos(theta), 40 - 20 * std::sin(theta)));  // inside the sector
  }
  // The rays alone, the arcs alone.
  Rows rays = Render(Plan(kQuarterPlot, AxesMaskLine1, kQuarter, 0, AxesKindPolar), 41, 41, false);
  EXPECT_FALSE(InkNear(rays, 28.3, 11.7));
  Rows arcs = Render(Plan(kQuarterPlot, AxesMaskLine2, kQuarter, 0, AxesKindPolar), 41, 41, false);
  EXPECT_EQ(arcs[20][0], '.');
  EXPECT_TRUE(InkNear(arcs, 28.3, 11.7));
}

TEST_F(AxesPolarDrawTest, TicksCrossTheRaysAndArcsIntoTheSector) {
  const uint32_t lines = AxesMaskLine1 | AxesMaskLine2;
  AxesPlan plan = Plan(kQuarterPlot, lines | AxesMaskTicks1 | AxesMaskTicks2, kQuarter, 0, AxesKindPolar);
  ASSERT_EQ(plan.tickHalfLength, 3);
  ASSERT_DOUBLE_EQ(plan.axis[0].step, 1);
  Rows ticked = Render(plan, 41, 41, false);
  Rows bare = Render(Plan(kQuarterPlot, lines, kQuarter, 0, AxesKindPolar), 41, 41, false);
  // r = 5 on both rays: 4 pixels into the sector.
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(ticked[40 - d][20], '#') << d;
    EXPECT_EQ(ticked[20][d], '#') << d;
  }
  EXPECT_EQ(ticked[40 - 5][20], '.');
  EXPECT_EQ(ticked[20][5], '.');
  // Every pixel the ticks add lies in the sector: inside the arc of radius 10, so the ticks on it point inwards.
  int added = 0;
  for (int v = 0; v < 41; ++v)
    for (int h = 0; h < 41; ++h) {
      if (ticked[v][h] == bare[v][h]) continue;
      ++added;
      EXPECT_LE(std::hypot(h + 0.5, 40.5 - v), 41.5) << h << "," << v;
    }
  EXPECT_GT(added, 40);
  // A theta tick at 0.6 on the arc, three pixels in.
  EXPECT_TRUE(InkNear(ticked, 37 * std::cos(0.6), 40 - 37 * std::sin(0.6)));
  EXPECT_FALSE(InkNear(bare, 37 * std::cos(0.6), 40 - 37 * std::sin(0.6)));
}

TEST_F(AxesPolarDrawTest, AFullCircleAroundTheOriginLeavesOutTheSmallerArc) {
  // r from -5 to 10 over a whole turn on a 61 x 61 plot: the circle of radius 10 only.
  AxesPlan plan = Plan(Rect16{0, 0, 61, 61}, AxesMaskLine2, AxesRegion{{-5, 10}, {0, 6.283185307179586}}, 0,
                       AxesKindPolar);
  Rows rows = Render(plan, 61, 61, false);
  double ch = 0, cv = 0;
  AxesWorldToPixelD(&plan, 0, 0, &ch, &cv);
  const double scale = plan.axis[0].scale;
  for (double theta : {0.5, 2.0, 4.0}) {
    SCOPED_TRACE(theta);
    EXPECT_TRUE(InkNear(rows, ch + 10 * scale * std::cos(theta), cv - 10 * scale * std::sin(theta)));
    EXPECT_FALSE(InkNear(rows, ch + 5 * scale * std::cos(theta), cv - 5 * scale * std::sin(theta)));
  }
}

TEST_F(AxesPolarDrawTest, TheHaloPassThickensTheFlaggedLines) {
  const uint32_t mask = AxesMaskLine1 | AxesMaskLine2 | AxesMaskTicks1;
  EXPECT_EQ(Ink(Render(Plan(kQuarterPlot, mask, kQuarter, 0, AxesKindPolar, 1), 41, 41, true)), 0);
  AxesPlan halo = Plan(kQuarterPlot, mask | AxesMaskHaloLines, kQuarter, 0, AxesKindPolar, 1);
  Rows normal = Render(halo, 41, 41, false), grown = Render(halo, 41, 41, true);
  for (int v = 0; v < 41; ++v)
    for (int h = 0; h < 41; ++h)
      if (normal[v][h] == '#') EXPECT_EQ(grown[v][h], '#') << h << "," << v;
  EXPECT_GT(Ink(grown), Ink(normal) * 3 / 2);
  EXPECT_EQ(grown[20][1], '#');  // the quarter-turn ray, two pixels wide
}

TEST_F(AxesPolarDrawTest, ASliverFarFromItsOriginIsDrawnWithoutOverflow) {
  // The origin lies millions of pixels away: rays, arcs and ticks are clipped in doubles before drawing.
  AxesPlan plan = Plan(kQuarterPlot, 0xFFFF, AxesRegion{{1e6, 1e6 + 10}, {0.5, 0.5 + 1e-5}}, 0, AxesKindPolar, 1);
  Rows rows = Render(plan, 41, 41, false);
  Render(plan, 41, 41, true);
  EXPECT_GT(Ink(rows), 0);
}

}  // namespace
