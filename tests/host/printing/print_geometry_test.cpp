/*
 * Checks how a paper size, orientation, margins and resolution become a page measured in pixels
 * and points. Two helpers build the mode, one from the paper table and one from a bare size, and
 * HostPrintGeometryOf turns it into the geometry or refuses it. Sizes and margins go in as
 * hundredths of a millimetre, 2540 to the inch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/printing/device_mode.h"

namespace {

// Returns a value, so the check inside is an EXPECT: a fatal ASSERT can only be used in a function
// returning void.
HostDevMode Paper(int16_t paper, int16_t orientation, int16_t resolution) {
  HostDevMode mode{};
  EXPECT_TRUE(HostDevModeSetPaper(&mode, paper));
  mode.orientation = orientation;
  mode.resolution = resolution;
  return mode;
}

// An upright paper of any size, without margins.
HostDevMode Upright(int32_t width, int32_t length, int16_t resolution) {
  HostDevMode mode{};
  mode.orientation = HostPortrait;
  mode.width = width;
  mode.length = length;
  mode.resolution = resolution;
  return mode;
}

TEST(PrintGeometry, PapersInBothOrientationsWithTheirMarginsTurnedWithThem) {
  struct Case {
    const char* title;
    int16_t paper;
    int16_t orientation;
    int32_t margins[4];  // upright: left, top, right, bottom
    HostPrintGeometry expected;
  };
  // Pixels are size / 2540 * resolution, rounded to the nearest: A4's 21000 gives 2480.3, so 2480.
  // For Letter, margins of 635, 1270, 0 and 2540 are 75, 150, 0 and 300 pixels, leaving 2550 - 75
  // = 2475 across and 3300 - 150 - 300 = 2850 down. Turned, the top margin of 150 becomes the left
  // offset and the right margin of 0 the top one.
  const Case cases[] = {
      {"A4 upright", HostPaperA4, HostPortrait, {0, 0, 0, 0}, {300, 2480, 3508, 0, 0, 2480, 3508, 595.276, 841.89}},
      {"A4 landscape", HostPaperA4, HostLandscape, {0, 0, 0, 0}, {300, 3508, 2480, 0, 0, 3508, 2480, 841.89, 595.276}},
      {"A5 upright", HostPaperA5, HostPortrait, {0, 0, 0, 0}, {300, 1748, 2480, 0, 0, 1748, 2480, 419.528, 595.276}},
      // Quarter, half, none and one inch: the upright top edge becomes the left edge when turned.
      {"Letter upright with margins", HostPaperLetter, HostPortrait, {635, 1270, 0, 2540},
       {300, 2550, 3300, 75, 150, 2475, 2850, 612, 792}},
      {"Letter landscape with margins", HostPaperLetter, HostLandscape, {635, 1270, 0, 2540},
       {300, 3300, 2550, 150, 0, 2850, 2475, 792, 612}},
      // A margin that is not whole pixels is rounded up, so the area stays inside the printer's.
      {"Legal with a fraction of a pixel", HostPaperLegal, HostPortrait, {1, 1, 1, 1},
       {300, 2550, 4200, 1, 1, 2548, 4198, 612, 1008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HostDevMode mode = Paper(c.paper, c.orientation, 300);
    // Done after the paper is set, so the case's margins replace those the paper left in the mode.
    std::copy(std::begin(c.margins), std::end(c.margins), mode.margins);
    HostPrintGeometry g;
    ASSERT_TRUE(HostPrintGeometryOf(&mode, &g));
    EXPECT_EQ(g.resolution, c.expected.resolution);
    EXPECT_EQ(g.paperWidth, c.expected.paperWidth);
    EXPECT_EQ(g.paperHeight, c.expected.paperHeight);
    EXPECT_EQ(g.offsetX, c.expected.offsetX);
    EXPECT_EQ(g.offsetY, c.expected.offsetY);
    EXPECT_EQ(g.printableWidth, c.expected.printableWidth);
    EXPECT_EQ(g.printableHeight, c.expected.printableHeight);
    // The expected points are rounded to three decimals, hence a tolerance; pixels must match
    // exactly.
    EXPECT_NEAR(g.paperWidthPoints, c.expected.paperWidthPoints, 0.01);
    EXPECT_NEAR(g.paperHeightPoints, c.expected.paperHeightPoints, 0.01);
  }
}

TEST(PrintGeometry, TheResolutionIsHeldSoThePaperFits16BitsAndItsRasterStaysBounded) {
  struct Case {
    const char* title;
    int32_t width, length;  // hundredths of a millimetre
    int16_t asked;
    int32_t atMost;   // the resolution given
    int32_t atLeast;  // not lowered further than the bounds need
  };
  // Ten metres are 393.7 inches: 83 pixels per inch make 32677, below 32767, while 84 would make
  // 33071. The metre square at 208 is 8189 pixels a side, about 67 million in all.
  const Case cases[] = {
      {"nothing asked: 300", 21000, 29700, 0, 300, 300},
      {"A4 at 1200: held to 600", 21000, 29700, 1200, 600, 600},
      {"A3 at 600: too many pixels", 29700, 42000, 600, 599, 580},
      {"ten metres long: too long a side", 1000, 1000000, 600, 83, 80},
      {"a metre square", 100000, 100000, 300, 208, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HostDevMode mode = Upright(c.width, c.length, c.asked);
    HostPrintGeometry g;
    ASSERT_TRUE(HostPrintGeometryOf(&mode, &g));
    EXPECT_LE(g.resolution, c.atMost);
    EXPECT_GE(g.resolution, c.atLeast);
    EXPECT_LE(g.paperWidth, HostPrintMaxSide);
    EXPECT_LE(g.paperHeight, HostPrintMaxSide);
    // Multiplied in 64 bits, so that sides far too large cannot overflow into a product that
    // passes.
    EXPECT_LE(int64_t{g.paperWidth} * g.paperHeight, HostPrintMaxPixels);
  }
}

TEST(PrintGeometry, PapersThatCannotBePrintedAreRefused) {
  struct Case {
    const char* title;
    int32_t width, length;
    int32_t margins[4];
  };
  // The length is one past the 1000000 accepted above. Margins of 10500 on both sides use up all
  // 21000 of the width, and an area of zero is refused like a negative one.
  const Case cases[] = {
      {"no width", 0, 29700, {0, 0, 0, 0}},
      {"negative length", 21000, -1, {0, 0, 0, 0}},
      {"longer than ten metres", 21000, 1000001, {0, 0, 0, 0}},
      {"a negative margin", 21000, 29700, {0, -5, 0, 0}},
      {"margins that meet", 21000, 29700, {10500, 0, 10500, 0}},
      {"margins past the paper", 21000, 29700, {0, 20000, 0, 20000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HostDevMode mode = Upright(c.width, c.length, 300);
    std::copy(std::begin(c.margins), std::end(c.margins), mode.margins);
    HostPrintGeometry g;
    EXPECT_FALSE(HostPrintGeometryOf(&mode, &g));
  }
}

TEST(PrintGeometry, OnlyThePapersOfTheTableCanBeSet) {
  HostDevMode mode{};
  ASSERT_TRUE(HostDevModeSetPaper(&mode, HostPaperA3));
  // A marker: if the refused call below touched the margins before failing, this value would
  // change.
  mode.margins[0] = 100;
  EXPECT_FALSE(HostDevModeSetPaper(&mode, 77));
  EXPECT_EQ(mode.paper, HostPaperA3);
  EXPECT_EQ(mode.margins[0], 100);
  EXPECT_STREQ(HostPaperAt(0)->name, "A4");
  EXPECT_EQ(HostPaperAt(HostPaperCount()), nullptr);
}

}  // namespace
