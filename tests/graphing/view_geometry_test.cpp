/*
 * Checks the arithmetic that turns a requested region and pixel size into a view's picture, and
 * the conversions between pixels, Cartesian ranges and polar ranges. Most tests walk a table of
 * cases, and a trace text names the failing row. The fitting tests start from bounds alone, let
 * ViewGeomFit fill in picture size, refinement levels and picture ranges, then compare these with
 * hand-worked numbers. Tests that need picture ranges without a fit must set them themselves,
 * since the two builders leave them at zero. The default picture size is state shared between
 * tests, so the test that changes it must put it back.
 */
#include "graphing/view_geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/memory/memory.h"
#include "relations/eval/variable_list.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// An absolute tolerance in world units or radians. It suits the small numbers in these tables,
// while checks that depend on scale use a ratio or an exact comparison instead.
constexpr double kTol = 1e-9;

// Builds an unfitted view: the bounds and variable names are set, and the value initialisation
// leaves picture size, levels and picture ranges at zero until a fit or the test fills them.
ViewGeometry Cartesian(double xLow, double xHigh, double yLow, double yHigh) {
  ViewGeometry g{};
  g.kind = ViewKindCartesian;
  g.axis1Low = xLow;
  g.axis1High = xHigh;
  g.axis1Var = ViewVarX;
  g.axis2Low = yLow;
  g.axis2High = yHigh;
  g.axis2Var = ViewVarY;
  g.otherKind = ViewKindPolar;
  g.otherVar1 = ViewVarR;
  g.otherVar2 = ViewVarTheta;
  return g;
}

// The mirror of Cartesian: r and theta are the view's own axes, and x and y become the other pair,
// which names the picture's axes.
ViewGeometry Polar(double rLow, double rHigh, double thetaLow, double thetaHigh) {
  ViewGeometry g{};
  g.kind = ViewKindPolar;
  g.axis1Low = rLow;
  g.axis1High = rHigh;
  g.axis1Var = ViewVarR;
  g.axis2Low = thetaLow;
  g.axis2High = thetaHigh;
  g.axis2Var = ViewVarTheta;
  g.otherKind = ViewKindCartesian;
  g.otherVar1 = ViewVarX;
  g.otherVar2 = ViewVarY;
  return g;
}

// Field by field, doubles bit for bit through ==, except that two NaNs count as the same.
bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Used to prove that a refused fit wrote nothing. A field added to ViewGeometry has to be added
// here too, or a partial write to it would go unnoticed. The NaN rule matters because one refused
// case holds a NaN bound, which would otherwise differ from its own copy.
bool SameGeometry(const ViewGeometry& a, const ViewGeometry& b) {
  return a.kind == b.kind && SameDouble(a.axis1Low, b.axis1Low) && SameDouble(a.axis1High, b.axis1High) &&
         a.axis1Var == b.axis1Var && SameDouble(a.axis2Low, b.axis2Low) && SameDouble(a.axis2High, b.axis2High) &&
         a.axis2Var == b.axis2Var && a.otherKind == b.otherKind && a.otherVar1 == b.otherVar1 &&
         a.otherVar2 == b.otherVar2 && a.pictureWidth == b.pictureWidth && a.pictureHeight == b.pictureHeight &&
         a.refineLevels == b.refineLevels && SameDouble(a.pictureXLow, b.pictureXLow) &&
         SameDouble(a.pictureXHigh, b.pictureXHigh) && SameDouble(a.pictureYLow, b.pictureYLow) &&
         SameDouble(a.pictureYHigh, b.pictureYHigh) && a.colourView == b.colourView;
}

// Restores the default picture size a test changed.
class DefaultSizeGuard {
 public:
  // Declare the guard before changing the default. Its destructor also runs when a failed ASSERT
  // returns early from the test, so later tests still see the old size.
  DefaultSizeGuard() { ViewGetDefaultSize(&width_, &height_); }
  ~DefaultSizeGuard() { ViewSetDefaultSize(width_, height_); }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
};

