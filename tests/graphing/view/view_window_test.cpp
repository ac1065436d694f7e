#include <gtest/gtest.h>

#include "graphing/graph_scheduler.h"
#include "graphing/view/view_fixture.h"
#include "controls/busy_indicator.h"
#include "graphing/work_area.h"
#include "platform/events/cursor_state.h"
#include "platform/events/timer_queue.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

struct RoadCase {
  const char* keys;
  const char* what;
};

// A fitted view of 384 x 256 pixels over [-3, 3] x [-2, 2] (its width is not a power of two), clear of the
// start-up's loading notice.
ViewWindow* RoadView(Graph* graph) {
  ViewWindow* view = TestGraphNewView(graph, -3, 3, -2, 2, 390, 260);
  if (view) WindowMoveTo(view->window, 10, 300);
  return view;
}

int32_t Pixels(const std::vector<uint8_t>& layer) {
  int32_t n = 0;
  for (uint8_t p : layer) n += p;
  return n;
}

}  // namespace

// A relation added and activated the way the relation window's Return does it is graphed by the event loop
// and the scheduler into the same layer as the harness graphs over the view's picture ranges and size, and the
// screen shows the relation's colour exactly where the layer is set.
TEST_F(ViewTest, RelationGraphedThroughTheEventLoopMatchesTheHarnessAndTheScreen) {
  const RoadCase cases[] = {
      {"x^2+y^2=4", "implicit curve"},
      {"y=sin(x)", "explicit function"},
      {"y<x^2-1", "inequality"},
      {"y={x^2\rif\rx<1\r2-x\rif\rx>=1}", "relation with conditions"},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ViewWindow* view = RoadView(&graph_);
    ASSERT_NE(view, nullptr);
    const ViewGeometry& g = view->geometry;
    EXPECT_NE(g.pictureWidth & (g.pictureWidth - 1), 0) << "width " << g.pictureWidth << " is a power of two";
    Relation* relation = TestGraphAddRelation(&graph_, c.keys);
    ASSERT_NE(relation, nullptr);
    TestGraphReturn(&graph_, relation, view);
    WindowMoveTo(view->window, 10, 300);
    ViewStartGraphing(view);
    ASSERT_TRUE(RunUntilDone(view));
    GraphTask* task = ViewTaskForRelation(view, relation);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->level, PassLevelFinished);

    HarnessOptions o;
    o.keys = c.keys;
    o.xMin = g.pictureXLow, o.xMax = g.pictureXHigh, o.yMin = g.pictureYLow, o.yMax = g.pictureYHigh;
    o.width = g.pictureWidth, o.height = g.pictureHeight;
    HarnessPicture padded{};
    ASSERT_TRUE(HarnessPadPicture(o, &padded));
    ASSERT_EQ(padded.levels, g.refineLevels);
    ASSERT_EQ(padded.width, g.pictureWidth);
    ASSERT_EQ(padded.height, g.pictureHeight);
    HarnessResult expected = HarnessRun(o);
    ASSERT_EQ(expected.exitCode, HarnessExitMade);
    const std::vector<uint8_t> layer = LayerPixels(task);
    EXPECT_EQ(layer, expected.pixels);
    EXPECT_GT(Pixels(layer), 0);
    EXPECT_LT(Pixels(layer), g.pictureWidth * g.pictureHeight);

    WinInvalidateAll(view->window);
    Settle();
    HostDisplayFlush();
    const HostColor ink = Rgb(task->layer->style.color), paper = Rgb(ViewCurrentColor(view));
    ASSERT_NE(ink, paper);
    int32_t wrong = 0;
    for (int32_t row = 0; row < g.pictureHeight; ++row)
      for (int32_t col = 0; col < g.pictureWidth; ++col) {
        const HostColor want = layer[static_cast<size_t>(row) * g.pictureWidth + col] ? ink : paper;
        if (ScreenPixel(view, col, row) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    graph_.views.pop_back();
    ViewDestroy(view);
  }
}

// Once every task is done the loop waits for input again instead of running 0 ms timers back to back.
TEST_F(ViewTest, LoopWaitsOnceGraphingIsDone) {
  ViewWindow* view = RoadView(&graph_);
  Relation* relation = TestGraphAddRelation(&graph_, "x*y=1");
  TestGraphReturn(&graph_, relation, view);
  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  HostHeadlessRecord().waits.clear();
  for (int i = 0; i < 10; ++i) EventPumpOnceAny();
  const std::vector<int32_t>& waits = HostHeadlessRecord().waits;
  ASSERT_GE(waits.size(), 5u);
  for (int32_t w : waits) EXPECT_NE(w, 0);
  EXPECT_TRUE(view->active);
}

TEST_F(ViewTest, OverlaysKeepTheirOrderAndTheCanvasHooksFollowTheList) {
  ViewWindow* view = RoadView(&graph_);
  ViewShowWindow(view);
  static std::vector<void*> drawn;
  auto draw = [](ViewWindow*, OverlayDrawRecord* r) {
    if (!r->before) drawn.push_back(r->owner);
  };
  int owners[4] = {};
  ViewAddOverlay(view, draw, nullptr, ViewOverlayAxes, &owners[0]);
  ASSERT_NE(view->canvas->hooks[LayerHookBefore].draw, nullptr);
  ViewAddOverlay(view, draw, nullptr, ViewOverlayWorkAreas, &owners[1]);
  ViewAddOverlay(view, draw, nullptr, ViewOverlayWorkAreas, &owners[2]);
  ViewAddOverlay(view, draw, nullptr, ViewOverlayPicture, &owners[3]);
  const std::vector<void*> order = {&owners[3], &owners[1], &owners[2], &owners[0]};
  ASSERT_EQ(view->overlayCount, 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view->overlays[i].owner, order[i]) << i;

  drawn.clear();
  ViewRedrawOverlaysFrom(view, ViewOverlayWorkAreas);
  EXPECT_EQ(drawn, std::vector<void*>(order.begin() + 1, order.end()));
  drawn.clear();
  WinInvalidateAll(view->window);
  Settle();
  EXPECT_EQ(drawn, order);  // the paint's after-call, every level

  EXPECT_TRUE(ViewHasOverlay(view, ViewOverlayWorkAreas, &owners[2]));
  ViewRemoveOverlay(view, ViewOverlayWorkAreas, &owners[1]);
  EXPECT_FALSE(ViewHasOverlay(view, ViewOverlayWorkAreas, &owners[1]));
  ViewRemoveOverlay(view, ViewOverlayWorkAreas, &owners[2]);
  ViewRemoveOverlay(view, ViewOverlayPicture, &owners[3]);
  EXPECT_NE(view->canvas->hooks[LayerHookAfter].draw, nullptr);
  ViewRemoveOverlay(view, ViewOverlayAxes, &owners[0]);
  EXPECT_EQ(view->overlayCount, 0u);
  EXPECT_EQ(view->canvas->hooks[LayerHookBefore].draw, nullptr);
  EXPECT_EQ(view->canvas->hooks[LayerHookAfter].draw, nullptr);
}

// A burst of changes within the notice's 2000 ms gives the graph one view-picture-changed event.
TEST_F(ViewTest, ChangesWithinTwoSecondsSendOneNotice) {
  ViewWindow* view = RoadView(&graph_);
  const Color16 colours[] = {{0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}};
  for (const Color16& c : colours) {
    ViewSetCurrentColor(view, c);
    HostClockAdvance(500);
    TimerRunDue();
  }
  EXPECT_TRUE(graph_.events.empty());
  HostClockAdvance(600);
  TimerRunDue();
  ASSERT_EQ(graph_.events.size(), 1u);
  EXPECT_EQ(graph_.events[0].second, GraphEventViewPictureChanged);
  HostClockAdvance(5000);
  TimerRunDue();
  EXPECT_EQ(graph_.events.size(), 1u);
}

TEST_F(ViewTest, PanelLettersSwitchOfferedKindsInEitherCase) {
  ViewWindow* view = RoadView(&graph_);
  struct Case {
    uint8_t key;
    bool switched;
    int16_t kind;
  };
  const Case cases[] = {{'z', true, ViewPanelZoom},        {'g', true, ViewPanelGeneral},
                        {'I', true, ViewPanelInformation}, {'G', true, ViewPanelGeneral},
                        {'2', true, ViewPanelTwoPoint},    {'q', false, ViewPanelTwoPoint}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ViewPanelSwitchByKey(view, c.key), c.switched);
    EXPECT_EQ(view->panelKind, c.kind);
    EXPECT_NE(view->panelContainer, nullptr);
  }
}

