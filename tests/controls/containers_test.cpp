// Alignment helpers, the stack box's layout and reordering, and the panel's child coordinates, anchoring,
// framing, scrolling and moves.
#include <gtest/gtest.h>

#include "controls/alignment.h"
#include "controls/panel.h"
#include "controls/stack_box.h"
#include "kit_fixture.h"

namespace {

// Checks the alignment arithmetic on plain points and rectangles first, then the two containers
// with fixed-size leaf controls placed in the test window. A stack box works out its children's
// positions itself, while a panel keeps each child's own position and adds its origin, frame and
// scroll. Child coordinates are read back in window pixels, so expected values include the
// container's own position and, when framed, 2 pixels of frame. Positions are read straight after
// a setter, resize or move, so each of those has to lay the children out before it returns.
// Several tables run as a sequence, where each step starts from the state the last one left.
Point16 Pack(int16_t x, int16_t y) { return Point16{x, y}; }

TEST(Alignment, BoxesAtPointsAndAnchorsFollowTheFlags) {
  struct Case {
    uint32_t flags;
    Point16 box;     // top-left of a 20 x 11 box aligned at (100, 50)
    Point16 offset;  // the anchor (100, 50) moved away by (5, 7)
  };
  // The low two bits align horizontally and the next two vertically: 2 and 4 put the box's far
  // edge on the point, 3 and 12 centre it, and 1 and 8 alone act like 0. For flag 12 the top is 50
  // - (11 >> 1) = 45. An offset moves away from the anchor on the side where the box lies, so flag
  // 4 gives 50 - 7 = 43, and a centred axis does not move.
  const Case cases[] = {
      {0, {100, 50}, {105, 57}},         {1, {100, 50}, {105, 57}},  {2, {80, 50}, {95, 57}},
      {3, {90, 50}, {100, 57}},          {4, {100, 39}, {105, 43}},  {8, {100, 50}, {105, 57}},
      {12, {100, 45}, {105, 50}},        {15, {90, 45}, {100, 50}},  {2 | 4, {80, 39}, {95, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Point16 out{};
    AlignBoxAtPoint(Pack(100, 50), c.flags, 20, 11, &out);
    EXPECT_EQ(out.h, c.box.h);
    EXPECT_EQ(out.v, c.box.v);
    AlignOffsetAnchor(Pack(100, 50), c.flags, 5, 7, &out);
    EXPECT_EQ(out.h, c.offset.h);
    EXPECT_EQ(out.v, c.offset.v);
  }
  // Halving is an arithmetic shift: -3 / 2 goes to -2.
  Point16 out{};
  // The result is 0 - (-2) = 2; division that truncates towards zero would give 1.
  AlignBoxAtPoint(Pack(0, 0), 15, -3, -3, &out);
  EXPECT_EQ(out.h, 2);
  EXPECT_EQ(out.v, 2);
}

TEST(Alignment, KeepOnResizeAndBoxesInRects) {
  Point16 out{};
  // A box at (50, 50) anchored right that grows by 10 moves 10 left; centred, 5; at the start, not at all.
  for (auto [flags, x] : {std::pair{2u, 40}, std::pair{3u, 45}, std::pair{0u, 50}}) {
    SCOPED_TRACE(flags);
    AlignKeepOnResize(Pack(50, 50), 30, 10, flags, 40, 10, &out);
    EXPECT_EQ(out.h, x);
    EXPECT_EQ(out.v, 50);
  }
  Rect16 r{0, 0, 99, 99};
  // Rectangle edges are inclusive, so 0 to 99 is 100 wide: the left edge is (100 - 20) / 2 = 40
  // and the right edge 40 + 20 - 1 = 59. The rectangle is overwritten with the result, so it is
  // set again before the next call.
  RectAlignBox(&r, 15, 20, 10);
  EXPECT_EQ(r.top, 45);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom, 54);
  EXPECT_EQ(r.right, 59);
  r = Rect16{10, 10, 29, 49};
  // Right and bottom alignment keep the far edges: left is 49 - 5 + 1 = 45 and top is 29 - 5 + 1 =
  // 25.
  RectAlignBox(&r, 2 | 4, 5, 5);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.left, 45);
  EXPECT_EQ(r.bottom, 29);
  EXPECT_EQ(r.right, 49);
  // Flag 3 centres horizontally only, so the 20 x 10 box goes to (40, 0). Rect16 lists top, left,
  // bottom, right.
  AlignBoxInRect(Rect16{0, 0, 99, 99}, 3, Rect16{0, 0, 9, 19}, &out);
  EXPECT_EQ(out.h, 40);
  EXPECT_EQ(out.v, 0);
}

class Containers : public KitTest {
 protected:
  // A row (or column) box at (10, 20) holding leaves of the given sizes.
  ControlRecord* Box(bool row, std::vector<std::pair<int16_t, int16_t>> sizes) {
    ControlRecord* box = ControlCreate(StackBox, window_, 10, 20);
    StackBoxSetDirection(box, row);
    // The leaves are created at (0, 0) because the box assigns their positions.
    for (auto [w, h] : sizes) Leaf(0, 0, w, h, box);
    ControlSizeToFit(box);
    ControlShow(box);
    return box;
  }
  // Collects the children's coordinates along the main axis only: x in a row, y in a column.
  static std::vector<int16_t> Mains(ControlRecord* box, bool row) {
    std::vector<int16_t> out;
    for (uint16_t i = 0; i < StackBoxChildCount(box); ++i) out.push_back(row ? StackBoxChildAt(box, i)->x : StackBoxChildAt(box, i)->y);
    return out;
  }
};

TEST_F(Containers, AStackBoxSharesSpareLengthByItsFlags) {
  struct Case {
    const char* name;
    bool row;
    bool packed;
    bool spaceAround;
    bool framed;
    int16_t length;  // along the main axis; 0 keeps the natural size
    std::vector<int16_t> positions;
  };
  // Children 20, 30, 40 along and 10, 15, 12 across, spacing 2; the box at (10, 20).
  const Case cases[] = {
      {"natural", true, false, true, true, 0, {12, 34, 66}},
      {"spare around", true, false, true, true, 118, {17, 44, 81}},
      {"packed", true, true, true, true, 118, {12, 34, 66}},
      {"justified", true, false, false, true, 118, {12, 44, 86}},
      {"packed, last at the end", true, true, false, true, 118, {12, 34, 86}},
      {"unframed, spare around", true, false, true, false, 114, {15, 42, 79}},
      {"column, spare around", false, false, true, true, 118, {27, 54, 91}},
      {"column, justified", false, false, false, true, 118, {22, 54, 96}},
      {"smaller than natural overflows", true, false, true, true, 50, {12, 34, 66}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlRecord* box = Box(c.row, {{20, 10}, {30, 15}, {40, 12}});
    if (!c.row) {
      // The same lengths down a column.
      for (uint16_t i = 0; i < 3; ++i) {
        ControlRecord* child = StackBoxChildAt(box, i);
        // Swapping width and height makes the leaves 20, 30 and 40 long down the column, so the
        // same lengths and spare apply.
        ControlResize(child, child->height, child->width);
      }
    }
    StackBoxSetFramed(box, c.framed);
    StackBoxSetPacked(box, c.packed);
    StackBoxSetSpaceAround(box, c.spaceAround);
    // Sized again after the flags, because the frame is part of the natural size. The resize below
    // then changes the main axis only.
    ControlSizeToFit(box);
    if (c.length) ControlResize(box, c.row ? c.length : box->width, c.row ? box->height : c.length);
    EXPECT_EQ(Mains(box, c.row), c.positions);
    ControlDispose(box);
  }
}

TEST_F(Containers, AStackBoxHasItsNaturalSizeAndAlignsAcross) {
  ControlRecord* box = Box(true, {{20, 10}, {30, 15}, {40, 12}});
  int16_t w = 0, h = 0;
  StackBoxNaturalSize(box, &w, &h);
  EXPECT_EQ(w, 98);
  EXPECT_EQ(h, 19);
  EXPECT_EQ(Place(box), "10,20 98x19");
  StackBoxInnerSize(box, &w, &h);
  EXPECT_EQ(w, 94);
  EXPECT_EQ(h, 15);
  struct Case {
    uint16_t align;
    std::vector<int16_t> y;
  };
  // Centre does not count the frame: 20 + (19 - h) / 2.
  for (const Case& c : {Case{StackAlignStart, {22, 22, 22}}, Case{StackAlignCentre, {24, 22, 23}},
                        Case{StackAlignEnd, {27, 22, 25}}}) {
    SCOPED_TRACE(c.align);
    StackBoxSetAlign(box, c.align);
    std::vector<int16_t> y;
    for (uint16_t i = 0; i < 3; ++i) y.push_back(StackBoxChildAt(box, i)->y);
    EXPECT_EQ(y, c.y);
  }
  // Stretching works across the main axis only: the height grows to the inner 15 and the width
  // stays 20.
  StackBoxStretchChild(StackBoxChildAt(box, 0));
  EXPECT_EQ(StackBoxChildAt(box, 0)->height, 15);
  EXPECT_EQ(StackBoxChildAt(box, 0)->width, 20);
  EXPECT_EQ(StackBoxChildAt(box, 3), nullptr);
  // Without children: 16 x 16.
  ControlRecord* empty = ControlCreate(StackBox, window_, 0, 0);
  StackBoxNaturalSize(empty, &w, &h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
}

// A single child has no gaps between children to share the spare length, so all of it goes in
// front: 10 + 100 - 2 - 20 = 88.
TEST_F(Containers, JustifiedWithOneChildPutsItAtTheEnd) {
  ControlRecord* box = Box(true, {{20, 10}});
  StackBoxSetSpaceAround(box, false);
  ControlResize(box, 100, box->height);
  EXPECT_EQ(StackBoxChildAt(box, 0)->x, 10 + 100 - 20 - 2);
}

TEST_F(Containers, MovingAStackBoxChildReordersIt) {
  ControlRecord* box = Box(true, {{20, 10}, {30, 10}, {40, 10}});
  ControlRecord* a = StackBoxChildAt(box, 0);
  ControlRecord* b = StackBoxChildAt(box, 1);
  ControlRecord* c = StackBoxChildAt(box, 2);
  struct Case {
    ControlRecord* child;
    int16_t to;
    std::vector<ControlRecord*> order;
  };
  // The coordinate along the main axis is taken as the new index, not as pixels: moving a to 1
  // makes it the second child. Each case starts from the order the previous one left.
  const Case cases[] = {
      {c, 0, {c, a, b}},    // the last to the front
      {c, 99, {a, b, c}},   // clamped to the end
      {a, -5, {a, b, c}},   // negative: the front
      {a, 1, {b, a, c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.to);
    ControlMove(k.child, k.to, 0);
    std::vector<ControlRecord*> order;
    for (uint16_t i = 0; i < 3; ++i) order.push_back(StackBoxChildAt(box, i));
    EXPECT_EQ(order, k.order);
    // Laid out again in the new order.
    EXPECT_EQ(order[0]->x, 12);
    EXPECT_EQ(order[1]->x, 12 + order[0]->width + 2);
  }
  // A column reorders by y.
  ControlRecord* column = Box(false, {{10, 20}, {10, 30}});
  ControlRecord* last = StackBoxChildAt(column, 1);
  ControlMove(last, 0, 0);
  EXPECT_EQ(StackBoxChildAt(column, 0), last);
}

TEST_F(Containers, APanelPlacesChildrenRelativeToItsChildOrigin) {
  ControlRecord* panel = ControlCreate(Panel, window_, 100, 50);
  ControlRecord* child = Leaf(10, 5, 20, 10, panel);
  // Framed at creation: the child origin is 2 pixels in.
  EXPECT_EQ(Place(child), "112,57 20x10");
  ControlSizeToFit(panel);
  EXPECT_EQ(Place(panel), "100,50 34x19");
  // PanelKeep leaves x alone, while y becomes 50 + 2 + 8 = 60.
  ControlMove(child, PanelKeep, 8);
  EXPECT_EQ(Place(child), "112,60 20x10");
  struct Case {
    const char* name;
    std::function<void()> step;
    const char* place;
  };
  // The steps build on each other. Scrolling subtracts from the child's place, 112 - 4 = 108, and
  // a move to (0, 0) while scrolled gives 102 - 4 = 98, so undoing the scroll brings it to 102.
  const Case cases[] = {
      {"frame off moves children 2 up and left", [&] { PanelSetFramed(panel, false); }, "110,58 20x10"},
      {"frame on again", [&] { PanelSetFramed(panel, true); }, "112,60 20x10"},
      {"frame on twice changes nothing", [&] { PanelSetFramed(panel, true); }, "112,60 20x10"},
      {"scrolled by (4, 3)", [&] { PanelSetScroll(panel, 4, 3); }, "108,57 20x10"},
      {"moves keep the scroll", [&] { ControlMove(child, 0, 0); }, "98,49 20x10"},
      {"scrolled back", [&] { PanelSetScroll(panel, 0, 0); }, "102,52 20x10"},
      {"the panel moved: children keep their places", [&] { ControlMove(panel, 200, 100); }, "202,102 20x10"},
      {"moved by an offset", [&] { PanelMoveChildren(panel, 5, -2); }, "207,100 20x10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.step();
    EXPECT_EQ(Place(child), c.place);
  }
}

TEST_F(Containers, APanelKeepsAResizedChildsAnchoredEdge) {
  ControlRecord* panel = ControlCreate(Panel, window_, 0, 0);
  struct Case {
    uint32_t anchor;
    int16_t x;
    int16_t y;
  };
  // A child at panel (50, 40), 30 x 20, grown to 40 x 30.
  for (Case c : {Case{0, 52, 42}, Case{2, 42, 42}, Case{3, 47, 42}, Case{4, 52, 32}, Case{15, 47, 37}}) {
    SCOPED_TRACE(c.anchor);
    ControlRecord* child = Leaf(50, 40, 30, 20, panel);
    ControlSetAnchor(child, c.anchor);
    ControlResize(child, 40, 30);
    EXPECT_EQ(child->x, c.x);
    EXPECT_EQ(child->y, c.y);
    EXPECT_EQ(child->width, 40);
    ControlDispose(child);
  }
}

TEST_F(Containers, APanelsNaturalSizeHoldsItsChildren) {
  ControlRecord* panel = ControlCreate(Panel, window_, 10, 10);
  ControlSizeToFit(panel);
  EXPECT_EQ(Place(panel), "10,10 16x16");
  PanelSetFramed(panel, false);
  Leaf(5, 6, 20, 10, panel);
  Leaf(30, 0, 10, 40, panel);
  // The size reaches from the child origin to the farthest right and bottom edges: 30 + 10 = 40
  // and 0 + 40 = 40. The frame is off, so nothing is added.
  ControlSizeToFit(panel);
  EXPECT_EQ(Place(panel), "10,10 40x40");
  // StackBoxChildCount works on a panel's children too.
  EXPECT_EQ(StackBoxChildCount(panel), 2);
}

}  // namespace
