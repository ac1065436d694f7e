/*
 * Checks the bookkeeping kept for each window against what the native window does: geometry, show
 * count, scroll values, minimised state, and which window is active or modal. The tests create
 * recorded windows, change them through the platform calls or through the host directly, and then
 * compare record, native window and handler log. The later tests deal with windows that are
 * closed, destroyed or could not be created, where other records must not keep pointing at them.
 */
#include <gtest/gtest.h>

#include "host/window/window_pos.h"
#include "platform/events/modal_state.h"
#include "platform/events/input_state.h"
#include "platform/windows/main_window.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_scroll.h"
#include "platform_window_fixture.h"

namespace {

class WindowRecords : public PlatformWindowsTest {};

TEST_F(WindowRecords, StartUpMakesTheFullScreenMainWindowAndTheSplash) {
  MainPort* main = MainPortGet();
  ASSERT_NE(main->window, nullptr);
  char title[64];
  HostGetWindowText(main->window, title, sizeof title);
  EXPECT_STREQ(title, "Curvix v2.02");
  // The main frame fills the headless display, which the fixture starts at 800 by 600.
  EXPECT_EQ(main->geometry.frameX, 0);
  EXPECT_EQ(main->geometry.frameWidth, 800);
  EXPECT_EQ(main->geometry.frameHeight, 600);
  EXPECT_GT(main->geometry.insetTop, main->geometry.insetLeft);
  HostWindow* splash = SplashWindow();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(HostIsWindowVisible(splash));
  HostRect r{};
  HostGetWindowRect(splash, &r);
  // The splash is centred across, with a third of the free height above it: one 240 high would
  // start at (600 - 240) / 3 = 120.
  EXPECT_EQ(r.left, (800 - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (600 - (r.bottom - r.top)) / 3);
  SplashClose();
  EXPECT_FALSE(HostIsWindow(splash));
}

TEST_F(WindowRecords, ActivationDeactivatesTheOldWindowTwiceThenActivatesTheNewTwice) {
  WindowRecord* a = Recorded("a", WindowFlagResizable, 20, 60, 200, 120);
  WindowShowFront(a);
  WindowRecord* b = Recorded("b", WindowFlagResizable, 300, 60, 200, 120);
  // Drops what showing a and creating b logged, so that only the switch between them is compared.
  TakeLog();
  WindowShowFront(b);
  EXPECT_EQ(TakeLog(), Calls({"a Deactivate", "a Deactivate", "b Activate", "b Activate"}));
  EXPECT_EQ(InputActiveWindow(), b);
  // Showing again only counts.
  WindowShow(b);
  // The second show raises the count but activates nothing, since b is active already.
  EXPECT_EQ(b->showCount, 2);
  EXPECT_TRUE(TakeLog().empty());
  // A click on the inactive window only activates it.
  Click(ScreenOf(a, 10, 10));
  // No MouseEnter, MouseDown or MouseUp is expected: the click is used up by the activation.
  EXPECT_EQ(TakeLog(), Calls({"b Deactivate", "b Deactivate", "a Activate", "a Activate"}));
}

TEST_F(WindowRecords, ProgramSizesReachNoResizedHandlerUserDragsOnePerStep) {
  WindowRecord* w = Recorded("w", WindowFlagResizable, 20, 60, 200, 120);
  WindowShowFront(w);
  TakeLog();
  WindowSetSize(w, 250, 150);
  // The new minimum takes effect at once and widens the window from 250 to 300. This too is a size
  // set by the program, so no Resized is logged.
  WindowSetMinSize(w, 300, 0);
  EXPECT_EQ(w->geometry.contentWidth, 300);
  EXPECT_TRUE(TakeLog().empty());
  // Two pixels inside the frame's right edge and below the caption, where a press starts a resize.
  const int32_t x = w->geometry.frameX + w->geometry.frameWidth - 2, y = w->geometry.frameY + 60;
  HostHeadlessMouseMove(x, y);
  HostHeadlessMouseButton(0, true, x, y);
  // The last argument spaces the moves 10 apart, so that they count as three separate drag steps.
  for (int i = 1; i <= 3; ++i) HostHeadlessMouseMove(x + 10 * i, y, static_cast<uint32_t>(10 * i));
  HostHeadlessMouseButton(0, false, x + 30, y, 40);
  // A fixed number of steps, because Settle stops as soon as nothing waits and could end between
  // the spaced moves.
  for (int i = 0; i < 20; ++i) EventPumpOnceAny();
  EXPECT_EQ(TakeLog(), Calls({"w Resized", "w Resized", "w Resized"}));
  // The drag starts at the minimum width of 300 and goes 30 to the right.
  EXPECT_EQ(w->geometry.contentWidth, 330);
}

TEST_F(WindowRecords, SizeLimitsAreContentSizesWhateverTheFrame) {
  WindowRecord* w = Recorded("w", WindowFlagResizable, 20, 60, 200, 120);
  WindowShowFront(w);
  WindowSetMinSize(w, 180, 100);
  WindowSetMaxSize(w, 260, 200);
  struct Case {
    int16_t width, height, wantW, wantH;
  } cases[] = {{100, 50, 180, 100}, {220, 150, 220, 150}, {400, 400, 260, 200}};
  // One case below both limits, one between them and one above: 100x50 is raised to 180x100,
  // 220x150 is kept and 400x400 is cut to 260x200.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    WindowSetSize(w, c.width, c.height);
    EXPECT_EQ(w->geometry.contentWidth, c.wantW);
    EXPECT_EQ(w->geometry.contentHeight, c.wantH);
  }
  // The window system's own clamp gives the same sizes: the limits reach it with the insets added.
  HostSetWindowPos(w->window, nullptr, 0, 0, 10, 10, HostSwpNoMove | HostSwpNoZOrder);
  EXPECT_EQ(w->geometry.contentWidth, 180);
  EXPECT_EQ(w->geometry.contentHeight, 100);
  HostSetWindowPos(w->window, nullptr, 0, 0, 2000, 2000, HostSwpNoMove | HostSwpNoZOrder);
  EXPECT_EQ(w->geometry.contentWidth, 260);
  EXPECT_EQ(w->geometry.contentHeight, 200);
}

TEST_F(WindowRecords, ScrollBarsKeepTheContentSize) {
  WindowRecord* w = Recorded("w", WindowFlagResizable, 20, 60, 200, 120);
  WindowShowFront(w);
  const int16_t frame = w->geometry.frameWidth;
  WindowSetVScrollMax(w, 50);
  WindowShowVScroll(w, true);
  // The bar's width is added to the frame and not taken from the content, and hiding the bar gives
  // the old frame width back.
  EXPECT_EQ(w->geometry.contentWidth, 200);
  EXPECT_GT(w->geometry.frameWidth, frame);
  WindowSetVScrollPos(w, 80);
  // A position past the maximum is held at the maximum, 80 becoming 50, and a negative maximum
  // becomes 0.
  EXPECT_EQ(w->vScrollPos, 50);
  WindowSetVScrollMax(w, -4);
  EXPECT_EQ(w->vScrollMax, 0);
  WindowShowVScroll(w, false);
  EXPECT_EQ(w->geometry.contentWidth, 200);
  EXPECT_EQ(w->geometry.frameWidth, frame);
}

TEST_F(WindowRecords, AWindowPlacedWhileMinimisedStaysMinimisedWithANewRestoredSize) {
  WindowRecord* w = Recorded("w", WindowFlagResizable, 20, 60, 200, 120);
  WindowShowFront(w);
  HostShowWindow(w->window, HostSwMinimize);
  EXPECT_EQ(w->minimized, 1);
  HostRect icon{};
  HostGetWindowRect(w->window, &icon);
  // The size is stored for the restore. The minimised window must neither open nor move, which the
  // two rectangles check by their left edge.
  WindowSetSize(w, 300, 150);
  HostRect after{};
  HostGetWindowRect(w->window, &after);
  EXPECT_TRUE(HostIsIconic(w->window));
  EXPECT_EQ(after.left, icon.left);
  HostShowWindow(w->window, HostSwRestore);
  EXPECT_EQ(w->minimized, 0);
  EXPECT_EQ(w->geometry.contentWidth, 300);
  EXPECT_EQ(w->geometry.contentHeight, 150);
}

// The destroyed window is forgotten as the active window before its native window goes, so only the next
// window hears of the activation.
TEST_F(WindowRecords, ClosingTwiceClosesOnceAndDestroyingForgetsAndActivatesTheNext) {
  WindowRecord* a = Recorded("a", WindowFlagResizable, 20, 60, 200, 120);
  WindowShowFront(a);
  WindowRecord* b = Recorded("b", WindowFlagResizable, 300, 60, 200, 120);
  WindowShowFront(b);
  TakeLog();
  WindowRequestClose(b);
  // b is closing already, so this second call must not run the Closing handler again.
  WindowClose(b);
  EXPECT_EQ(TakeLog(), Calls({"b Closing", "a Activate", "a Activate"}));
  // Only a is left. The main window is not in this list.
  EXPECT_EQ(WindowList()->count, 1u);
  EXPECT_EQ(InputActiveWindow(), a);
}

TEST_F(WindowRecords, AFailedCreationKeepsANullHandleThatNothingCanUse) {
  // With its window class gone, the native creation fails, but a record still comes back.
  ASSERT_TRUE(HostUnregisterClass("JChildWindow"));
  WindowRecord* w = Recorded("w", 0, 20, 60, 200, 120);
  EXPECT_EQ(w->window, nullptr);
  // None of these calls may fail on the null handle.
  WindowShow(w);
  WindowSetSize(w, 100, 100);
  WindowSetVScrollMax(w, 5);
  WindowShowVScroll(w, true);
  // The record of w holds a null window, so a plain comparison would find it. A null handle must
  // match no record.
  EXPECT_EQ(WindowFromNative(nullptr), nullptr);
  EXPECT_EQ(WindowFrontmost(nullptr), nullptr);
}

TEST_F(WindowRecords, ModalityPassesBackOverDestroyedWindowsWithoutDangling) {
  WindowRecord* doc = Recorded("doc", WindowFlagResizable, 20, 60, 200, 120);
  WindowShowFront(doc);
  WindowRecord* a = Recorded("a", WindowFlagModal, 100, 100, 200, 100);
  WindowShowFront(a);
  EXPECT_EQ(WindowModalWindow(), a);
  // A modal window disables the main window for as long as any modal window remains.
  EXPECT_FALSE(HostIsWindowEnabled(MainPortGet()->window));
  WindowRecord* b = Recorded("b", WindowFlagModal, 150, 150, 200, 100);
  WindowShowFront(b);
  EXPECT_EQ(WindowModalWindow(), b);
  // previousModal links each modal window to the one it replaced, so that modality can be passed
  // back when it goes.
  EXPECT_EQ(b->previousModal, a);
  EXPECT_FALSE(HostIsWindowEnabled(a->window));
  WindowShow(b);  // shown again while modal: it keeps what it replaced
  EXPECT_EQ(b->previousModal, a);
  WindowDestroy(a);
  // a was next in line. Its destruction must clear the link in b, or destroying b would hand
  // modality to freed memory.
  EXPECT_EQ(b->previousModal, nullptr);
  TempPoolFreeToMark();  // a is gone for good
  WindowDestroy(b);
  EXPECT_EQ(WindowModalWindow(), nullptr);
  EXPECT_TRUE(HostIsWindowEnabled(MainPortGet()->window));
  // With no modal window left, the document that was active before them becomes active again.
  EXPECT_EQ(InputActiveWindow(), doc);
}

TEST_F(WindowRecords, BModalOverAModalSwapsTheirEnablingAndLeavesTheMainWindowAlone) {
  WindowRecord* a = Recorded("a", WindowFlagModal, 100, 100, 200, 100);
  WindowShowFront(a);
  WindowRecord* b = Recorded("b", WindowFlagModal, 150, 150, 200, 100);
  // Called directly, without showing b, to test the switch of modality on its own.
  WindowSetModal(b);
  EXPECT_FALSE(HostIsWindowEnabled(a->window));
  EXPECT_TRUE(HostIsWindowEnabled(b->window));
  EXPECT_FALSE(HostIsWindowEnabled(MainPortGet()->window));
  // Null ends modality altogether, and the main window is enabled again although both modal
  // windows still exist.
  WindowSetModal(nullptr);
  EXPECT_TRUE(HostIsWindowEnabled(MainPortGet()->window));
}

}  // namespace
