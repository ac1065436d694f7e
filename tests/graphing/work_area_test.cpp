/*
 * Exercises the overlay that marks the parts of a graph still being worked on, from showing it
 * through refinement and blinking to hiding it. Hooks and a progress observer write what they are
 * told into one global log, which the tests clear just before the step they want to observe. Time
 * comes from a fake clock, so refinement and blinking advance only when a test moves it and runs a
 * tick or the due timers. Pixel checks compare the task's work bitmap with the pending areas drawn
 * afresh into a second bitmap.
 */
#include "graphing/work_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/busy_cursor.h"
#include "controls/progress_window.h"
#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "host/kernel/clock.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/graphics/port_blit.h"
#include "platform/events/timer_queue.h"
#include "tests/graphing/pass_testing.h"
#include "tests/relations/expr_test_trees.h"

namespace {

using namespace expr_test;

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';
constexpr int16_t kSide = 64;
constexpr Color16 kRed{0xFFFF, 0, 0};
constexpr Color16 kBlue{0, 0, 0xFFFF};

// What the view saw of the overlay.
struct ViewLog {
  std::vector<std::string> calls;
  std::string title;
  int32_t total = -1;
  int redraws = 0;
};
// Global because the hooks are captureless lambdas used as plain callbacks and have nowhere else
// to write.
ViewLog gLog;

// The kit's progress records as the work areas open and close them, with the busy cursor's depth.
const ProgressObserver kProgress{
    [](const ProgressWindow* p) {
      // The busy depth is stored as part of the text, so one comparison of the log checks both the
      // order of events and the nesting at each of them.
      gLog.calls.push_back("progress busy " + std::to_string(BusyCursorNesting()));
      gLog.title = p->title;
      gLog.total = static_cast<int32_t>(p->total);
    },
    nullptr,
    [](const ProgressWindow*) { gLog.calls.push_back("close busy " + std::to_string(BusyCursorNesting())); },
};

// Overlay changes go into the call list, while single redraws are only counted, so blinking does
// not lengthen the list.
const WorkAreaHooks kHooks{
    [](GraphTask*, int16_t level) { gLog.calls.push_back("add " + std::to_string(level)); },
    [](GraphTask*, int16_t level) { gLog.calls.push_back("remove " + std::to_string(level)); },
    [](GraphTask*, int16_t) { ++gLog.redraws; },
    [](GraphTask*) { gLog.calls.push_back("redraw view"); },
};

// Reads row by row, so pixel (x, y) is at index y*64+x; a failure reported at pixel 130 is x 2, y
// 2.
std::vector<bool> Bits(BitmapPort* b) {
  std::vector<bool> bits;
  for (int16_t y = 0; y < kSide; ++y)
    for (int16_t x = 0; x < kSide; ++x) bits.push_back(BmpTestPixel(b, x, y));
  return bits;
}

class WorkAreas : public pass_test::PassTest {
 protected:
  LayerCanvas* canvas = nullptr;
  GraphStatus* status = nullptr;

  void SetUp() override {
    PassTest::SetUp();
    // The clock is made fake before the timer queue is set up and before any task exists, so no
    // timer in these tests depends on real time.
    HostClockUseFake(1000);
    TimerQueueInit();
    gLog = ViewLog{};
    WorkAreaSetHooks(&kHooks);
    ProgressSetObserver(&kProgress);
    canvas = LayerCanvasNew(nullptr, 1, 0, 0, kSide, kSide);
    LayerCanvasSetInactive(canvas);
    status = GraphStatusNew(nullptr, canvas, -2.0, 2.0, -2.0, 2.0, 4);
    GraphStatusStart(status);
  }
  void TearDown() override {
    ProgressSetObserver(nullptr);
    while (status->taskCount > 0) GraphStatusRemoveTask(status, status->tasks[0]);
    // Freed after its tasks and before the canvas it was created with.
    GraphStatusFree(status);
    LayerCanvasFree(canvas);
    WorkAreaSetHooks(nullptr);
    // Puts black and white back, since the default colours outlive a test and one of the tests
    // changes them.
    WorkAreaSetDefaults(Color16{0, 0, 0}, Color16{0xFFFF, 0xFFFF, 0xFFFF}, false);
    HostClockUseReal();
    PassTest::TearDown();
  }

