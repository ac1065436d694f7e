/*
 * Checks the window frame: which part a point hits, sizing and moving by dragging, the caption
 * boxes, scroll bars and the caption's colour. Mouse input is queued first with its delays and
 * handled only when Pump runs, so a whole drag is laid down before any of it takes effect. The
 * fixture keeps the document window's starting rectangle in screen coordinates, and the tests aim
 * at points measured from its edges.
 */
#include <gtest/gtest.h>

#include "host/raster/device.h"
#include "host/window/frame.h"
#include "host/window/scroll_bar.h"
#include "window_server_fixture.h"

namespace {

constexpr uint32_t kDocStyle = HostWsChild | HostWsCaption | HostWsSysMenu | HostWsThickFrame | HostWsMinimizeBox |
                               HostWsMaximizeBox | HostWsVisible;

class Frames : public WindowServerTest {
 protected:
  void SetUp() override {
    WindowServerTest::SetUp();
    main_ = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 800, 600});
    doc_ = Make("doc", kDocStyle, main_, HostRect{100, 100, 400, 300});
    Pump();
    // Read once after the first messages are handled and not updated later, so after a drag it
    // still gives the old position to compare with.
    HostGetWindowRect(doc_, &frame_);
  }
  // Asks the window itself by message, with the point in screen coordinates, so the answer takes
  // the same way as for real mouse input.
  int32_t Hit(int32_t x, int32_t y) {
    return static_cast<int32_t>(HostSendMessage(doc_, HostWmNcHitTest, 0, HostMakeLParam(x, y)));
  }
  HostWindow* main_ = nullptr;
  HostWindow* doc_ = nullptr;
  HostRect frame_{};
};

