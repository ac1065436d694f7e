/*
 * Checks the timer-driven scheduler that gives registered views their slices of graphing time in
 * turn. A fake clock, a fake idle source and fake view operations replace the real ones, so a test
 * moves time with Step and reads from gServed which views were served and in what order. These
 * fakes and the scheduler's state are global, which is why TearDown has to undo all of it before
 * the next test.
 */
#include "graphing/graph_scheduler.h"

#include <gtest/gtest.h>

#include <string>

#include "host/kernel/clock.h"
#include "platform/events/activation.h"
#include "platform/events/timer_queue.h"

namespace {

// A stand-in for a view window: the scheduler only hands the pointer back to the view operations.
struct FakeView {
  char name;
  GraphStatus* status;
  bool removeSelf = false;
};

std::string gServed;
SliceParams gLastParams;
uint32_t gIdleMs = 0;

// The pointer is cast to the window type and back again. It is never used as a real window, so the
// scheduler must not look inside it.
ViewWindow* AsView(FakeView* view) { return reinterpret_cast<ViewWindow*>(view); }
FakeView* AsFake(ViewWindow* view) { return reinterpret_cast<FakeView*>(view); }

GraphStatus* FakeStatus(ViewWindow* view) { return AsFake(view)->status; }

void FakeSlice(ViewWindow* view, SliceParams* params) {
  FakeView* fake = AsFake(view);
  gServed += fake->name;
  gLastParams = *params;
  // Leaves from within the scheduler's own call, so the view list shrinks while a tick is in
  // progress.
  if (fake->removeSelf) GraphSchedulerRemoveView(view);
}

uint32_t FakeIdle() { return gIdleMs; }

bool gFakeWork = true;
bool FakeHasWork(ViewWindow*) { return gFakeWork; }

struct GraphSchedulerTicks : testing::Test {
  FakeView views[3] = {{'A', nullptr}, {'B', nullptr}, {'C', nullptr}};

