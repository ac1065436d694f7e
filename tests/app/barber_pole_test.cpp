// The barber pole: after N ticks of its timer its picture (on an offscreen port and in its window) is the end
// image under the stripe tiles of that tick; stopping or disposing it leaves no timer behind.
#include "app/barber_pole.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/page_setup.h"
#include "controls/stack_box.h"
#include "host/raster/draw.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/windows/window_paint.h"
#include "tests/controls/kit_fixture.h"

namespace {

class BarberPoleTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    box_ = ControlCreate(StackBox, window_, 10, 20);
    StackBoxSetFramed(box_, false);
    ControlShow(box_);
    timersBefore_ = TimerQueueCount();
    pole_ = BarberPoleNew(box_);
    ControlSizeToFit(box_);
    for (int16_t i = 0; i < 4; ++i) images_[i] = BmpLoadColorImage(static_cast<uint16_t>(10 + i));
    Settle();
  }
  void TearDown() override {
    PortSetNone();
    for (BitmapPort* b : images_) BmpFree(b);
    KitTest::TearDown();
  }

  // n periods of the pole's timer on the fake clock, each followed by the event step that runs what is due (a
  // timer is due once the clock has passed its tick).
  static void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      HostClockAdvance(BarberPoleTickMs + 1);
      EventPumpOnceAny();
      Settle();
    }
  }

  // A pixel of the current port as the device holds it.
  static uint32_t Pixel(int16_t x, int16_t y) { return HostGetPixel(PortCurrentDc(), x, y); }

  // What row y, column x of the pole must show for these stripes.
  uint32_t Expected(int16_t offset, int16_t first, int16_t x, int16_t y) {
    BitmapPort* image = nullptr;
    int16_t row = 0;
    if (y >= BarberPoleEndRow) {
      image = images_[0];
      row = static_cast<int16_t>(y - BarberPoleEndRow);
    } else {
      for (const BarberPoleTile& t : BarberPoleTiles(offset, first))
        if (y >= t.top && y < t.top + 32) {
          image = images_[t.image - 10];
          row = static_cast<int16_t>(y - t.top);
        }
    }
    if (!image) return 0xFFFFFFFF;
    PortSetBitmap(image);
    return Pixel(x, row);
  }

  // Pixels of the pole, drawn by `draw` into the current port at (left, top), that differ from the stripes.
  int32_t Mismatches(int16_t offset, int16_t first, const std::function<void()>& select, int16_t left, int16_t top) {
    int32_t wrong = 0;
    for (int16_t y = 0; y < BarberPoleHeight; ++y)
      for (int16_t x = 0; x < BarberPoleWidth; ++x) {
        const uint32_t want = Expected(offset, first, x, y);
        select();
        wrong += Pixel(static_cast<int16_t>(left + x), static_cast<int16_t>(top + y)) != want;
      }
    return wrong;
  }

  ControlRecord* box_ = nullptr;
  ControlRecord* pole_ = nullptr;
  BitmapPort* images_[4] = {};
  uint32_t timersBefore_ = 0;
};

TEST_F(BarberPoleTest, ItIsAFlatToggleOfItsSize) {
  EXPECT_EQ(pole_->width, BarberPoleWidth);
  EXPECT_EQ(pole_->height, BarberPoleHeight);
  for (BitmapPort* b : images_) ASSERT_NE(b, nullptr);
  // The stripes differ from each other and from the end, or the pixel comparisons below would prove little.
  for (int16_t a = 0; a < 4; ++a)
    for (int16_t b = static_cast<int16_t>(a + 1); b < 4; ++b) {
      int32_t differ = 0;
      for (int16_t y = 0; y < 32; ++y)
        for (int16_t x = 0; x < 32; ++x) {
          PortSetBitmap(images_[a]);
          const uint32_t pa = Pixel(x, y);
          PortSetBitmap(images_[b]);
          differ += Pixel(x, y) != pa;
        }
      EXPECT_GT(differ, 32) << 10 + a << " against " << 10 + b;
    }
}

TEST_F(BarberPoleTest, AfterNTicksItShowsTheTilesOfThatTick) {
  BitmapPort* off = BmpNew(BarberPoleWidth, BarberPoleHeight, true);
  ASSERT_NE(off, nullptr);
  int16_t wantOffset = 0, wantFirst = 11;
  int32_t ticked = 0;
  for (int32_t n : {0, 1, 5, 31, 32, 33, 64, 97}) {
    SCOPED_TRACE(n);
    Ticks(n - ticked);
    for (; ticked < n; ++ticked) BarberPoleTick(&wantOffset, &wantFirst);
    int16_t offset, first;
    bool running;
    ASSERT_TRUE(BarberPoleStateOf(pole_, &offset, &first, &running));
    EXPECT_TRUE(running);
    EXPECT_EQ(offset, wantOffset);
    EXPECT_EQ(first, wantFirst);
    // Offscreen, with the pole at the port's origin.
    PortSetBitmap(off);
    BarberPoleDrawAt(pole_, Point16{0, 0});
    EXPECT_EQ(Mismatches(offset, first, [&] { PortSetBitmap(off); }, 0, 0), 0);
    // In its window, where its timer drew it.
    EXPECT_EQ(Mismatches(offset, first, [&] { PortSetWindow(window_); }, pole_->x, pole_->y), 0);
  }
  PortSetNone();
  BmpFree(off);
}

TEST_F(BarberPoleTest, StoppingOrDisposingLeavesNoTimer) {
  EXPECT_EQ(TimerQueueCount(), timersBefore_ + 1);
  Ticks(3);
  BarberPoleStop(pole_);
  EXPECT_EQ(TimerQueueCount(), timersBefore_);
  Ticks(4);
  int16_t offset, first;
  bool running;
  ASSERT_TRUE(BarberPoleStateOf(pole_, &offset, &first, &running));
  EXPECT_FALSE(running);
  EXPECT_EQ(offset, 3);  // stopped where it was
  BarberPoleStop(pole_);  // twice is harmless

  ControlRecord* second = BarberPoleNew(box_);
  Ticks(1);
  EXPECT_EQ(TimerQueueCount(), timersBefore_ + 1);
  ControlDispose(second);
  EXPECT_EQ(TimerQueueCount(), timersBefore_);
  Ticks(3);  // no tick reaches the disposed control
  EXPECT_FALSE(BarberPoleStateOf(box_, &offset, &first, &running));  // not a pole
}

}  // namespace
