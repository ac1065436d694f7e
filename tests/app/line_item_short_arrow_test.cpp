#include <gtest/gtest.h>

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

// White pixels not reachable from the border through white 4-neighbours.
int Holes(const Rows& rows) {
  int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  std::vector<std::vector<bool>> seen(h, std::vector<bool>(w, false));
  std::vector<std::pair<int, int>> stack;
  for (int x = 0; x < w; ++x) stack.push_back({x, 0}), stack.push_back({x, h - 1});
  for (int y = 0; y < h; ++y) stack.push_back({0, y}), stack.push_back({w - 1, y});
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h || seen[y][x] || rows[y][x] != '.') continue;
    seen[y][x] = true;
    stack.push_back({x + 1, y}), stack.push_back({x - 1, y}), stack.push_back({x, y + 1}), stack.push_back({x, y - 1});
  }
  int holes = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) holes += rows[y][x] == '.' && !seen[y][x];
  return holes;
}

// Centre-line pixels from start to end that are not inked: a gap across the arrow.
int GapsAlong(const Rows& rows, Point16 a, Point16 b) {
  int gaps = 0;
  const int steps = 4 * std::max(std::abs(b.h - a.h), std::abs(b.v - a.v)) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const int x = static_cast<int>(std::floor(a.h + t * (b.h - a.h) + 0.5));
    const int y = static_cast<int>(std::floor(a.v + t * (b.v - a.v) + 0.5));
    gaps += rows[y][x] != '#';
  }
  return gaps;
}

TEST_F(ShortArrowTest, ArrowsWhoseHeadsMeetAreFilledWithoutGaps) {
  struct Case {
    uint16_t size;      // the heads reach 5 x size pixels each above 75 pixels of length, 0.6 x length below
    int16_t fromLength;
    int16_t toLength;
    double degrees;
    uint16_t thickness, width;
  };
  const Case cases[] = {
      {9, 70, 96, 0, 1, 3},   {9, 70, 96, 30, 4, 3}, {9, 84, 94, 90, 2, 5},  {9, 84, 94, 135, 1, 1},
      {8, 74, 84, 0, 3, 3},   {8, 74, 84, 63, 1, 4}, {9, 10, 30, 200, 4, 5}, {9, 1, 6, 45, 1, 3},
  };
  CanvasItem* arrow = CanvasNewItem(&canvas_, &ArrowItemKind, Point16{80, 80});
  auto* d = static_cast<ArrowItemData*>(arrow->data);
  CanvasDropSelection(&canvas_);
  for (const Case& c : cases)
    for (int16_t length = c.fromLength; length <= c.toLength; length += 2) {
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

      const Rows want = Union(d);
      const Rows drawn = Drawn();
      EXPECT_EQ(Holes(drawn), 0);
      EXPECT_EQ(GapsAlong(drawn, d->start, d->end), 0);
      EXPECT_EQ(drawn, want) << "the fill is the contours' union";
      EXPECT_EQ(Played(), drawn) << "a recorded picture plays back the same pixels";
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