  void SetUp() override {
    HostClockUseFake(5000);
    TimerQueueInit();
    AppBroadcastActivation(1);
    gFakeWork = true;
    GraphSchedulerViewOps ops{FakeStatus, FakeSlice, FakeHasWork};
    GraphSchedulerSetViewOps(&ops);
    GraphSchedulerSetIdleSource(FakeIdle);
    gServed.clear();
    gIdleMs = 0;
    for (FakeView& v : views) v.status = GraphStatusNew(nullptr, nullptr, 0, 1, 0, 1, 3);
  }
  void TearDown() override {
    // Views leave before their statuses are freed, because leaving halts graphing through the
    // status. Pauses are counted, so they are taken back one by one, and the timers are run off
    // while the fake clock is still in use.
    for (FakeView& v : views) GraphSchedulerRemoveView(AsView(&v));
    while (GraphSchedulerState()->pauseCount > 0) GraphSchedulerResume();
    for (FakeView& v : views) GraphStatusFree(v.status);
    while (TimerQueueCount() > 0) Step(1000000);
    GraphSchedulerSetViewOps(nullptr);
    GraphSchedulerSetIdleSource(nullptr);
    AppBroadcastActivation(1);
    HostClockUseReal();
  }
  // Moving the clock fires nothing by itself; due timers run in the second call. A timer fires
  // only after its delay has fully passed, so a 100 ms timer needs a step of 101.
  static void Step(uint32_t ms) {
    HostClockAdvance(ms);
    TimerRunDue();
  }
  void Add(int count) {
    for (int i = 0; i < count; ++i) GraphSchedulerAddView(AsView(&views[i]));
  }
};

TEST_F(GraphSchedulerTicks, TheFirstTickComes100MsAfterTheFirstViewAndTheNextAtTheNextTurn) {
  Add(1);
  Step(100);
  EXPECT_EQ(gServed, "");
  Step(1);
  EXPECT_EQ(gServed, "A");
  Step(1);
  EXPECT_EQ(gServed, "AA");
  EXPECT_EQ(TimerQueueCount(), 1u);
}

// Once no registered view has work the ticks come every 100 ms instead of at once, so the loop can wait; work
// brings the immediate ticks back.
TEST_F(GraphSchedulerTicks, WithoutWorkTheTicksComeEvery100Ms) {
  Add(2);
  Step(101);
  // The turn begins after the first view, so with two views B is served before A.
  EXPECT_EQ(gServed, "B");
  // The next tick was already set for the next turn and still serves A. The longer wait begins
  // after it, and likewise new work is noticed only at the next slow tick.
  gFakeWork = false;
  Step(1);
  EXPECT_EQ(gServed, "BA");
  Step(100);
  EXPECT_EQ(gServed, "BA");
  Step(1);
  EXPECT_EQ(gServed, "BAB");
  gFakeWork = true;
  Step(100);
  EXPECT_EQ(gServed, "BAB");
  Step(1);
  EXPECT_EQ(gServed, "BABA");
  Step(1);
  EXPECT_EQ(gServed, "BABAB");
}

TEST_F(GraphSchedulerTicks, SliceLengthAndRateThresholdFollowIdleTime) {
  struct Case {
    uint32_t idleMs;
    uint8_t appActive;
    double threshold;
    int32_t sliceMs;
  };
  const Case cases[] = {
      {0, 1, 15.0, 100},    {999, 1, 15.0, 100}, {1000, 1, 6.0, 250}, {2499, 1, 6.0, 250},
      {2500, 1, 0.0, 500},  {60000, 1, 0.0, 500},
      {60000, 0, 15.0, 100},  // in the background idle counts as 0
  };
  Add(1);
  Step(101);
  for (const Case& c : cases) {
    SCOPED_TRACE("idle " + std::to_string(c.idleMs) + " active " + std::to_string(c.appActive));
    gIdleMs = c.idleMs;
    AppBroadcastActivation(c.appActive);
    // Impossible values, so that parameters left from the previous case cannot pass for new ones
    // if no slice is served.
    gLastParams = SliceParams{-1.0, -1, -1};
    Step(1);
    EXPECT_EQ(gLastParams.rateThreshold, c.threshold);
    EXPECT_EQ(gLastParams.sliceMs, c.sliceMs);
    EXPECT_EQ(gLastParams.totalMs, 0);
  }
}

TEST_F(GraphSchedulerTicks, ViewsAreServedInTurnAfterTheLastOneServed) {
  Add(3);
  Step(101);
  for (int i = 0; i < 5; ++i) Step(1);
  EXPECT_EQ(gServed, "BCABCA");
}

TEST_F(GraphSchedulerTicks, AViewThatLeavesDuringItsSliceDoesNotStopTheOthers) {
  Add(3);
  views[1].removeSelf = true;
  Step(101);  // B leaves
  for (int i = 0; i < 4; ++i) Step(1);
  EXPECT_EQ(gServed.substr(0, 1), "B");
  EXPECT_EQ(gServed.find('B', 1), std::string::npos);
  // B once, then four turns shared by the two remaining views.
  EXPECT_EQ(gServed.size(), 5u);
  EXPECT_EQ(GraphSchedulerState()->viewCount, 2);
}

TEST_F(GraphSchedulerTicks, TheLastViewLeavingInItsSliceCancelsTheNextTick) {
  Add(1);
  views[0].removeSelf = true;
  Step(101);
  EXPECT_EQ(gServed, "A");
  EXPECT_EQ(TimerQueueCount(), 0u);
  EXPECT_EQ(GraphSchedulerState()->timer, nullptr);
}

TEST_F(GraphSchedulerTicks, APausedSchedulerServesNoViewAndRetriesEvery500Ms) {
  Add(2);
  GraphSchedulerPause();
  // Pauses add up, so the first resume below still leaves the scheduler paused.
  GraphSchedulerPause();  // two print jobs
  Step(101);
  EXPECT_EQ(gServed, "");
  Step(500);
  EXPECT_EQ(gServed, "");
  GraphSchedulerResume();
  Step(500);
  EXPECT_EQ(gServed, "");
  // Resuming does not bring the tick forward. The last retry ran at 1101 ms, so the next is due at
  // 1601: nothing is served at 1600, and B is served at 1602.
  GraphSchedulerResume();
  Step(499);
  EXPECT_EQ(gServed, "");
  Step(2);
  EXPECT_EQ(gServed, "B");
}

TEST_F(GraphSchedulerTicks, RegisteringStartsTheViewsGraphingAndLeavingHaltsIt) {
  Add(2);
  EXPECT_EQ(views[0].status->running, 1);
  EXPECT_STREQ(GraphStatusCurrentText(views[0].status), "Waiting");
  GraphSchedulerRemoveView(AsView(&views[0]));
  EXPECT_EQ(views[0].status->running, 0);
  EXPECT_STREQ(GraphStatusCurrentText(views[0].status), "Idle");
  EXPECT_EQ(views[1].status->running, 1);
  // One view is still registered, so the timer stays until that one leaves too.
  EXPECT_EQ(TimerQueueCount(), 1u);
  GraphSchedulerRemoveView(AsView(&views[1]));
  EXPECT_EQ(TimerQueueCount(), 0u);
  Step(1000);
  EXPECT_EQ(gServed, "");
}

}  // namespace
