#include "app/page_pane.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/item_canvas.h"
#include "app/item_kinds.h"
#include "app/page_setup.h"
#include "controls/control.h"
#include "host/raster/surface_file.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "tests/app/title_window_fixture.h"
#include "tests/platform/drawing_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// The greys 0xD800 and 0xE800 in every channel, as the device shows them.
HostColor Grey(uint16_t channel) {
  const uint8_t b = ColorChannelToByte(channel);
  return HostRgb(b, b, b);
}
const HostColor kBackground = Grey(0xD800);
const HostColor kBand = Grey(0xE800);
const std::map<HostColor, char> kLegend = {{HostBlack, '#'}, {HostWhite, '.'}, {kBackground, 'g'}, {kBand, 'm'}};

// A fake item: a black square that is hit inside its bounds.
void FakeInit(ItemCanvas*, CanvasItem* item, Point16 p) {
  item->bounds = Rect16{p.v, p.h, static_cast<int16_t>(p.v + 19), static_cast<int16_t>(p.h + 19)};
}
void FakeDraw(ItemCanvas* canvas, CanvasItem* item, uint8_t) {
  PortUseStyle(StyleStandard);
  DrawRectFill(CanvasRectToWindow(canvas, item->bounds));
}
int16_t FakeHit(ItemCanvas*, CanvasItem* item, Point16 p) {
  const Rect16 b = item->bounds;
  return p.h >= b.left && p.h <= b.right && p.v >= b.top && p.v <= b.bottom ? 0 : 50;
}
ItemKind FakeKind = {.draw = FakeDraw, .init = FakeInit, .hitTest = FakeHit};

// A page of 200 x 300 units with half-inch margins, the printable area inside them.
PageSetup TestSetup() {
  PageSetup s{};
  s.pageRect = Rect16{0, 0, 300, 200};
  s.paper = s.pageRect;
  s.margins = Rect16{36, 36, 36, 36};
  s.printable = Rect16{36, 36, 264, 164};
  return s;
}

// A page pane of 333 x 177 in a headless window, over a page canvas with the select tool.
class PagePaneTest : public HeadlessAppTest {
 protected:
  void SetUp() override {
    Start();
    ItemKindInitAll();
    PagePaneInitClass();
    window_ = WindowCreateAt(nullptr, "Page", 8, 20, 40, 420, 260);
    gWindow = window_;
    pane_ = ControlCreate(PagePane, window_, 10, 12);
    list_ = CanvasItemListNew();
    CanvasConfig config{};
    config.toolCount = 10;
    config.paletteColumns = 2;
    config.toolTypes = PageToolOrder;
    config.items = list_;
    config.onInvalidate = [](ItemCanvas*, Rect16 r) { WinInvalidateRect(gWindow, r); };
    CanvasInit(&canvas_, &config);
    CanvasSetOrigin(&canvas_, Point16{46, 48});
    CanvasSelectTool(&canvas_, ToolSelect);
    setup_ = TestSetup();
    PagePaneSetPage(pane_, &canvas_, &setup_);
    ControlResize(pane_, 333, 177);
    ControlShow(pane_);
    WindowShow(window_);
    Settle();
  }
  void TearDown() override {
    PortSetNone();
    if (port_) BmpFree(port_);
    CanvasDestroy(&canvas_);
    CanvasItemListFree(list_);
    HeadlessAppTest::TearDown();
  }

