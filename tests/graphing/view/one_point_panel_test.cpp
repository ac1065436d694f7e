#include "graphing/view/one_point_panel.h"

#include <gtest/gtest.h>

#include "graphing/view/panels_fixture.h"

// The first move into the pane is read out at once; later moves wait for 200 ms of rest, and a burst gives one
// readout.
TEST_F(PanelsTest, OnePointFirstMoveAtOnceLaterAfterRest) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  MoveTo(view, -30, -30);  // outside the picture first
  ViewSwitchPanel(view, ViewPanelOnePoint);
  OnePointPanelData* d = OnePointPanelDataOf(view);
  ASSERT_NE(d, nullptr);
  MoveTo(view, 50, 60);
  Advance(1);  // a timer is due once the clock has passed its tick
  EXPECT_EQ(d->readouts, 1);
  for (int x = 51; x < 56; ++x) {
    Advance(50);
    MoveTo(view, x, 60);
  }
  EXPECT_EQ(d->readouts, 1);
  Advance(199);
  EXPECT_EQ(d->readouts, 1);
  Advance(2);
  EXPECT_EQ(d->readouts, 2);
  // Leaving resets; the next entry reads out at once again.
  MoveTo(view, -30, -30);
  MoveTo(view, 10, 10);
  Advance(1);  // a timer is due once the clock has passed its tick
  EXPECT_EQ(d->readouts, 3);
  // The label pair never narrows: after the long texts of a corner pixel, a short one keeps the width.
  const int16_t wide = d->labels->width;
  MoveTo(view, 195, 130);
  Advance(201);
  EXPECT_GE(d->labels->width, wide);
}

// Readout ranges: a Cartesian pixel's x and y boxes; a polar view's r and theta of the pixel's box, nothing
// where a range is empty.
TEST_F(PanelsTest, OnePointRangesOfAPixel) {
  ViewWindow* view = Placed(-3, 3, -2, 2, 390, 260);
  ASSERT_NE(view, nullptr);
  double r[4];
  ASSERT_TRUE(OnePointPixelRanges(view, Point16{0, 0}, r));
  EXPECT_DOUBLE_EQ(r[0], view->geometry.pictureXLow);
  EXPECT_DOUBLE_EQ(r[3], view->geometry.pictureYHigh);
  EXPECT_LT(r[0], r[1]);
  EXPECT_LT(r[2], r[3]);
  ViewWindow* polar = PlacedPolar(0, 2, 0, 2 * std::numbers::pi, 128);
  ASSERT_NE(polar, nullptr);
  const int16_t side = polar->geometry.pictureWidth;
  ASSERT_TRUE(OnePointPixelRanges(polar, Point16{static_cast<int16_t>(side - 1), static_cast<int16_t>(side / 2)}, r));
  EXPECT_GT(r[0], 1.5);                 // r near the right edge
  EXPECT_LE(r[1], 2.0 + 1e-12);         // clamped to the view's r bounds
  EXPECT_LT(r[2], r[3]);
}
