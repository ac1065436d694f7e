/*
 * Checks what one event step does when messages, timers and the mouse poll compete, by comparing
 * the waits, log lines and cursor changes that the headless host and the fixture record. Time is
 * the fixture's fake clock, which moves on by the length of a wait, so wait lengths can be
 * compared exactly. The later tests cover the end of the main loop and the cursor's show count,
 * kind and position.
 */
#include <gtest/gtest.h>

#include "host/window/cursor.h"
#include "platform/events/cursor_state.h"
#include "platform/events/input_state.h"
#include "platform/events/timer_queue.h"
#include "platform_window_fixture.h"

namespace {

// Shows one document with the pointer inside it and gets the first idle poll out of the way, so a
// test starts with empty records and the next poll a full 100 ms off.
class EventStep : public PlatformWindowsTest {
 protected:
  void SetUp() override {
    PlatformWindowsTest::SetUp();
    doc_ = Recorded("doc", WindowFlagResizable, 20, 60, 300, 200);
    WindowShowFront(doc_);
    HostPoint inside = ScreenOf(doc_, 50, 50);
    HostHeadlessMouseMove(inside.x, inside.y);
    Settle();
    logMoves_ = true;
    EventPumpOnceAny();  // the first idle poll
    TakeLog();
    HostHeadlessRecord().waits.clear();
  }
  // The timer keeps only this pointer, so the int behind it must outlive the timer.
  static void Count(void* data) { ++*static_cast<int*>(data); }
  WindowRecord* doc_ = nullptr;
};

TEST_F(EventStep, AStepWithoutAMessageWaitsForTheNextTimerOrThePollWhicheverComesFirst) {
  int ran = 0;
  TimerSchedule(Count, &ran, 30);
  EventPumpOnceAny();
  // The wait is one longer than the timer's delay of 30. The next wait makes up the rest of the
  // poll interval, 100 - 31 = 69.
  EXPECT_EQ(HostHeadlessRecord().waits, std::vector<int32_t>({31}));
  EXPECT_EQ(ran, 1);
  EventPumpOnceAny();  // the poll is due 100 ms after the last one
  EXPECT_EQ(HostHeadlessRecord().waits, std::vector<int32_t>({31, 69}));
  TimerEntry* later = TimerSchedule(Count, &ran, 500);
  EventPumpOnceAny();
  EXPECT_EQ(HostHeadlessRecord().waits.back(), 100);
  // ran is a local of this test, so a timer still pending must not outlive it.
  TimerCancel(later);
}

TEST_F(EventStep, AStepForOneWindowWaitsForItAloneAndRunsNoTimers) {
  int ran = 0;
  TimerSchedule(Count, &ran, 10);
  WindowRecord* other = Recorded("other", WindowFlagResizable, 400, 60, 200, 200);
  WindowShow(other);
  Settle();
  HostPostMessage(other->window, HostWmUser, 0, 0);
  HostClockAdvance(50);
  HostHeadlessRecord().waits.clear();
  // The timer was due after 10 and the clock has moved 50, yet this step neither runs it nor takes
  // the other window's message.
  EventPumpOnce(doc_);
  EXPECT_EQ(ran, 0);
  ASSERT_EQ(HostHeadlessRecord().waits.size(), 1u);
  EXPECT_GT(HostHeadlessRecord().waits[0], 0);
  EXPECT_TRUE(EventIsWaiting());  // the other window's message is still there
  EventPumpOnceAny();
  EXPECT_EQ(ran, 1);
}

TEST_F(EventStep, AStepThatTakesAMessageDoesNotPollTheMouse) {
  // 200 is past the poll interval of 100, so a poll is overdue, but the posted message uses up the
  // first step and the poll comes in the second.
  HostClockAdvance(200);
  HostPostMessage(doc_->window, HostWmUser, 0, 0);
  EventPumpOnceAny();
  EXPECT_TRUE(TakeLog().empty());
  EventPumpOnceAny();
  EXPECT_EQ(TakeLog().size(), 1u);  // the poll's MouseMove
}

TEST_F(EventStep, TemporaryBlocksLiveForTheirStepAlsoInANestedStep) {
  // Static, because a handler slot takes a plain function pointer and so the lambda can capture
  // nothing.
  static uint32_t seen;
  doc_->handlers[WindowSlotKeyDown] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(
      [](WindowRecord* w, KeyRecord*, int16_t, int16_t) {
        const uint32_t before = TempPoolCount();
        TempPoolAlloc(16);
        EventPumpOnce(w);  // a nested step frees its own blocks only
        seen = TempPoolCount() - before;
      }));
  const uint32_t outside = TempPoolCount();
  Key({}, 'A');
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(TempPoolCount(), outside);
}

TEST_F(EventStep, DestroyingTheMainWindowEndsTheMainLoop) {
  EXPECT_TRUE(EventIsRunning());
  HostHeadlessClose();
  EventRunMainLoop();
  EXPECT_FALSE(EventIsRunning());
  EXPECT_FALSE(HostIsWindow(MainPortGet()->window));
}

TEST_F(EventStep, CursorShowCountAndKinds) {
  // Hides are counted: two hides and one show leave the cursor hidden, and the second show brings
  // it back.
  CursorHide();
  CursorHide();
  CursorShow();
  EXPECT_FALSE(CursorIsShown());
  EXPECT_FALSE(HostHeadlessRecord().cursorShown);
  CursorShow();
  EXPECT_TRUE(CursorIsShown());
  EXPECT_TRUE(HostHeadlessRecord().cursorShown);
  CursorSetKind(CursorPointingHand);
  EXPECT_EQ(CursorGetKind(), CursorPointingHand);
  EXPECT_EQ(std::string(HostCursorName(reinterpret_cast<HostCursor*>(HostGetClassLong(doc_->window, HostGclCursor)))),
            "resource 2");
  // An unknown kind is ignored and the hand stays set.
  CursorSetKind(99);
  EXPECT_EQ(CursorGetKind(), CursorPointingHand);
  HostHeadlessRecord().cursors.clear();
  HostPoint p = ScreenOf(doc_, 10, 10);
  HostHeadlessMouseMove(p.x, p.y);
  Settle();
  EXPECT_EQ(HostHeadlessRecord().cursors, std::vector<std::string>({"resource 2"}));
}

TEST_F(EventStep, ThePointerIsGivenInMainFrameCoordinates) {
  CursorSetPos(123, 45);
  int16_t x = 0, y = 0;
  CursorGetPos(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  int16_t h = 0, v = 0;
  WinCursorLocal(doc_, &h, &v);
  EXPECT_EQ(h, 123 - doc_->geometry.contentX);
}

}  // namespace
