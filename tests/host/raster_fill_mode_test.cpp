/*
 * Checks the two rules for filling a polygon that crosses or repeats itself. Each shape is filled
 * with the winding rule through the context, and every pixel is compared with WindingAt, which
 * computes the winding number independently. The fill mode is state of the context, so it has to
 * be set before the polygon is drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/raster/gdi_objects.h"
#include "tests/host/raster_canvas.h"

namespace {

// The winding number of the polygon's edges around the pixel centre.
int WindingAt(const std::vector<HostPoint>& poly, int x, int y) {
  double px = x + 0.5, py = y + 0.5;
  int winding = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const HostPoint& a = poly[i];
    const HostPoint& b = poly[(i + 1) % poly.size()];
    // Edges that do not cross the scan line are skipped, horizontal ones among them, so the
    // division below never has a zero divisor.
    if ((a.y > py) == (b.y > py)) continue;
    double cx = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
    // Only edges to the right count, plus one going down and minus one going up. In the doubled
    // square, pixel (3, 3) has the downward edges at 6 and 12 to its right and gets 2.
    if (px < cx) winding += b.y > a.y ? 1 : -1;
  }
  return winding;
}

void FillOnly(RasterCanvas& c) {
  HostDcSelectPen(c.dc(), HostStockNullPen());
  HostDcSelectBrush(c.dc(), HostStockBlackBrush());
}

TEST(RasterFillMode, WindingFillsWhatTheAlternateRuleLeavesOpen) {
  const std::vector<std::vector<HostPoint>> polygons = {
      {{8, 0}, {13, 15}, {0, 5}, {16, 5}, {3, 15}},          // a star: its centre winds twice
      {{1, 1}, {12, 1}, {12, 12}, {1, 12}, {1, 1}, {6, 1}, {6, 6}, {1, 6}},  // a square run over twice
      {{0, 0}, {15, 0}, {0, 15}, {15, 15}},                  // crossed: winding +1 and -1, both filled
      {{2, 2}, {13, 2}, {13, 13}, {2, 13}, {2, 2}, {2, 13}, {13, 13}, {13, 2}},  // there and back: 0 inside
  };
  for (size_t n = 0; n < polygons.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<HostPoint>& poly = polygons[n];
    RasterCanvas c(16, 16, true);
    FillOnly(c);
    EXPECT_EQ(HostDcSetPolyFillMode(c.dc(), HostPolyFillWinding), HostPolyFillAlternate);
    HostPolygon(c.dc(), poly.data(), static_cast<int32_t>(poly.size()));
    int differs = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int w = WindingAt(poly, x, y);
        EXPECT_EQ(HostGetPixel(c.dc(), x, y) == HostBlack, w != 0) << x << "," << y;
        // The alternate rule fills odd winding numbers only, so the two rules part where the
        // number is even but not zero.
        differs += (w != 0) != ((w & 1) != 0);
      }
    // Only the first two shapes contain such pixels. The crossed one has just 1 and -1, and the
    // one traced back has 0 throughout, so both rules agree there.
    if (n < 2) EXPECT_GT(differs, 0) << "the alternate rule would give the same pixels";
  }
}

TEST(RasterFillMode, ModeIsKeptPerContextAndUnknownModesAreIgnored) {
  RasterCanvas c(4, 4, true);
  EXPECT_EQ(HostDcPolyFillMode(c.dc()), HostPolyFillAlternate);
  HostDcSetPolyFillMode(c.dc(), HostPolyFillWinding);
  // The setter returns the mode in force before the call. For an unknown value that is also the
  // mode that stays.
  EXPECT_EQ(HostDcSetPolyFillMode(c.dc(), static_cast<HostPolyFillMode>(7)), HostPolyFillWinding);
  EXPECT_EQ(HostDcPolyFillMode(c.dc()), HostPolyFillWinding);
  RasterCanvas other(4, 4, true);
  EXPECT_EQ(HostDcPolyFillMode(other.dc()), HostPolyFillAlternate);
}

}  // namespace
