#include <gtest/gtest.h>

#include "graphing/view/magnifier_lens.h"
#include "graphing/view/view_fixture.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/main_port.h"

namespace {

// Every screen pixel of the pattern tells where it is.
Color16 PatternAt(int32_t x, int32_t y) {
  return Color16{static_cast<uint16_t>((x & 0xFF) * 0x101), static_cast<uint16_t>((y & 0xFF) * 0x101), 0x8080};
}

class MagnifierLensTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MagnifierLensInitClass();
    pattern_ = WindowCreateAt(nullptr, "Pattern", 8, 100, 60, 300, 220);
    WindowShowFront(pattern_);
    window_ = WindowCreateAt(nullptr, "Lens", 8, 500, 300, 140, 140);
    WindowShowFront(window_);
    lens_ = ControlCreate(MagnifierLens, window_, 10, 10);
    ControlResize(lens_, 100, 100);
    ControlShow(lens_);
    Settle();
  }

  // The pattern on the screen around a point (screen coordinates), drawn in a window under it and composed.
  void PaintPattern(int16_t cx, int16_t cy, int16_t half) {
    PortMakeCurrent(&pattern_->port);
    const HostPoint origin = ScreenOf(pattern_, 0, 0);
    for (int32_t y = cy - half; y <= cy + half; ++y)
      for (int32_t x = cx - half; x <= cx + half; ++x) {
        const Color16 c = PatternAt(x, y);
        DrawWritePixel(static_cast<int16_t>(x - origin.x), static_cast<int16_t>(y - origin.y), &c);
      }
    HostDisplayFlush();
  }

  // What the lens drew, read from its window.
  HostColor LensPixel(int32_t x, int32_t y) {
    PortMakeCurrent(&window_->port);
    Color16 c{};
    DrawReadPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), &c);
    return Rgb(c);
  }

  // The pointer over a point of the main window's drawing port (the screen, where the main window's frame is).
  static void PointerAt(int16_t x, int16_t y) { CursorSetPos(x, y); }

  MagnifierLensData* Data() { return static_cast<MagnifierLensData*>(lens_->classData); }

  WindowRecord* pattern_ = nullptr;
  WindowRecord* window_ = nullptr;
  ControlRecord* lens_ = nullptr;
};

}  // namespace

