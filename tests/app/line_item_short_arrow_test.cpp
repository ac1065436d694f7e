#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/line_item.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/memory/memory.h"
#include "platform/pictures/picture.h"
#include "tests/app/item_canvas_fixture.h"
#include "tests/platform/drawing_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr int16_t kSide = 160;

// Short arrows: their two heads reach past each other (or just meet), so the contours of the shaft and both
// heads overlap.
class ShortArrowTest : public CanvasTest {
 protected:
  void TearDown() override {
    PortSetNone();
    if (port_) BmpFree(port_);
    CanvasTest::TearDown();
  }
  void FreshPort() {
    PortSetNone();
    if (port_) BmpFree(port_);
    port_ = BmpNewMono(kSide, kSide);
    FillPort(port_, HostWhite);
    PortSetBitmap(port_);
    PortUseStyle(StyleStandard);
  }
  Rows Drawn() {
    FreshPort();
    CanvasDrawRect(&canvas_, Rect16{0, 0, kSide, kSide});
    return PortRows(port_);
  }
  // The canvas drawn into a recorded picture, played into a fresh port.
  Rows Played() {
    MetafilePort* recording = PictBeginRecording(kSide, kSide, 0);
    PortUseStyle(StyleStandard);
    CanvasDrawRect(&canvas_, Rect16{0, 0, kSide, kSide});
    Picture* picture = PictEndRecording(recording);
    FreshPort();
    PictDraw(Rect16{0, 0, kSide, kSide}, picture);
    PictFree(picture);
    return PortRows(port_);
  }
  // Each contour filled on its own, the pixels of all of them together.
  Rows Union(const ArrowItemData* d) {
    Rows all(kSide, std::string(kSide, '.'));
    const Point16* contour = d->outline;
    for (uint16_t k = 0; k < d->contourCount; contour += d->contourSizes[k], ++k) {
      FreshPort();
      DrawPolygonFillNoPen(d->contourSizes[k], contour);
      Rows one = PortRows(port_);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          if (one[y][x] == '#') all[y][x] = '#';
    }
    return all;
  }
  BitmapPort* port_ = nullptr;
};

// Pixels that differ between two drawings of one size.
int Differing(const Rows& a, const Rows& b) {
  int n = 0;
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x) n += a[y][x] != b[y][x];
  return n;
}

double SegmentDistance(double px, double py, DblPt a, DblPt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
  const double t = l > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l, 0.0, 1.0) : 0.0;
  return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

bool InTriangle(double px, double py, const DblPt* t) {
  auto side = [&](DblPt p, DblPt q) { return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x); };
  const double a = side(t[0], t[1]), b = side(t[1], t[2]), c = side(t[2], t[0]);
  return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// Pixels that the arrow's centre shape (the shaft between the heads' bases and the two head triangles, taken
// from ArrowheadPolygon, not from the outline) grown by the thickness covers well inside, yet left white: a
// fill rule that cancels overlapping contours shows here. The margin allows for the outline's rounding.
int MissedInside(const Rows& rows, const ArrowItemData* d) {
  DblPt shape[10];
  const int32_t n = ArrowheadPolygon(d->start, d->end, d->headWidth, d->headSize, d->heads, shape);
  EXPECT_EQ(n, 10);
  int missed = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double px = x + 0.5, py = y + 0.5;  // a pixel spans x to x + 1 for the rasteriser
      double distance = SegmentDistance(px, py, shape[0], shape[5]);
      for (int at : {1, 6}) {
        if (InTriangle(px, py, shape + at)) distance = 0;
        for (int i = 0; i < 3; ++i)
          distance = std::min(distance, SegmentDistance(px, py, shape[at + i], shape[at + (i + 1) % 3]));
      }
      missed += distance <= d->thickness - 0.75 && rows[y][x] != '#';
    }
  return missed;
}