  // The pane's drawing into a bitmap port of the pane's size, the pane at the port's origin.
  Rows DrawOnPort(const PagePaneData& state, int16_t bitsPerPixel, bool colourPort = true) {
    if (port_) BmpFree(port_);
    port_ = colourPort ? BmpNew(333, 177, true) : BmpNewMono(333, 177);
    FillPort(port_, HostRgb(1, 2, 3));
    PortSetBitmap(port_);
    const Rect16 bounds{0, 0, 177, 333};
    PagePaneDrawArea(&state, bounds, bounds, bitsPerPixel);
    return PortRows(port_, kLegend);
  }
  PagePaneData PortState(double zoom, Point16 origin) {
    CanvasSetZoom(&canvas_, zoom);
    CanvasSetOrigin(&canvas_, origin);
    return PagePaneData{&canvas_, &setup_, 0, 0, 1};
  }
  HostColor PanePixel(int16_t x, int16_t y) { return ScreenPixel(window_, x, y); }
  // The screen into $CURVIX_PAGE_PANE_SHOTS/name, to look at.
  static void Shot(const char* name) {
    if (const char* dir = std::getenv("CURVIX_PAGE_PANE_SHOTS")) {
      HostDisplayFlush();
      HostSurfaceWriteFile(HostScreen()->surface, (std::string(dir) + "/" + name).c_str());
    }
  }
  int32_t ScreenX(int16_t x) const { return window_->geometry.contentX + x; }
  int32_t ScreenY(int16_t y) const { return window_->geometry.contentY + y; }

  static inline WindowRecord* gWindow = nullptr;
  WindowRecord* window_ = nullptr;
  ControlRecord* pane_ = nullptr;
  CanvasItemList* list_ = nullptr;
  ItemCanvas canvas_{};
  PageSetup setup_{};
  BitmapPort* port_ = nullptr;
};

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Has(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool OnEdge(int x, int y) const {
    return Has(x, y) && (x == left || x == right - 1 || y == top || y == bottom - 1);
  }
};

// The expected pixel away from lines: '?' on the paper's outline and on the margin lines, which run across
// the paper.
char Expected(Box paper, Box content, int x, int y) {
  const bool marginLine = x == content.left || x == content.right - 1 || y == content.top || y == content.bottom - 1;
  if (paper.OnEdge(x, y) || (paper.Has(x, y) && marginLine)) return '?';
  if (content.Has(x, y)) return '.';
  return paper.Has(x, y) ? 'm' : 'g';
}

TEST_F(PagePaneTest, BackgroundBandsAndWhiteContentAtRoundAndOddMagnifications) {
  struct Case {
    double zoom;
    Point16 origin;
    Box paper, content;  // window pixels, worked out by hand from the zoom and origin
  };
  const Case cases[] = {
      {1.0, {36, 20}, {36, 20, 237, 321}, {72, 56, 201, 285}},
      // 0.37 x 201 = 74.37 and 0.37 x 165 = 61.05: the far edges are truncated.
      {0.37, {36, 20}, {36, 20, 110, 131}, {49, 33, 97, 118}},
      // The paper partly left of and above the pane.
      {0.37, {-30, -15}, {-30, -15, 44, 96}, {-16, -1, 31, 83}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " origin " << c.origin.h << "," << c.origin.v);
    Rows rows = DrawOnPort(PortState(c.zoom, c.origin), 24);
    int wrong = 0;
    for (int y = 0; y < 177; ++y)
      for (int x = 0; x < 333; ++x) {
        char e = Expected(c.paper, c.content, x, y);
        if (e != '?' && rows[y][x] != e && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << ": " << rows[y][x];
      }
    EXPECT_EQ(wrong, 0);
    // The paper's outline is solid where it lies in the port.
    const Box& p = c.paper;
    if (p.top >= 0)
      for (int x = std::max(p.left, 0); x < p.right; ++x) ASSERT_EQ(rows[p.top][x], '#') << x;
    if (p.left >= 0)
      for (int y = std::max(p.top, 0); y < std::min(p.bottom, 177); ++y) ASSERT_EQ(rows[y][p.left], '#') << y;
    // The margin lines are dashed 2 on, 2 off across the paper; between the dashes the band or the white shows.
    const int y = c.content.top;
    for (int x = std::max(p.left + 1, 0); y >= 0 && x < p.right - 1; ++x) {
      char want = (x - p.left) % 4 < 2 ? '#' : (c.content.Has(x, y) ? '.' : 'm');
      ASSERT_EQ(rows[y][x], want) << x;
    }
    const int x = c.content.right - 1;
    for (int v = std::max(p.top + 1, 0); v < std::min(p.bottom - 1, 177); ++v) {
      char want = (v - p.top) % 4 < 2 ? '#' : (c.content.Has(x, v) ? '.' : 'm');
      ASSERT_EQ(rows[v][x], want) << v;
    }
  }
}

TEST_F(PagePaneTest, WithoutMarginsOrOnTwoLevelDisplaysThePaperIsWhite) {
  struct Case {
    const char* name;
    uint8_t showMargins;
    int16_t bitsPerPixel;
    bool colourPort;
  };
  const Case cases[] = {
      {"margins off", 0, 24, true},
      {"two bits", 1, 2, true},
      {"one bit, mono port", 1, 1, false},
  };
  const Box paper{36, 20, 110, 131};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagePaneData state = PortState(0.37, Point16{36, 20});
    state.showMargins = c.showMargins;
    Rows rows = DrawOnPort(state, c.bitsPerPixel, c.colourPort);
    int outsideBlack = 0, outsideWhite = 0, wrong = 0;
    for (int y = 0; y < 177; ++y)
      for (int x = 0; x < 333; ++x) {
        const char p = rows[y][x];
        if (paper.OnEdge(x, y)) wrong += p != '#';
        else if (paper.Has(x, y)) wrong += p != '.';
        else if (c.bitsPerPixel > 2) wrong += p != 'g';
        else (p == '#' ? outsideBlack : outsideWhite) += 1, wrong += p != '#' && p != '.';
      }
    EXPECT_EQ(wrong, 0);
    if (c.bitsPerPixel <= 2) {
      // A sparse dot pattern: some black, mostly white.
      EXPECT_GT(outsideBlack, 0);
      EXPECT_GT(outsideWhite, 3 * outsideBlack);
    }
  }
}

