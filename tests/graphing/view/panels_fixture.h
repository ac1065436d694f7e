// Views for the pointer-panel tests: the view fixture with the graph's newView slot filled (a zoomed view is
// registered like any other), a placed view helper and pointer injection over the picture.
#pragma once
#include <numbers>

#include "graphing/view/view_fixture.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "platform/events/timer_queue.h"
#include "platform/windows/window_place.h"

class PanelsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ops_ = *ViewGraphOpsGet();
    ops_.newView = [](Graph* graph, const ViewGeometry* geometry) -> ViewWindow* {
      ++Current()->newViews_;
      if (Current()->refuseNewView_) return nullptr;
      ViewWindow* view = ViewNew(graph, geometry);
      graph->views.push_back(view);
      return view;
    };
    ViewSetGraphOps(&ops_);
    current_ = this;
  }

  void TearDown() override {
    current_ = nullptr;
    ViewTest::TearDown();
  }

  static PanelsTest* Current() { return current_; }

  // A fitted, shown view of the region at about the size, clear of the start-up notice.
  ViewWindow* Placed(double xLow, double xHigh, double yLow, double yHigh, int32_t w, int32_t h) {
    ViewWindow* view = TestGraphNewView(&graph_, xLow, xHigh, yLow, yHigh, w, h);
    if (!view) return nullptr;
    WindowMoveTo(view->window, 10, 300);
    ViewShowWindow(view);
    Settle();
    return view;
  }

  // A polar view (r, theta) with no Cartesian variables of its own.
  ViewWindow* PlacedPolar(double rLow, double rHigh, double thetaLow, double thetaHigh, int32_t side) {
    ViewGeometry g{};
    g.kind = ViewKindPolar;
    g.axis1Low = rLow;
    g.axis1High = rHigh;
    g.axis1Var = ViewVarR;
    g.axis2Low = thetaLow;
    g.axis2High = thetaHigh;
    g.axis2Var = ViewVarTheta;
    g.otherKind = ViewKindNone;
    g.colourView = 1;
    if (!ViewGeomFit(&g, side, side)) return nullptr;
    ViewWindow* view = ViewNew(&graph_, &g);
    graph_.views.push_back(view);
    WindowMoveTo(view->window, 10, 300);
    ViewShowWindow(view);
    Settle();
    return view;
  }

  // The screen point of picture pixel (col, row).
  static HostPoint PicturePoint(ViewWindow* view, int32_t col, int32_t row) { return ViewPicturePoint(view, col, row); }

  void MoveTo(ViewWindow* view, int32_t col, int32_t row) {
    const HostPoint p = PicturePoint(view, col, row);
    HostHeadlessMouseMove(p.x, p.y);
    Settle();
  }

  // The fake clock moved on and the timers due run (a blocking event step would jump to the next timer).
  void Advance(uint32_t ms) {
    HostClockAdvance(ms);
    TimerRunDue();
    Settle();
  }

  ViewGraphOps ops_{};
  int32_t newViews_ = 0;
  bool refuseNewView_ = false;
  static inline PanelsTest* current_ = nullptr;
};
