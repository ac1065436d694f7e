/*
 * Checks the page arithmetic with made-up printers and sizes: conversion from printer pixels to
 * page units, magnifications, scroll ranges, equation layout, the moving barber pole and the
 * printer error texts. Apart from the barber pole images, which are loaded, the tests need no
 * device or window, only the platform started and a mark on the temporary pool. Expected values
 * are written as numbers that can be worked out by hand from the inputs.
 */
#include "app/page_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/graphics/bitmap_port.h"
#include "platform/memory/temp_pool.h"
#include "platform/platform_startup.h"
#include "platform/printing/printer_record.h"
#include "platform/text/str.h"

namespace {

class PageSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    PlatformStartup();
    TempPoolPushMark();  // texts made of temporary strings are freed here, as an event step would
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the pool's mark has to go while the platform is still
    // up.
    TempPoolPopMark();
    PlatformShutdown();
  }
};

// Takes ownership of a string returned by the code under test: copies it, then frees it. Null
// becomes an empty string, so a missing text fails its comparison instead of crashing the test.
std::string Take(char* s) {
  std::string out = s ? s : "";
  StrFree(s);
  return out;
}

TEST_F(PageSetupTest, EachAxisFollowsItsOwnResolution) {
  // Letter paper at 300 x 600 dpi, the printable area a quarter inch in: page units are points on both axes.
  PrinterRecord printer{};
  // Printer rects count pixels from the printable corner. The width is 2550 / 300 = 8.5 inches, or
  // 612 points, and the height 6600 / 600 = 11 inches, or 792. The printable edge lies 75 / 300
  // and 150 / 600 of an inch in, which is 18 points on both axes.
  printer.paper = Rect16{-150, -75, 6450, 2475};
  printer.printable = Rect16{0, 0, 6300, 2400};
  printer.resolutionX = 300;
  printer.resolutionY = 600;
  PageSetup* s = PageSetupNew(&printer);
  EXPECT_EQ(s->resolutionX, 300);
  EXPECT_EQ(s->resolutionY, 600);
  EXPECT_EQ(s->paper.top, 0);
  EXPECT_EQ(s->paper.left, 0);
  EXPECT_EQ(s->paper.bottom, 792);
  EXPECT_EQ(s->paper.right, 612);
  EXPECT_EQ(s->printable.top, 18);
  EXPECT_EQ(s->printable.left, 18);
  EXPECT_EQ(s->printable.bottom, 774);
  EXPECT_EQ(s->printable.right, 594);
  EXPECT_EQ(s->pageRect.bottom, 792);
  EXPECT_EQ(s->pageRect.right, 612);
  // The margins, the content rect and the printable rect tell one geometry in their own orders.
  EXPECT_EQ(s->margins.top, 18);
  EXPECT_EQ(s->margins.left, 18);
  EXPECT_EQ(s->margins.bottom, 18);
  EXPECT_EQ(s->margins.right, 18);
  // The content rect is the page less its margins, so 792 - 18 has to meet the printable bottom of
  // 774.
  Rect16 content = PageContentRect(s);
  EXPECT_EQ(content.top, s->printable.top);
  EXPECT_EQ(content.left, s->printable.left);
  EXPECT_EQ(content.bottom, s->printable.bottom);
  EXPECT_EQ(content.right, s->printable.right);
  PageSetupFree(s);
}

TEST_F(PageSetupTest, UnequalMarginsKeepTheirSides) {
  PrinterRecord printer{};
  // All four margins differ, so two swapped sides would show: 10 and 20 from the negative corner,
  // then 770 - 700 = 70 below and 592 - 500 = 92 at the right.
  printer.paper = Rect16{-10, -20, 770, 592};  // 72 dpi: page units are pixels
  printer.printable = Rect16{0, 0, 700, 500};
  printer.resolutionX = printer.resolutionY = 72;
  PageSetup* s = PageSetupNew(&printer);
  EXPECT_EQ(s->margins.top, 10);
  EXPECT_EQ(s->margins.left, 20);
  EXPECT_EQ(s->margins.bottom, 70);
  EXPECT_EQ(s->margins.right, 92);
  PageSetupFree(s);
}

