// The kit's drawing helpers and drawn strips: the rectangle bevel against its line list, arrow outlines and
// point turns, the picture cache's counts, the progress bar's strips counted on the window's pixels, and the
// busy indicator's animation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/arrow_polygon.h"
#include "controls/bevel.h"
#include "controls/busy_indicator.h"
#include "controls/cursor_region.h"
#include "controls/picture_cache.h"
#include "controls/progress_bar.h"
#include "host/raster/draw.h"
#include "host/raster/surface.h"
#include "host/window/compositor.h"
#include "kit_fixture.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/events/cursor_state.h"
#include "platform/containers/key_value_list.h"

namespace {

// Drawing is checked against results worked out apart from it: the bevel's pixels against a
// character grid filled by plain loops, the progress bar's pixel rows before and after each
// change, and outlines and animation steps by their coordinates. This conversion from 16-bit
// channels to the host's byte colours lets pixels read back be matched with the kit's own colours.
// Bitmaps are drawn through the current port, so a port has to be detached from its bitmap before
// the bitmap is freed.
HostColor HostOf(Color16 c) {
  return HostRgb(ColorChannelToByte(c.red), ColorChannelToByte(c.green), ColorChannelToByte(c.blue));
}

class KitDrawing : public KitTest {};

// The bevel drawn into a bitmap on a red ground, as characters: k black, l light, f face, s shadow, . ground.
std::vector<std::string> BevelRows(int16_t l, int16_t t, int16_t r, int16_t b, bool raised) {
  // The bitmap has the size of the grid in BevelFromLines, 30 by 24, so that the rows can be
  // compared one to one.
  BitmapPort* bmp = BmpNew(30, 24, true);
  PortSetBitmap(bmp);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Color16{0xFFFF, 0, 0});
  // The whole bitmap is painted red first, so a pixel the bevel leaves alone reads as '.' and a
  // missed or stray one shows.
  DrawRectFillXY(0, 0, 30, 24);
  DrawBevelRect(l, t, r, b, raised);
  const std::map<HostColor, char> legend = {{HostRgb(255, 0, 0), '.'}, {HostRgb(0, 0, 0), 'k'},
                                            {HostOf(ColorUiLight), 'l'}, {HostOf(ColorUiFace), 'f'},
                                            {HostOf(ColorUiShadow), 's'}};
  const HostSurface* s = HostBitmapSurface(bmp->bitmap);
  std::vector<std::string> rows;
  for (int y = 0; y < s->height; ++y) {
    std::string row;
    for (int x = 0; x < s->width; ++x) {
      auto it = legend.find(HostSurfaceGetPixel(s, x, y));
      // A colour outside the legend becomes '?', which the expected grid never holds, so it always
      // counts as a difference.
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  // The port lets go of the bitmap before it is freed. The rows are already copied out by then.
  PortSetNone();
  BmpFree(bmp);
  return rows;
}

// The same bevel from its line list (lines inclusive at both ends, fills exclusive at right and bottom).
std::vector<std::string> BevelFromLines(int l, int t, int r, int b, bool raised) {
  // The lines index the grid unchecked and reach two past the rectangle at left and top and one at
  // right and bottom, so l and t must be at least 2, r at most 28 and b at most 22.
  std::vector<std::string> g(24, std::string(30, '.'));
  auto h = [&](int x1, int x2, int y, char c) {
    for (int x = x1; x <= x2; ++x) g[y][x] = c;
  };
  auto v = [&](int x, int y1, int y2, char c) {
    for (int y = y1; y <= y2; ++y) g[y][x] = c;
  };
  auto fill = [&](int x1, int y1, int x2, int y2, char c) {
    for (int y = y1; y < y2; ++y) h(x1, x2 - 1, y, c);
  };
  // The black outline leaves its four corners open: for 5, 6, 21, 15 the top runs from x 4 to 21
  // in row 4, while the sides stand at x 3 and 22 from row 5 on.
  h(l - 1, r, t - 2, 'k');
  h(l - 1, r, b + 1, 'k');
  v(l - 2, t - 1, b, 'k');
  v(r + 1, t - 1, b, 'k');
  if (raised) {
    h(l - 1, r, t - 1, 'l');
    h(l - 1, r - 1, t, 'l');
    v(l - 1, t + 1, b, 'l');
    v(l, t + 1, b - 1, 'l');
    // The order matters where lines cross, as the later one wins: the pixel at l - 1, b was drawn
    // light by the left edge and becomes shadow here.
    h(l - 1, r, b, 's');
    h(l, r, b - 1, 's');
    v(r, t, b - 1, 's');
    v(r - 1, t + 1, b - 1, 's');
    fill(l + 1, t + 1, r - 1, b - 1, 'f');
  } else {
    h(l - 1, r, t - 1, 'k');
    h(l - 1, r, b, 'k');
    v(l - 1, t - 1, b, 'k');
    v(r, t - 1, b, 'k');
    h(l, r - 1, t, 's');
    // This runs down to b inclusive and so replaces one pixel of the black bottom line drawn
    // above, at l, b.
    v(l, t + 1, b, 's');
    fill(l + 1, t + 1, r, b, 'f');
  }
  return g;
}

TEST_F(KitDrawing, TheRectangleBevelFollowsItsLineList) {
  for (bool raised : {true, false}) {
    SCOPED_TRACE(raised ? "raised" : "sunken");
    const std::vector<std::string> drawn = BevelRows(5, 6, 21, 15, raised);
    const std::vector<std::string> lines = BevelFromLines(5, 6, 21, 15, raised);
    for (size_t y = 0; y < drawn.size(); ++y) EXPECT_EQ(drawn[y], lines[y]) << "row " << y;
  }
}

TEST(ArrowPolygons, TheUpArrowAndItsTurns) {
  Point16 out[ArrowPointCount];
  ArrowPolygon(0, 0, 12, ArrowUp, out);
  // At size 12 the head spans the full width down to row 6 and the shaft runs from 4 to 8 down to
  // row 11. The last point repeats the first to close the outline.
  const std::vector<std::pair<int16_t, int16_t>> up = {{6, 0}, {12, 6}, {8, 6}, {8, 11}, {4, 11}, {4, 6}, {0, 6}, {6, 0}};
  for (int i = 0; i < ArrowPointCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[i].h, up[i].first);
    EXPECT_EQ(out[i].v, up[i].second);
  }
  struct Case {
    int16_t direction;
    int16_t x, y;
  };
  // Each turn keeps the bounding box's top-left at the given point.
  for (Case c : {Case{ArrowUp, 3, 4}, Case{ArrowTurn2, 3, 4}, Case{ArrowDown, 0, 0}, Case{ArrowDown, 7, -2}, Case{ArrowTurn6, 5, 5}}) {
    SCOPED_TRACE(c.direction);
    ArrowPolygon(c.x, c.y, 12, c.direction, out);
    int16_t left = 0x7fff, top = 0x7fff;
    for (const Point16& p : out) {
      left = std::min(left, p.h);
      top = std::min(top, p.v);
    }
    EXPECT_EQ(left, c.x);
    EXPECT_EQ(top, c.y);
  }
  // Turned down, the head is at the bottom: the tip at (6, 11).
  ArrowPolygon(0, 0, 12, ArrowDown, out);
  // The tip was at (6, 0) pointing up. The shape is 11 high, so turned over it lands at 11 - 0 =
  // 11.
  EXPECT_EQ(out[0].h, 6);
  EXPECT_EQ(out[0].v, 11);
  // The point turns, in place.
  Point16 pts[2] = {{3, 5}, {-2, 1}};
  struct Turn {
    int16_t direction;
    Point16 first;
  };
  // Two direction steps are a quarter turn, clockwise with v growing downwards: (h, v) becomes
  // (-v, h), so (3, 5) gives (-5, 3).
  for (Turn t : {Turn{0, {3, 5}}, Turn{2, {-5, 3}}, Turn{4, {-3, -5}}, Turn{6, {5, -3}}}) {
    SCOPED_TRACE(t.direction);
    Point16 in[2] = {pts[0], pts[1]};
    // Source and target are the same array, so both coordinates have to be read before either is
    // written. Otherwise (3, 5) would turn into (-5, -5).
    PointsRotate(2, in, t.direction, in);
    EXPECT_EQ(in[0].h, t.first.h);
    EXPECT_EQ(in[0].v, t.first.v);
  }
}

TEST_F(KitDrawing, ThePictureCacheCountsItsHolders) {
  PictureCache* cache = PictureCacheNew();
  BitmapPort* bmp = BmpNew(8, 8, true);
  PictureCacheAdd(cache, 7, bmp);
  EXPECT_EQ(PictureCacheGet(cache, 7), bmp);
  // Adding the picture counts as one holder and the Get above as a second.
  EXPECT_EQ(PictureCacheReferences(cache, 7), 2);
  EXPECT_EQ(PictureCacheGet(cache, 8), nullptr);
  PictureCacheRelease(cache, 8);  // absent: nothing
  PictureCacheRelease(cache, 7);
  EXPECT_TRUE(BmpIsLive(bmp));
  EXPECT_EQ(PictureCacheReferences(cache, 7), 1);
  PictureCacheRelease(cache, 7);
  // The last release frees the bitmap, so the cache owns what it is given and the test never frees
  // it itself.
  EXPECT_FALSE(BmpIsLive(bmp));
  EXPECT_EQ(PictureCacheReferences(cache, 7), 0);
  EXPECT_EQ(PictureCacheGet(cache, 7), nullptr);
  PictureCacheRelease(cache, 7);  // gone: nothing
  // The cache is taken down by hand, its entry list before the record that contains it.
  KeyValueListFree(&cache->entries);
  MemFree(cache);
}

// The window's pixels along the progress bar's middle row.
std::vector<HostColor> Row(WindowRecord* w, const ControlRecord* bar) {
  HostDc* dc = HostGetDc(w->window);
  std::vector<HostColor> row;
  // The row includes the bar's border, so index 0 is the left border and index 1 the first inner
  // column.
  for (int x = bar->x; x < bar->x + bar->width; ++x) row.push_back(HostGetPixel(dc, x, bar->y + bar->height / 2));
  HostReleaseDc(w->window, dc);
  return row;
}
int Changed(const std::vector<HostColor>& before, const std::vector<HostColor>& after) {
  int n = 0;
  // Only the length of the first row is walked, so the second must be at least as long. Rows of a
  // bar that keeps its width are.
  for (size_t i = 0; i < before.size(); ++i) n += before[i] != after[i];
  return n;
}

TEST_F(KitDrawing, AProgressBarPaintsOnlyTheStripItAdds) {
  // 102 wide: inner width 100; max 1000: ten units a pixel.
  ControlRecord* bar = ControlCreate(ProgressBar, window_, 20, 20);
  ControlResize(bar, 102, 9);
  ProgressBarSetMax(bar, 1000);
  ControlShow(bar);
  Settle();
  std::vector<HostColor> before = Row(window_, bar);
  // Nine units are less than the ten a pixel needs, so no column may change yet.
  for (int i = 0; i < 9; ++i) {
    ProgressBarAdvance(bar, 1);
    // The pixels are read right after the call with no Settle between, so the bar has to paint
    // within the call itself.
    EXPECT_EQ(Row(window_, bar), before) << "step " << i;
  }
  ProgressBarAdvance(bar, 1);
  std::vector<HostColor> after = Row(window_, bar);
  EXPECT_EQ(Changed(before, after), 1);
  EXPECT_NE(before[1], after[1]) << "the first inner column";
  // A jump paints the new columns; going back paints the dropped ones again.
  ProgressBarSetValue(bar, 505);
  std::vector<HostColor> jumped = Row(window_, bar);
  // 505 units fill 50 columns and one was already filled, which leaves 49 new ones.
  EXPECT_EQ(Changed(after, jumped), 49);
  ProgressBarSetValue(bar, 300);
  std::vector<HostColor> back = Row(window_, bar);
  // 300 units fill 30 columns, so 50 - 30 = 20 go back to the empty colour.
  EXPECT_EQ(Changed(jumped, back), 20);
  // Above max is held at max: the whole inner width.
  ProgressBarSetValue(bar, 5000);
  EXPECT_EQ(ProgressBarValue(bar), 1000u);
  EXPECT_EQ(static_cast<ProgressBarData*>(bar->classData)->filled, 100);
  ProgressBarReset(bar);
  EXPECT_EQ(static_cast<ProgressBarData*>(bar->classData)->filled, 0);
}

TEST_F(KitDrawing, AProgressBarWithoutMaxOrInnerWidthStaysEmpty) {
  struct Case {
    const char* name;
    int16_t width;
    uint32_t max;
  };
  // A maximum of 0 leaves nothing to divide by, and the two border columns leave an inner width of
  // 0 at two pixels and less than that at one.
  for (Case c : {Case{"max 0", 50, 0}, Case{"two pixels wide", 2, 100}, Case{"one pixel wide", 1, 100}}) {
    SCOPED_TRACE(c.name);
    ControlRecord* bar = ControlCreate(ProgressBar, window_, 20, 40);
    ControlResize(bar, c.width, 7);
    ProgressBarSetMax(bar, c.max);
    ControlShow(bar);
    ProgressBarSetValue(bar, 50);
    // Added to 50 in 32 bits, this step would wrap round to 49. The filled width has to stay 0
    // whatever the value does.
    ProgressBarAdvance(bar, 0xFFFFFFFFu);
    Settle();
    EXPECT_EQ(static_cast<ProgressBarData*>(bar->classData)->filled, 0);
    ControlDispose(bar);
  }
}

TEST_F(KitDrawing, TheBusyBarComesBackAfterItsRange) {
  ControlRecord* busy = ControlCreate(BusyIndicator, window_, 20, 20);
  ControlSizeToFit(busy);
  ControlShow(busy);
  EXPECT_EQ(Place(busy), "20,20 28x7");
  auto* d = static_cast<BusyIndicatorData*>(busy->classData);
  EXPECT_EQ(d->barRange, 20);
  // The positions run from 0 to 19: nineteen steps reach the last one, and the twentieth goes back
  // to 0.
  for (int i = 0; i < 19; ++i) BusyIndicatorStep(busy);
  EXPECT_EQ(d->barPos, 19);
  BusyIndicatorStep(busy);
  EXPECT_EQ(d->barPos, 0);
}

TEST_F(KitDrawing, BusySegmentsTurnAtTheTracksEdgesAndStayInside) {
  struct Case {
    const char* name;
    int16_t style;
    int16_t w, h;
  };
  const Case cases[] = {
      {"two segments at 28 x 7", 2, 28, 7},
      {"one segment at 28 x 7", 3, 28, 7},
      {"two segments at 20 x 20", 2, 20, 20},
      {"one segment at 20 x 20", 3, 20, 20},
      {"one segment at 9 x 31", 3, 9, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlRecord* busy = ControlCreate(BusyIndicator, window_, 30, 30);
    ControlResize(busy, c.w, c.h);
    BusyIndicatorSetStyle(busy, c.style);
    ControlShow(busy);
    auto* d = static_cast<BusyIndicatorData*>(busy->classData);
    BusySegment mark{};
    int edgesSeen = 0, laps = 0;
    uint16_t lastEdge = d->a.edge;
    for (int i = 0; i < 400; ++i) {
      BusyIndicatorStep(busy);
      for (const BusySegment* s : {&d->a, &d->b}) {
        // The second segment is in use in style 2 alone, so its points are not checked for the
        // other style.
        if (s == &d->b && c.style != 2) continue;
        EXPECT_GE(s->x1, busy->x);
        EXPECT_LT(s->x1, busy->x + busy->width);
        EXPECT_GE(s->y1, busy->y);
        EXPECT_LT(s->y1, busy->y + busy->height);
        EXPECT_GE(s->x2, busy->x);
        EXPECT_LT(s->x2, busy->x + busy->width);
        EXPECT_GE(s->y2, busy->y);
        EXPECT_LT(s->y2, busy->y + busy->height);
      }
      if (d->a.edge != lastEdge) ++edgesSeen;
      lastEdge = d->a.edge;
      // The position after 100 steps is the reference for a lap; before that, mark is zero and is
      // not compared.
      if (i == 99) mark = d->a;
      // The edge is compared along with both end points, so a lap counts only when the segment is
      // also on the same side as before.
      if (i > 99 && d->a.x1 == mark.x1 && d->a.y1 == mark.y1 && d->a.x2 == mark.x2 && d->a.y2 == mark.y2 &&
          d->a.edge == mark.edge)
        ++laps;
    }
    // The track has four edges, so eight changes are two full rounds.
    EXPECT_GE(edgesSeen, 8) << "it goes round";
    EXPECT_GE(laps, 1) << "and comes round to where it was";
    ControlDispose(busy);
  }
  // Where the track's edges are met exactly (20 x 20), one lap takes the track's perimeter in steps.
  ControlRecord* busy = ControlCreate(BusyIndicator, window_, 0, 0);
  ControlResize(busy, 20, 20);
  BusyIndicatorSetStyle(busy, 3);
  auto* d = static_cast<BusyIndicatorData*>(busy->classData);
  ControlShow(busy);
  std::vector<std::pair<int16_t, int16_t>> corners;
  uint16_t edge = d->a.edge;
  // The step limit ends the loop even if the segment never turns. A corner is where the leading
  // values x1 and y1 stand on the step that changes the edge.
  for (int i = 0; i < 200 && corners.size() < 5; ++i) {
    BusyIndicatorStep(busy);
    if (d->a.edge != edge) corners.push_back({d->a.x1, d->a.y1});
    edge = d->a.edge;
  }
  const Rect16 t = d->track;
  ASSERT_GE(corners.size(), 4u);
  // The turns come clockwise: top right, bottom right, bottom left, top left.
  EXPECT_EQ(corners[0], (std::pair<int16_t, int16_t>{t.right, d->frame.top}));
  EXPECT_EQ(corners[1], (std::pair<int16_t, int16_t>{t.right, t.bottom}));
  EXPECT_EQ(corners[2], (std::pair<int16_t, int16_t>{t.left, t.bottom}));
  EXPECT_EQ(corners[3], (std::pair<int16_t, int16_t>{t.left, t.top}));
}

TEST_F(KitDrawing, ACursorRegionShowsItsCursorAndPutsTheOldOneBack) {
  // The class has to be set up before the first region is created, and no application start-up
  // runs here to do it.
  CursorRegionInitClass();  // registered by the application's start-up
  ControlRecord* region = ControlCreate(CursorRegion, window_, 100, 100);
  ControlResize(region, 50, 50);
  CursorRegionSetCursor(region, 4);
  ControlShow(region);
  MoveTo(10, 10);
  // The cursor outside the region is read rather than assumed, so the test does not depend on
  // which one the fixture starts with.
  const uint16_t before = CursorGetKind();
  MoveTo(120, 120);
  EXPECT_EQ(CursorGetKind(), 4u);
  MoveTo(10, 10);
  EXPECT_EQ(CursorGetKind(), before);
  MoveTo(120, 120);
  // The pointer is still inside and does not move again, so the dispose itself has to put the old
  // cursor back.
  ControlDispose(region);
  EXPECT_EQ(CursorGetKind(), before);
}

}  // namespace
