#include "graphing/view/zoom_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphing/view/panels_fixture.h"
#include "graphing/view/view_panel_state.h"
#include "controls/check_box.h"
#include "graphing/zoom_step.h"
#include "host/window/keyboard.h"

namespace {

constexpr double kPi = std::numbers::pi;

ViewGeometry Polar(double rLow, double rHigh, double tLow, double tHigh) {
  ViewGeometry g{};
  g.kind = ViewKindPolar;
  g.axis1Low = rLow;
  g.axis1High = rHigh;
  g.axis2Low = tLow;
  g.axis2High = tHigh;
  return g;
}

}  // namespace

// Zoom Out: Cartesian spans double about their centres; r never crosses 0; a theta span below 2 pi doubles.
TEST(ZoomOut, RegionsGrowByTheRules) {
  struct Case {
    const char* what;
    ViewGeometry in;
    double out[4];
  };
  ViewGeometry cart{};
  cart.kind = ViewKindCartesian;
  cart.axis1Low = -1;
  cart.axis1High = 3;
  cart.axis2Low = 10;
  cart.axis2High = 11;
  const Case cases[] = {
      {"cartesian", cart, {-3, 5, 9.5, 11.5}},
      {"polar r 0..10", Polar(0, 10, 0, 2 * kPi), {0, 20, 0, 2 * kPi}},
      {"polar r 2..4", Polar(2, 4, 0, 2 * kPi), {1, 5, 0, 2 * kPi}},
      {"polar r 1..9 stops at 0", Polar(1, 9, 0, 2 * kPi), {0, 13, 0, 2 * kPi}},
      {"polar r -2..3 doubles", Polar(-2, 3, 0, 2 * kPi), {-4, 6, 0, 2 * kPi}},
      {"polar r -9..-1 stops at 0", Polar(-9, -1, 0, 2 * kPi), {-13, 0, 0, 2 * kPi}},
      {"polar theta quarter", Polar(0, 1, 0, kPi / 2), {0, 2, -kPi / 4, 3 * kPi / 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewGeometry out{};
    ZoomOutGeometry(&c.in, &out);
    EXPECT_DOUBLE_EQ(out.axis1Low, c.out[0]);
    EXPECT_DOUBLE_EQ(out.axis1High, c.out[1]);
    EXPECT_DOUBLE_EQ(out.axis2Low, c.out[2]);
    EXPECT_DOUBLE_EQ(out.axis2High, c.out[3]);
  }
}

// The old view goes when the Keep box and Ctrl agree.
TEST(ZoomKeep, CtrlInvertsTheKeepBox) {
  struct Case {
    bool keep, ctrl, deletes;
  };
  const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << " ctrl " << c.ctrl);
    EXPECT_EQ(ZoomDeletesOldView(c.keep, c.ctrl), c.deletes);
  }
}

// Moving the box repaints only what changed: overlapping boxes give the union outside the intersection
// shrunk by a pixel (never the inside of the intersection), disjoint boxes both rectangles.
TEST(ZoomBox, MovesRepaintOnlyTheDifference) {
  struct Case {
    const char* what;
    Rect16 a, b;
    int32_t count;
  };
  const Case cases[] = {
      {"one pixel right", Rect16{10, 10, 50, 50}, Rect16{10, 11, 50, 51}, 4},
      {"disjoint", Rect16{0, 0, 10, 10}, Rect16{20, 20, 30, 30}, 2},
      {"same place", Rect16{5, 5, 25, 45}, Rect16{5, 5, 25, 45}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rect16 out[4];
    const int32_t n = ZoomBoxDifference(c.a, c.b, out);
    EXPECT_EQ(n, c.count);
    Rect16 meet{}, inner{};
    RectIntersect(c.a, c.b, &meet);
    RectGrow(meet, -1, -1, &inner);
    int64_t area = 0;
    for (int32_t i = 0; i < n; ++i) {
      // Every frame pixel of both boxes is covered, the shrunken intersection's inside never.
      if (c.count == 4) {
        Rect16 cut{};
        RectIntersect(out[i], inner, &cut);
        EXPECT_TRUE(cut.left >= cut.right || cut.top >= cut.bottom);
      }
      area += static_cast<int64_t>(out[i].right - out[i].left) * (out[i].bottom - out[i].top);
    }
    for (const Rect16& r : {c.a, c.b}) {
      const Point16 corners[] = {{r.left, r.top}, {static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1)}};
      for (Point16 p : corners) {
        bool covered = false;
        for (int32_t i = 0; i < n; ++i)
          covered |= p.h >= out[i].left && p.h < out[i].right && p.v >= out[i].top && p.v < out[i].bottom;
        EXPECT_TRUE(covered) << p.h << "," << p.v;
      }
    }
    EXPECT_GT(area, 0);
  }
}

