/*
 * Pins down the message order and the state changes of windows from creation to destruction,
 * including sizing, stacking, focus, minimising and system menus. Record names the messages to log
 * and begins a fresh log, the test then makes one call, and Log is compared with the exact
 * expected sequence. Messages left out of Record do not appear, so a sequence shows only the
 * chosen ones. Where a test needs an answer to a message, it sets onMessage before the call that
 * triggers it.
 */
#include <gtest/gtest.h>

#include "host/window/compositor.h"
#include "host/window/menu.h"
#include "host/window/window_manager.h"
#include "window_server_fixture.h"

namespace {

// The thick frame makes these windows resizable, which is why they are asked for size limits, and
// the system menu flag gives them the menu used by the last test.
constexpr uint32_t kDocStyle = HostWsChild | HostWsCaption | HostWsSysMenu | HostWsThickFrame | HostWsMaximizeBox;

class WindowLifecycle : public WindowServerTest {
 protected:
  // Created hidden: tests that depend on visibility or focus must show it themselves.
  HostWindow* MakeMain() { return Make("main", HostWsOverlappedWindow, nullptr, HostRect{0, 0, 1024, 768}); }
};

TEST_F(WindowLifecycle, CreationSendsItsMessagesInOrderBeforeReturning) {
  HostWindow* main = MakeMain();
  Record({HostWmGetMinMaxInfo, HostWmNcCreate, HostWmNcCalcSize, HostWmCreate, HostWmSize, HostWmMove,
          HostWmWindowPosChanged});
  HostWindow* doc = Make("doc", kDocStyle, main, HostRect{10, 10, 210, 160});
  ASSERT_NE(doc, nullptr);
  // HostWmWindowPosChanged is recorded too, and its absence here is part of the check: creation
  // reports size and position directly.
  EXPECT_EQ(Log(), Lines({"doc GETMINMAXINFO", "doc NCCREATE", "doc NCCALCSIZE", "doc CREATE", "doc SIZE", "doc MOVE"}));
  // A pop-up without a thick frame is not asked for its limits.
  Record({HostWmGetMinMaxInfo, HostWmNcCreate});
  Make("popup", HostWsPopup | HostWsBorder, main, HostRect{0, 0, 50, 50});
  EXPECT_EQ(Log(), Lines({"popup NCCREATE"}));
}

TEST_F(WindowLifecycle, CallsOnNullDeadOrUnknownHandlesDoNothingAndFail) {
  HostWindow* main = MakeMain();
  EXPECT_EQ(HostCreateWindowEx(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The made-up handle was never returned by a creation call, so it has to be rejected without
  // being dereferenced.
  EXPECT_EQ(Make("orphan", HostWsChild, reinterpret_cast<HostWindow*>(0x7777), HostRect{0, 0, 10, 10}), nullptr);
  HostWindow* dead = Make("dead", kDocStyle, main, HostRect{0, 0, 100, 100});
  ASSERT_TRUE(HostDestroyWindow(dead));
  HostRect r{};
  HostPaintStruct ps{};
  HostWindowPlacement wp{};
  // Every call runs once with null and once with a handle that was valid until its window was
  // destroyed; both must fail in the same way.
  for (HostWindow* h : {static_cast<HostWindow*>(nullptr), dead}) {
    SCOPED_TRACE(h ? "dead" : "null");
    EXPECT_FALSE(HostIsWindow(h));
    EXPECT_FALSE(HostDestroyWindow(h));
    EXPECT_FALSE(HostShowWindow(h, HostSwShow));
    EXPECT_FALSE(HostSetWindowPos(h, nullptr, 0, 0, 5, 5, 0));
    EXPECT_FALSE(HostMoveWindow(h, 0, 0, 5, 5, true));
    EXPECT_FALSE(HostGetWindowRect(h, &r));
    EXPECT_FALSE(HostGetWindowPlacement(h, &wp));
    EXPECT_FALSE(HostSetWindowText(h, "x"));
    EXPECT_FALSE(HostInvalidateRect(h, nullptr, true));
    EXPECT_EQ(HostGetDc(h), nullptr);
    EXPECT_EQ(HostBeginPaint(h, &ps), nullptr);
    EXPECT_EQ(HostSendMessage(h, HostWmUser, 1, 2), 0);
    EXPECT_EQ(HostSetFocus(h), nullptr);
    EXPECT_EQ(HostGetSystemMenu(h, false), nullptr);
    EXPECT_EQ(HostGetWindowLong(h, HostGwlUserData), 0);
    EXPECT_FALSE(HostEnableWindow(h, false));
  }
  // These two are tried only on the dead handle, because null can have a meaning of its own: for
  // HostGetTopWindow it stands for the top-level windows, as the stacking test uses it.
  EXPECT_FALSE(HostPostMessage(dead, HostWmUser, 0, 0));
  EXPECT_EQ(HostGetTopWindow(dead), nullptr);
  EXPECT_TRUE(HostIsWindow(main));
}

TEST_F(WindowLifecycle, SetWindowPosAsksLimitsThenFrameThenReports) {
  HostWindow* main = MakeMain();
  HostWindow* doc = Make("doc", kDocStyle, main, HostRect{10, 10, 210, 160});
  Record({HostWmWindowPosChanging, HostWmGetMinMaxInfo, HostWmNcCalcSize, HostWmWindowPosChanged, HostWmSize});
  // The limits are asked before the frame is calculated, since they can still alter the size that
  // the frame is based on.
  HostSetWindowPos(doc, nullptr, 20, 20, 300, 200, HostSwpNoZOrder);
  EXPECT_EQ(Log(), Lines({"doc WINDOWPOSCHANGING", "doc GETMINMAXINFO", "doc NCCALCSIZE", "doc WINDOWPOSCHANGED",
                          "doc SIZE"}));
  // A pure move changes no size: no limits, no frame.
  Record({HostWmWindowPosChanging, HostWmGetMinMaxInfo, HostWmNcCalcSize, HostWmWindowPosChanged});
  HostSetWindowPos(doc, nullptr, 30, 30, 0, 0, HostSwpNoSize | HostSwpNoZOrder);
  EXPECT_EQ(Log(), Lines({"doc WINDOWPOSCHANGING", "doc WINDOWPOSCHANGED"}));
}

TEST_F(WindowLifecycle, TheMinMaxAnswerClampsEverySizeOfAResizableWindow) {
  HostWindow* main = MakeMain();
  // Answers for any window that asks, by writing the limits into the structure the message points
  // to. It is installed before the document is created, so creation is subject to it as well.
  onMessage = [](HostWindow*, uint32_t m, HostWParam, HostLParam lp, HostLResult*) {
    if (m != HostWmGetMinMaxInfo) return false;
    auto* info = reinterpret_cast<HostMinMaxInfo*>(lp);
    info->minTrackSize = HostPoint{150, 100};
    info->maxTrackSize = HostPoint{400, 300};
    return true;
  };
  HostWindow* doc = Make("doc", kDocStyle, main, HostRect{0, 0, 90, 60});
  // Width and height are clamped separately: 151x301 keeps its width and loses one pixel of
  // height, giving 151x300, while 90x60 is raised to 150x100 on both axes.
  struct Case {
    int32_t cx, cy, wantW, wantH;
  } cases[] = {{90, 60, 150, 100}, {250, 250, 250, 250}, {999, 999, 400, 300}, {151, 301, 151, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy);
    HostSetWindowPos(doc, nullptr, 0, 0, c.cx, c.cy, HostSwpNoZOrder);
    HostRect r{};
    HostGetWindowRect(doc, &r);
    EXPECT_EQ(r.right - r.left, c.wantW);
    EXPECT_EQ(r.bottom - r.top, c.wantH);
  }
}

TEST_F(WindowLifecycle, ChildrenJoinAtTheBottomAndTopLevelWindowsAtTheTopOwnedAboveTheirOwner) {
  HostWindow* main = MakeMain();
  HostWindow* a = Make("a", kDocStyle, main, HostRect{0, 0, 100, 100});
  HostWindow* b = Make("b", kDocStyle, main, HostRect{0, 0, 100, 100});
  // The first child stays on top and the later one goes below it, the reverse of top-level
  // windows, where the newest comes first.
  EXPECT_EQ(HostGetTopWindow(main), a);
  EXPECT_EQ(HostGetWindow(a, HostGwHwndNext), b);
  HostBringWindowToTop(b);
  EXPECT_EQ(HostGetTopWindow(main), b);
  HostWindow* popup = Make("popup", HostWsPopup | HostWsCaption, main, HostRect{0, 0, 100, 100});
  EXPECT_EQ(HostGetTopWindow(nullptr), popup);
  // For a pop-up the parent reported is its owner, although it is stacked among the top-level
  // windows and not inside main.
  EXPECT_EQ(HostGetParent(popup), main);
  // Raising the owner must not cover what it owns, so the pop-up remains on top.
  HostBringWindowToTop(main);
  EXPECT_EQ(HostGetTopWindow(nullptr), popup);
}

TEST_F(WindowLifecycle, DestroyTakesOwnedWindowsFirstThenHidesThenDestroysDownAndFreesUp) {
  HostWindow* main = MakeMain();
  HostShowWindow(main, HostSwShow);
  HostWindow* doc = Make("doc", kDocStyle, main, HostRect{0, 0, 100, 100});
  HostShowWindow(doc, HostSwShow);
  Make("inner", HostWsChild | HostWsVisible, doc, HostRect{0, 0, 10, 10});
  Make("owned", HostWsPopup, main, HostRect{0, 0, 10, 10});
  HostSetFocus(doc);
  Record({HostWmWindowPosChanging, HostWmWindowPosChanged, HostWmKillFocus, HostWmSetFocus, HostWmDestroy,
          HostWmNcDestroy});
  ASSERT_TRUE(HostDestroyWindow(main));
  // The owned pop-up is gone completely before main is touched. Hiding main takes the focus from
  // doc between the two position messages, and no window gains it. HostWmDestroy then runs from
  // parent to child and HostWmNcDestroy from child to parent, so a parent still exists when its
  // children get their last message.
  EXPECT_EQ(Log(), Lines({"owned DESTROY", "owned NCDESTROY", "main WINDOWPOSCHANGING", "doc KILLFOCUS",
                          "main WINDOWPOSCHANGED", "main DESTROY", "doc DESTROY", "inner DESTROY",
                          "inner NCDESTROY", "doc NCDESTROY", "main NCDESTROY"}));
  EXPECT_EQ(HostGetFocus(), nullptr);
  EXPECT_FALSE(HostIsWindow(doc));
}

TEST_F(WindowLifecycle, HidingTheFocusWindowGivesTheFocusToItsParent) {
  HostWindow* main = MakeMain();
  HostShowWindow(main, HostSwShow);
  HostWindow* doc = Make("doc", kDocStyle | HostWsVisible, main, HostRect{0, 0, 100, 100});
  HostSetFocus(doc);
  Record({HostWmKillFocus, HostWmSetFocus, HostWmShowWindow});
  HostShowWindow(doc, HostSwHide);
  // The window is told it is being hidden while it still has the focus; only then does the focus
  // move to the parent.
  EXPECT_EQ(Log(), Lines({"doc SHOWWINDOW", "doc KILLFOCUS", "main SETFOCUS"}));
  EXPECT_EQ(HostGetFocus(), main);
}

TEST_F(WindowLifecycle, MinimisedWindowsTakeIconSlotsAndKeepTheirRestoredRectangle) {
  HostWindow* main = MakeMain();
  HostShowWindow(main, HostSwShow);
  HostWindow* a = Make("a", kDocStyle | HostWsMinimizeBox | HostWsVisible, main, HostRect{10, 10, 210, 110});
  HostWindow* b = Make("b", kDocStyle | HostWsMinimizeBox | HostWsVisible, main, HostRect{20, 20, 220, 120});
  HostShowWindow(a, HostSwMinimize);
  HostShowWindow(b, HostSwMinimize);
  HostRect ra{}, rb{};
  HostGetWindowRect(a, &ra);
  HostGetWindowRect(b, &rb);
  EXPECT_TRUE(HostIsIconic(a));
  // Icons have a fixed width of 36 whatever the window's size was. Different left edges with equal
  // tops show that the two stand side by side in one row.
  EXPECT_EQ(ra.right - ra.left, 36);
  EXPECT_NE(ra.left, rb.left);
  EXPECT_EQ(ra.top, rb.top);
  // Placing a minimised window changes only its restored rectangle.
  HostWindowPlacement p{};
  HostGetWindowPlacement(a, &p);
  EXPECT_EQ(p.showCmd, HostSwShowMinimized);
  // The show command in the structure still says minimised, so setting it back does not open the
  // window. The new width of 300, up from 200, shows only after the restore.
  p.normalPosition.right = p.normalPosition.left + 300;
  HostSetWindowPlacement(a, &p);
  HostRect after{};
  HostGetWindowRect(a, &after);
  EXPECT_EQ(after.left, ra.left);
  EXPECT_TRUE(HostIsIconic(a));
  HostShowWindow(a, HostSwRestore);
  HostGetWindowRect(a, &after);
  EXPECT_FALSE(HostIsIconic(a));
  EXPECT_EQ(after.right - after.left, 300);
  // Maximised, a child fills its parent's client area with its border outside.
  HostShowWindow(b, HostSwShowMaximized);
  HostRect client{}, rm{};
  HostGetClientRect(main, &client);
  HostGetWindowRect(b, &rm);
  EXPECT_TRUE(HostIsZoomed(b));
  // The client rectangle starts at 0, so its right edge is the width. The 8 extra pixels are the
  // border on both sides, pushed out of view.
  EXPECT_EQ(rm.right - rm.left, client.right + 8);
}

TEST_F(WindowLifecycle, SystemMenusAreMenuRecordsThatCanBeRenamed) {
  HostWindow* main = MakeMain();
  HostWindow* doc = Make("doc", kDocStyle, main, HostRect{0, 0, 100, 100});
  HostMenu* menu = HostGetSystemMenu(doc, false);
  ASSERT_NE(menu, nullptr);
  // Asking again returns the same menu, so a change made through one handle is kept for later
  // callers.
  EXPECT_EQ(HostGetSystemMenu(doc, false), menu);
  // Finds the entry by its old command and gives it the new id 32 along with the text, which is
  // why the text is then read back by 32. An unknown command such as 0xABC changes nothing and
  // fails.
  ASSERT_TRUE(HostModifyMenu(menu, HostScNextWindow, HostMfByCommand | HostMfString, 32, "Nex&t\tCtrl+F6"));
  char text[64];
  HostGetMenuString(menu, 32, text, sizeof text, HostMfByCommand);
  EXPECT_STREQ(text, "Nex&t\tCtrl+F6");
  EXPECT_FALSE(HostModifyMenu(menu, 0xABC, HostMfByCommand, 1, "x"));
  // Without the system menu style there is no menu to return, even though the window itself is
  // valid.
  EXPECT_EQ(HostGetSystemMenu(Make("plain", HostWsChild, main, HostRect{0, 0, 5, 5}), false), nullptr);
}

}  // namespace