TEST_F(PageSetupTest, MagnificationListAndFit) {
  struct Case {
    double current;
    std::vector<int32_t> want;
  };
  // The current magnification is inserted in order into a fixed list. A value already there is not
  // repeated (1.0), a fraction of a percent is cut off rather than rounded (0.409 gives 40), and a
  // value above the list goes at its end.
  const Case cases[] = {
      {0.8, {13, 25, 50, 66, 80, 100, 200, 400}},
      {1.0, {13, 25, 50, 66, 100, 200, 400}},
      {0.409, {13, 25, 40, 50, 66, 100, 200, 400}},
      {5.0, {13, 25, 50, 66, 100, 200, 400, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(PageMagnifications(c.current), c.want);
  }
  EXPECT_EQ(Take(PageMagnificationText(66)), "66%");
  // The width is the tighter side: 250 / 612 is 0.408 against 400 / 792 = 0.505. The result is cut
  // down to 0.4, so the page still fits.
  EXPECT_DOUBLE_EQ(PageFitMagnification(Rect16{0, 0, 792, 612}, 250, 400), 0.4);
  // Zero, negative and non-finite magnifications fall back to 1.0, while a usable one passes
  // unchanged.
  for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) EXPECT_EQ(PageCheckedMagnification(bad), 1.0);
  EXPECT_EQ(PageCheckedMagnification(0.25), 0.25);
}

TEST_F(PageSetupTest, ScrollRanges) {
  struct Case {
    int32_t start, end, visible, offset, margin;
    PageScrollRange want;
  };
  // The maximum is the length plus a margin at both ends, less the visible part: 612 + 250 - 250 =
  // 612. The position is the offset plus one margin and is not limited to the maximum, as 46
  // against 1 in the last case shows.
  const Case cases[] = {
      {0, 612, 250, 0, 125, {true, 612, 125}},
      {0, 612, 900, 0, 36, {false, 0, 0}},
      {0, 100, 172, 10, 36, {false, 0, 0}},  // exactly zero: disabled
      {0, 100, 171, 10, 36, {true, 1, 46}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.visible);
    PageScrollRange r = PageScrollSetup(c.start, c.end, c.visible, c.offset, c.margin);
    EXPECT_EQ(r.enabled, c.want.enabled);
    EXPECT_EQ(r.maximum, c.want.maximum);
    EXPECT_EQ(r.position, c.want.position);
  }
  // Half the visible length is used unless the minimum is larger: 250 / 2 = 125 stands, but 50 / 2
  // = 25 gives way to 36 x 2 = 72.
  EXPECT_EQ(PageScrollMargin(250, 1.0), 125);
  EXPECT_EQ(PageScrollMargin(50, 2.0), 72);  // at least 36 pixels
}

struct Sizes {
  std::vector<int32_t> widths;  // at size 24; scaled with the size
  int32_t height;
  // When set, the height ignores the type size, so shrinking can never make the lines fit.
  bool fixedHeight = false;
  std::vector<int16_t> tried;
};

void Measure(void* data, uint32_t line, int16_t size, int16_t* w, int16_t* h) {
  auto* s = static_cast<Sizes*>(data);
  if (line == 0) s->tried.push_back(size);
  *w = static_cast<int16_t>(s->widths[line] * size / 24);
  *h = static_cast<int16_t>(s->fixedHeight ? s->height : s->height * size / 24);
}

TEST_F(PageSetupTest, EquationsFillRowsAndShrinkUntilTheyFit) {
  {
    Sizes sizes{{100, 100, 100}, 20};
    std::vector<PageEquationLine> lines{{0}, {1}, {2}};
    EXPECT_EQ(PageEquationsPlan(Rect16{0, 0, 200, 250}, 24, &lines, Measure, &sizes), 24);
    // Two groups in the first row (100 < 150 free), the third alone in the second.
    EXPECT_EQ(lines[0].y, lines[1].y);
    EXPECT_GT(lines[2].y, lines[0].y);
    EXPECT_EQ(lines[0].x, 12);  // d = 50 / 4
    // Each group has d on both sides, so neighbours stand 2d apart: the first ends at 112 and the
    // second starts at 136.
    EXPECT_EQ(lines[1].x, 12 + 100 + 24);
    EXPECT_EQ(lines[2].x, 75);  // alone: d = 150 / 2
    // Rows of 20 in a height of 200: gaps of (200 - 40) / 3.
    EXPECT_EQ(lines[0].y, 53);
    // One gap, the first row and another gap: 53 + 20 + 53 = 126.
    EXPECT_EQ(lines[2].y, 20 + 2 * 53);
  }
  {
    // Lines of one relation stack in its group, centred in its width.
    Sizes sizes{{60, 100}, 20};
    std::vector<PageEquationLine> lines{{0}, {0}};
    PageEquationsPlan(Rect16{10, 5, 210, 305}, 24, &lines, Measure, &sizes);
    EXPECT_EQ(lines[1].y - lines[0].y, 20);
    // The group is as wide as its widest line, 100, so the line of 60 is set in by 20. Comparing
    // the two lines leaves the rect's own offset out of it.
    EXPECT_EQ(lines[0].x - lines[1].x, 20);
  }
  struct Case {
    int32_t height;
    int16_t want;
  };
  // One line 24 high needs less than the rect's height; each retry takes 3/4 or the height ratio.
  const Case cases[] = {{25, 24}, {24, 18}, {19, 18}, {14, 10}, {8, 6}, {5, 4}, {1, 4}};
  // For a height of 14, size 24 fails, the height ratio gives 14, which is not less than 14, and
  // 3/4 of that gives 10. Sizes stop at 4: height 5 goes from 5 to 3, raised to 4, and height 1 is
  // laid out at 4 although it does not fit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Sizes sizes{{50}, 24};
    std::vector<PageEquationLine> lines{{0}};
    EXPECT_EQ(PageEquationsPlan(Rect16{0, 0, static_cast<int16_t>(c.height), 400}, 24, &lines, Measure, &sizes),
              c.want);
  }
  {
    // A set that never fits is retried at 18, 13, 9, 6 and 4 and laid out at 4.
    Sizes sizes{{50}, 100, true};
    std::vector<PageEquationLine> lines{{0}};
    // The ratio 99 / 100 would barely shrink the size, so the 3/4 step is taken each time, rounded
    // down.
    EXPECT_EQ(PageEquationsPlan(Rect16{0, 0, 99, 400}, 24, &lines, Measure, &sizes), 4);
    EXPECT_EQ(sizes.tried, (std::vector<int16_t>{24, 18, 13, 9, 6, 4}));
  }
}

