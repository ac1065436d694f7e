/*
 * Checks how queued messages, input, painting, focus and the cursor behave when a program takes
 * messages with and without filters. Tests put simulated input or posted messages in the queue,
 * name with Record the messages to log, and then pump and compare the order. Time is simulated, so
 * waits can be compared to the exact tick. The cursor tests compare cursor names, show counts and
 * shared pointers, and the last two cover the display's own focus changes and close request.
 */
#include <gtest/gtest.h>

#include "host/window/cursor.h"
#include "host/window/keyboard.h"
#include "host/window/window_manager.h"
#include "window_server_fixture.h"

namespace {

constexpr uint32_t kDocStyle = HostWsChild | HostWsCaption | HostWsSysMenu | HostWsThickFrame | HostWsVisible;

class InputQueue : public WindowServerTest {
 protected:
  void SetUp() override {
    WindowServerTest::SetUp();
    main_ = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 800, 600});
    // The document window's client area starts at (4 + 4, 4 + 18 + 4 + 40) on the screen.
    doc_ = Make("doc", kDocStyle, main_, HostRect{0, 40, 300, 240});
    Pump();
  }
  // Turns a point in the document window's client area into the screen coordinates that simulated
  // mouse input takes.
  HostPoint DocClient(int32_t x, int32_t y) {
    HostPoint p{x, y};
    HostClientToScreen(doc_, &p);
    return p;
  }
  HostWindow* main_ = nullptr;
  HostWindow* doc_ = nullptr;
};

TEST_F(InputQueue, PostedMessagesComeBeforeInputAndInputBeforePaint) {
  // The three are queued in the reverse of the expected order, so the log can match only if the
  // kind of message decides and not the time of arrival.
  HostInvalidateRect(doc_, nullptr, false);
  HostPoint p = DocClient(5, 5);
  HostHeadlessMouseMove(p.x, p.y);
  HostPostMessage(doc_, HostWmUser, 0, 0);
  Record({HostWmUser, HostWmMouseMove, HostWmPaint});
  Pump();
  EXPECT_EQ(Log(), Lines({"doc USER", "doc MOUSEMOVE", "doc PAINT"}));
}

TEST_F(InputQueue, MovesThatFollowEachOtherAreMerged) {
  // Five moves in a row come out as one. The press keeps the later move apart, since merging
  // across it would lose where the mouse was when the button went down.
  for (int i = 0; i < 5; ++i) {
    HostPoint p = DocClient(10 + i, 10);
    HostHeadlessMouseMove(p.x, p.y);
  }
  HostPoint p = DocClient(30, 30);
  HostHeadlessMouseButton(0, true, p.x, p.y);
  HostHeadlessMouseMove(p.x + 1, p.y);
  Record({HostWmMouseMove, HostWmLButtonDown});
  Pump();
  EXPECT_EQ(Log(), Lines({"doc MOUSEMOVE", "doc LBUTTONDOWN", "doc MOUSEMOVE"}));
}

TEST_F(InputQueue, AWindowFilterTakesItsChildrensMessagesAndWaitsThoughOthersAreQueued) {
  HostWindow* inner = Make("inner", HostWsChild | HostWsVisible, doc_, HostRect{0, 0, 10, 10});
  HostWindow* other = Make("other", kDocStyle, main_, HostRect{400, 40, 600, 240});
  Pump();
  // Posted first and to a window outside the filter. The filtered call has to pass over it and
  // find the message for `inner`, a child of the document window.
  HostPostMessage(other, HostWmUser, 1, 0);
  HostPostMessage(inner, HostWmUser, 2, 0);
  HostMsg msg;
  ASSERT_TRUE(HostPeekMessage(&msg, doc_, 0, 0, HostPmRemove));
  EXPECT_EQ(msg.window, inner);
  EXPECT_FALSE(HostPeekMessage(&msg, doc_, 0, 0, HostPmRemove));
  HostHeadlessRecord().waits.clear();
  const uint32_t before = HostTickCount();
  // The message for the other window is still queued but does not match the filter, so the wait
  // runs its full 100 ticks and reports false.
  EXPECT_FALSE(HostWaitMessage(doc_, 100));
  EXPECT_EQ(HostTickCount() - before, 100u);
  EXPECT_EQ(HostHeadlessRecord().waits, std::vector<int32_t>({100}));
  // Without a filter the message that was passed over is still there, so filtering must not drop
  // what it skips.
  ASSERT_TRUE(HostPeekMessage(&msg, nullptr, 0, 0, HostPmRemove));
  EXPECT_EQ(msg.window, other);
}

TEST_F(InputQueue, AWaitEndsWhenInputForTheFilterArrives) {
  HostPoint p = DocClient(5, 5);
  // The move is set to arrive 30 ticks from now, so the wait must end at 30 and not at its limit
  // of 100.
  HostHeadlessMouseMove(p.x, p.y, 30);
  const uint32_t before = HostTickCount();
  EXPECT_TRUE(HostWaitMessage(doc_, 100));
  EXPECT_EQ(HostTickCount() - before, 30u);
}