// Closing a view mid-graphing: the graph deletes it after reading its own pointer, the scheduler is left
// before the status goes, the dying view sends no event and the cursor is the arrow again.
TEST_F(ViewTest, ClosingAViewWhileItGraphsIsClean) {
  ViewWindow* view = RoadView(&graph_);
  Relation* relation = TestGraphAddRelation(&graph_, "sin(x^2+y^2)=0");
  TestGraphReturn(&graph_, relation, view);
  ViewStartGraphing(view);
  for (int i = 0; i < 3; ++i) EventPumpOnceAny();
  ASSERT_EQ(GraphSchedulerState()->viewCount, 1u);
  graph_.events.clear();
  CursorSetKind(CursorCross);  // a tool's cursor over the picture
  WindowCallNotify(view->window, WindowSlotClosing);
  EXPECT_EQ(CursorGetKind(), CursorArrow);
  EXPECT_TRUE(graph_.views.empty());
  EXPECT_EQ(graph_.closeIfUnusedCalls, 1);
  EXPECT_EQ(GraphSchedulerState()->viewCount, 0u);
  EXPECT_TRUE(graph_.events.empty());
  for (int i = 0; i < 20; ++i) EventPumpOnceAny();
  EXPECT_TRUE(graph_.events.empty());
}

// Slices of 50 ms count 75 each: the indicator steps at the fifth slice (375, 42 left) and at the ninth (342).
TEST_F(ViewTest, BusyIndicatorStepsEvery333MsOfSlices) {
  ViewWindow* view = RoadView(&graph_);
  ASSERT_EQ(view->panelKind, ViewPanelGeneral);
  ASSERT_NE(view->general.busy, nullptr);
  auto* busy = static_cast<BusyIndicatorData*>(view->general.busy->classData);
  struct Case {
    int slice;
    int32_t accumulated;
    bool stepped;
  };
  const Case cases[] = {{1, 75, false}, {4, 300, false}, {5, 42, true}, {8, 267, false}, {9, 9, true}};
  int done = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slice);
    BusySegment before = busy->a;
    for (; done < c.slice; ++done) GeneralPanelSliceTick(view, 50);
    EXPECT_EQ(view->general.busyAccumulated, c.accumulated);
    const bool moved = before.x1 != busy->a.x1 || before.y1 != busy->a.y1;
    EXPECT_TRUE(!c.stepped || moved);
  }
}