// The box follows the pointer inside the picture, its keys change its size (cut to the picture), a click
// makes a view of exactly the boxed pixels' region, and the Keep box keeps the old view.
TEST_F(PanelsTest, ClickZoomsIntoTheBoxedRegion) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  ViewSwitchPanel(view, ViewPanelZoom);
  ZoomPanelData* d = ZoomPanelDataOf(view);
  ASSERT_NE(d, nullptr);
  const int16_t w = view->geometry.pictureWidth, h = view->geometry.pictureHeight;
  int32_t startW = 0, startH = 0;
  ZoomBoxInitialSize(w, h, &startW, &startH);
  EXPECT_EQ(d->width, startW);
  EXPECT_EQ(d->height, startH);
  MoveTo(view, 3, 3);
  ASSERT_TRUE(d->shown);
  EXPECT_EQ(d->box.left, 0);
  EXPECT_EQ(d->box.top, 0);
  EXPECT_TRUE(ViewHasOverlay(view, ViewOverlayZoomBox, nullptr));
  MoveTo(view, w - 2, h - 2);
  EXPECT_EQ(d->box.right, w);
  EXPECT_EQ(d->box.bottom, h);

  // Ctrl+Up grows both sides; many of them stop at the picture's sides.
  for (int i = 0; i < 12; ++i) Key({HostVkControl}, HostVkUp);
  EXPECT_EQ(d->width, w);
  EXPECT_EQ(d->height, h);
  for (int i = 0; i < 30; ++i) Key({HostVkControl}, HostVkDown);
  EXPECT_EQ(d->width, 8);
  EXPECT_EQ(d->height, 8);
  MoveTo(view, 40, 50);
  ASSERT_EQ(d->box.left, 36);
  ASSERT_EQ(d->box.top, 46);

  const HostPoint p = PicturePoint(view, 40, 50);
  const size_t before = graph_.views.size();
  Click(p);
  Advance(10);
  ASSERT_EQ(graph_.views.size(), before + 1);  // Keep is on by default: the old view stays
  ViewWindow* zoomed = graph_.views.back();
  double xl = 0, yh = 0, xh = 0, yl = 0;
  ViewPixelToWorld(&view->geometry, w, h, 36, 46, &xl, &yh);
  ViewPixelToWorldCorner(&view->geometry, w, h, 43, 53, &xh, &yl);
  // The fitted geometry holds the region (fitting widens a side to square the units).
  EXPECT_LE(zoomed->geometry.pictureXLow, xl + 1e-12);
  EXPECT_GE(zoomed->geometry.pictureXHigh, xh - 1e-12);
  EXPECT_LE(zoomed->geometry.pictureYLow, yl + 1e-12);
  EXPECT_GE(zoomed->geometry.pictureYHigh, yh - 1e-12);
  EXPECT_NEAR(zoomed->geometry.pictureXHigh - zoomed->geometry.pictureXLow, xh - xl, (xh - xl) * 1e-9);
  EXPECT_TRUE(zoomed->active);
}

// Keep off: the old view is deleted after the click; with Ctrl held it stays.
TEST_F(PanelsTest, KeepOffDeletesTheOldViewUnlessCtrlIsHeld) {
  for (bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl);
    ViewWindow* view = Placed(-3, 3, -2, 2, 200, 200);
    ASSERT_NE(view, nullptr);
    ViewSwitchPanel(view, ViewPanelZoom);
    ZoomPanelData* d = ZoomPanelDataOf(view);
    CheckBoxSetValue(d->keepBox, 0, false);
    MoveTo(view, 60, 60);
    const size_t before = graph_.views.size();
    if (ctrl) HostHeadlessKey(HostVkControl, true);
    Click(PicturePoint(view, 60, 60));
    if (ctrl) HostHeadlessKey(HostVkControl, false);
    Advance(10);
    const bool oldThere = std::find(graph_.views.begin(), graph_.views.end(), view) != graph_.views.end();
    EXPECT_EQ(oldThere, ctrl);
    EXPECT_EQ(graph_.views.size(), ctrl ? before + 1 : before);
  }
}

// Repeated Zoom Out runs into regions a double cannot graph: the precision test refuses them with the
// accuracy alert and no view, and a geometry the fit refuses makes no view either.
TEST_F(PanelsTest, ZoomOutStopsAtThePrecisionTest) {
  ViewWindow* view = Placed(-1e303, 1e303, -1e303, 1e303, 128, 128);
  ASSERT_NE(view, nullptr);
  int32_t zooms = 0;
  for (; zooms < 20; ++zooms) {
    ViewWindow* last = graph_.views.back();
    ViewSwitchPanel(last, ViewPanelZoom);
    if (!ZoomPanelZoomOut(last)) break;
    Advance(10);
  }
  EXPECT_GT(zooms, 0);
  EXPECT_LT(zooms, 20);
  for (ViewWindow* v : graph_.views) {
    EXPECT_TRUE(std::isfinite(v->geometry.pictureXLow) && std::isfinite(v->geometry.pictureXHigh));
    EXPECT_TRUE(std::isfinite(v->geometry.pictureYLow) && std::isfinite(v->geometry.pictureYHigh));
  }
  // A region whose doubling is not finite fails the precision test: the alert, no view.
  view->geometry.axis1Low = view->geometry.axis2Low = -1e308;
  view->geometry.axis1High = view->geometry.axis2High = 1e308;
  const size_t windows = WindowList()->count;
  const int32_t made = newViews_;
  ViewSwitchPanel(view, ViewPanelZoom);
  EXPECT_FALSE(ZoomPanelZoomOut(view));
  EXPECT_EQ(newViews_, made);
  EXPECT_EQ(WindowList()->count, windows + 1);

  const int32_t before = newViews_;
  ViewGeometry upsideDown = view->geometry;
  std::swap(upsideDown.axis1Low, upsideDown.axis1High);
  EXPECT_EQ(ViewZoomTo(view, &upsideDown), nullptr);
  EXPECT_EQ(newViews_, before);
  refuseNewView_ = true;
  ViewGeometry fine = view->geometry;
  fine.axis1Low = -1;
  fine.axis1High = 1;
  fine.axis2Low = -1;
  fine.axis2High = 1;
  EXPECT_EQ(ViewZoomTo(view, &fine), nullptr);  // the graph made none: the old view stays
  EXPECT_EQ(newViews_, before + 1);
}