TEST_F(InputQueue, RangeFiltersKeepToTheirRangeAndQuitPassesEveryFilter) {
  HostPostMessage(doc_, HostWmUser, 0, 0);
  HostSetFocus(doc_);
  HostHeadlessKey('A', true);
  HostMsg msg;
  // The range starts at HostWmKeyDown, so the user message posted earlier is skipped and stays in
  // the queue.
  ASSERT_TRUE(HostPeekMessage(&msg, nullptr, HostWmKeyDown, HostWmKeyLast, HostPmRemove));
  EXPECT_EQ(msg.message, HostWmKeyDown);
  HostPostQuitMessage(3);
  // The quit message matches neither the window nor the range and comes through all the same, with
  // the exit code in wParam. Otherwise a filtered loop could miss the end of the program.
  ASSERT_TRUE(HostPeekMessage(&msg, doc_, HostWmKeyDown, HostWmKeyLast, HostPmNoRemove));
  EXPECT_EQ(msg.message, HostWmQuit);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(InputQueue, APressCapturedByItsWindowIsReleasedToItOutsideAnyWindow) {
  onMessage = [](HostWindow* h, uint32_t m, HostWParam, HostLParam, HostLResult*) {
    if (m == HostWmLButtonDown) HostSetCapture(h);
    if (m == HostWmLButtonUp) HostReleaseCapture();
    return false;
  };
  HostPoint p = DocClient(5, 5);
  HostHeadlessMouseButton(0, true, p.x, p.y);
  // Both this move and the release fall outside the document window, so only the capture taken on
  // the press can bring them to it.
  HostHeadlessMouseMove(700, 500);
  HostHeadlessMouseButton(0, false, 2000, 2000);
  Record({HostWmLButtonDown, HostWmMouseMove, HostWmLButtonUp, HostWmCaptureChanged});
  std::vector<HostLParam> points;
  // The capture hook is copied before it is replaced, and the new one calls the copy; otherwise
  // the press would no longer take the capture.
  auto previous = onMessage;
  onMessage = [&](HostWindow* h, uint32_t m, HostWParam wp, HostLParam lp, HostLResult* r) {
    if (m == HostWmLButtonUp) points.push_back(lp);
    return previous(h, m, wp, lp, r);
  };
  Pump();
  EXPECT_EQ(Log(), Lines({"doc LBUTTONDOWN", "doc MOUSEMOVE", "doc LBUTTONUP", "doc CAPTURECHANGED"}));
  ASSERT_EQ(points.size(), 1u);
  HostPoint c{2000, 2000};
  HostScreenToClient(doc_, &c);
  // The release is reported relative to the capturing window even far outside it. The client area
  // starts at x = 8, so screen x 2000 becomes 1992.
  EXPECT_EQ(HostPointX(points[0]), c.x);
}

TEST_F(InputQueue, ADisabledWindowAndItsChildrenGetNoInputAndNoFocusAndAPressBeeps) {
  // Only the parent is disabled, yet the child must refuse focus and input as well.
  HostEnableWindow(main_, false);
  EXPECT_EQ(HostSetFocus(doc_), nullptr);
  EXPECT_NE(HostGetFocus(), doc_);
  HostPoint p = DocClient(5, 5);
  HostHeadlessMouseMove(p.x, p.y);
  HostHeadlessMouseButton(0, true, p.x, p.y);
  HostHeadlessMouseButton(0, false, p.x, p.y);
  Record({HostWmMouseMove, HostWmLButtonDown, HostWmLButtonUp, HostWmKeyDown});
  EXPECT_EQ(Pump(), 0);
  EXPECT_TRUE(Log().empty());
  // One beep for the whole sequence: the press causes it, the move and the release do not.
  EXPECT_EQ(HostHeadlessRecord().beeps, 1);
  HostEnableWindow(main_, true);
  EXPECT_NE(HostSetFocus(doc_), reinterpret_cast<HostWindow*>(1));
  EXPECT_EQ(HostGetFocus(), doc_);
}

TEST_F(InputQueue, DisablingTheFocusAncestorTakesTheFocusAway) {
  HostSetFocus(doc_);
  Record({HostWmKillFocus, HostWmEnable});
  HostEnableWindow(main_, false);
  // The focus is lost before the window is told that it was disabled, and it goes to no other
  // window.
  EXPECT_EQ(Log(), Lines({"doc KILLFOCUS", "main ENABLE"}));
  EXPECT_EQ(HostGetFocus(), nullptr);
}

TEST_F(InputQueue, KeysGoToTheFocusWindowAsSystemKeysOnlyWithAltAlone) {
  HostSetFocus(doc_);
  // Alt held alone makes Q a system key; with Control down as well, Q is an ordinary key again.
  // The Control press itself still counts as a system key, its release doesn't, and F10 is one
  // without Alt.
  struct Step {
    uint8_t vk;
    bool down;
  } steps[] = {{'A', true},          {'A', false},          {HostVkLMenu, true}, {'Q', true},        {'Q', false},
               {HostVkLControl, true}, {'Q', true},          {'Q', false},        {HostVkLControl, false},
               {HostVkLMenu, false}, {HostVkF10, true}};
  for (const Step& s : steps) HostHeadlessKey(s.vk, s.down);
  Record({HostWmKeyDown, HostWmKeyUp, HostWmSysKeyDown, HostWmSysKeyUp});
  Pump();
  EXPECT_EQ(Log(), Lines({"doc KEYDOWN", "doc KEYUP", "doc SYSKEYDOWN", "doc SYSKEYDOWN", "doc SYSKEYUP",
                          "doc SYSKEYDOWN", "doc KEYDOWN", "doc KEYUP", "doc KEYUP", "doc SYSKEYUP",
                          "doc SYSKEYDOWN"}));
}

TEST_F(InputQueue, ThePointerSetsTheClassCursorInTheClientAndSizingCursorsOnTheFrame) {
  HostCursor* cross = HostLoadCursor(nullptr, HostIdcCross);
  HostSetClassLong(doc_, HostGclCursor, reinterpret_cast<intptr_t>(cross));
  HostPoint inside = DocClient(20, 20);
  HostRect frame{};
  HostGetWindowRect(doc_, &frame);
  // Cleared so that cursors set while the windows were being made don't count.
  HostHeadlessRecord().cursors.clear();
  HostHeadlessMouseMove(inside.x, inside.y);
  // Pumped after each move; otherwise the moves would merge and only the last cursor would be set.
  Pump();
  HostHeadlessMouseMove(frame.right - 2, frame.top + 60);
  Pump();
  HostHeadlessMouseMove(frame.right - 2, frame.bottom - 2);
  Pump();
  EXPECT_EQ(HostHeadlessRecord().cursors, std::vector<std::string>({"cross", "size-we", "size-nwse"}));
}

TEST_F(InputQueue, TheCursorIsShownWhileTheShowCountIsNotNegative) {
  // Each call returns the new count. It starts at 0 and goes to -1, -2, -1 and 0, and the cursor
  // comes back only with the last step, so each hide needs its own show.
  EXPECT_EQ(HostShowCursor(false), -1);
  EXPECT_FALSE(HostHeadlessRecord().cursorShown);
  EXPECT_EQ(HostShowCursor(false), -2);
  EXPECT_EQ(HostShowCursor(true), -1);
  EXPECT_FALSE(HostHeadlessRecord().cursorShown);
  EXPECT_EQ(HostShowCursor(true), 0);
  EXPECT_TRUE(HostHeadlessRecord().cursorShown);
}

TEST_F(InputQueue, ResourceCursorsAreDrawnAnewAndShared) {
  for (uint32_t id : {1u, 2u, 3u}) {
    SCOPED_TRACE(id);
    HostCursor* c = HostLoadCursor(nullptr, id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 16);
    // Loading the same id again gives the same pointer, so cursors can be compared by address. An
    // id without a resource gives null.
    EXPECT_EQ(HostLoadCursor(nullptr, id), c);
    EXPECT_EQ(std::string(HostCursorName(c)), "resource " + std::to_string(id));
  }
  EXPECT_EQ(HostLoadCursor(nullptr, 4), nullptr);
}

TEST_F(InputQueue, TheDisplaysFocusSendsActivateAppAndKeepsTheFocusWindow) {
  HostSetFocus(doc_);
  // The two activation messages are recorded so that their absence is checked: losing the
  // display's focus must not change which window is active.
  Record({HostWmActivateApp, HostWmKillFocus, HostWmSetFocus, HostWmNcActivate, HostWmActivate});
  HostHeadlessFocus(false);
  Pump();
  // No window has the focus while the display is elsewhere, but the document window is remembered
  // and gets it back on return.
  EXPECT_EQ(HostGetFocus(), nullptr);
  HostHeadlessFocus(true);
  Pump();
  EXPECT_EQ(Log(), Lines({"main ACTIVATEAPP", "doc KILLFOCUS", "main ACTIVATEAPP", "doc SETFOCUS"}));
  EXPECT_EQ(HostGetFocus(), doc_);
}

TEST_F(InputQueue, TheDisplaysCloseRequestPostsCloseToItsWindow) {
  Record({HostWmClose, HostWmDestroy});
  HostHeadlessClose();
  Pump();
  // No hook answers the close message, so the usual handling destroys the window, and the parent
  // hears of it before its child.
  EXPECT_EQ(Log(), Lines({"main CLOSE", "main DESTROY", "doc DESTROY"}));
}

}  // namespace
