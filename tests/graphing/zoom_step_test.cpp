/*
 * Pins the zoom arithmetic at two levels: one step of a clamped unit count, then the keys, first
 * size and position of a zoom box in pixels. The box tests lean on the step rule, since a side of
 * 64 pixels behaves as 8 units of 8. Results are cut to the picture last, so a picture smaller
 * than 8 pixels wins over the minimum side.
 */
#include "graphing/zoom_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ZoomStep, OneRuleWithTheCallersClamp) {
  struct Case {
    int32_t value;
    bool grow;
    int32_t low, high;
    int32_t result;
  };
  // A step is a quarter of the power of two at or below the value, and at least 1. From 8 upwards
  // that is 2, giving 10, while going down from 8 uses the finer step below it, giving 7; 96 falls
  // by 16 to 80. A result past a limit becomes the limit, as 1000 up gives 1024.
  const Case cases[] = {
      {8, true, 1, 1024, 10},    {8, false, 1, 1024, 7},    {1, false, 1, 1024, 1},  {1, true, 1, 1024, 2},
      {2, false, 1, 1024, 1},    {5, false, 1, 1024, 4},    {1024, true, 1, 1024, 1024},
      {1000, true, 1, 1024, 1024}, {96, true, 2, 96, 96},   {2, false, 2, 96, 2},    {96, false, 2, 96, 80},
      {3, true, 2, 96, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << (c.grow ? " up" : " down"));
    EXPECT_EQ(ZoomStepSide(c.value, c.grow, c.low, c.high), c.result);
  }
}

// The preferences list its sizes from 2 by two steps at a time until nothing changes.
TEST(ZoomStep, ThePreferencesSizeListFollowsTheRule) {
  std::vector<int32_t> pixels;
  for (int32_t c = 2;;) {
    pixels.push_back(32 * c);
    int32_t next = ZoomStepSide(ZoomStepSide(c, true, 2, 96), true, 2, 96);
    // The clamp ends the loop: at 96 both steps return 96, so the last entry is 32 * 96 = 3072.
    if (next == c) break;
    c = next;
  }
  EXPECT_EQ(pixels, (std::vector<int32_t>{64, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072}));
}

TEST(ZoomStep, BoxKeysStepAndFitTheSides) {
  struct Case {
    const char* what;
    uint8_t key;
    uint16_t modifiers;
    int32_t width, height;  // before
    int32_t pictureWidth, pictureHeight;
    int32_t newWidth, newHeight;
  };
  // Shift repeats the step, 8 to 10 to 12 to 14 units, hence 112. A cut side of 50 counts as 6
  // whole units, so Down gives 5, or 40 pixels.
  const Case cases[] = {
      {"Up grows the height", 29, 0, 64, 64, 400, 300, 64, 80},
      {"Down shrinks it", 31, 0, 64, 64, 400, 300, 64, 56},
      {"Right grows the width", 30, 0, 64, 64, 400, 300, 80, 64},
      {"Left shrinks it", 28, 0, 64, 64, 400, 300, 56, 64},
      {"Ctrl changes both", 29, 8, 64, 64, 400, 300, 80, 80},
      {"Shift applies three steps", 29, 2, 64, 64, 400, 300, 64, 112},
      {"Shift+Ctrl down", 31, 10, 64, 64, 400, 300, 40, 40},
      {"8 cannot shrink", 31, 0, 8, 8, 400, 300, 8, 8},
      {"a box larger than the picture is cut", 29, 0, 64, 64, 100, 50, 64, 50},
      {"the width is cut too", 30, 0, 96, 64, 100, 300, 100, 64},
      {"a cut side steps on from its units", 31, 0, 64, 50, 400, 50, 64, 40},
      {"a picture narrower than 8 holds the box", 28, 0, 8, 8, 4, 300, 4, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t w = c.width, h = c.height;
    // True means the key was recognised, even when the limits leave both sides as they were.
    EXPECT_TRUE(ZoomBoxSizeKey(c.key, c.modifiers, c.pictureWidth, c.pictureHeight, &w, &h));
    EXPECT_EQ(w, c.newWidth);
    EXPECT_EQ(h, c.newHeight);
  }
  int32_t w = 64, h = 64;
  EXPECT_FALSE(ZoomBoxSizeKey('a', 0, 400, 300, &w, &h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
}

TEST(ZoomStep, TheBoxStartsAtAQuarterAndStaysInsideThePicture) {
  int32_t w, h;
  ZoomBoxInitialSize(400, 300, &w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 75);
  // A quarter would be 5 by 1; both rise to 8, then the height is cut to the picture's 4.
  ZoomBoxInitialSize(20, 4, &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);

  struct Case {
    int32_t h, v;
    int32_t left, top;
  };
  // The box is centred on the point, then pushed inside: 200 - 32 = 168, while 390 - 32 = 358 is
  // held at 400 - 64 = 336.
  const Case cases[] = {{5, 5, 0, 0}, {390, 290, 336, 236}, {200, 150, 168, 118}, {-40, 500, 0, 236}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
    int32_t left, top;
    ZoomBoxPlace(c.h, c.v, 64, 64, 400, 300, &left, &top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
  }
}

}  // namespace