  // Takes over relation and frees it once the task has been added, so callers must pass a freshly
  // built tree and not use it again.
  GraphTask* Add(ExprNode* relation) {
    GraphTask* task = GraphStatusAddTask(status, status->taskCount, relation, X, Y);
    ExprFree(relation);
    GraphStatusActivateTask(status, task);
    return task;
  }
  // Runs one slice of work and then moves the clock on by 2, so time passes between ticks without
  // any waiting.
  void Tick() {
    SliceParams params{0.0, 1, 0};
    GraphStatusRunTick(status, &params);
    HostClockAdvance(2);
  }
  // The task's pending areas drawn straight into a fresh bitmap.
  static std::vector<bool> Pending(GraphTask* task) {
    BitmapPort* b = BmpNewMono(kSide, kSide);
    PortSetBitmap(b);
    PortUseStyle(StyleScratchA);
    PortSetPattern(1);
    PortSetForeColor(Color16{0xFFFF, 0xFFFF, 0xFFFF});
    // The white fill has to come before the switch to black: it clears the whole bitmap, and the
    // pending areas are then drawn over it in the colour that counts as set.
    DrawRectFill(Rect16{0, 0, kSide, kSide});
    PortSetForeColor(Color16{0, 0, 0});
    task->ops.drawPending(task);
    std::vector<bool> bits = Bits(b);
    BmpFree(b);
    return bits;
  }
};

// Holds a maker and not a tree, because Add frees what it is given and the same relation is used
// by several tests.
struct RelationCase {
  const char* name;
  ExprNode* (*make)();
};
const RelationCase kRelations[] = {
    {"x^2 + y^2 = 1", [] { return Op(OpEqual, {Add(Pow(V(X), C(2)), Pow(V(Y), C(2))), C(1)}); }},
    {"y = x", [] { return Op(OpEqual, {V(Y), V(X)}); }},
};

TEST_F(WorkAreas, ShowMidRefinementMarksThePendingPixelsAndTheMarksClearThemUntilNoneIsLeft) {
  for (const RelationCase& c : kRelations) {
    SCOPED_TRACE(c.name);
    GraphTask* task = Add(c.make());
    for (int i = 0; i < 3; ++i) Tick();
    ASSERT_GE(task->level, -32766);
    gLog = ViewLog{};
    // Read before the show, so the progress total is compared with the work outstanding at that
    // moment.
    int32_t remaining = task->remaining;
    ASSERT_TRUE(WorkAreaShow(task));
    EXPECT_TRUE(WorkAreaShown(task));
    EXPECT_EQ(task->workPhase, 0);
    EXPECT_EQ(gLog.title, "Accumulating work areas");
    EXPECT_EQ(gLog.total, remaining);
    // The record opens and closes at the same busy depth of 2, and the overlay is added only after
    // it has closed. The depth of 0 checked next shows that each level of busy cursor entered was
    // also left.
    EXPECT_EQ(gLog.calls, (std::vector<std::string>{"progress busy 2", "close busy 2", "add 32"}));
    EXPECT_EQ(BusyCursorNesting(), 0);
    std::vector<bool> shown = Bits(task->workBitmap);
    EXPECT_EQ(shown, Pending(task));
    int set = 0;
    for (bool b : shown) set += b;
    // Guards the comparison above against passing on two blank or two full bitmaps: some of the
    // 4096 pixels must be marked, but not all.
    EXPECT_GT(set, 0);
    EXPECT_LT(set, kSide * kSide);
    // Marks only ever clear pixels, and the work bitmap follows the pending area while refining.
    std::vector<bool> before = shown;
    // The cap turns a refinement that never ends into a failed level check after the loop, not a
    // hang.
    for (int i = 0; i < 100000 && task->level >= -32766; ++i) {
      Tick();
      std::vector<bool> now = Bits(task->workBitmap);
      // Fails when a pixel is set now but was not on the previous tick. Because before is replaced
      // each time round, a pixel once cleared must stay clear to the end.
      for (size_t p = 0; p < now.size(); ++p) ASSERT_FALSE(now[p] && !before[p]) << "pixel " << p;
      if (task->kind == PassKindRefineImplicit || task->kind == PassKindRefineExplicit)
        ASSERT_EQ(now, Pending(task)) << "tick " << i;
      before = now;
    }
    EXPECT_EQ(task->level, PassLevelFinished);
    // Nothing stays marked at Finished, in either form.
    for (bool b : Bits(task->workBitmap)) ASSERT_FALSE(b);
    GraphStatusRemoveTask(status, task);
  }
}

TEST_F(WorkAreas, HideFreesTheBitmapCancelsTheBlinkAndRemovesTheOverlay) {
  GraphTask* task = Add(kRelations[0].make());
  Tick();
  // Memory and timers are counted after the first tick and just before the show, so the
  // differences below belong to the overlay alone.
  int64_t live = MemLiveBytes();
  uint32_t timers = TimerQueueCount();
  ASSERT_TRUE(WorkAreaShow(task));
  EXPECT_GT(MemLiveBytes(), live);
  EXPECT_EQ(TimerQueueCount(), timers + 1);
  ASSERT_TRUE(WorkAreaShow(task));  // shown again: nothing more
  EXPECT_EQ(TimerQueueCount(), timers + 1);
  gLog = ViewLog{};
  WorkAreaHide(task);
  EXPECT_FALSE(WorkAreaShown(task));
  EXPECT_EQ(task->workBitmap, nullptr);
  EXPECT_EQ(task->blinkTimer, nullptr);
  EXPECT_EQ(TimerQueueCount(), timers);
  EXPECT_EQ(MemLiveBytes(), live);
  EXPECT_EQ(gLog.calls, (std::vector<std::string>{"remove 32", "redraw view"}));
  // Moves far past several blink periods; a timer that had survived the hide would fire here and
  // raise the redraw count.
  HostClockAdvance(5000);
  TimerRunDue();
  EXPECT_EQ(gLog.redraws, 0);
  gLog = ViewLog{};
  WorkAreaHide(task);  // hidden again: the view is not disturbed
  EXPECT_TRUE(gLog.calls.empty());
  // A task removed with its areas shown leaves no timer behind.
  ASSERT_TRUE(WorkAreaShow(task));
  GraphStatusRemoveTask(status, task);
  EXPECT_EQ(TimerQueueCount(), timers);
}

TEST_F(WorkAreas, BlinkTogglesThePhaseEverySecondAndRedrawsOnlyWhenTheColoursDiffer) {
  struct Case {
    const char* name;
    Color16 second;
    int redrawsAfterFour;
  };
  // With two different colours each of the four blinks redraws. With equal colours the first one
  // still does, but the later ones would change nothing on screen and are skipped. The phase flips
  // all four times in either case.
  const Case cases[] = {
      {"different colours", kBlue, 4},
      {"equal colours: only the first blink redraws", kRed, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphTask* task = Add(kRelations[0].make());
    WorkAreaSetColor(task, 0, kRed);
    WorkAreaSetColor(task, 1, c.second);
    ASSERT_TRUE(WorkAreaShow(task));
    gLog = ViewLog{};
    // One short of the period, so the phase must still be 0; the first step of 2 in the loop
    // brings the total to 1001 and triggers the blink.
    HostClockAdvance(999);
    TimerRunDue();
    EXPECT_EQ(task->workPhase, 0);
    std::vector<uint16_t> phases;
    for (int i = 0; i < 4; ++i) {
      // A step of 1001 passes exactly one blink, so each run of the due timers flips the phase
      // once and the phases read 1, 0, 1, 0.
      HostClockAdvance(i == 0 ? 2 : 1001);
      TimerRunDue();
      phases.push_back(task->workPhase);
    }
    EXPECT_EQ(phases, (std::vector<uint16_t>{1, 0, 1, 0}));
    EXPECT_EQ(gLog.redraws, c.redrawsAfterFour);
    GraphStatusRemoveTask(status, task);
  }
}

TEST_F(WorkAreas, DefaultColoursAreThePreferredPairOnAColourScreenAndBlackAndWhiteOtherwise) {
  struct Case {
    bool colourScreen;
    Color16 want[2];
  };
  const Case cases[] = {
      {true, {kRed, kBlue}},
      {false, {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colourScreen);
    // Set before the task is added, because the test expects a new task to start with the defaults
    // in force at that time. With colourScreen false the red and blue given here are not used.
    WorkAreaSetDefaults(kRed, kBlue, c.colourScreen);
    GraphTask* task = Add(kRelations[0].make());
    for (uint16_t i = 0; i < 2; ++i) {
      // These values match none of the expected colours, so a call that wrote nothing would be
      // noticed.
      Color16 got{1, 2, 3};
      WorkAreaDefaultColor(i, &got);
      EXPECT_EQ(got.red, c.want[i].red);
      EXPECT_EQ(got.blue, c.want[i].blue);
      EXPECT_EQ(task->workColors[i].red, c.want[i].red);
      EXPECT_EQ(task->workColors[i].blue, c.want[i].blue);
    }
    Color16 untouched{1, 2, 3};
    // Only indices 0 and 1 name a colour; for 2 the output must keep what the caller put there.
    WorkAreaDefaultColor(2, &untouched);
    EXPECT_EQ(untouched.red, 1);
    GraphStatusRemoveTask(status, task);
  }
}

}  // namespace