TEST_F(PagePaneTest, ItemsPrintableAreaAndHandlesAreDrawnOverThePaper) {
  CanvasItem* item = CanvasNewItem(&canvas_, &FakeKind, Point16{60, 100});
  PagePaneData state = PortState(1.0, Point16{36, 20});
  state.showPrintable = 1;
  state.showHandles = 1;
  setup_.printable = Rect16{40, 30, 250, 170};  // the printer page moved off the margins
  Rows rows = DrawOnPort(state, 24);
  // The item, in the content area.
  const Rect16 w = CanvasRectToWindow(&canvas_, item->bounds);
  EXPECT_EQ(rows[w.top + 5][w.left + 5], '#');
  // The printable area's edges run across the whole pane, also over the grey.
  for (int x : {0, 20, 300, 332}) EXPECT_EQ(rows[20 + 40][x], '#') << x;
  for (int y : {0, 10, 176}) EXPECT_EQ(rows[y][36 + 30], '#') << y;
  // The paper's outline is dashed 3 on, 1 off while the printable area is shown; the band shows between.
  EXPECT_EQ(rows[20].substr(36, 12), "###m###m###m");
  // Handles at the ends of the margin lines: white squares framed in black.
  Point16 points[8];
  PagePaneMarginPoints(pane_, points);
  for (const Point16& p : points) {
    SCOPED_TRACE(testing::Message() << p.h << "," << p.v);
    ASSERT_GE(p.v, 3);
    if (p.v + 3 >= 177) continue;
    EXPECT_EQ(rows[p.v][p.h], '.');
    EXPECT_EQ(rows[p.v - 3][p.h - 3], '#');
    EXPECT_EQ(rows[p.v + 3][p.h + 3], '#');
  }
}