// The status label is refitted 100 ms after it grew and 2000 ms after it shrank; an equal width refits nothing.
TEST_F(ViewTest, StatusLabelRefitsLaterWhenItShrinks) {
  ViewWindow* view = RoadView(&graph_);
  Relation* relation = TestGraphAddRelation(&graph_, "x^2+y^2=4");
  TestGraphReturn(&graph_, relation, view);
  const int32_t start = view->general.relayouts;
  GraphStatusStart(view->status);  // as the scheduler starts it: "Waiting" becomes the refining text, wider
  GeneralPanelRefreshStatus(view);
  ASSERT_NE(view->general.relayoutTimer, nullptr);
  HostClockAdvance(100);
  TimerRunDue();
  EXPECT_EQ(view->general.relayouts, start);
  HostClockAdvance(1);
  TimerRunDue();
  EXPECT_EQ(view->general.relayouts, start + 1);

  GeneralPanelRefreshStatus(view);  // the same text
  EXPECT_EQ(view->general.relayoutTimer, nullptr);

  GraphStatusStop(view->status);
  ViewRelationOff(view, relation);
  GraphStatusRefresh(view->status);
  GraphStatusText(view->status);
  GeneralPanelRefreshStatus(view);  // "Idle" is narrower
  ASSERT_NE(view->general.relayoutTimer, nullptr);
  HostClockAdvance(2000);
  TimerRunDue();
  EXPECT_EQ(view->general.relayouts, start + 1);
  HostClockAdvance(1);
  TimerRunDue();
  EXPECT_EQ(view->general.relayouts, start + 2);
}

// Decorations are masked over the picture in the tick colour, and their bounds become element 1 of the drawn
// area; a mask of halo bits alone draws nothing and leaves the area at the picture's size.
TEST_F(ViewTest, DecorationsPaintTheAxesAndAHaloOnlyMaskDrawsNothing) {
  ViewWindow* view = RoadView(&graph_);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 10, 300);
  auto axisPixels = [&] {
    WinInvalidateAll(view->window);
    Settle();
    HostDisplayFlush();
    int16_t h = 0, v = 0;
    PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
    int32_t black = 0;
    for (int32_t row = 0; row < view->geometry.pictureHeight; ++row) {
      HostPoint p = ScreenOf(view->window, static_cast<int16_t>(view->pane->x + h + 40),
                             static_cast<int16_t>(view->pane->y + v + row));
      black += HostSurfaceGetPixel(HostScreen()->surface, p.x, p.y) == HostRgb(0, 0, 0) ? 1 : 0;
    }
    return black;
  };
  EXPECT_EQ(axisPixels(), 0);

  view->ticks.mask = AxesMaskHaloLines | AxesMaskHaloLabels;
  ASSERT_TRUE(ViewShowDecorations(view, true));
  EXPECT_FALSE(ViewHasOverlay(view, ViewOverlayAxes, nullptr));
  int16_t w = 0, h = 0;
  ViewPictureSize(view, &w, &h);
  EXPECT_EQ(w, view->geometry.pictureWidth);
  EXPECT_EQ(h, view->geometry.pictureHeight);
  EXPECT_EQ(axisPixels(), 0);

  view->ticks.mask = AxesMaskLine1 | AxesMaskLine2 | AxesMaskTicks1 | AxesMaskTicks2 | AxesMaskLow1 | AxesMaskHigh1;
  view->ticks.outline = 1;
  ViewDecorationsUpdate(view);
  EXPECT_TRUE(ViewHasOverlay(view, ViewOverlayAxes, nullptr));
  ASSERT_NE(view->decorations, nullptr);
  ASSERT_NE(view->halo, nullptr);
  const int32_t drawn = axisPixels();
  EXPECT_GE(drawn, 1);  // the horizontal axis (and a tick) cross the column
  EXPECT_LE(drawn, 12);

  ASSERT_TRUE(ViewShowDecorations(view, false));
  EXPECT_FALSE(ViewHasOverlay(view, ViewOverlayAxes, nullptr));
  EXPECT_EQ(view->decorations, nullptr);
  EXPECT_EQ(axisPixels(), 0);
}
