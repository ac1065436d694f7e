#include "graphing/view/two_point_panel.h"

#include <gtest/gtest.h>

#include "graphing/two_point_readout.h"
#include "graphing/view/panels_fixture.h"
#include "host/window/keyboard.h"
#include "platform/events/cursor_state.h"
#include "platform/events/timer_queue.h"

// Each name sits on the far side of its point: A's box lies away from B, B's away from A.
TEST(TwoPoint, NamesSitOnTheFarSides) {
  struct Case {
    const char* what;
    Point16 a, b;
    AlignFlags alignA, alignB;
  };
  // AnchorFromDirection: (1, -1) -> 5 (box right of and above the point), (0, 0) -> 15.
  const Case cases[] = {
      {"B up-right of A", {10, 20}, {30, 5}, AnchorFromDirection({-1, 1}), AnchorFromDirection({1, -1})},
      {"same row", {10, 10}, {50, 10}, AnchorFromDirection({-1, 0}), AnchorFromDirection({1, 0})},
      {"same point", {7, 7}, {7, 7}, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlignFlags a = 0, b = 0;
    TwoPointAlignments(c.a, c.b, &a, &b);
    EXPECT_EQ(a, c.alignA);
    EXPECT_EQ(b, c.alignB);
  }
}

// Hover: within 2 pixels of a point in both directions, A before B.
TEST(TwoPoint, HoverReachesTwoPixels) {
  TwoPointState s{};
  s.a = {20, 20};
  s.b = {22, 30};
  struct Case {
    Point16 at;
    int16_t target;
  };
  const Case cases[] = {{{20, 20}, 1}, {{22, 22}, 1}, {{18, 18}, 1}, {{23, 20}, 0}, {{20, 17}, 0},
                        {{22, 28}, 2}, {{24, 32}, 2}, {{21, 21}, 1}, {{25, 30}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.h << "," << c.at.v);
    EXPECT_EQ(TwoPointHoverTarget(&s, c.at), c.target);
  }
}

// New views start with A at a third and B at two thirds, Distance; documents' readout kinds outside 0-4
// become Distance.
TEST_F(PanelsTest, TwoPointDefaultsAndCheckedReadout) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  const int16_t w = view->geometry.pictureWidth, h = view->geometry.pictureHeight;
  EXPECT_EQ(view->twoPoint.a.h, w / 3);
  EXPECT_EQ(view->twoPoint.a.v, h / 3);
  EXPECT_EQ(view->twoPoint.b.h, 2 * (w / 3));
  EXPECT_EQ(view->twoPoint.b.v, 2 * (h / 3));
  EXPECT_EQ(view->twoPoint.readout, TwoPointDistance);
  struct Case {
    int16_t kind, stored;
  };
  const Case cases[] = {{0, 0}, {4, 4}, {3, 3}, {5, TwoPointDistance}, {-1, TwoPointDistance},
                        {32767, TwoPointDistance}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TwoPointSetReadout(view, c.kind);
    EXPECT_EQ(view->twoPoint.readout, c.stored);
  }
  ViewSwitchPanel(view, ViewPanelTwoPoint);  // a panel over every kind builds its diagram
  for (int16_t k : {0, 3, 1, 4, 2}) TwoPointSetReadout(view, k);
  TwoPointPanelData* d = TwoPointPanelDataOf(view);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->polarDiagram);
  // The rows were sized to their filled contents, so the range labels show whole.
  EXPECT_GT(d->labelsA->width, 20);
  EXPECT_GE(d->labelsA->parent->width, d->labelsA->width);
  EXPECT_GE(d->diagramRow->height, d->diagram->height + 3 * d->values[0]->height);
}

// Keys over the pane: Space swaps the points (the names move to the new far sides), A and B put a point at
// the pointer; point changes are read out 250 ms later, once for a burst.
TEST_F(PanelsTest, TwoPointKeysSwapAndPlaceThePoints) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  ViewSwitchPanel(view, ViewPanelTwoPoint);
  TwoPointPanelData* d = TwoPointPanelDataOf(view);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(ViewHasOverlay(view, ViewOverlayTwoPoint, nullptr));
  TwoPointSetPoints(view, Point16{20, 30}, Point16{100, 60});
  const AlignFlags alignA = view->twoPoint.alignA, alignB = view->twoPoint.alignB;
  MoveTo(view, 150, 90);
  Advance(300);
  const int32_t readouts = d->readouts;

  Key({}, HostVkSpace);
  EXPECT_EQ(view->twoPoint.a.h, 100);
  EXPECT_EQ(view->twoPoint.b.h, 20);
  EXPECT_EQ(view->twoPoint.alignA, alignB);
  EXPECT_EQ(view->twoPoint.alignB, alignA);
  Key({}, 'A');
  EXPECT_EQ(view->twoPoint.a.h, 150);
  EXPECT_EQ(view->twoPoint.a.v, 90);
  EXPECT_EQ(d->hover, 1);  // the pointer now rests on A
  Advance(200);
  EXPECT_EQ(d->readouts, readouts);
  Advance(60);
  EXPECT_EQ(d->readouts, readouts + 1);
}

// Dragging: a press on a hovered point drags it with the pointer; elsewhere a press drags nothing.
TEST_F(PanelsTest, TwoPointDragsAHoveredPoint) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  ViewSwitchPanel(view, ViewPanelTwoPoint);
  TwoPointSetPoints(view, Point16{40, 40}, Point16{120, 100});
  MoveTo(view, 41, 39);
  TwoPointPanelData* d = TwoPointPanelDataOf(view);
  EXPECT_EQ(d->hover, 1);
  EXPECT_EQ(CursorGetKind(), CursorCross);
  HostPoint p = PicturePoint(view, 41, 39);
  HostHeadlessMouseButton(0, true, p.x, p.y);
  Settle();
  MoveTo(view, 70, 20);
  HostPoint q = PicturePoint(view, 70, 20);
  HostHeadlessMouseButton(0, false, q.x, q.y);
  Settle();
  EXPECT_EQ(view->twoPoint.a.h, 70);
  EXPECT_EQ(view->twoPoint.a.v, 20);
  MoveTo(view, 200, 150);
  EXPECT_EQ(d->hover, 0);
  EXPECT_EQ(CursorGetKind(), CursorArrow);
}

// Arrow keys move the pointer by one pixel through the host (the move is queued like a real one), so the
// panel follows it; other keys switch panels.
TEST_F(PanelsTest, ArrowKeysMoveThePointerOnePixel) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  ViewSwitchPanel(view, ViewPanelTwoPoint);
  MoveTo(view, 60, 70);
  TwoPointPanelData* d = TwoPointPanelDataOf(view);
  ASSERT_EQ(d->pointer.h, 60);
  struct Case {
    uint8_t vk;
    int16_t h, v;
  };
  const Case cases[] = {{HostVkRight, 61, 70}, {HostVkDown, 61, 71}, {HostVkLeft, 60, 71}, {HostVkUp, 60, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    Key({}, c.vk);
    EXPECT_EQ(d->pointer.h, c.h);
    EXPECT_EQ(d->pointer.v, c.v);
  }
  Key({}, 'Z');
  EXPECT_EQ(view->panelKind, ViewPanelZoom);
}