TEST_F(MagnifierLensTest, ThreeTimesShowsEachSourcePixelAsABlock) {
  MagnifierLensSetMagnification(lens_, 3);
  MagnifierLensData* d = Data();
  EXPECT_EQ(d->source.left, -15);
  EXPECT_EQ(d->source.right, 16);
  EXPECT_EQ(d->destination.right - d->destination.left, 93);
  EXPECT_EQ(d->destination.left - (lens_->x + 1), 2);

  const int16_t px = 200, py = 150;
  PaintPattern(px, py, 20);
  ASSERT_EQ(HostSurfaceGetPixel(HostScreen()->surface, px, py), Rgb(PatternAt(px, py)));
  PointerAt(px, py);
  HostHeadlessKey(0x11, false);  // no Ctrl: markers drawn, but only inside their square
  d->lastH = -1;
  MagnifierLensRefresh(lens_);
  int32_t wrong = 0;
  for (int32_t j = 0; j < 93; ++j)
    for (int32_t i = 0; i < 93; ++i) {
      const int32_t x = d->destination.left + i, y = d->destination.top + j;
      if (x >= d->markerSquare.left && x < d->markerSquare.right && y >= d->markerSquare.top &&
          y < d->markerSquare.bottom)
        continue;
      if (LensPixel(x, y) != Rgb(PatternAt(px + d->source.left + i / 3, py + d->source.top + j / 3))) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MagnifierLensTest, HalfShowsA195PixelSquareIn97Pixels) {
  MagnifierLensSetMagnification(lens_, -2);
  MagnifierLensData* d = Data();
  EXPECT_EQ(d->source.right - d->source.left, 195);
  EXPECT_EQ(d->source.bottom - d->source.top, 195);
  EXPECT_EQ(d->destination.right - d->destination.left, 97);
  EXPECT_EQ(d->destination.bottom - d->destination.top, 97);
}

TEST_F(MagnifierLensTest, BeyondTheMainWindowIsBlack) {
  MagnifierLensSetMagnification(lens_, 3);
  MagnifierLensData* d = Data();
  HostDisplayFlush();
  PointerAt(3, 3);
  d->lastH = -1;
  MagnifierLensRefresh(lens_);
  // Source columns and rows left of and above the screen's 0 are black; the rest show the screen.
  int32_t wrong = 0;
  for (int32_t j = 0; j < 93; j += 3)
    for (int32_t i = 0; i < 93; i += 3) {
      const int32_t sx = 3 + d->source.left + i / 3, sy = 3 + d->source.top + j / 3;
      const int32_t x = d->destination.left + i, y = d->destination.top + j;
      if (x >= d->markerSquare.left && x < d->markerSquare.right && y >= d->markerSquare.top &&
          y < d->markerSquare.bottom)
        continue;
      const HostColor want = sx < 0 || sy < 0 ? HostRgb(0, 0, 0) : HostSurfaceGetPixel(HostScreen()->surface, sx, sy);
      if (LensPixel(x, y) != want) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

// The markers step while nothing is held, stay put with Shift; the colour order flips at the dash length.
TEST_F(MagnifierLensTest, ShiftFreezesTheMarkers) {
  MagnifierLensData* d = Data();
  ASSERT_EQ(d->dashLength, 12);
  MagnifierLensPhaseStep(lens_);
  EXPECT_EQ(d->phase, 2);
  HostHeadlessKey(0x10, true);
  Settle();
  MagnifierLensPhaseStep(lens_);
  EXPECT_EQ(d->phase, 2);
  HostHeadlessKey(0x10, false);
  Settle();
  for (int i = 0; i < 5; ++i) MagnifierLensPhaseStep(lens_);
  EXPECT_EQ(d->phase, 1);
  EXPECT_EQ(d->colourOrder, 0);
}

// A resting pointer costs no copy: the refresh timer waits 100 ms instead of running every pass.
TEST_F(MagnifierLensTest, ARestingPointerLetsTheLoopWait) {
  PointerAt(100, 100);
  for (int i = 0; i < 5; ++i) EventPumpOnceAny();
  HostHeadlessRecord().waits.clear();
  for (int i = 0; i < 5; ++i) EventPumpOnceAny();
  for (int32_t w : HostHeadlessRecord().waits) EXPECT_GT(w, 0);
  EXPECT_FALSE(HostHeadlessRecord().waits.empty());
}

// Black and white dashes alternate out from the centre; while Ctrl is held a refresh draws none, and the next
// refresh after Ctrl is released draws them again.
TEST_F(MagnifierLensTest, MarkersAlternateAndCtrlHidesThem) {
  MagnifierLensSetMagnification(lens_, 3);
  MagnifierLensData* d = Data();
  const int16_t px = 200, py = 150;
  PaintPattern(px, py, 20);
  PointerAt(px, py);
  auto markerPixels = [&](HostColor colour) {
    int32_t n = 0;
    for (int32_t x = d->markerSquare.left; x < d->markerSquare.right; ++x)
      n += LensPixel(x, d->centreV) == colour ? 1 : 0;
    return n;
  };
  HostHeadlessKey(0x11, true);
  Settle();
  d->lastH = -1;
  MagnifierLensRefresh(lens_);
  EXPECT_EQ(markerPixels(HostRgb(0, 0, 0)), 0);
  EXPECT_EQ(markerPixels(HostRgb(255, 255, 255)), 0);
  HostHeadlessKey(0x11, false);
  Settle();
  d->lastH = -1;
  MagnifierLensRefresh(lens_);
  const int32_t black = markerPixels(HostRgb(0, 0, 0)), white = markerPixels(HostRgb(255, 255, 255));
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  // With colour order 1 the centre has no dash of black: the first dashes out from it are black, then white.
  EXPECT_EQ(d->colourOrder, 1);
  EXPECT_EQ(LensPixel(d->centreH + d->dashLength / 2, d->centreV), HostRgb(0, 0, 0));
  EXPECT_EQ(LensPixel(d->centreH + d->dashLength + d->dashLength / 2, d->centreV), HostRgb(255, 255, 255));
}