TEST_F(Frames, HitTestingFindsEveryPartOfTheFrame) {
  const HostRect& f = frame_;
  // Points within a pixel or two of an edge belong to the sizing frame, and corners win over
  // sides. The two caption boxes are tried 16 pixels apart, and the last point lies outside the
  // window.
  struct Case {
    int32_t x, y, hit;
  } cases[] = {
      {f.left + 1, f.top + 1, HostHtTopLeft},       {f.left + 50, f.top + 1, HostHtTop},
      {f.right - 1, f.top + 1, HostHtTopRight},     {f.left + 1, f.top + 50, HostHtLeft},
      {f.right - 2, f.top + 50, HostHtRight},       {f.left + 1, f.bottom - 1, HostHtBottomLeft},
      {f.left + 50, f.bottom - 2, HostHtBottom},    {f.right - 1, f.bottom - 1, HostHtBottomRight},
      {f.left + 8, f.top + 10, HostHtSysMenu},      {f.left + 100, f.top + 10, HostHtCaption},
      {f.right - 10, f.top + 10, HostHtMaxButton},  {f.right - 26, f.top + 10, HostHtMinButton},
      {f.left + 100, f.top + 100, HostHtClient},    {f.right + 5, f.top + 5, HostHtNowhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(Hit(c.x, c.y), c.hit);
  }
}

TEST_F(Frames, DraggingTheThickFrameSizesStepByStepWithinTheLimits) {
  onMessage = [](HostWindow*, uint32_t m, HostWParam, HostLParam lp, HostLResult*) {
    if (m != HostWmGetMinMaxInfo) return false;
    auto* info = reinterpret_cast<HostMinMaxInfo*>(lp);
    info->minTrackSize = HostPoint{200, 100};
    info->maxTrackSize = HostPoint{340, 400};
    return true;
  };
  std::vector<int32_t> widths;
  // Assigning onMessage replaces the earlier hook, so the size limits are copied out first and
  // called from the new one. Without that the limits would no longer be given.
  auto limits = onMessage;
  onMessage = [&](HostWindow* h, uint32_t m, HostWParam wp, HostLParam lp, HostLResult* r) {
    if (m == HostWmWindowPosChanged) widths.push_back(reinterpret_cast<HostWindowPos*>(lp)->cx);
    return limits(h, m, wp, lp, r);
  };
  // Two pixels inside the right edge, on the sizing frame, so only the width changes.
  const int32_t x = frame_.right - 2, y = frame_.top + 60;
  HostHeadlessMouseMove(x, y);
  HostHeadlessMouseButton(0, true, x, y);
  HostHeadlessMouseMove(x + 20, y, 10);
  HostHeadlessMouseMove(x - 200, y, 20);
  HostHeadlessMouseMove(x + 100, y, 30);
  HostHeadlessMouseButton(0, false, x + 100, y, 40);
  // Recording starts after the input has been queued but before it is handled, which is early
  // enough, as nothing is sent until Pump.
  Record({HostWmEnterSizeMove, HostWmExitSizeMove});
  Pump();
  EXPECT_EQ(Log(), Lines({"doc ENTERSIZEMOVE", "doc EXITSIZEMOVE"}));
  // The width starts at 300 and each step counts from the press point, not from the last size. 300
  // + 20 gives 320, 300 - 200 = 100 is raised to 200, and 300 + 100 = 400 is cut to 340. The
  // release at the same spot adds no further change.
  EXPECT_EQ(widths, std::vector<int32_t>({320, 200, 340}));
}

TEST_F(Frames, DraggingTheCaptionMovesAndRaisesTheWindow) {
  HostWindow* other = Make("other", kDocStyle, main_, HostRect{0, 0, 50, 50});
  // Puts the other window on top first, so that finding the document window there at the end can
  // only come from the drag.
  HostBringWindowToTop(other);
  const int32_t x = frame_.left + 100, y = frame_.top + 10;
  HostHeadlessMouseMove(x, y);
  HostHeadlessMouseButton(0, true, x, y);
  HostHeadlessMouseMove(x + 30, y + 5, 10);
  HostHeadlessMouseButton(0, false, x + 30, y + 5, 20);
  Pump();
  HostRect after{};
  HostGetWindowRect(doc_, &after);
  EXPECT_EQ(after.left, frame_.left + 30);
  EXPECT_EQ(after.top, frame_.top + 5);
  EXPECT_EQ(HostGetTopWindow(main_), doc_);
}

TEST_F(Frames, ABoxReleasedOverItGivesItsCommandAndNotElsewhere) {
  Record({HostWmSysCommand});
  const int32_t x = frame_.right - 10, y = frame_.top + 10;
  HostHeadlessMouseMove(x, y);
  HostHeadlessMouseButton(0, true, x, y);
  // Leaving the box before letting go calls the press off, so no command may be sent.
  HostHeadlessMouseMove(x - 100, y + 100, 10);
  HostHeadlessMouseButton(0, false, x - 100, y + 100, 20);
  Pump();
  EXPECT_TRUE(Log().empty());
  HostHeadlessMouseButton(0, true, x, y);
  HostHeadlessMouseButton(0, false, x, y);
  Pump();
  EXPECT_EQ(Log(), Lines({"doc SYSCOMMAND"}));
  EXPECT_TRUE(HostIsZoomed(doc_));
}

TEST_F(Frames, ScrollBarsChangeTheClientAreaAndReportClicksAndRepeats) {
  HostRect before{};
  HostGetClientRect(doc_, &before);
  // A range with some length shows the bar, which takes its width from the client area. Setting
  // the range to 0 and 0 at the end hides it and gives the width back.
  HostSetScrollRange(doc_, HostSbVert, 0, 10, true);
  HostRect with{};
  HostGetClientRect(doc_, &with);
  EXPECT_EQ(with.right, before.right - kFrameScrollBar);
  std::vector<std::pair<uint32_t, uint32_t>> scrolls;
  onMessage = [&](HostWindow*, uint32_t m, HostWParam wp, HostLParam, HostLResult*) {
    if (m == HostWmVScroll) scrolls.emplace_back(HostLoWord(wp), HostHiWord(wp));
    // Returning false only listens in; the window still handles the message as usual.
    return false;
  };
  // Four pixels to the right of the client area is inside the bar, and four above its end is on
  // the arrow. The point starts in client coordinates and has to be turned into screen coordinates
  // for the mouse.
  HostPoint down{with.right + 4, with.bottom - 4};  // the bar's bottom arrow
  HostClientToScreen(doc_, &down);
  HostHeadlessMouseMove(down.x, down.y);
  HostHeadlessMouseButton(0, true, down.x, down.y);
  // The release comes 500 ticks after the press, long enough for a repeat. That is why at least
  // three messages are expected: the click, one or more repeats and the end.
  HostHeadlessMouseButton(0, false, down.x, down.y, 500);
  Pump();
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls.front().first, HostSbLineDown);
  EXPECT_EQ(scrolls[1].first, HostSbLineDown);  // repeated while held
  EXPECT_EQ(scrolls.back().first, HostSbEndScroll);
  HostSetScrollRange(doc_, HostSbVert, 0, 0, true);
  HostRect without{};
  HostGetClientRect(doc_, &without);
  EXPECT_EQ(without.right, before.right);
}

TEST_F(Frames, TheCaptionIsDrawnAsNcActivateSays) {
  // Drawing is flushed before the pixel is read, since the screen surface may not show the latest
  // caption until then.
  HostDisplayFlush();
  const int32_t x = frame_.left + 60, y = frame_.top + 8;
  EXPECT_EQ(HostSurfaceGetPixel(HostScreen()->surface, x, y), HostSysColor(HostSysInactiveCaption));
  // Only this message is sent and the window isn't activated, so the change of colour comes from
  // the message's value alone.
  HostSendMessage(doc_, HostWmNcActivate, 1, 0);
  HostDisplayFlush();
  EXPECT_EQ(HostSurfaceGetPixel(HostScreen()->surface, x, y), HostSysColor(HostSysActiveCaption));
}

}  // namespace
