/*
 * Checks plans of coordinate axes against pixel figures worked out by hand: sizes, ticks, axis
 * positions, label anchors and bounds. The first suites call the mask, size and setup functions
 * directly. The AxesPlanTest cases mostly go through Plan, which runs AxesPlanSetup for what
 * depends on plot, mask and scale, then AxesPlanInit for what depends on the region, and they read
 * the fields of the plan it returns. Drawing is run just once, for a plot too small to hold ticks.
 */
#include "graphing/axes_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "axes_fixture.h"
#include "platform/memory/memory.h"

namespace {

constexpr uint32_t kLines = AxesMaskLine1 | AxesMaskLine2;
// Rect16 lists top, left, bottom, right, so this is 300 wide and 200 high. Right and bottom are
// exclusive: the last column is 299 and the last row 199, which the mapping test relies on.
constexpr Rect16 kPlot300x200{0, 0, 200, 300};
// Symmetric about zero in both directions, so both axis lines run through the plot and not outside
// it.
constexpr AxesRegion kTens{{-10, 10}, {-10, 10}};

// Takes the width first, while the rectangle stores bottom before right; mixing up the two would
// turn the oblong cases on their side.
Rect16 PlotOf(int16_t width, int16_t height) { return Rect16{0, 0, height, width}; }

TEST(AxesPlanMask, HaloBitsAloneDrawNothing) {
  struct Case {
    uint32_t mask;
    bool draws;
  };
  // A halo bit only modifies something else that is drawn, so 0x1F0000 by itself counts as an
  // empty mask, as do the bits from 0x200000 up. 0x10001 draws because of its lowest bit.
  const Case cases[] = {{0, false},          {0x1F0000, false}, {AxesMaskHaloLabels, false},
                        {0xFFE00000, false}, {AxesMaskLine1, true}, {AxesMaskCrosses, true},
                        {0x10001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mask);
    EXPECT_EQ(AxesMaskDraws(c.mask), c.draws);
  }
}

// The label size is worked out in 32 bits: a 3,300-pixel export side at size 20 is 314, where 16-bit
// arithmetic wraps 66,000 to 464 and gives 7.
TEST(AxesPlanSizes, LabelSizeGrowsWithThePlot) {
  struct Case {
    Rect16 plot;
    int16_t fontSize;
    int16_t size;
  };
  // The sizes agree with the long side times the font size, divided by 210 with the rest dropped
  // and held to at least 7: 300 x 10 / 210 gives 14, while 60 x 24 / 210 gives 6 and is raised to
  // 7. The last row is moved off the origin to show that the extent counts and not the right edge,
  // since 400 would give 19.
  const Case cases[] = {
      {kPlot300x200, 10, 14}, {PlotOf(60, 60), 24, 7},    {PlotOf(60, 60), 2, 7}, {PlotOf(3300, 2550), 20, 314},
      {PlotOf(0, 0), 10, 7},  {PlotOf(32767, 100), 20, 3120}, {Rect16{50, 100, 250, 400}, 10, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plot.right - c.plot.left << " x " << c.plot.bottom - c.plot.top << " at "
                                    << c.fontSize);
    EXPECT_EQ(AxesLabelSize(c.plot, c.fontSize), c.size);
    AxesPlan plan{};
    // The rectangle goes in first because AxesSetLabelSize is given no plot and has to read the
    // one stored in the plan.
    AxesSetPlotRect(&plan, c.plot);
    AxesSetLabelSize(&plan, c.fontSize);
    EXPECT_EQ(plan.labelSize, c.size);
  }
}

TEST(AxesPlanSizes, SetupTakesTheScaleAndTheMask) {
  struct Case {
    const char* what;
    double scale;
    int16_t outline;
    int16_t lineWidth, outlineWidth;
  };
  // Line width drops the fraction, so 2.7 gives 2. Outline width is scaled and rounded with halves
  // down, so 1 x 2.7 gives 3 and 1 x 2.5 gives 2. Both are held to at least 1, except that an
  // outline of 0 stays 0 even at scale 4.
  const Case cases[] = {
      {"screen", 1.0, 3, 1, 3},          {"export 2.7", 2.7, 1, 2, 3}, {"halves go down", 2.5, 1, 2, 2},
      {"no outline", 4.0, 0, 4, 0},      {"a small scale keeps 1", 0.3, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesPlan plan{};
    AxesPlanSetup(&plan, kPlot300x200, 0x1FFFFF, c.outline, 1, 10, c.scale, AxesKindCartesian, 'x', 'y', false);
    EXPECT_EQ(plan.lineWidth, c.lineWidth);
    EXPECT_EQ(plan.outlineWidth, c.outlineWidth);
  }
  AxesPlan plan{};
  // Density 7 lies past the densest setting and is clamped to 2. The mask has its low 21 bits set,
  // so the parts checked below all have to come out on, and the halo flags together give 63.
  AxesPlanSetup(&plan, kPlot300x200, 0x1FFFFF, 1, 7, 10, 1.0, AxesKindCartesian, 'x', 'y', true);
  EXPECT_EQ(plan.density, 2);
  EXPECT_EQ(plan.compact, 1);
  EXPECT_EQ(plan.halo, 63);
  EXPECT_TRUE(plan.dots && plan.crosses);
  for (const AxesAxisPlan& a : plan.axis) {
    EXPECT_TRUE(a.lineShown && a.ticksShown && a.arrowLow && a.arrowHigh);
    for (const AxesLabel& label : a.labels) EXPECT_TRUE(label.visible);
  }
  EXPECT_EQ(plan.axis[1].name, 'y');
  // Setting up the same plan again must replace what the full mask left behind. This mask does ask
  // for an arrow at the low end of the first axis, but the polar kind drops it; the arrow halo
  // still comes through.
  AxesPlanSetup(&plan, kPlot300x200, AxesMaskArrowLow1 | AxesMaskHaloArrows, 1, 0, 10, 1.0, AxesKindPolar, 'r',
                0xF1, false);
  EXPECT_FALSE(plan.axis[0].arrowLow);
  EXPECT_EQ(plan.halo, AxesHaloArrows);
  EXPECT_EQ(plan.axis[1].name, 0xF1);
}

// A suite of its own for the tests that need the fixture's Plan and Render.
class AxesPlanTest : public AxesTest {};

TEST_F(AxesPlanTest, SizesComeFromTheMeanSide) {
  struct Case {
    const char* what;
    Rect16 plot;
    int16_t kind;
    int16_t tickHalf, crossHalf, arrowHalf, arrowLength, gap;
  };
  // Each size is a share of the mean side with the rest dropped. For 300 x 200 the mean is 250, so
  // a Cartesian tick half is 250 / 50 = 5 and an arrow is 250 / 30 = 8 long; at 60 x 60 the arrow
  // would be 2 and is held at 3. The Cartesian gap is the arrow length plus 2, while the polar gap
  // is a hundredth of the mean: 800 gives 8.
  const Case cases[] = {
      {"Cartesian 300 x 200", kPlot300x200, AxesKindCartesian, 5, 1, 6, 8, 10},
      {"Cartesian 60 x 60", PlotOf(60, 60), AxesKindCartesian, 1, 1, 2, 3, 5},
      {"Cartesian 1000 x 1000", PlotOf(1000, 1000), AxesKindCartesian, 20, 6, 25, 33, 35},
      {"polar 300 x 200", kPlot300x200, AxesKindPolar, 6, 0, 6, 8, 2},
      {"polar 1000 x 600", PlotOf(1000, 600), AxesKindPolar, 20, 0, 20, 26, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In a polar region the first pair is r and the second theta in radians, so kTens does not
    // fit; this one is a full circle of radius 5.
    AxesRegion region = c.kind == AxesKindPolar ? AxesRegion{{0, 5}, {0, kAxesTwoPi}} : kTens;
    AxesPlan plan = Plan(c.plot, 0, region, 0, c.kind);
    EXPECT_EQ(plan.tickHalfLength, c.tickHalf);
    EXPECT_EQ(plan.crossHalfSize, c.crossHalf);
    EXPECT_EQ(plan.arrowHalfWidth, c.arrowHalf);
    EXPECT_EQ(plan.arrowLength, c.arrowLength);
    EXPECT_EQ(plan.labelGap, c.gap);
  }
}

TEST_F(AxesPlanTest, TicksFollowTheDensityAndTheSharedStep) {
  struct Case {
    const char* what;
    AxesRegion region;
    int16_t density;
    double step;
    int16_t xCount, yCount;
  };
  // The count is the number of intervals, one less than the ticks: step 5 over -10..10 has five
  // ticks and a count of 4. In the last row y needs 0.2 for its own span and x has to follow, so x
  // gets 20 / 0.2 = 100.
  const Case cases[] = {
      {"sparse", kTens, 0, 5, 4, 4},
      {"moderate", kTens, 1, 2, 10, 10},
      {"dense", kTens, 2, 1, 20, 20},
      {"x -10..10, y -1..1: x gets 100 intervals", {{-10, 10}, {-1, 1}}, 1, 0.2, 100, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesPlan plan = Plan(kPlot300x200, kLines, c.region, c.density);
    EXPECT_DOUBLE_EQ(plan.axis[0].step, c.step);
    EXPECT_DOUBLE_EQ(plan.axis[1].step, c.step);
    EXPECT_EQ(plan.axis[0].count, c.xCount);
    EXPECT_EQ(plan.axis[1].count, c.yCount);
    // In these rows both x ends are multiples of the step and no arrowheads are asked for, so the
    // outermost ticks fall on the ends of the region.
    EXPECT_DOUBLE_EQ(plan.axis[0].first, c.region.x[0]);
    EXPECT_DOUBLE_EQ(plan.axis[0].last, c.region.x[1]);
  }
}

TEST_F(AxesPlanTest, WorldAndPixelsMapThroughThePlot) {
  AxesPlan plan = Plan(kPlot300x200, kLines, kTens);
  struct Case {
    double x, y;
    int16_t h, v;
  };
  const double nan = std::nan("");
  // World y grows upward and pixel rows downward, so the low corner lands on row 199. Values far
  // outside are clamped to the 16-bit range, and because of the flip y = -1e300 ends at the
  // positive limit too. NaN gives the lowest 16-bit value for both coordinates.
  const Case cases[] = {{-10, -10, 0, 199}, {10, 10, 299, 0},       {-10, 10, 0, 0},
                        {1e300, -1e300, 32767, 32767}, {nan, nan, -32768, -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Point16 p;
    AxesWorldToPixel(&plan, c.x, c.y, &p);
    EXPECT_EQ(p.h, c.h);
    EXPECT_EQ(p.v, c.v);
  }
  double x, y;
  // No pixel hits zero exactly: column 150 is 150 x 20 / 299 - 10 = 0.03 and row 100 is -0.05,
  // hence the tolerance of 0.1.
  AxesPixelToWorld(&plan, Point16{150, 100}, &x, &y);
  EXPECT_NEAR(x, 0.0, 0.1);
  EXPECT_NEAR(y, 0.0, 0.1);

  Point16 back;
  // The low and high pairs of the mapping take the place of the region when points are converted,
  // so (30, 20) reaches the top right corner although the region ends at 10.
  const double mapping[4] = {0, 30, 0, 20};
  AxesPlanInit(&plan, -10, 10, -10, 10, mapping);
  AxesWorldToPixel(&plan, 30, 20, &back);
  EXPECT_EQ(back.h, 299);
  EXPECT_EQ(back.v, 0);

  // An odd side gives the circle a centre pixel: the pole is at 100, and r = 10 reaches row 0 at a
  // quarter turn and column 200 at angle 0.
  AxesPlan polar = Plan(PlotOf(201, 201), 0, AxesRegion{{0, 10}, {0, kAxesTwoPi}}, 0, AxesKindPolar);
  Point16 up, right;
  AxesWorldToPixel(&polar, 10, kAxesTwoPi / 4, &up);
  AxesWorldToPixel(&polar, 10, 0, &right);
  EXPECT_EQ(up.v, 0);
  EXPECT_EQ(right.h, 200);
}

// The vertical axis stands at x = 0 unless 0 is within a gap of an edge, outside the plot, or the outermost
// tick; the horizontal one likewise with y = 0.
TEST_F(AxesPlanTest, AxisLinesStandAtZeroOrOutsideThePlot) {
  struct Case {
    const char* what;
    AxesRegion region;
    uint32_t names;
    int32_t vertical;    // -1: at the pixel of x = 0
    int32_t horizontal;  // -1: at the pixel of y = 0
  };
  // An axis that leaves the plot stands one gap of 10 pixels past the edge, at -10 or 310, and in
  // the rows with a name a second gap is added, giving 320 or 220. With x -0.1..10, zero falls at
  // about column 3, closer to the edge than the gap, so the axis moves out although 0 is in view.
  const Case cases[] = {
      {"both at zero", kTens, 0, -1, -1},
      {"x 0..10: the first tick is 0, the axis stands left of the plot", {{0, 10}, {-10, 10}}, 0, -10, -1},
      {"x 5..15", {{5, 15}, {-10, 10}}, 0, -10, -1},
      {"0 within a gap of the left edge", {{-0.1, 10}, {-10, 10}}, 0, -10, -1},
      {"x -15..-5", {{-15, -5}, {-10, 10}}, 0, 310, -1},
      {"x -15..-5 with the x name", {{-15, -5}, {-10, 10}}, AxesMaskName1, 320, -1},
      {"x -10..0: the last tick is 0", {{-10, 0}, {-10, 10}}, 0, 310, -1},
      {"y 0..10: the first tick is 0", {{-10, 10}, {0, 10}}, 0, -1, 210},
      {"y 0..10 with the y name", {{-10, 10}, {0, 10}}, AxesMaskName2, -1, 220},
      {"y -10..0: the last tick is 0", {{-10, 10}, {-10, 0}}, 0, -1, -10},
      {"y 5..15", {{-10, 10}, {5, 15}}, 0, -1, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesPlan plan = Plan(kPlot300x200, kLines | c.names, c.region);
    // -1 can serve as the marker because no row expects an axis at pixel -1 itself.
    int32_t vertical = c.vertical == -1 ? AxesAxisPixel(&plan, 0, 0.0) : c.vertical;
    int32_t horizontal = c.horizontal == -1 ? AxesAxisPixel(&plan, 1, 0.0) : c.horizontal;
    EXPECT_EQ(plan.axis[1].position, vertical);
    EXPECT_EQ(plan.axis[0].position, horizontal);
  }
}

// On a 301 x 201 plot the middles 150.5 and 100.5 round down to 150 and 100: a horizontal axis at 100 has
// its labels below, one at 99 above; a vertical axis at 150 has them on its left, one at 151 on its right.
TEST_F(AxesPlanTest, LabelSidesComeFromTheMiddleRoundedWithHalvesDown) {
  struct Case {
    const char* what;
    AxesRegion region;
    int16_t line1, line2;
    uint32_t align1, align2;
    int16_t labelY, labelX;
  };
  // The second region moves the zeros by a pixel or less: x = 0 falls at 1.005 / 2 x 300 = 150.75,
  // rounded to 151, and y = 0 at 0.99 / 2 x 200 = 99. Anchors lie one gap from the line, so 100
  // gives 110 and 99 gives 89.
  const Case cases[] = {
      {"at the middles", {{-1, 1}, {-1, 1}}, 100, 150, AxesAlignCentredBelow, AxesAlignLeftCentred, 110, 140},
      {"past the middles", {{-1.005, 0.995}, {-1.01, 0.99}}, 99, 151, AxesAlignCentredAbove, AxesAlignRightCentred,
       89, 161},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t mask = kLines | AxesMaskLow1 | AxesMaskHigh1 | AxesMaskLow2 | AxesMaskHigh2;
    AxesPlan plan = Plan(PlotOf(301, 201), mask, c.region);
    // A mismatch here ends the test, since the label figures below hold only for this gap and
    // these axis positions.
    ASSERT_EQ(plan.labelGap, 10);
    ASSERT_EQ(plan.axis[0].position, c.line1);
    ASSERT_EQ(plan.axis[1].position, c.line2);
    for (int which : {AxesLabelLow, AxesLabelHigh}) {
      const AxesLabel& l1 = plan.axis[0].labels[which];
      const AxesLabel& l2 = plan.axis[1].labels[which];
      EXPECT_EQ(l1.align, c.align1);
      EXPECT_EQ(l1.anchor.v, c.labelY);
      EXPECT_EQ(l2.align, c.align2);
      EXPECT_EQ(l2.anchor.h, c.labelX);
    }
    // Across the axis both value labels share one coordinate; along it each sits at the pixel of
    // its own end tick.
    EXPECT_EQ(plan.axis[0].labels[AxesLabelLow].anchor.h, AxesAxisPixel(&plan, 0, plan.axis[0].first));
    EXPECT_EQ(plan.axis[1].labels[AxesLabelHigh].anchor.v, AxesAxisPixel(&plan, 1, plan.axis[1].last));
  }
}

TEST_F(AxesPlanTest, NamesSitAtTheEndsOfTheirAxes) {
  AxesPlan plan = Plan(kPlot300x200, kLines | AxesMaskName1 | AxesMaskName2, kTens);
  const AxesLabel& x = plan.axis[0].labels[AxesLabelName];
  const AxesLabel& y = plan.axis[1].labels[AxesLabelName];
  // Names stand half a gap beyond the plot, at 300 + 5 for x and 0 - 5 for y, level with their
  // axis line.
  EXPECT_EQ(x.anchor.h, 305);
  EXPECT_EQ(x.anchor.v, plan.axis[0].position);
  EXPECT_EQ(x.align, AxesAlignRightCentred);
  EXPECT_EQ(y.anchor.h, plan.axis[1].position);
  EXPECT_EQ(y.anchor.v, -5);
  EXPECT_EQ(y.align, AxesAlignCentredAbove);
}

// Ticks keep clear of arrowheads by whole steps; a plot too small for any tick leaves the axis without ticks
// and without its value labels, instead of searching for ever.
TEST_F(AxesPlanTest, ArrowheadsPushTicksInward) {
  uint32_t arrows = AxesMaskArrowLow1 | AxesMaskArrowHigh1 | AxesMaskArrowHigh2;
  // At step 2 the x ticks are about 30 pixels apart and an arrowhead is 8 long, so one step clears
  // it. Both ends of x give up a tick and the count falls from 10 to 8; y has an arrow at its high
  // end only and falls to 9.
  AxesPlan plan = Plan(kPlot300x200, kLines | arrows, kTens, 1);
  EXPECT_DOUBLE_EQ(plan.axis[0].first, -8);
  EXPECT_DOUBLE_EQ(plan.axis[0].last, 8);
  EXPECT_EQ(plan.axis[0].count, 8);
  EXPECT_DOUBLE_EQ(plan.axis[1].first, -10);
  EXPECT_DOUBLE_EQ(plan.axis[1].last, 8);
  EXPECT_EQ(plan.axis[1].count, 9);

  uint32_t labels = AxesMaskLow1 | AxesMaskHigh1;
  // Arrowheads at both ends leave no room for a tick in 8 pixels. A count of -1 marks that, and
  // the value labels then count as not shown although the mask asks for them, as there is no end
  // tick to label.
  AxesPlan tiny = Plan(PlotOf(8, 8), kLines | AxesMaskTicks1 | arrows | labels, AxesRegion{{-1, 1}, {-1, 1}});
  EXPECT_EQ(tiny.axis[0].count, -1);
  EXPECT_FALSE(AxesLabelShown(&tiny, 0, AxesLabelLow));
  EXPECT_FALSE(AxesLabelShown(&tiny, 0, AxesLabelHigh));
  // Drawing has to cope with a count of -1 as well; what matters here is that the call comes back,
  // more than the number of rows.
  EXPECT_EQ(Render(tiny, 8, 8, false).size(), 8u);
}

TEST_F(AxesPlanTest, BoundsCoverTheLabelsAndTheAxisBands) {
  struct Case {
    const char* what;
    uint32_t mask;
    AxesRegion region;
    Rect16 bounds;
  };
  // In the label row y = 0 is at row 179, the anchor a gap lower at 189, and 14 more reach 203;
  // "-10" centred on column 0 starts at -11 and "10" centred on 299 ends at 307. An axis outside
  // adds its own reach: -10 less a tick half of 5 gives -15, and 210 plus an arrow half width of
  // 6, plus 1 because bottom is exclusive, gives 217.
  const Case cases[] = {
      {"lines inside the plot", kLines | AxesMaskTicks1 | AxesMaskTicks2, kTens, kPlot300x200},
      {"x labels below a low axis: \"-10\" is 23 wide, \"10\" 16, both 14 high",
       kLines | AxesMaskLow1 | AxesMaskHigh1, {{-10, 10}, {-2, 18}}, Rect16{0, -11, 203, 307}},
      {"x 0..10: the vertical axis and its ticks outside", kLines | AxesMaskTicks2, {{0, 10}, {-10, 10}},
       Rect16{0, -15, 200, 300}},
      {"arrowheads widen the band", kLines | AxesMaskArrowHigh1, {{-10, 10}, {0, 10}}, Rect16{0, 0, 217, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesPlan plan = Plan(kPlot300x200, c.mask, c.region);
    Rect16 bounds;
    AxesBounds(&plan, &bounds);
    EXPECT_EQ(bounds.top, c.bounds.top);
    EXPECT_EQ(bounds.left, c.bounds.left);
    EXPECT_EQ(bounds.bottom, c.bounds.bottom);
    EXPECT_EQ(bounds.right, c.bounds.right);
  }
}

TEST_F(AxesPlanTest, TheLatticeRangeHoldsTheTicksInsideTheBounds) {
  // The labels stretch the bounds to columns -11 and 307, yet the lattice gains no tick, because
  // the next one would lie further out still.
  AxesPlan plan = Plan(kPlot300x200, kLines | AxesMaskLow1 | AxesMaskHigh1, AxesRegion{{-10, 10}, {-2, 18}});
  EXPECT_DOUBLE_EQ(plan.axis[0].latticeFirst, -10);
  EXPECT_DOUBLE_EQ(plan.axis[0].latticeLast, 10);
  EXPECT_DOUBLE_EQ(plan.axis[1].latticeFirst, -2);
  EXPECT_DOUBLE_EQ(plan.axis[1].latticeLast, 18);
  // The ends of this region are not multiples of the step, so the lattice stops at the last ticks
  // inside. Dots alone, without axis lines, are enough for the range to be worked out.
  AxesPlan wide = Plan(kPlot300x200, AxesMaskDots, AxesRegion{{-10.5, 10.5}, {-1, 19}});
  EXPECT_DOUBLE_EQ(wide.axis[0].latticeFirst, -10);
  EXPECT_DOUBLE_EQ(wide.axis[0].latticeLast, 10);
}

TEST_F(AxesPlanTest, LabelTextsTellTheEndsApart) {
  // The texts come from the plan's first, last, name and compact fields, so these are filled in by
  // hand without a plot or a region.
  AxesPlan plan{};
  plan.axis[0].first = -0.25;
  plan.axis[0].last = 0.25;
  plan.axis[1].name = 0xF1;
  auto text = [&](int axis, int which) {
    // The text comes back in a block that the caller has to release with MemFree, so it is copied
    // into a string first.
    char* t = AxesLabelText(&plan, axis, which);
    std::string s = t;
    MemFree(t);
    return s;
  };
  EXPECT_EQ(text(0, AxesLabelLow), "-0.25");
  EXPECT_EQ(text(0, AxesLabelHigh), "0.25");
  EXPECT_EQ(text(1, AxesLabelName), "\xF1");
  plan.compact = 1;
  // Compact texts are cut to three characters, sign and point included, so -0.25 keeps nothing
  // after its point.
  EXPECT_EQ(text(0, AxesLabelLow), "-0.");
  EXPECT_EQ(text(0, AxesLabelHigh), "0.2");
  // Equal ends offer no difference from which to tell how many digits are needed, and the value
  // must still come out.
  plan.axis[0].first = plan.axis[0].last = 0.1;
  plan.compact = 0;
  EXPECT_EQ(text(0, AxesLabelLow), "0.1");
}

TEST_F(AxesPlanTest, PolarThetaIsNormalisedToAWholeTurn) {
  struct Case {
    double theta[2];
    double low, high;
  };
  const double pi = kAxesTwoPi / 2;
  // The low end is brought into 0 up to, but not including, a whole turn, and the high end moves
  // with it, so it may pass a turn: -pi/2..pi/2 becomes 3 pi/2..5 pi/2. A span wider than a turn,
  // such as 0..7, is cut to exactly one.
  const Case cases[] = {
      {{-pi / 2, pi / 2}, 3 * pi / 2, 5 * pi / 2},
      {{0, 7}, 0, kAxesTwoPi},
      {{7, 8}, 7 - kAxesTwoPi, 8 - kAxesTwoPi},
      {{-pi, pi}, pi, 3 * pi},
      {{1, 2}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theta[0] << ".." << c.theta[1]);
    AxesPlan plan = Plan(PlotOf(200, 200), kLines, AxesRegion{{1, 5}, {c.theta[0], c.theta[1]}}, 0, AxesKindPolar);
    EXPECT_NEAR(plan.axis[1].low, c.low, 1e-12);
    EXPECT_NEAR(plan.axis[1].high, c.high, 1e-12);
    EXPECT_GE(plan.axis[1].low, 0.0);
    EXPECT_LT(plan.axis[1].low, kAxesTwoPi);
  }
}

// A full circle whose r range holds 0 inside draws only the arc of the larger magnitude.
TEST_F(AxesPlanTest, AFullPolarCircleDropsTheSmallerArc) {
  struct Case {
    const char* what;
    AxesRegion region;
    bool low, high;
  };
  const double pi = kAxesTwoPi / 2;
  // Over a full turn r = -2 traces a circle of radius 2, wholly inside the one of radius 5, so
  // only the outer one is left. With -3..3 both ends trace the same circle, and the high end is
  // the one kept. Over half a turn the two arcs lie on opposite sides of the pole, so both are
  // drawn.
  const Case cases[] = {
      {"r -2..5 full circle: only r = 5", {{-2, 5}, {0, kAxesTwoPi}}, false, true},
      {"r -5..2 full circle: only r = -5", {{-5, 2}, {0, kAxesTwoPi}}, true, false},
      {"r -3..3: one of the two equal arcs", {{-3, 3}, {0, kAxesTwoPi}}, false, true},
      {"r 1..5: 0 not inside", {{1, 5}, {0, kAxesTwoPi}}, true, true},
      {"r 0..5: 0 not strictly inside", {{0, 5}, {0, kAxesTwoPi}}, true, true},
      {"half a turn", {{-2, 5}, {0, pi}}, true, true},
      {"theta -pi..pi is a full turn", {{-2, 5}, {-pi, pi}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxesPlan plan = Plan(PlotOf(200, 200), kLines, c.region, 0, AxesKindPolar);
    EXPECT_EQ(AxesPolarArcDrawn(&plan, 0), c.low);
    EXPECT_EQ(AxesPolarArcDrawn(&plan, 1), c.high);
  }
}

// Polar labels sit 5 pixels off their ray or arc (the other way for a negative value) and half a gap on.
TEST_F(AxesPlanTest, PolarLabelsSitOffTheirRaysAndArcs) {
  const double pi = kAxesTwoPi / 2;
  uint32_t mask = kLines | AxesMaskLow1 | AxesMaskHigh1 | AxesMaskLow2 | AxesMaskHigh2 | AxesMaskName1 |
                  AxesMaskName2;
  AxesPlan plan = Plan(PlotOf(200, 200), mask, AxesRegion{{1, 5}, {0, pi / 2}}, 0, AxesKindPolar);
  // Half of this gap is 1, which makes the full offset 5 + 1 = 6 in the table below.
  ASSERT_EQ(plan.labelGap, 2);
  // Theta ticks leave out the outermost multiple at each end: at step 0.2 the multiples within
  // 0..pi/2 run from 0 to 1.4, and the ticks from 0.2 to 1.2.
  ASSERT_DOUBLE_EQ(plan.axis[1].first, 0.2);
  ASSERT_DOUBLE_EQ(plan.axis[1].last, 1.2);
  struct Case {
    const char* what;
    int axis, which;
    double r, theta;
    int dh, dv;
    uint32_t align;
  };
  // The r labels hang straight below the ray at theta 0, so the whole offset goes into dv. Theta
  // labels move outward along their own angle, so it is split: mostly rightward at 0.2, mostly
  // upward at 1.2, evenly at pi / 4. The names take the midpoints, for r (1 + 5) / 2 = 3.
  const Case cases[] = {
      {"first r tick, below the theta-low ray", 0, AxesLabelLow, plan.axis[0].first, 0, 0, 6, 11},
      {"last r tick", 0, AxesLabelHigh, plan.axis[0].last, 0, 0, 6, 11},
      {"r name at the middle radius", 0, AxesLabelName, 3, 0, 0, 6, 11},
      {"first theta tick, out from the r = 5 arc", 1, AxesLabelLow, 5, 0.2, 6, -2, 5},
      {"last theta tick", 1, AxesLabelHigh, 5, 1.2, 3, -6, 5},
      {"theta name at the middle angle", 1, AxesLabelName, 5, pi / 4, 5, -5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point16 at;
    AxesWorldToPixel(&plan, c.r, c.theta, &at);
    const AxesLabel& label = plan.axis[c.axis].labels[c.which];
    EXPECT_EQ(label.anchor.h, at.h + c.dh);
    EXPECT_EQ(label.anchor.v, at.v + c.dv);
    EXPECT_EQ(label.align, c.align);
  }

  // With r negative the ray at theta 0 runs to the left of the pole, and its labels change from
  // below the ray to above it.
  AxesPlan negative = Plan(PlotOf(200, 200), mask, AxesRegion{{-5, -1}, {0, pi / 2}}, 0, AxesKindPolar);
  const AxesLabel& low = negative.axis[0].labels[AxesLabelLow];
  Point16 at;
  AxesWorldToPixel(&negative, negative.axis[0].first, 0, &at);
  EXPECT_EQ(low.align, AxesAlignCentredAbove);
  EXPECT_EQ(low.anchor.v, at.v - 6);
}

}  // namespace
