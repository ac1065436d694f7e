/*
 * Checks the drawing calls pixel by pixel: lines, figures, arcs, polygons, single pixels and bit
 * masks. Small shapes are compared with pictures or pixel lists written by hand, while ellipses,
 * pies and polygon fills are checked by properties such as symmetry or against a second
 * calculation. Most tests draw on a fresh one-bit canvas that starts white, so black pixels are
 * the ink. The recurring rule is which edge pixels belong to a shape: lines omit their end point,
 * and figures lose a column and a row when the pen is the null pen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "host/raster/draw.h"
#include "raster_canvas.h"

namespace {

using Rows = std::vector<std::string>;

// A pen and a brush that are selected together. The struct does not own them; the two values below
// hold stock objects, which are not freed.
struct PenAndBrush {
  HostPen* pen;
  HostBrush* brush;
};

// The objects that were selected before are not kept, which is fine here because the callers pass
// stock objects that need no release.
void Use(RasterCanvas& c, PenAndBrush pb) {
  HostDcSelectPen(c.dc(), pb.pen);
  HostDcSelectBrush(c.dc(), pb.brush);
}

const PenAndBrush kOutline{HostStockBlackPen(), HostStockWhiteBrush()};
// With the null pen all ink comes from the fill, so these tests see the brush's area alone.
// kOutline is the reverse: its white fill does not show on a white canvas.
const PenAndBrush kFillOnly{HostStockNullPen(), HostStockBlackBrush()};

TEST(RasterLine, LeavesOutItsLastPixel) {
  struct Case {
    HostPoint from, to;
    std::set<std::pair<int, int>> pixels;
  };
  // Sloped lines take the nearest pixel at each step of the longer axis. From (0, 0) to (6, 2) y
  // grows by a third per step: 0.33 rounds to 0 at x 1, 0.67 to 1 at x 2 and 1.67 to 2 at x 5. The
  // line to (2, 6) is the same with x and y exchanged. A line that ends where it starts has no
  // pixels.
  const Case cases[] = {
      {{0, 0}, {5, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {{1, 4}, {1, 1}, {{1, 4}, {1, 3}, {1, 2}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
      {{0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {{0, 0}, {2, 6}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "(" << k.from.x << "," << k.from.y << ")-(" << k.to.x << "," << k.to.y << ")");
    RasterCanvas c(8, 8, true);
    HostPoint line[] = {k.from, k.to};
    ASSERT_TRUE(HostPolyline(c.dc(), line, 2));
    std::set<std::pair<int, int>> got;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (HostGetPixel(c.dc(), x, y) == HostBlack) got.insert({x, y});
    EXPECT_EQ(got, k.pixels);
  }
}

TEST(RasterLine, PolylineJoinsSegmentsAndWidePenCoversTheEnd) {
  RasterCanvas c(8, 6, true);
  HostPoint path[] = {{1, 1}, {5, 1}, {5, 4}};
  HostPolyline(c.dc(), path, 3);
  // The corner (5, 1) is left out by the first segment and drawn as the start of the second. Only
  // the end of the whole path, (5, 4), stays white.
  EXPECT_EQ(c.Rows(), (Rows{"........", ".#####..", ".....#..", ".....#..", "........", "........"}));

  RasterCanvas wide(8, 6, true);
  HostPen* pen = HostPenNew(HostPenSolid, 3, HostBlack);
  HostDcSelectPen(wide.dc(), pen);
  HostPoint line[] = {{1, 2}, {5, 2}};
  HostPolyline(wide.dc(), line, 2);
  // Three pixels wide, the pen reaches one pixel beyond the line on all sides: rows 1 to 3 and
  // columns 0 to 6 for a line from 1 to 5. Unlike with the thin pen, the end point is covered.
  EXPECT_EQ(wide.Rows(), (Rows{"........", "#######.", "#######.", "#######.", "........", "........"}));
  // A selected pen refuses to be freed, so a stock pen takes its place first.
  HostDcSelectPen(wide.dc(), HostStockBlackPen());
  EXPECT_TRUE(HostPenFree(pen));
}

TEST(RasterFigure, NullPenFillsOnePixelSmallerAtRightAndBottom) {
  struct Case {
    const char* name;
    PenAndBrush style;
    // A plain function pointer is enough because the lambdas capture nothing.
    bool (*draw)(HostDc*);
    Rows expected;
  };
  // The box (1, 1, 5, 4) covers columns 1 to 4 and rows 1 to 3 with a pen, but only columns 1 to 3
  // and rows 1 to 2 with the null pen. Corners given in reverse order are sorted first. Filling a
  // rectangle directly ignores the pen and keeps the full 4 by 3 pixels. Polygon corners are
  // pixels themselves, so the outline includes column 4 and row 3.
  const Case cases[] = {
      {"rectangle with pen", kOutline, [](HostDc* dc) { return HostRectangle(dc, 1, 1, 5, 4); },
       {"......", ".####.", ".#..#.", ".####.", "......"}},
      {"rectangle null pen", kFillOnly, [](HostDc* dc) { return HostRectangle(dc, 1, 1, 5, 4); },
       {"......", ".###..", ".###..", "......", "......"}},
      {"rectangle given right to left", kFillOnly, [](HostDc* dc) { return HostRectangle(dc, 5, 4, 1, 1); },
       {"......", ".###..", ".###..", "......", "......"}},
      {"fill rect", kOutline,
       [](HostDc* dc) {
         HostRect r{1, 1, 5, 4};
         return HostFillRect(dc, &r, HostStockBlackBrush());
       },
       {"......", ".####.", ".####.", ".####.", "......"}},
      {"polygon with pen", kOutline,
       [](HostDc* dc) {
         HostPoint p[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
         return HostPolygon(dc, p, 4);
       },
       {"......", ".####.", ".#..#.", ".####.", "......"}},
      {"polygon null pen", kFillOnly,
       [](HostDc* dc) {
         HostPoint p[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
         return HostPolygon(dc, p, 4);
       },
       {"......", ".###..", ".###..", "......", "......"}},
      {"ellipse with pen", kOutline, [](HostDc* dc) { return HostEllipse(dc, 0, 0, 6, 5); },
       {".####.", "#....#", "#....#", "#....#", ".####."}},
      {"ellipse null pen", kFillOnly, [](HostDc* dc) { return HostEllipse(dc, 0, 0, 6, 5); },
       {".###..", "#####.", "#####.", ".###..", "......"}},
      {"round rect with pen", kOutline, [](HostDc* dc) { return HostRoundRect(dc, 0, 0, 6, 5, 3, 3); },
       {".####.", "#....#", "#....#", "#....#", ".####."}},
      {"round rect null pen", kFillOnly, [](HostDc* dc) { return HostRoundRect(dc, 0, 0, 6, 5, 3, 3); },
       {".###..", "#####.", "#####.", ".###..", "......"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RasterCanvas c(6, 5, true);
    Use(c, k.style);
    ASSERT_TRUE(k.draw(c.dc()));
    EXPECT_EQ(c.Rows(), k.expected);
  }
}

TEST(RasterFigure, EllipsesAreSymmetricTouchTheirBoxAndStayInside) {
  // Going through all sizes from 1 to 14 covers odd and even diameters as well as the thin shapes
  // of width or height 1.
  for (int w = 1; w <= 14; ++w) {
    for (int h = 1; h <= 14; ++h) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      RasterCanvas c(16, 16, true);
      Use(c, kFillOnly);
      HostEllipse(c.dc(), 1, 1, 1 + w + 1, 1 + h + 1);  // null pen: the box is one smaller again
      Rows rows = c.Rows();
      // The start values lie outside the canvas, so an ellipse without ink fails the four box
      // checks below.
      int minX = 99, maxX = -1, minY = 99, maxY = -1;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          bool ink = rows[y][x] == '#';
          if (ink) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
          if (ink) {
            // The ink spans columns 1 to w, so the mirror of column x is 1 + w - x: column 1 pairs
            // with column w. Rows work the same way with h.
            EXPECT_EQ(rows[y][1 + w - x], '#') << "mirror of " << x << "," << y;
            EXPECT_EQ(rows[1 + h - y][x], '#') << "flip of " << x << "," << y;
          }
        }
      EXPECT_EQ(minX, 1);
      EXPECT_EQ(maxX, w);
      EXPECT_EQ(minY, 1);
      EXPECT_EQ(maxY, h);
      for (int y = 1; y <= h; ++y) {  // each row is one run
        size_t first = rows[y].find('#'), last = rows[y].rfind('#');
        // This has to stop the test: in a row without ink, first would be npos and substr would
        // throw.
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(rows[y].substr(first, last - first + 1), std::string(last - first + 1, '#'));
      }
    }
  }
}

TEST(RasterArc, PieWithEqualRadialsIsTheWholeDisc) {
  for (int size : {3, 6, 9, 12}) {
    SCOPED_TRACE(size);
    RasterCanvas pie(14, 14, true), disc(14, 14, true);
    Use(pie, kFillOnly);
    Use(disc, kFillOnly);
    // Both radials run through the same point on the right edge. Equal directions mean a full
    // turn, not an empty slice.
    HostPie(pie.dc(), 0, 0, size, size, size, size / 2, size, size / 2);
    HostEllipse(disc.dc(), 0, 0, size, size);
    EXPECT_EQ(pie.Rows(), disc.Rows());
  }
}

TEST(RasterArc, RunsCounterClockwiseFromStartToEnd) {
  // Box (0, 0, 10, 10): the ellipse covers 0..9 both ways; its centre is (5, 5).
  RasterCanvas right(10, 10, true), left(10, 10, true), full(10, 10, true);
  HostArc(right.dc(), 0, 0, 10, 10, 5, 10, 5, 0);  // bottom, over the right side, to the top
  HostArc(left.dc(), 0, 0, 10, 10, 5, 0, 5, 10);   // top, over the left side, to the bottom
  // Without a brush the full ellipse is an outline only, so it can be compared with the two arcs.
  HostDcSelectBrush(full.dc(), HostStockNullBrush());
  HostEllipse(full.dc(), 0, 0, 10, 10);
  Rows r = right.Rows(), l = left.Rows(), f = full.Rows();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      if (r[y][x] == '#') {
        EXPECT_GE(x, 5);
      }
      if (l[y][x] == '#') {
        EXPECT_LE(x, 4);
      }
      // Together the arcs give exactly the outline. As one keeps to columns from 5 and the other
      // to columns up to 4, they share no pixel.
      EXPECT_EQ(f[y][x] == '#', r[y][x] == '#' || l[y][x] == '#');
    }
  // The side checks above would also hold for an arc with no ink there, so these make sure that
  // both arcs reach the outer columns.
  EXPECT_EQ(r[4][9], '#');
  EXPECT_EQ(r[5][9], '#');
  EXPECT_EQ(l[4][0], '#');
}

TEST(RasterArc, QuarterPiesMakeTheDiscWithoutOverlap) {
  RasterCanvas disc(12, 12, true);
  Use(disc, kFillOnly);
  HostEllipse(disc.dc(), 0, 0, 12, 12);
  // The order is counter-clockwise, matching the direction in which pies run. Quarter q goes from
  // radial q to the next one, and the modulo leads the last quarter back to the right.
  const HostPoint radials[] = {{12, 6}, {6, 0}, {0, 6}, {6, 12}};  // right, top, left, bottom
  std::vector<Rows> quarters;
  for (int q = 0; q < 4; ++q) {
    RasterCanvas c(12, 12, true);
    Use(c, kFillOnly);
    const HostPoint& a = radials[q];
    const HostPoint& b = radials[(q + 1) % 4];
    HostPie(c.dc(), 0, 0, 12, 12, a.x, a.y, b.x, b.y);
    quarters.push_back(c.Rows());
  }
  Rows d = disc.Rows();
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      int covered = 0;
      for (const Rows& q : quarters) covered += q[y][x] == '#';
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // A pixel of the disc must be in at least one quarter, so no gap may open along a radial.
      EXPECT_GE(covered, d[y][x] == '#' ? 1 : 0);
      if (d[y][x] != '#') {
        EXPECT_EQ(covered, 0);
      }
      EXPECT_LE(covered, x == 5 && y == 5 ? 4 : 2);  // only pixels on a radial, and the centre, are shared
    }
}

// An independent oracle for polygon fills: a pixel is inside when its centre is, by the crossing count.
bool CentreInside(const std::vector<HostPoint>& poly, int x, int y) {
  double px = x + 0.5, py = y + 0.5;
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is counted too. An empty polygon
  // never enters the loop.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const HostPoint &a = poly[i], &b = poly[j];
    // Corners are whole numbers and py ends in .5, so no corner lies on the scan line, and
    // horizontal edges drop out before the division. Each crossing to the right flips the result.
    // In the notched polygon below, pixel (4, 8) has edges at 5, 8 and 12 to its right and is
    // inside; pixel (6, 8) has only 8 and 12 and is outside.
    if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y))
      inside = !inside;
  }
  return inside;
}

TEST(RasterPolygon, NullPenFillMatchesPixelCentreOracle) {
  const std::vector<std::vector<HostPoint>> polygons = {
      {{1, 1}, {14, 3}, {6, 13}},
      {{0, 0}, {15, 0}, {0, 15}, {15, 15}},  // crossed: the alternate rule leaves the two wedges apart
      {{2, 8}, {8, 1}, {14, 8}, {8, 15}},
      {{3, 3}, {12, 3}, {12, 12}, {8, 12}, {8, 6}, {5, 6}, {5, 12}, {3, 12}},
  };
  for (size_t n = 0; n < polygons.size(); ++n) {
    SCOPED_TRACE(n);
    RasterCanvas c(16, 16, true);
    Use(c, kFillOnly);
    const std::vector<HostPoint>& poly = polygons[n];
    HostPolygon(c.dc(), poly.data(), static_cast<int32_t>(poly.size()));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        EXPECT_EQ(HostGetPixel(c.dc(), x, y) == HostBlack, CentreInside(poly, x, y)) << x << "," << y;
  }
}

TEST(RasterPixel, SetAndGetGoThroughTheClip) {
  RasterCanvas c(4, 4, false);
  HostRegion* clip = HostRegionNewRect(1, 1, 3, 3);
  HostDcSelectClip(c.dc(), clip);
  EXPECT_EQ(HostSetPixel(c.dc(), 1, 1, HostRgb(10, 20, 30)), HostRgb(10, 20, 30));
  EXPECT_EQ(HostGetPixel(c.dc(), 1, 1), HostRgb(10, 20, 30));
  // Outside the clip both calls report the invalid colour rather than a pixel value.
  EXPECT_EQ(HostSetPixel(c.dc(), 0, 0, HostRgb(10, 20, 30)), HostColorInvalid);
  EXPECT_EQ(HostGetPixel(c.dc(), 0, 0), HostColorInvalid);
  // Reading from the surface goes past the clip and shows that the refused write changed nothing.
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 0, 0), HostWhite);
  HostRegionFree(clip);

  RasterCanvas mono(2, 1, true);
  // The result is the colour actually stored, not the one asked for: on one bit, light grey
  // becomes white and dark grey black.
  EXPECT_EQ(HostSetPixel(mono.dc(), 0, 0, HostRgb(200, 200, 200)), HostWhite);
  EXPECT_EQ(HostSetPixel(mono.dc(), 1, 0, HostRgb(90, 90, 90)), HostBlack);
}

TEST(RasterMask, PaintsSetBitsInTextColourAndClearOnesOnlyWhenOpaque) {
  const uint8_t glyph[] = {0xA0, 0x40};  // "#.#" over ".#."
  for (HostBkMode mode : {HostBkTransparent, HostBkOpaque}) {
    SCOPED_TRACE(mode);
    RasterCanvas c(4, 2, false);
    HostDcSetTextColor(c.dc(), HostRgb(255, 0, 0));
    HostDcSetBkColor(c.dc(), HostRgb(0, 0, 255));
    HostDcSetBkMode(c.dc(), mode);
    // The mask has one byte per row and is 3 by 2 pixels, placed at column 1. Column 0 lies
    // outside it and keeps the canvas white in both modes.
    HostDcPaintMask(c.dc(), 1, 0, glyph, 1, 3, 2);
    // Clear bits show the background colour only in opaque mode, so the first row reads .rbr there
    // and .r.r when transparent.
    char paper = mode == HostBkOpaque ? 'b' : '.';
    std::string r1 = std::string(".") + "r" + paper + "r", r2 = std::string(".") + paper + "r" + paper;
    EXPECT_EQ(c.Rows({{HostWhite, '.'}, {HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 0, 255), 'b'}}), (Rows{r1, r2}));
  }
}

}  // namespace