TEST_F(ShortArrowTest, ArrowsWhoseHeadsMeetAreFilledWhole) {
  struct Case {
    uint16_t size;  // the heads reach 5 x size pixels each above 75 pixels of length, 0.2 x size x length below
    int16_t fromLength;
    int16_t toLength;
    double degrees;
    uint16_t thickness, width;
  };
  // Where the heads meet: about 90 pixels for size 9, 80 for size 8; below that they overlap more and more.
  const Case cases[] = {
      {9, 80, 100, 135, 1, 3}, {8, 50, 84, 135, 1, 5}, {8, 74, 100, 30, 1, 3}, {9, 70, 96, 0, 2, 3},
      {9, 44, 60, 135, 4, 5},  {9, 84, 94, 90, 2, 5},  {9, 84, 94, 10, 1, 1}, {8, 74, 84, 63, 3, 4},
      {8, 8, 30, 135, 4, 5},   {9, 1, 6, 45, 1, 3},
  };
  CanvasItem* arrow = CanvasNewItem(&canvas_, &ArrowItemKind, Point16{80, 80});
  auto* d = static_cast<ArrowItemData*>(arrow->data);
  CanvasDropSelection(&canvas_);
  for (const Case& c : cases)
    for (int16_t length = c.fromLength; length <= c.toLength; ++length) {
      SCOPED_TRACE(testing::Message() << "size " << c.size << " length " << length << " at " << c.degrees
                                      << " thickness " << c.thickness << " width " << c.width);
      const double r = c.degrees * 3.14159265358979 / 180;
      d->start = Point16{static_cast<int16_t>(80 - std::lround(length / 2.0 * std::cos(r))),
                         static_cast<int16_t>(80 - std::lround(length / 2.0 * std::sin(r)))};
      d->end = Point16{static_cast<int16_t>(d->start.h + std::lround(length * std::cos(r))),
                       static_cast<int16_t>(d->start.v + std::lround(length * std::sin(r)))};
      d->thickness = c.thickness;
      d->headWidth = c.width;
      d->headSize = c.size;
      d->heads = ArrowHeadStart | ArrowHeadEnd;
      ArrowItemRebuild(arrow);
      ASSERT_EQ(d->contourCount, 3);

      const Rows drawn = Drawn();
      EXPECT_EQ(MissedInside(drawn, d), 0);
      EXPECT_EQ(Differing(drawn, Union(d)), 0) << "the contours are added where they overlap, never cancelled";
      EXPECT_EQ(Differing(Played(), drawn), 0) << "a recorded picture plays back the same pixels";
    }
}

TEST_F(ShortArrowTest, ContoursAreTheShaftAndEachHeadTurnedOneWay) {
  struct Case {
    uint16_t heads;
    Point16 end;
    uint16_t contours;
  };
  const Case cases[] = {
      {0, {140, 90}, 1}, {ArrowHeadStart, {140, 90}, 2}, {ArrowHeadEnd, {140, 90}, 2},
      {ArrowHeadStart | ArrowHeadEnd, {140, 90}, 3},
      {ArrowHeadStart | ArrowHeadEnd, {20, 20}, 1},  // zero length: no heads, the shaft's square
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heads " << c.heads << " end " << c.end.h);
    int32_t count = 0;
    uint16_t sizes[LineContoursMost] = {};
    uint16_t contours = 0;
    Point16* outline = ArrowOutline(Point16{20, 20}, c.end, 2, 3, 9, c.heads, &count, sizes, &contours);
    ASSERT_EQ(contours, c.contours);
    int32_t total = 0;
    const Point16* contour = outline;
    for (uint16_t k = 0; k < contours; contour += sizes[k], ++k) {
      total += sizes[k];
      int64_t area = 0;
      for (uint16_t i = 0; i < sizes[k]; ++i) {
        const Point16& a = contour[i];
        const Point16& b = contour[(i + 1) % sizes[k]];
        area += int64_t{a.h} * b.v - int64_t{b.h} * a.v;
      }
      EXPECT_GT(area, 0) << "contour " << k << " runs the other way round";
    }
    EXPECT_EQ(total, count);
    MemFree(outline);
  }
}

}  // namespace