TEST(ViewGeomFit, FitsRegionsToPictureSizesWithSquarePixels) {
  struct Case {
    const char* what;
    ViewGeometry geometry;
    int32_t width, height;
    int16_t pictureWidth, pictureHeight;
    uint16_t levels;
    ViewRange x, y;  // picture ranges, which for a Cartesian view are also its bounds afterwards
  };
  // Worked from the 2:1 row: 20 x 10 units fit 500 x 250 pixels. Six halvings bring 500 to 7 and
  // 250 to 3, so blocks of 64 give 448 x 192. One pixel is then 10/192 units high, and 448 such
  // pixels span 140/6 units, hence x from -70/6 to 70/6. In the 99% rows, 19.9/20 of 448 is
  // 445.76, above the limit of 443.52, so 448 stays; 19.6/20 gives 439.04, which is taken and
  // rounds down to 384.
  const Case cases[] = {
      {"a square region at 500 x 500", Cartesian(-10, 10, -10, 10), 500, 500, 448, 448, 6, {-10, 10}, {-10, 10}},
      {"a 2:1 region fits 500 x 250, then rounds to 448 x 192 and widens in x", Cartesian(-10, 10, -5, 5), 500,
       500, 448, 192, 6, {-70.0 / 6.0, 70.0 / 6.0}, {-5, 5}},
      {"a 1:2 region widens in y", Cartesian(-5, 5, -10, 10), 500, 500, 192, 448, 6, {-5, 5},
       {-70.0 / 6.0, 70.0 / 6.0}},
      {"a square region at 448 x 320 keeps its ranges", Cartesian(-10, 10, -10, 10), 448, 320, 320, 320, 6,
       {-10, 10}, {-10, 10}},
      {"a shrunken side of 99% or more keeps the requested side", Cartesian(-10, 10, -9.95, 9.95), 448, 448, 448,
       448, 6, {-10, 10}, {-10, 10}},
      {"a shrunken side below 99% is taken", Cartesian(-10, 10, -9.8, 9.8), 448, 448, 448, 384, 6,
       {-448.0 * 19.6 / 384.0 / 2.0, 448.0 * 19.6 / 384.0 / 2.0}, {-9.8, 9.8}},
      {"a side that fits to no pixel still gets one block", Cartesian(-1000, 1000, -1, 1), 512, 512, 512, 128, 7,
       {-1000, 1000}, {-250, 250}},
      {"off-centre bounds widen about their centre", Cartesian(0, 20, 100, 110), 500, 500, 448, 192, 6,
       {10 - 70.0 / 6.0, 10 + 70.0 / 6.0}, {100, 110}},
      {"a polar disc fits its bounding box", Polar(0, 10, 0, 2 * kPi), 500, 500, 448, 448, 6, {-10, 10},
       {-10, 10}},
      {"a polar upper half ring is widened to a quarter of its inner radius", Polar(9, 10, 0, kPi), 512, 512, 512,
       256, 8, {-10.625, 10.625}, {0, 10.625}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewGeometry g = c.geometry;
    // A failed fit ends the whole test, because the picture sizes used as divisors below would
    // still be zero.
    ASSERT_TRUE(ViewGeomFit(&g, c.width, c.height));
    EXPECT_EQ(g.pictureWidth, c.pictureWidth);
    EXPECT_EQ(g.pictureHeight, c.pictureHeight);
    EXPECT_EQ(g.refineLevels, c.levels);
    EXPECT_NEAR(g.pictureXLow, c.x.low, kTol);
    EXPECT_NEAR(g.pictureXHigh, c.x.high, kTol);
    EXPECT_NEAR(g.pictureYLow, c.y.low, kTol);
    EXPECT_NEAR(g.pictureYHigh, c.y.high, kTol);
    // World units per pixel agree on both axes.
    double perPixelX = (g.pictureXHigh - g.pictureXLow) / g.pictureWidth;
    double perPixelY = (g.pictureYHigh - g.pictureYLow) / g.pictureHeight;
    // The ratio is compared, not the difference, so the same tolerance works for a region 10 units
    // wide and one 2000 units wide.
    EXPECT_NEAR(perPixelX / perPixelY, 1.0, 1e-12);
    if (g.kind == ViewKindCartesian) {
      // Exact equality is meant: a Cartesian fit stores the widened picture ranges back as the
      // view's bounds. Polar bounds are radii and angles, so they cannot be compared with the
      // picture this way.
      EXPECT_EQ(g.axis1Low, g.pictureXLow);
      EXPECT_EQ(g.axis1High, g.pictureXHigh);
      EXPECT_EQ(g.axis2Low, g.pictureYLow);
      EXPECT_EQ(g.axis2High, g.pictureYHigh);
    }
  }
}

TEST(ViewGeomFit, NormalisesPolarBoundsAndKeepsThemApartFromThePicture) {
  struct Case {
    const char* what;
    ViewGeometry geometry;
    ViewRange r, theta;  // bounds after the fit
  };
  // The ring rule, traced for radii 9 to 10: the width must reach a quarter of the inner radius,
  // 9/4 = 2.25, so t = 2.25 - 1 = 1.25 is missing and half of it, 0.625, goes on each side, giving
  // 8.375 to 10.625. Radii 8 to 10 have a width of exactly 8/4 = 2 and stay. A span beyond 2 pi
  // also loses its starting angle and becomes 0 to 2 pi.
  const Case cases[] = {
      {"a theta span of 3 pi becomes one turn", Polar(0, 10, 1, 1 + 3 * kPi), {0, 10}, {0, 2 * kPi}},
      {"a thin ring over pi widens by t = 1.25", Polar(9, 10, 0, kPi), {8.375, 10.625}, {0, kPi}},
      {"a thin ring of negative radii widens the same way", Polar(-10, -9, 0, kPi), {-10.625, -8.375}, {0, kPi}},
      {"a ring over a full turn widens too", Polar(9, 10, -1, 9), {8.375, 10.625}, {0, 2 * kPi}},
      {"a ring already wide enough stays", Polar(8, 10, 0, kPi), {8, 10}, {0, kPi}},
      {"a region through the pole stays", Polar(-1, 10, 0, kPi), {-1, 10}, {0, kPi}},
      {"a narrow sector keeps its thin ring", Polar(9, 10, 0, 0.5), {9, 10}, {0, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewGeometry g = c.geometry;
    ASSERT_TRUE(ViewGeomFit(&g, 500, 500));
    EXPECT_NEAR(g.axis1Low, c.r.low, kTol);
    EXPECT_NEAR(g.axis1High, c.r.high, kTol);
    EXPECT_NEAR(g.axis2Low, c.theta.low, kTol);
    EXPECT_NEAR(g.axis2High, c.theta.high, kTol);
    // The picture covers at least the sector's bounding box.
    ViewRange x{}, y{};
    // The box is taken from the bounds after the fit, so a widened ring must be covered as well,
    // not just the ring that was asked for.
    PolarSectorBox(g.axis1Low, g.axis1High, g.axis2Low, g.axis2High, &x, &y);
    // These checks are one-sided because rounding to blocks and squaring the pixels may make the
    // picture larger than the box.
    EXPECT_LE(g.pictureXLow, x.low + kTol);
    EXPECT_GE(g.pictureXHigh, x.high - kTol);
    EXPECT_LE(g.pictureYLow, y.low + kTol);
    EXPECT_GE(g.pictureYHigh, y.high - kTol);
  }
}

TEST(ViewGeomFit, WidthMinusOneTakesTheDefaultSize) {
  DefaultSizeGuard guard;
  // 256 x 128 has the region's 2:1 shape and is already one the rounding keeps, so the picture
  // must come out at exactly the default. Seven halvings give 2 and 1, hence 7 levels.
  ASSERT_TRUE(ViewSetDefaultSize(256, 128));
  ViewGeometry g = Cartesian(-10, 10, -5, 5);
  ASSERT_TRUE(ViewGeomFit(&g, -1, -1));
  EXPECT_EQ(g.pictureWidth, 256);
  EXPECT_EQ(g.pictureHeight, 128);
  EXPECT_EQ(g.refineLevels, 7);

  // A refused default leaves the old one in force.
  EXPECT_FALSE(ViewSetDefaultSize(0, 0));
  // 40000 does not fit the 16-bit picture sides, whose largest value is 32767. One bad side
  // refuses the pair, so the good width of 256 does not matter.
  EXPECT_FALSE(ViewSetDefaultSize(256, 40000));
  int32_t w = 0, h = 0;
  ViewGetDefaultSize(&w, &h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 128);
}

TEST(ViewGeomFit, RefusesEmptyRegionsAndUnusableSizesLeavingTheGeometryAlone) {
  struct Case {
    const char* what;
    ViewGeometry geometry;
    int32_t width, height;
  };
  // The bounds are refused for an empty, reversed or non-finite span; DBL_MAX minus -DBL_MAX
  // overflows to infinity although both ends are finite. The sizes are refused when out of range
  // or when both sides are so small that no halving is needed, as with 7 x 7.
  const Case cases[] = {
      {"an x axis of one point", Cartesian(1, 1, -1, 1), 500, 500},
      {"a y axis whose high is below its low", Cartesian(-1, 1, 2, 1), 500, 500},
      {"a NaN bound", Cartesian(kNaN, 1, -1, 1), 500, 500},
      {"an infinite bound", Cartesian(-1, kInf, -1, 1), 500, 500},
      {"a span too wide for a double", Cartesian(-DBL_MAX, DBL_MAX, -1, 1), 500, 500},
      {"a polar region of one radius", Polar(2, 2, 0, kPi), 500, 500},
      {"a polar region of one angle", Polar(0, 2, 1, 1), 500, 500},
      {"the pole alone", Polar(0, 0, 0, 2 * kPi), 500, 500},
      {"a request of no pixels", Cartesian(-1, 1, -1, 1), 0, 500},
      {"a negative request other than the default", Cartesian(-1, 1, -1, 1), -5, 500},
      {"a request beyond 16-bit sides", Cartesian(-1, 1, -1, 1), 500, 40000},
      {"a picture too small for a 2 x 2 block", Cartesian(-1, 1, -1, 1), 7, 7},
      {"a 5 x 3 picture", Cartesian(-5, 5, -3, 3), 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewGeometry g = c.geometry;
    // A recognisable earlier fit is put in place first, so a refusal that cleared or half updated
    // the picture fields would show up in the comparison.
    g.pictureWidth = 64;
    g.pictureHeight = 32;
    g.refineLevels = 5;
    g.pictureXLow = -3;
    g.pictureXHigh = 3;
    ViewGeometry before = g;
    EXPECT_FALSE(ViewGeomFit(&g, c.width, c.height));
    EXPECT_TRUE(SameGeometry(g, before));
  }
}

TEST(ViewGeomRoundPixelSize, RoundsSidesToSmallMultiplesOfAPowerOfTwo) {
  struct Case {
    int32_t width, height;
    bool accepted;
    int16_t outWidth, outHeight;
    uint16_t levels;
  };
  // Both sides are halved together until neither exceeds 7, then further while both quotients are
  // even. 64 x 48 stops after four halvings at 4 and 3, and 256 x 256 goes on to 1 and 1 after
  // eight. The result is each quotient times the block, with a quotient of 0 raised to 1: 8 x 1
  // gives 4 and 0 with a block of 2, so 8 x 2.
  const Case cases[] = {
      {500, 500, true, 448, 448, 6},      {64, 48, true, 64, 48, 4},     {448, 320, true, 448, 320, 6},
      {500, 250, true, 448, 192, 6},      {12, 10, true, 12, 10, 1},     {2, 2, true, 2, 2, 1},
      {8, 1, true, 8, 2, 1},              {0, 500, true, 64, 448, 6},    {256, 256, true, 256, 256, 8},
      {32767, 32767, true, 28672, 28672, 12},
      {7, 7, false, 0, 0, 0},             {3, 2, false, 0, 0, 0},        {1, 1, false, 0, 0, 0},
      {0, 0, false, 0, 0, 0},             {0, 6, false, 0, 0, 0},        {-1, 64, false, 0, 0, 0},
      {64, -64, false, 0, 0, 0},          {32768, 64, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Start values that no accepted size produces, so the refused rows can show that the outputs
    // were left untouched.
    int16_t w = -7, h = -7;
    uint16_t n = 99;
    EXPECT_EQ(ViewGeomRoundPixelSize(c.width, c.height, &w, &h, &n), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(w, -7);
      EXPECT_EQ(h, -7);
      EXPECT_EQ(n, 99);
      continue;
    }
    EXPECT_EQ(w, c.outWidth);
    EXPECT_EQ(h, c.outHeight);
    EXPECT_EQ(n, c.levels);
  }
}

TEST(ViewGeomRoundPixelSize, EveryAcceptedSizeIsAtMostSevenBlocksASideOfAtLeastTwoPixels) {
  // The sweep looks for broken rules, not for exact sizes, and the unequal steps mix odd, even,
  // tiny and very unequal sides. Width starts at 0 to include a side with no pixels.
  for (int32_t width = 0; width <= 600; width += 7) {
    for (int32_t height = 1; height <= 600; height += 5) {
      int16_t w = 0, h = 0;
      uint16_t n = 0;
      if (!ViewGeomRoundPixelSize(width, height, &w, &h, &n)) {
        // A size may be refused only when both sides are 7 or less. The reverse does not hold: 2 x
        // 2 is that small and still accepted.
        EXPECT_TRUE(width <= 7 && height <= 7) << width << " x " << height;
        continue;
      }
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      ASSERT_GE(n, 1);
      int32_t block = 1 << n;
      EXPECT_EQ(w % block, 0);
      EXPECT_EQ(h % block, 0);
      int32_t qw = w / block, qh = h / block;
      EXPECT_LE(qw, 7);
      EXPECT_LE(qh, 7);
      // If both quotients were even, another halving would have given a coarser block. The
      // exception is a side shorter than one block: its quotient is raised from 0 to 1 and the
      // halving stops there, as for 8 x 1, where the other quotient stays at 4.
      EXPECT_TRUE(qw % 2 == 1 || qh % 2 == 1 || width >> n == 0 || height >> n == 0);
      // A side never grows, except one that held less than a block.
      if (width >> n > 0) {
        EXPECT_LE(w, width);
      }
      if (height >> n > 0) {
        EXPECT_LE(h, height);
      }
    }
  }
}

TEST(ViewGeomPrecise, AcceptsOnlyAxesWhosePixelsADoubleCanResolve) {
  // The threshold at magnitude 1e6: 1/2048 of the span must exceed 16 epsilons of the bound.
  const double edge = 2048.0 * ViewPrecisionUlps * DBL_EPSILON * 1e6;
  const double one = 1.0;
  struct Case {
    const char* what;
    double low, high;
    bool precise;
  };
  // With the 16 epsilons named above, the threshold at a million is about 7.3e-6, so a width of
  // 0.1 passes and 1e-9 fails. The rows at twice and half the threshold stand clear of it, so
  // rounding near a million cannot decide them. 0 to 1e-12 and 0 to 1e-15 have the same span
  // relative to their bound, so only an absolute floor can tell them apart.
  const Case cases[] = {
      {"an ordinary axis", -10, 10, true},
      {"an axis near a million a tenth wide", 1e6, 1e6 + 0.1, true},
      {"twice the threshold above a million", 1e6, 1e6 + 2 * edge, true},
      {"half the threshold above a million", 1e6, 1e6 + edge / 2, false},
      {"twice the threshold below minus a million", -1e6 - 2 * edge, -1e6, true},
      {"half the threshold below minus a million", -1e6 - edge / 2, -1e6, false},
      {"a nanometre at a million", 1e6, 1e6 + 1e-9, false},
      {"twenty ulps at one, which 1e-18 relative would pass", one, one + 20 * DBL_EPSILON, false},
      {"a few ulps at one", one, std::nextafter(std::nextafter(std::nextafter(one, 2.0), 2.0), 2.0), false},
      {"a tiny axis at the origin", 0, 1e-12, true},
      {"an axis below the absolute floor", 0, 1e-15, false},
      {"one point", 3, 3, false},
      {"reversed bounds", 3, 2, false},
      {"a NaN bound", kNaN, 2, false},
      {"an infinite bound", -kInf, 2, false},
      {"a span too wide for a double", -DBL_MAX, DBL_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ViewAxisPrecise(c.low, c.high), c.precise);
    // Either axis alone decides for the whole geometry.
    ViewGeometry first = Cartesian(c.low, c.high, -1, 1);
    // The tested range moves to the second axis here while the first stays ordinary. Neither
    // geometry has been fitted, so the precision test has to work from the axis bounds alone and
    // can run before a fit.
    ViewGeometry second = Polar(0, 10, 0, 1);
    second.axis2Low = c.low;
    second.axis2High = c.high;
    EXPECT_EQ(ViewGeomPrecise(&first), c.precise);
    EXPECT_EQ(ViewGeomPrecise(&second), c.precise);
  }
}

// The trace names the range, since both ends of x, y, r and theta would otherwise fail with the
// same text.
void ExpectRange(const ViewRange& got, double low, double high, const char* name) {
  SCOPED_TRACE(name);
  EXPECT_NEAR(got.low, low, kTol);
  EXPECT_NEAR(got.high, high, kTol);
}

TEST(PolarSectorBox, CoversTheSectorWhereverItCrossesTheAxes) {
  const double s = std::sqrt(0.5);
  struct Case {
    const char* what;
    double rLow, rHigh, thetaLow, thetaHigh;
    ViewRange x, y;
  };
  // The extremes lie at the sector's corners or where it crosses an axis direction. For radii 1 to
  // 2 around angle 0, the least x is the inner corner, 1 * cos(pi/4) = s, while the greatest is 2,
  // reached at angle 0 and at no corner. A negative radius points the opposite way, so r = -2 at
  // pi/2 gives y = -2.
  const Case cases[] = {
      {"a full turn is a square of the largest radius", 2, 3, 0, 7, {-3, 3}, {-3, 3}},
      {"a full turn through the pole", -5, 1, -1, 2 * kPi, {-5, 5}, {-5, 5}},
      {"the first quadrant touches pi/2 only at its end", 1, 2, 0, kPi / 2, {0, 2}, {0, 2}},
      {"the upper half crosses pi/2", 1, 2, 0, kPi, {-2, 2}, {0, 2}},
      {"three quarters cross pi/2, pi and 3 pi/2", 1, 2, kPi / 4, 7 * kPi / 4, {-2, 2 * s}, {-2, 2}},
      {"a sector around angle 0 crosses 2 pi after reduction", 1, 2, -kPi / 4, kPi / 4, {s, 2}, {-2 * s, 2 * s}},
      {"angles a turn higher give the same box", 1, 2, 2 * kPi - kPi / 4, 2 * kPi + kPi / 4, {s, 2},
       {-2 * s, 2 * s}},
      {"negative radii cross pi/2 on the other side", -2, -1, 0, kPi, {-2, 2}, {-2, 0}},
      {"a sector past 2 pi crosses 2 pi and 5 pi/2", 1, 2, 3 * kPi / 2 + 0.1, 5 * kPi / 2 + 0.1,
       {-2 * std::sin(0.1), 2}, {-2 * std::cos(0.1), 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewRange x{}, y{};
    PolarSectorBox(c.rLow, c.rHigh, c.thetaLow, c.thetaHigh, &x, &y);
    ExpectRange(x, c.x.low, c.x.high, "x");
    ExpectRange(y, c.y.low, c.y.high, "y");
  }
}

TEST(RectPolarRanges, GivesTheRadiiAndAnglesARectangleCovers) {
  const ViewRange noClamp{-kInf, kInf};
  const ViewRange turn{0, 2 * kPi};
  struct Case {
    const char* what;
    // clamp limits the radii only. thetaDefault is the answer for the angles when the rectangle
    // holds the origin, where its corners no longer bound them.
    ViewRange x, y, clamp, thetaDefault;
    ViewRange r, theta;
  };
  // For x 1 to 2 and y -1 to 1 the nearest point is (1, 0), on an edge, so r starts at 1 and not
  // at a corner's root of 2; the farthest corner gives the root of 5. Left of the origin the lower
  // corner's angle of -3 pi/4 is raised by a turn to 5 pi/4, which keeps low below high. In the
  // clamped row the angles still come from the corners (3, -1) and (3, 1).
  const Case cases[] = {
      {"right of the origin", {1, 2}, {-1, 1}, noClamp, turn, {1, std::sqrt(5.0)}, {-kPi / 4, kPi / 4}},
      {"left of the origin angles go past pi", {-2, -1}, {-1, 1}, noClamp, turn, {1, std::sqrt(5.0)},
       {3 * kPi / 4, 5 * kPi / 4}},
      {"above the origin", {-1, 1}, {1, 2}, noClamp, turn, {1, std::sqrt(5.0)}, {kPi / 4, 3 * kPi / 4}},
      {"below and left, not wholly left, stays negative", {-2, 1}, {-2, -1}, noClamp, turn,
       {1, std::sqrt(8.0)}, {-kPi + std::atan(0.5), -kPi / 4}},
      {"around the origin gives r from 0 and the default", {-1, 1}, {-1, 1}, noClamp, turn,
       {0, std::sqrt(2.0)}, {0, 2 * kPi}},
      {"a corner at the origin counts as holding it", {0, 1}, {0, 1}, noClamp, {1, 2}, {0, std::sqrt(2.0)},
       {1, 2}},
      {"radii are clamped", {3, 4}, {-1, 1}, {0, 3.5}, turn, {3, 3.5}, {-std::atan(1.0 / 3.0),
       std::atan(1.0 / 3.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewRange r{}, theta{};
    RectPolarRanges(c.x, c.y, c.clamp, c.thetaDefault, &r, &theta);
    ExpectRange(r, c.r.low, c.r.high, "r");
    ExpectRange(theta, c.theta.low, c.theta.high, "theta");
  }
}

TEST(RectPolarRanges, TheOriginAloneGivesRadiusZeroAndTheDefaultAngles) {
  // The radii start at -1 because the expected answer is zero: with a zero start, a call that
  // wrote nothing would pass.
  ViewRange r{-1, -1}, theta{};
  RectPolarRanges({0, 0}, {0, 0}, {-kInf, kInf}, {0.5, 1.5}, &r, &theta);
  ExpectRange(r, 0, 0, "r");
  ExpectRange(theta, 0.5, 1.5, "theta");
}

// The caller owns the list and releases it with VarListFree. The allocated memory must be given
// its empty value before the first tally, which reads the list. A repeated id raises that
// variable's count.
VariableList* ListOf(const int16_t* ids, int32_t count) {
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *list = VariableList{};
  for (int32_t i = 0; i < count; ++i) VarListTally(list, ids[i]);
  return list;
}

// A variable missing from the list counts as 0, so counts can be compared before and after a call
// that may add it.
int32_t CountOf(const VariableList* list, int16_t id) {
  int32_t i = VarListIndexOf(list, id);
  return i < 0 ? 0 : list->entries[i].value;
}

TEST(ViewChooseCoordinates, PicksTheKindTheRelationsNameAndTalliesAllFourVariables) {
  constexpr int16_t a = 'a';
  struct Case {
    const char* what;
    int16_t ids[3];
    int32_t count;
    uint16_t kind;
  };
  // Polar is chosen only when r or theta is named and neither x nor y is. One y outweighs r, and a
  // parameter such as a has no say, so a list without any of the four variables falls back to
  // Cartesian.
  const Case cases[] = {
      {"x alone", {ViewVarX}, 1, ViewKindCartesian},
      {"y with r", {ViewVarR, ViewVarY}, 2, ViewKindCartesian},
      {"no variable", {}, 0, ViewKindCartesian},
      {"a parameter only", {a}, 1, ViewKindCartesian},
      {"r alone", {ViewVarR}, 1, ViewKindPolar},
      {"theta with a parameter", {a, ViewVarTheta}, 2, ViewKindPolar},
      {"r and theta", {ViewVarR, ViewVarTheta, ViewVarTheta}, 3, ViewKindPolar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VariableList* list = ListOf(c.ids, c.count);
    // Taken before the call because ViewChooseCoordinates changes the list it is given.
    int32_t before[4] = {CountOf(list, ViewVarX), CountOf(list, ViewVarY), CountOf(list, ViewVarR),
                         CountOf(list, ViewVarTheta)};
    ViewGeometry g;
    ViewChooseCoordinates(list, &g);
    EXPECT_EQ(g.kind, c.kind);
    if (c.kind == ViewKindCartesian) {
      EXPECT_EQ(g.axis1Low, -10);
      EXPECT_EQ(g.axis1High, 10);
      EXPECT_EQ(g.axis2Low, -10);
      EXPECT_EQ(g.axis2High, 10);
      EXPECT_EQ(g.axis1Var, ViewVarX);
      EXPECT_EQ(g.axis2Var, ViewVarY);
      EXPECT_EQ(g.otherKind, ViewKindPolar);
      EXPECT_EQ(g.otherVar1, ViewVarR);
      EXPECT_EQ(g.otherVar2, ViewVarTheta);
    } else {
      EXPECT_EQ(g.axis1Low, 0);
      EXPECT_EQ(g.axis1High, 10);
      EXPECT_EQ(g.axis2Low, 0);
      EXPECT_EQ(g.axis2High, 2 * kPi);
      EXPECT_EQ(g.axis1Var, ViewVarR);
      EXPECT_EQ(g.axis2Var, ViewVarTheta);
      EXPECT_EQ(g.otherKind, ViewKindCartesian);
      EXPECT_EQ(g.otherVar1, ViewVarX);
      EXPECT_EQ(g.otherVar2, ViewVarY);
    }
    EXPECT_EQ(g.pictureWidth, 0);
    // Each of the four gains exactly one, whatever kind was chosen. For r, theta, theta the count
    // of theta goes from 2 to 3 and that of x from 0 to 1.
    EXPECT_EQ(CountOf(list, ViewVarX), before[0] + 1);
    EXPECT_EQ(CountOf(list, ViewVarY), before[1] + 1);
    EXPECT_EQ(CountOf(list, ViewVarR), before[2] + 1);
    EXPECT_EQ(CountOf(list, ViewVarTheta), before[3] + 1);
    // The chosen region is one a view can be made from.
    EXPECT_TRUE(ViewGeomPrecise(&g));
    // The fit comes last because it may rewrite the bounds and sets the picture size, which were
    // checked above in their unfitted state.
    EXPECT_TRUE(ViewGeomFit(&g, 500, 500));
    VarListFree(list);
  }
}

TEST(ViewPixelToWorld, MapsPixelsThroughThePictureRangesWithRowsFromTheTop) {
  ViewGeometry g = Cartesian(0, 4, 0, 2);
  // The mapping reads the picture ranges, which the builder left at zero. The picture size stays
  // zero, so the pixel size can come only from the width and height passed in.
  g.pictureXLow = 0;
  g.pictureXHigh = 4;
  g.pictureYLow = 0;
  g.pictureYHigh = 2;
  struct Case {
    int32_t width, height, h, v;
    double x, y;            // the pixel's top-left corner
    double farX, farY;      // its far corner
  };
  // In the 8 x 8 row a pixel is 4/8 = 0.5 wide and 2/8 = 0.25 high. Column 2 starts at x = 1, and
  // row 6, counted down from y = 2, starts at 2 - 6 * 0.25 = 0.5; the far corner is one pixel
  // right and down, at 1.5 and 0.25.
  const Case cases[] = {
      {4, 2, 0, 0, 0, 2, 1, 1},
      {4, 2, 3, 1, 3, 1, 4, 0},
      {8, 8, 2, 6, 1, 0.5, 1.5, 0.25},  // a pane of another size than the geometry's picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.h << ", " << c.v << " of " << c.width << " x " << c.height);
    double x = 0, y = 0;
    ViewPixelToWorld(&g, c.width, c.height, c.h, c.v, &x, &y);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    ViewPixelToWorldCorner(&g, c.width, c.height, c.h, c.v, &x, &y);
    EXPECT_DOUBLE_EQ(x, c.farX);
    EXPECT_DOUBLE_EQ(y, c.farY);
    ViewRange bx{}, by{};
    ViewPixelToWorldBox(&g, c.width, c.height, c.h, c.v, &bx, &by);
    EXPECT_DOUBLE_EQ(bx.low, c.x);
    EXPECT_DOUBLE_EQ(bx.high, c.farX);
    // Rows run downwards while y runs upwards, so the far corner supplies the low y and the
    // top-left corner the high one.
    EXPECT_DOUBLE_EQ(by.low, c.farY);
    EXPECT_DOUBLE_EQ(by.high, c.y);
  }
}

TEST(ViewPictureVariables, NameThePictureAndPolarVariablesOfEachKindOfView) {
  constexpr int16_t a = 'a', b = 'b', u = 'u', w = 'w';
  ViewGeometry cartesianPolar = Cartesian(-1, 1, -1, 1);
  cartesianPolar.axis1Var = a;
  cartesianPolar.otherVar1 = u;
  cartesianPolar.otherVar2 = w;
  // The copy keeps u and w in its other variables and only drops the other kind. The expected
  // zeros show that the kind decides, not whatever names are left behind.
  ViewGeometry cartesianAlone = cartesianPolar;
  cartesianAlone.otherKind = ViewKindNone;
  ViewGeometry polarCartesian = Polar(0, 1, 0, 1);
  polarCartesian.otherVar1 = a;
  polarCartesian.otherVar2 = b;
  ViewGeometry polarAlone = polarCartesian;
  polarAlone.otherKind = ViewKindNone;
  polarAlone.axis1Var = u;
  struct Case {
    const char* what;
    const ViewGeometry* geometry;
    int16_t horizontal, vertical, first, second;
  };
  // A Cartesian picture uses the view's own axis names. A polar one borrows the other pair when
  // that is Cartesian and falls back to x and y when there is none, even though a and b are still
  // stored.
  const Case cases[] = {
      {"Cartesian with polar", &cartesianPolar, a, ViewVarY, u, w},
      {"Cartesian alone", &cartesianAlone, a, ViewVarY, 0, 0},
      {"polar with Cartesian", &polarCartesian, a, b, ViewVarR, ViewVarTheta},
      {"polar alone", &polarAlone, ViewVarX, ViewVarY, u, ViewVarTheta},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The start value is -1 because 0 is a real answer here, meaning no such variable.
    int16_t h = -1, v = -1, first = -1, second = -1;
    ViewPictureVariables(c.geometry, &h, &v);
    ViewOtherVariables(c.geometry, &first, &second);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

TEST(ViewPolarRanges, GivesPolarBoundsOrThePolarCoverOfAPicture) {
  ViewGeometry polar = Polar(1, 5, 0.5, 2);
  // The ring is 4 wide, far above a quarter of its inner radius, so the fit leaves the bounds at 1
  // to 5 and 0.5 to 2, and the expected row can repeat them.
  ASSERT_TRUE(ViewGeomFit(&polar, 300, 300));
  ViewGeometry centred = Cartesian(-10, 10, -10, 10);
  ASSERT_TRUE(ViewGeomFit(&centred, 256, 256));
  ViewGeometry right = Cartesian(1, 2, -1, 1);
  // This picture is filled in by hand, so its corners are exactly those of the rectangle right of
  // the origin and the expected radii and angles follow directly from them.
  right.pictureXLow = 1;
  right.pictureXHigh = 2;
  right.pictureYLow = -1;
  right.pictureYHigh = 1;
  struct Case {
    const char* what;
    const ViewGeometry* geometry;
    ViewRange r, theta;
  };
  // A polar view answers with its own bounds, not with the larger cover of its picture. The
  // centred Cartesian picture holds the origin, so r runs from 0 to the corner at (10, 10), the
  // root of 200, and theta takes a full turn.
  const Case cases[] = {
      {"a polar view's own bounds", &polar, {1, 5}, {0.5, 2}},
      {"a picture around the origin", &centred, {0, std::sqrt(200.0)}, {0, 2 * kPi}},
      {"a picture right of the origin", &right, {1, std::sqrt(5.0)}, {-kPi / 4, kPi / 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewRange r{}, theta{};
    ViewPolarRanges(c.geometry, &r, &theta);
    ExpectRange(r, c.r.low, c.r.high, "r");
    ExpectRange(theta, c.theta.low, c.theta.high, "theta");
  }
}

}  // namespace
