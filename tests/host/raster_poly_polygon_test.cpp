/*
 * Checks that several contours passed in one call are filled as a single shape, both on a canvas
 * and by way of a metafile. Fill lays the contours out as one point list with a count for each and
 * sets pen, brush and fill mode on the context it is given. That context may draw or record, so
 * the same helper serves both paths. The filled pixels are compared with winding numbers summed
 * over all contours, and the metafile test also looks at which records were written.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/metafile/metafile.h"
#include "host/metafile/metafile_player.h"
#include "host/metafile/metafile_recorder.h"
#include "host/metafile/wmf_format.h"
#include "host/raster/gdi_objects.h"
#include "tests/host/raster_canvas.h"

namespace {

using Contours = std::vector<std::vector<HostPoint>>;

// The winding number of all the contours' edges around the pixel centre.
int WindingAt(const Contours& contours, int x, int y) {
  double px = x + 0.5, py = y + 0.5;
  int winding = 0;
  for (const std::vector<HostPoint>& poly : contours)
    for (size_t i = 0; i < poly.size(); ++i) {
      const HostPoint& a = poly[i];
      // The wrap closes each contour on its own; no edge joins one contour to the next.
      const HostPoint& b = poly[(i + 1) % poly.size()];
      if ((a.y > py) == (b.y > py)) continue;
      double cx = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      // Edges to the right count plus one going down and minus one going up. At pixel (7, 7) the
      // squares of kSameWay have downward edges at 10 and 14, giving 2; in kOpposite the edge at
      // 14 runs up, giving 0.
      if (px < cx) winding += b.y > a.y ? 1 : -1;
    }
  return winding;
}

void Fill(HostDc* dc, const Contours& contours, HostPolyFillMode mode) {
  HostDcSelectPen(dc, HostStockNullPen());
  HostDcSelectBrush(dc, HostStockBlackBrush());
  HostDcSetPolyFillMode(dc, mode);
  std::vector<HostPoint> points;
  std::vector<int32_t> counts;
  for (const std::vector<HostPoint>& c : contours) {
    // The points are joined without any separator, so the counts alone tell where a contour ends
    // and must keep the same order.
    points.insert(points.end(), c.begin(), c.end());
    counts.push_back(static_cast<int32_t>(c.size()));
  }
  HostPolyPolygon(dc, points.data(), counts.data(), static_cast<int32_t>(counts.size()));
}

// Two squares overlapping in [6, 10) x [6, 10), both clockwise or the second against the first; a square with a
// square hole cut by the opposite direction; a contour of two points that fills nothing beside a triangle.
const Contours kSameWay = {{{2, 2}, {10, 2}, {10, 10}, {2, 10}}, {{6, 6}, {14, 6}, {14, 14}, {6, 14}}};
const Contours kOpposite = {{{2, 2}, {10, 2}, {10, 10}, {2, 10}}, {{6, 6}, {6, 14}, {14, 14}, {14, 6}}};
const Contours kHole = {{{1, 1}, {15, 1}, {15, 15}, {1, 15}}, {{5, 5}, {5, 11}, {11, 11}, {11, 5}}};
const Contours kWithLine = {{{3, 3}, {12, 3}}, {{2, 13}, {8, 4}, {14, 13}}};

TEST(RasterPolyPolygon, ContoursAreFilledTogetherByTheContextsRule) {
  struct Case {
    const char* name;
    const Contours* contours;
    HostPolyFillMode mode;
    bool overlapFilled;  // pixel (7, 7)
  };
  // Pixel (7, 7) has winding 2 in the first two cases, which only the winding rule fills. In the
  // opposite and hole cases it is 0 and stays open under both rules. Both edges of the two-point
  // contour are horizontal and add nothing, so in the last case the triangle alone gives 1.
  const Case cases[] = {
      {"same way, winding", &kSameWay, HostPolyFillWinding, true},
      {"same way, alternate", &kSameWay, HostPolyFillAlternate, false},
      {"opposite, winding", &kOpposite, HostPolyFillWinding, false},
      {"opposite, alternate", &kOpposite, HostPolyFillAlternate, false},
      {"hole, winding", &kHole, HostPolyFillWinding, false},
      {"two points and a triangle", &kWithLine, HostPolyFillWinding, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterCanvas canvas(16, 16, true);
    Fill(canvas.dc(), *c.contours, c.mode);
    int inked = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int w = WindingAt(*c.contours, x, y);
        bool inside = c.mode == HostPolyFillWinding ? w != 0 : (w & 1) != 0;
        bool black = HostGetPixel(canvas.dc(), x, y) == HostBlack;
        EXPECT_EQ(black, inside) << x << "," << y;
        inked += black;
      }
    EXPECT_EQ(HostGetPixel(canvas.dc(), 7, 7) == HostBlack, c.overlapFilled);
    // A canvas that stayed white fails here, whatever the shape.
    EXPECT_GT(inked, 0);
  }
}

TEST(RasterPolyPolygon, OneContourIsAPolygonAndBadCountsDrawNothing) {
  const std::vector<HostPoint> star = {{8, 0}, {13, 15}, {0, 5}, {16, 5}, {3, 15}};
  const std::map<HostColor, char> legend = {{HostBlack, '#'}, {HostWhite, '.'}, {HostRgb(128, 128, 128), '-'}};
  HostBrush* grey = HostBrushNewSolid(HostRgb(128, 128, 128));
  {
    // One column wider than the other canvases, because the star has a corner at x 16 that the pen
    // outlines.
    RasterCanvas polygon(17, 16, false), poly(17, 16, false);
    for (RasterCanvas* c : {&polygon, &poly}) {
      HostDcSelectPen(c->dc(), HostStockBlackPen());  // the pen outlines each contour as a polygon's
      HostDcSelectBrush(c->dc(), grey);
    }
    HostPolygon(polygon.dc(), star.data(), 5);
    const int32_t five = 5;
    EXPECT_TRUE(HostPolyPolygon(poly.dc(), star.data(), &five, 1));
    EXPECT_EQ(poly.Rows(legend), polygon.Rows(legend));

    RasterCanvas untouched(8, 8, false);
    HostDcSelectBrush(untouched.dc(), grey);
    const std::vector<std::string> blank = untouched.Rows(legend);
    // The first contour is valid, but one negative count rejects the whole call, so not even that
    // triangle may appear. Zero contours also count as a failure.
    const int32_t negative[2] = {3, -1};
    EXPECT_FALSE(HostPolyPolygon(untouched.dc(), star.data(), negative, 2));
    EXPECT_FALSE(HostPolyPolygon(untouched.dc(), star.data(), &five, 0));
    EXPECT_EQ(untouched.Rows(legend), blank);
  }
  // The canvases that had the brush selected went out of scope with the block above, so the brush
  // is no longer in use.
  HostBrushFree(grey);
}

// The function words of the metafile's records, header aside.
std::vector<uint16_t> Functions(const HostMetafile* mf) {
  std::vector<uint16_t> out;
  const uint8_t* b = HostMetafileBytes(mf);
  uint32_t size = HostMetafileSize(mf);
  // A record starts with its size, four bytes with the lowest first, then a two-byte function
  // word. The loop goes on only while these six bytes fit into the data.
  for (uint32_t at = wmf::kHeaderBytes; at + 6 <= size;) {
    uint32_t words = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    out.push_back(static_cast<uint16_t>(b[at + 4] | b[at + 5] << 8));
    // The size counts 16-bit words and includes the three just read, so less than 3 cannot be
    // right, and 0 would keep the loop on the same record for ever.
    if (words < 3) break;
    // Words to bytes: a record of 5 words moves on by 10.
    at += 2 * words;
  }
  return out;
}

TEST(RasterPolyPolygon, AMetafileRecordsOneMultiPolygonAndPlaysItFilledTogether) {
  for (HostPolyFillMode mode : {HostPolyFillWinding, HostPolyFillAlternate}) {
    SCOPED_TRACE(mode);
    RasterCanvas drawn(16, 16, true);
    Fill(drawn.dc(), kSameWay, mode);
    HostDc* recording = HostMetafileRecordNew();
    Fill(recording, kSameWay, mode);
    HostMetafile* mf = HostMetafileRecordClose(recording);
    ASSERT_NE(mf, nullptr);
    std::vector<uint16_t> functions = Functions(mf);
    int multi = 0, single = 0;
    for (uint16_t f : functions) multi += f == wmf::kPolyPolygon, single += f == wmf::kPolygon;
    // Two separate polygon records would be filled one after the other, and the overlap would then
    // be black under the alternate rule too. One record keeps the contours together.
    EXPECT_EQ(multi, 1);
    EXPECT_EQ(single, 0);
    RasterCanvas played(16, 16, true);
    ASSERT_TRUE(HostPlayMetafile(played.dc(), mf));
    // The fresh canvas has had nothing set by Fill, so pen, brush and fill mode must come from the
    // metafile. The modes differ in the 4 by 4 overlap, which makes a lost mode visible.
    EXPECT_EQ(played.Rows(), drawn.Rows());
    HostMetafileFree(mf);
  }
}

}  // namespace