TEST_F(PageSetupTest, BarberPoleTilesMoveUpOnePixelATick) {
  std::vector<BarberPoleTile> tiles = BarberPoleTiles(0, 11);
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].top, 36);
  EXPECT_EQ(tiles[0].image, 13);
  EXPECT_EQ(tiles[1].top, 4);
  EXPECT_EQ(tiles[1].image, 12);
  EXPECT_EQ(tiles[2].top, -28);
  EXPECT_EQ(tiles[2].image, 11);
  // Offset 5 lifts the tile at 36 to 31, so its last row is 62 and another tile is needed at 63.
  // The one at -28 has moved wholly above row 0 and is dropped, which keeps the count at three.
  tiles = BarberPoleTiles(5, 12);
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].top, 63);  // the lowest runs under the end image
  EXPECT_EQ(tiles[0].image, 12);
  // Over 32 ticks each pixel row shows the image that was one row below it: the pattern moves up.
  int16_t offset = 0, first = 11;
  // A hundred ticks take the offset through its wrap at 32 three times, so the change of the first
  // image is covered as well as the plain shift.
  for (int tick = 0; tick < 100; ++tick) {
    std::vector<BarberPoleTile> before = BarberPoleTiles(offset, first);
    BarberPoleTick(&offset, &first);
    std::vector<BarberPoleTile> after = BarberPoleTiles(offset, first);
    auto imageAt = [](const std::vector<BarberPoleTile>& t, int row, int* inner) {
      for (const BarberPoleTile& tile : t)
        if (row >= tile.top && row < tile.top + 32) {
          *inner = row - tile.top;
          return tile.image;
        }
      return static_cast<int16_t>(0);
    };
    // Row 66 is compared with row 67 of the earlier state, so the tiles have to reach one row
    // beyond the 67 checked here.
    for (int row = 0; row < 67; ++row) {
      int innerA, innerB;
      ASSERT_EQ(imageAt(after, row, &innerA), imageAt(before, row + 1, &innerB)) << tick << " " << row;
      // The row inside the image must match too; the same image shifted by the wrong amount would
      // pass the first check.
      ASSERT_EQ(innerA, innerB);
    }
  }
  EXPECT_TRUE(offset >= 0 && offset < 32);
}

TEST_F(PageSetupTest, PrinterErrorTexts) {
  const int32_t context = 1529;  // "Document printing has been aborted."
  struct Case {
    int16_t code;
    const char* want;
  };
  // The code picks the sentences, and 77 appears only in the unknown error text. Codes 1, 12 and
  // 13 leave out the context sentence; 14 and -1, outside the range, are reported as unknown just
  // like 11.
  const Case cases[] = {
      {0, "Document printing has been aborted. Try choosing another printer."},
      {1, "The current print job has been successfully aborted."},
      {2, "No space to store temporary printer files. Document printing has been aborted. Try removing files from "
          "the spooling device."},
      {5, "Memory exhausted during printing. Document printing has been aborted. Try closing unnecessary windows."},
      {6, "Printer not found. Document printing has been aborted. Try choosing another printer."},
      {11, "Unknown printing error (error code #77). Document printing has been aborted."},
      {12, "The printer is out of paper. Try choosing another printer."},
      {13, "The printer queue is full. Try choosing another printer."},
      {14, "Unknown printing error (error code #77). Document printing has been aborted."},
      {-1, "Unknown printing error (error code #77). Document printing has been aborted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Take(PagePrintErrorText(c.code, context, 77)), c.want);
  }
  // Sweeps the codes the table skips as well: each must give some text, with no directive left
  // unfilled.
  for (int16_t code = 0; code <= 13; ++code) {
    SCOPED_TRACE(code);
    std::string text = Take(PagePrintErrorText(code, context, 77));
    EXPECT_EQ(text.find('%'), std::string::npos);
    EXPECT_FALSE(text.empty());
  }
}

}  // namespace

namespace {

TEST_F(PageSetupTest, TheBarberPoleImagesAreThereAtTheirSize) {
  for (int16_t image = 10; image <= 13; ++image) {
    SCOPED_TRACE(image);
    BitmapPort* b = BmpLoadColorImage(image);
    ASSERT_NE(b, nullptr);
    // The tiles are stacked 32 rows apart, so an image of another height would leave gaps or
    // overlap its neighbour.
    EXPECT_EQ(b->width, 32);
    EXPECT_EQ(b->height, 32);
    BmpFree(b);
  }
}

}  // namespace