TEST_F(PagePaneTest, MarginPointsAndLineRectsFollowZoomAndOrigin) {
  struct Case {
    double zoom;
    Point16 origin;
    Point16 points[8];
    Rect16 rects[4];
  };
  const Case cases[] = {
      {1.0,
       {46, 48},
       {{46, 84}, {246, 84}, {46, 312}, {246, 312}, {82, 48}, {82, 348}, {210, 48}, {210, 348}},
       {{84, 46, 85, 247}, {312, 46, 313, 247}, {48, 82, 349, 83}, {48, 210, 349, 211}}},
      {0.37,
       {46, 48},
       {{46, 61}, {119, 61}, {46, 145}, {119, 145}, {59, 48}, {59, 158}, {106, 48}, {106, 158}},
       {{61, 46, 62, 120}, {145, 46, 146, 120}, {48, 59, 159, 60}, {48, 106, 159, 107}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    CanvasSetZoom(&canvas_, c.zoom);
    CanvasSetOrigin(&canvas_, c.origin);
    Point16 points[8];
    PagePaneMarginPoints(pane_, points);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(points[k].h, c.points[k].h) << k;
      EXPECT_EQ(points[k].v, c.points[k].v) << k;
    }
    for (int16_t side = 0; side < 4; ++side) {
      Rect16 r;
      PagePaneMarginHandleRect(pane_, static_cast<PageSide>(side), &r);
      EXPECT_TRUE(RectEqual(r, c.rects[side])) << side << ": " << r.left << "," << r.top << "," << r.right << ","
                                               << r.bottom;
    }
  }
}

TEST_F(PagePaneTest, DraggedMarginsStayWithinThePaper) {
  struct Case {
    bool limit;
    PageSide side;
    int16_t opposite;  // the opposite margin before the drag
    int16_t value;
    int16_t want;
  };
  const Case cases[] = {
      {true, PageSideTop, 36, 100, 100},
      {true, PageSideTop, 36, 500, 300 - 36 - 18},
      {true, PageSideBottom, 36, 246, 246},
      {true, PageSideBottom, 36, 247, 246},
      {true, PageSideLeft, 36, 170, 200 - 36 - 18},
      {true, PageSideRight, 0, 190, 200 - 18},
      {true, PageSideLeft, 36, -5, 0},
      // An opposite margin past the room left: the margin is 0, not negative.
      {true, PageSideRight, 190, 5, 0},
      {false, PageSideTop, 36, 500, 500},
  };
  auto margin = [&](PageSide s) -> int16_t& {
    Rect16& m = setup_.margins;
    return s == PageSideTop ? m.top : s == PageSideBottom ? m.bottom : s == PageSideLeft ? m.left : m.right;
  };
  auto opposite = [](PageSide s) {
    return s == PageSideTop ? PageSideBottom : s == PageSideBottom ? PageSideTop
                                             : s == PageSideLeft   ? PageSideRight
                                                                   : PageSideLeft;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " value " << c.value);
    setup_ = TestSetup();
    margin(opposite(c.side)) = c.opposite;
    PagePaneDragMargin(c.limit, pane_, c.side, c.value);
    EXPECT_EQ(margin(c.side), c.want);
    EXPECT_EQ(margin(opposite(c.side)), c.opposite);
  }
}

TEST_F(PagePaneTest, DraggingAMarginRepaintsTheBandItUncovers) {
  // On the screen: the pane at (10, 12), page 0,0 at (46, 48), zoom 1.
  EXPECT_EQ(PanePixel(12, 14), kBackground);
  EXPECT_EQ(PanePixel(46 + 100, 48 + 20), kBand);
  EXPECT_EQ(PanePixel(46 + 100, 48 + 60), HostWhite);
  PagePaneDragMargin(true, pane_, PageSideTop, 72);
  Settle();
  EXPECT_EQ(PanePixel(46 + 100, 48 + 60), kBand);
  EXPECT_EQ(PanePixel(46 + 100, 48 + 74), HostWhite);
  // And back: the band between the lines is white again.
  PagePaneDragMargin(true, pane_, PageSideTop, 20);
  Settle();
  EXPECT_EQ(PanePixel(46 + 100, 48 + 30), HostWhite);
  EXPECT_EQ(PanePixel(46 + 100, 48 + 10), kBand);
}

