/*
 * Draws arrow and box items into small bitmaps and checks the result pixel by pixel. Each case
 * makes a port, which becomes the current drawing target, lets the canvas draw a rectangle of
 * itself, and turns the pixels into rows of characters for comparison. The cases cover arrows
 * whose contours overlap, opaque and transparent boxes with their masks, and the handles of a
 * selected item. A test that makes several ports frees each one itself, because the fixture
 * remembers just the latest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/box_item.h"
#include "app/line_item.h"
#include "platform/graphics/draw_primitives.h"
#include "tests/app/item_canvas_fixture.h"
#include "tests/platform/drawing_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr HostColor kGrey = HostRgb(128, 128, 128);

class ItemPixelsTest : public CanvasTest {
 protected:
  BitmapPort* Port(int16_t w, int16_t h, bool colour, HostColor fill) {
    // Any earlier port must have been freed by now, as its pointer is overwritten here. The grey
    // background needs a colour port.
    port_ = colour ? BmpNew(w, h, true) : BmpNewMono(w, h);
    FillPort(port_, fill);
    PortSetBitmap(port_);
    PortUseStyle(StyleStandard);
    return port_;
  }
  void TearDown() override {
    PortSetNone();
    // port_ is null when the test made no port or has already freed it and cleared the pointer.
    if (port_) BmpFree(port_);
    CanvasTest::TearDown();
  }
  // With grey as the background, a pixel painted white ('.') can be told from one that was never
  // touched ('-').
  Rows Grey() { return PortRows(port_, {{HostBlack, '#'}, {HostWhite, '.'}, {kGrey, '-'}}); }
  CanvasItem* Box(Rect16 rect, uint16_t thickness, bool transparent) {
    CanvasItem* box = CanvasNewItem(&canvas_, &BoxItemKind, Point16{0, 0});
    auto* d = static_cast<BoxItemData*>(box->data);
    d->rect = rect;
    d->thickness = thickness;
    d->transparent = transparent ? 1 : 0;
    // The fields are set directly, so the bounds are worked out here too: the rectangle grown by
    // the thickness, which is how far the frame reaches outside it.
    RectGrow(rect, static_cast<int16_t>(thickness), static_cast<int16_t>(thickness), &box->bounds);
    return box;
  }
  BitmapPort* port_ = nullptr;
};

// Pixels white and not reachable from the port's border through white pixels.
int Holes(const Rows& rows) {
  // Floods the white area inward from the border with an explicit stack; white pixels never
  // reached are holes. Steps go sideways and up or down but not diagonally, so a white pixel that
  // touches the outside only at a corner counts as a hole. At least one row is needed, since the
  // width is taken from the first.
  int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  std::vector<std::vector<bool>> seen(h, std::vector<bool>(w, false));
  std::vector<std::pair<int, int>> stack;
  for (int x = 0; x < w; ++x) stack.push_back({x, 0}), stack.push_back({x, h - 1});
  for (int y = 0; y < h; ++y) stack.push_back({0, y}), stack.push_back({w - 1, y});
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    // Neighbours are pushed without a check, so the range tests must come before the indexing.
    if (x < 0 || y < 0 || x >= w || y >= h || seen[y][x] || rows[y][x] != '.') continue;
    seen[y][x] = true;
    stack.push_back({x + 1, y}), stack.push_back({x - 1, y}), stack.push_back({x, y + 1}), stack.push_back({x, y - 1});
  }
  int holes = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) holes += rows[y][x] == '.' && !seen[y][x];
  return holes;
}

TEST_F(ItemPixelsTest, AnArrowIsFilledWithoutHolesWhereItsOutlineOverlapsItself) {
  struct Case {
    Point16 start, end;
    uint16_t thickness, width, size, heads;
  };
  const Case cases[] = {
      // Short arrows with large heads, where the heads' outlines run over the shaft's.
      {{20, 20}, {50, 30}, 4, 3, 9, ArrowHeadStart | ArrowHeadEnd},
      {{20, 20}, {80, 40}, 3, 3, 9, ArrowHeadStart | ArrowHeadEnd},
      {{100, 60}, {70, 50}, 4, 3, 7, ArrowHeadStart | ArrowHeadEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.end.h << "," << c.end.v);
    CanvasItem* arrow = CanvasNewItem(&canvas_, &ArrowItemKind, c.start);
    auto* d = static_cast<ArrowItemData*>(arrow->data);
    d->end = c.end;
    d->thickness = c.thickness;
    d->headWidth = c.width;
    d->headSize = c.size;
    d->heads = c.heads;
    ArrowItemRebuild(arrow);

    // The contours overlap (so a fill rule that does not add them up would punch holes): each filled alone,
    // some pixels are covered twice.
    std::vector<int> cover(130 * 80, 0);
    const Point16* contour = d->outline;
    // The contours lie one after another in a single point array. The pointer moves on by the
    // current contour's size before k is raised, because the comma runs left to right.
    for (uint16_t k = 0; k < d->contourCount; contour += d->contourSizes[k], ++k) {
      Port(130, 80, false, HostWhite);
      DrawPolygonFillNoPen(d->contourSizes[k], contour);
      Rows rows = PortRows(port_);
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 130; ++x) cover[y * 130 + x] += rows[y][x] == '#';
      BmpFree(port_);
    }
    EXPECT_GT(std::count_if(cover.begin(), cover.end(), [](int n) { return n > 1; }), 0)
        << "the contours do not overlap: the case proves nothing";

    Port(130, 80, false, HostWhite);
    CanvasDrawRect(&canvas_, Rect16{0, 0, 80, 130});
    Rows rows = PortRows(port_);
    EXPECT_EQ(Holes(rows), 0);
    // Rows are indexed by v and then h. Both ends must be black, so a drawing that left the port
    // empty could not pass for one without holes.
    EXPECT_EQ(rows[c.start.v][c.start.h], '#');
    EXPECT_EQ(rows[c.end.v][c.end.h], '#');
    BmpFree(port_);
    port_ = nullptr;
    PortSetNone();
    // The canvas draws the items it holds, so this arrow has to go before the next case draws its
    // own.
    CanvasDeleteItem(&canvas_, arrow);
  }
}

TEST_F(ItemPixelsTest, BoxFrameIsTwiceItsThicknessAroundTheRect) {
  struct Case {
    bool transparent;
    uint8_t mask;
    Rows rows;
  };
  // For the rectangle 2, 3, 7, 10 and thickness 1 the frame covers the edge pixels and one pixel
  // beyond: columns 2-3 and 10-11, rows 1-2 and 7-8. An opaque box paints its inside white and its
  // mask is solid; a transparent box leaves the inside alone in both passes.
  const Case cases[] = {
      {false, 0, {"--------------", "--##########--", "--##########--", "--##......##--", "--##......##--",
                  "--##......##--", "--##......##--", "--##########--", "--##########--", "--------------"}},
      {true, 0, {"--------------", "--##########--", "--##########--", "--##------##--", "--##------##--",
                 "--##------##--", "--##------##--", "--##########--", "--##########--", "--------------"}},
      // The mask pass: the footprint in the caller's style.
      {false, 1, {"--------------", "--##########--", "--##########--", "--##########--", "--##########--",
                  "--##########--", "--##########--", "--##########--", "--##########--", "--------------"}},
      {true, 1, {"--------------", "--##########--", "--##########--", "--##------##--", "--##------##--",
                 "--##------##--", "--##------##--", "--##########--", "--##########--", "--------------"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "transparent " << c.transparent << " mask " << int{c.mask});
    CanvasItem* box = Box(Rect16{2, 3, 7, 10}, 1, c.transparent);
    Port(14, 10, true, kGrey);
    if (c.mask) CanvasDrawRectMask(&canvas_, Rect16{0, 0, 10, 14});
    else CanvasDrawRect(&canvas_, Rect16{0, 0, 10, 14});
    EXPECT_EQ(Grey(), c.rows);
    PortSetNone();
    BmpFree(port_);
    port_ = nullptr;
    CanvasDeleteItem(&canvas_, box);
  }
}

TEST_F(ItemPixelsTest, TheSelectionsHandlesAreDrawnButNotByADrawingCopy) {
  CanvasItem* box = Box(Rect16{10, 10, 30, 40}, 1, false);
  CanvasSelectItem(&canvas_, box);
  Port(60, 50, false, HostWhite);
  CanvasDrawRect(&canvas_, Rect16{0, 0, 50, 60});
  Rows rows = PortRows(port_);
  // The top-left handle: a framed white square from 3 above and left of the corner to 3 below and right.
  EXPECT_EQ(rows[7].substr(7, 7), "#######");
  EXPECT_EQ(rows[8].substr(7, 7), "#.....#");
  EXPECT_EQ(rows[13].substr(7, 7), "#######");

  // Wiping the port makes sure that the pixels checked next come from the copy's own drawing.
  FillPort(port_, HostWhite);
  ItemCanvas copy;
  CanvasCopyForDrawing(&canvas_, &copy);
  EXPECT_EQ(copy.selection, nullptr);
  EXPECT_EQ(copy.config.iconIds, nullptr);
  CanvasDrawRect(&copy, Rect16{0, 0, 50, 60});
  rows = PortRows(port_);
  EXPECT_EQ(rows[7].substr(7, 7), ".......");  // outside the frame: nothing
  EXPECT_EQ(rows[20].substr(9, 3), "##.");     // the frame itself, 2 wide
}

}  // namespace
