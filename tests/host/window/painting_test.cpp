/*
 * Checks how drawing reaches the screen: when paint is sent, how it is clipped, and which pixels
 * survive covering, scrolling and destruction. Tests draw through a device context into the pixels
 * kept for a window, call HostDisplayFlush to compose them onto the screen surface, and read
 * single pixels back from there. Pump delivers waiting messages, paint among them, so it comes
 * before any check of the log or of painted areas.
 */
#include <gtest/gtest.h>

#include "host/raster/dc.h"
#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/raster/region.h"
#include "host/window/compositor.h"
#include "window_server_fixture.h"

namespace {

constexpr HostColor kRed = HostRgb(255, 0, 0);
constexpr HostColor kBlue = HostRgb(0, 0, 255);

class Painting : public WindowServerTest {
 protected:
  void SetUp() override {
    WindowServerTest::SetUp();
    main_ = Make("main", HostWsPopup | HostWsVisible, nullptr, HostRect{0, 0, 200, 150});
    // Uses up the paint caused by showing the window, so that each test starts with nothing left
    // to repaint.
    Pump();
  }
  static void Fill(HostDc* dc, HostRect r, HostColor c) {
    HostBrush* b = HostBrushNewSolid(c);
    HostFillRect(dc, &r, b);
    HostBrushFree(b);
  }
  static HostColor Screen(int32_t x, int32_t y) { return HostSurfaceGetPixel(HostScreen()->surface, x, y); }
  HostWindow* main_ = nullptr;
};

TEST_F(Painting, PaintComesWhenNothingElseWaitsAndItsContextIsClippedToTheUpdateRegion) {
  std::vector<HostRect> painted;
  onMessage = [&](HostWindow* h, uint32_t m, HostWParam, HostLParam, HostLResult*) {
    if (m != HostWmPaint) return false;
    HostPaintStruct ps;
    HostDc* dc = HostBeginPaint(h, &ps);
    painted.push_back(ps.paint);
    // Fills the whole window on purpose: only the clip keeps red inside 10..30 by 20..40, so (15,
    // 25) turns red and (5, 5) does not.
    Fill(dc, HostRect{0, 0, 200, 150}, kRed);
    HostEndPaint(h, &ps);
    return true;
  };
  HostRect part{10, 20, 30, 40};
  HostInvalidateRect(main_, &part, false);
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].left, 10);
  EXPECT_EQ(painted[0].bottom, 40);
  HostDisplayFlush();
  EXPECT_EQ(Screen(15, 25), kRed);
  EXPECT_NE(Screen(5, 5), kRed);
  EXPECT_EQ(Pump(), 0);  // validated
}

TEST_F(Painting, DrawingOutsidePaintPersistsAndOnlyWhatChangedIsPresented) {
  HostDisplayFlush();
  // Forgets what was presented earlier, so the single rectangle expected below can only come from
  // the blue fill.
  HostHeadlessRecord().presented.clear();
  HostDc* dc = HostGetDc(main_);
  Fill(dc, HostRect{50, 60, 70, 65}, kBlue);
  HostReleaseDc(main_, dc);
  HostDisplayFlush();
  ASSERT_EQ(HostHeadlessRecord().presented.size(), 1u);
  const HostRect& r = HostHeadlessRecord().presented[0];
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 70);
  EXPECT_EQ(r.bottom, 65);
  EXPECT_EQ(Screen(55, 62), kBlue);
  // A window laid over it and taken away again needs no repaint: the store still holds the pixels.
  HostWindow* cover = Make("cover", HostWsPopup | HostWsVisible, nullptr, HostRect{40, 50, 90, 90});
  Pump();
  HostDestroyWindow(cover);
  Record({HostWmPaint});
  Pump();
  EXPECT_TRUE(Log().empty());
  HostDisplayFlush();
  EXPECT_EQ(Screen(55, 62), kBlue);
}

TEST_F(Painting, ChildrenAreComposedOverTheirParentAndClippedToItsClientArea) {
  // The child reaches from 150 to 300 across, but its parent ends at 200. The point at x 160 lies
  // in both, and the one at x 210 only in the child.
  HostWindow* child = Make("child", HostWsChild | HostWsVisible, main_, HostRect{150, 100, 300, 300});
  Pump();
  HostDc* dc = HostGetDc(child);
  Fill(dc, HostRect{0, 0, 300, 300}, kRed);
  HostReleaseDc(child, dc);
  HostDisplayFlush();
  EXPECT_EQ(Screen(160, 110), kRed);
  EXPECT_NE(Screen(210, 110), kRed);  // outside the parent
}

TEST_F(Painting, ScrollingMovesThePixelsAndInvalidatesWhatWasUncovered) {
  HostDc* dc = HostGetDc(main_);
  Fill(dc, HostRect{0, 0, 200, 150}, kBlue);
  Fill(dc, HostRect{0, 0, 200, 10}, kRed);
  HostReleaseDc(main_, dc);
  // The red band of rows 0 to 9 moves down to rows 20 to 29, with blue below it. Rows 0 to 19 are
  // uncovered and become the update rectangle.
  HostScrollWindow(main_, 0, 20, nullptr, nullptr);
  HostRect update{};
  ASSERT_TRUE(HostGetUpdateRect(main_, &update));
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, 20);
  HostDisplayFlush();
  EXPECT_EQ(Screen(5, 25), kRed);
  EXPECT_EQ(Screen(5, 35), kBlue);
}

TEST_F(Painting, ShowingAndGrowingInvalidateWithAnErase) {
  HostWindow* w = Make("w", HostWsPopup, nullptr, HostRect{0, 0, 50, 50});
  Record({HostWmPaint, HostWmEraseBkgnd});
  Pump();
  EXPECT_TRUE(Log().empty());  // hidden windows are not painted
  HostShowWindow(w, HostSwShow);
  Pump();
  HostSetWindowPos(w, nullptr, 0, 0, 80, 50, HostSwpNoMove | HostSwpNoZOrder);
  Pump();
  // One pair comes from showing and one from growing the width from 50 to 80. The erase is logged
  // after the paint because it is sent while the paint is being handled.
  EXPECT_EQ(Log(), Lines({"w PAINT", "w ERASEBKGND", "w PAINT", "w ERASEBKGND"}));
}

TEST_F(Painting, AContextGivenBackAfterItsWindowDiedIsFreedSafely) {
  HostWindow* w = Make("w", HostWsPopup | HostWsVisible, nullptr, HostRect{0, 0, 50, 50});
  HostDc* dc = HostGetDc(w);
  HostDestroyWindow(w);
  Fill(dc, HostRect{0, 0, 10, 10}, kRed);  // draws on the orphaned store, shown nowhere
  // The context outlives its window, and the holder must still give it back. That succeeds once;
  // the second try fails because the context is already gone.
  EXPECT_TRUE(HostReleaseDc(w, dc));
  EXPECT_FALSE(HostReleaseDc(w, dc));
}

}  // namespace