TEST_F(PagePaneTest, SwitchesRepaintWhatTheyChange) {
  const int16_t x = 46 + 100, y = 48 + 20;  // in the top band
  PagePaneShowMargins(pane_, false);
  Settle();
  EXPECT_EQ(PanePixel(x, y), HostWhite);
  EXPECT_FALSE(PagePaneMarginsShown(pane_));
  PagePaneShowMargins(pane_, true);
  Settle();
  EXPECT_EQ(PanePixel(x, y), kBand);

  PagePaneShowHandles(pane_, true);
  Settle();
  EXPECT_TRUE(PagePaneHandlesShown(pane_));
  Point16 points[8];
  PagePaneMarginPoints(pane_, points);
  EXPECT_EQ(PanePixel(points[0].h - 3, points[0].v - 3), HostBlack);
  PagePaneShowHandles(pane_, false);
  Settle();
  EXPECT_EQ(PanePixel(points[0].h - 3, points[0].v - 3), kBackground);

  PagePaneShowPrintable(pane_, true);
  Settle();
  EXPECT_TRUE(PagePanePrintableShown(pane_));
  EXPECT_EQ(PanePixel(12, 48 + 36), HostBlack);  // the printable top edge across the grey
  PagePaneShowPrintable(pane_, false);
  Settle();
  EXPECT_EQ(PanePixel(12, 48 + 36), kBackground);

  // The printer page moved: the outlines of the old and the new place are drawn again.
  PagePaneShowPrintable(pane_, true);
  PagePaneShowHandles(pane_, true);
  CanvasNewItem(&canvas_, &FakeKind, Point16{60, 100});
  Settle();
  Shot("page_pane.png");
  PagePaneInvalidatePaper(pane_);
  RectOffset(setup_.printable, 10, 10, &setup_.printable);
  PagePaneInvalidatePaper(pane_);
  Settle();
  EXPECT_EQ(PanePixel(12, 48 + 36), kBackground);
  EXPECT_EQ(PanePixel(12, 48 + 46), HostBlack);
}

TEST_F(PagePaneTest, SizeAndPlace) {
  ControlRecord* fresh = ControlCreate(PagePane, window_, 0, 0);
  EXPECT_EQ(fresh->width, 100);
  EXPECT_EQ(fresh->height, 100);
  PagePaneData* state = PagePaneState(fresh);
  EXPECT_EQ(state->showMargins, 1);
  EXPECT_EQ(state->showHandles, 0);
  EXPECT_EQ(state->showPrintable, 0);
  ControlDispose(fresh);

  struct Case {
    int16_t width, height, wantWidth, wantHeight;
  };
  for (const Case& c : {Case{0, 0, 100, 100}, Case{333, 0, 333, 100}, Case{0, 177, 100, 177}, Case{251, 43, 251, 43}}) {
    ControlResize(pane_, c.width, c.height);
    EXPECT_EQ(pane_->width, c.wantWidth);
    EXPECT_EQ(pane_->height, c.wantHeight);
  }
  // The canvas origin moves with the pane.
  ControlMove(pane_, 15, 5);
  EXPECT_EQ(canvas_.originX, 46 + 5);
  EXPECT_EQ(canvas_.originY, 48 - 7);
}

TEST_F(PagePaneTest, PointerAndKeysReachTheCanvas) {
  CanvasItem* item = CanvasNewItem(&canvas_, &FakeKind, Point16{60, 100});
  Settle();
  const Rect16 w = CanvasRectToWindow(&canvas_, item->bounds);
  const int16_t x = static_cast<int16_t>(w.left + 5), y = static_cast<int16_t>(w.top + 5);
  EXPECT_EQ(PanePixel(x, y), HostBlack);

  HostHeadlessMouseMove(ScreenX(5), ScreenY(5));  // outside the pane
  Settle();
  EXPECT_EQ(canvas_.active, 0);
  HostHeadlessMouseMove(ScreenX(x), ScreenY(y));
  Settle();
  EXPECT_EQ(canvas_.active, 1);
  const Point16 page = CanvasWindowToPage(&canvas_, Point16{x, y});
  EXPECT_EQ(canvas_.pointer.h, page.h);
  EXPECT_EQ(canvas_.pointer.v, page.v);

  Click(ScreenX(x), ScreenY(y));
  EXPECT_EQ(canvas_.selection, item);
  EXPECT_EQ(canvas_.buttonDown, 0);

  Key(0x2E);  // Delete: the select tool deletes the current item
  EXPECT_EQ(list_->count, 0);

  HostHeadlessMouseMove(ScreenX(5), ScreenY(5));
  Settle();
  EXPECT_EQ(canvas_.active, 0);
}

}  // namespace
