/*
 * Copies small images between ports and compares the result with rows of text in which one
 * character stands for one pixel. The fixture builds bitmaps from such rows, makes the destination
 * the current port and gives the scratch style its colours; PortBlit and PortBlitMasked then draw
 * into whatever port is current. Sources are bitmaps, a window and device ports, and destinations
 * are bitmaps or a fake print page. Rectangles are written top, left, bottom, right. The scratch
 * style outlasts a test, so its colours are put back afterwards.
 */
#include <gtest/gtest.h>

#include "tests/platform/drawing_fixture.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/port_blit.h"

namespace {

using Rows = std::vector<std::string>;

// Each channel is 0 or 255, so combining two of these colours bit by bit gives another pure
// colour: red OR blue is magenta, green AND black is black.
constexpr HostColor kRed = HostRgb(255, 0, 0);
constexpr HostColor kBlue = HostRgb(0, 0, 255);
constexpr HostColor kGreen = HostRgb(0, 255, 0);
// Used in both directions: ColourFrom finds a colour by its character, and the comparisons turn
// colours back into characters, so a character must stand for one colour.
const std::map<HostColor, char> kLegend{{HostBlack, '#'}, {HostWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}};

// The one-bit source "#.#" copied onto "ggg" in a transfer mode ('m' is magenta).
struct TransferCase {
  const char* name;
  uint16_t mode;
  Color16 fore, back;
  Rows expected;
};

class BlitTest : public DrawingTest {
 protected:
  // Black source bits take the fore colour and white bits the back colour before the mode combines
  // them with the green destination. And in black on white gives black AND green = black at the
  // ends and white AND green = green in the middle, hence "#g#". Or gives black OR green = green
  // and white OR green = white, hence "g.g".
  static std::vector<TransferCase> OneBitTransfers() {
    const Color16 black = Rgb(0, 0, 0), white = Rgb(255, 255, 255), red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
    return {
        {"copy in black on white", TransferCopy, black, white, {"#.#"}},
        {"copy ORs the brush into the white bits", TransferCopy, red, blue, {"rmr"}},
        {"plain copy takes the colours as they are", TransferPlainCopy, red, blue, {"rbr"}},
        {"and keeps the destination under white", TransferAnd, black, white, {"#g#"}},
        {"or keeps the destination under black", TransferOr, black, white, {"g.g"}},
    };
  }
  // A one-bit port from rows of '#' (black) and '.' (white).
  BitmapPort* MonoFrom(const Rows& rows) {
    // The first row sets the width, so there must be at least one row, and the others should be no
    // longer than it.
    BitmapPort* b = BmpNewMono(static_cast<int16_t>(rows[0].size()), static_cast<int16_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), static_cast<int>(x), static_cast<int>(y),
                            rows[y][x] == '#' ? HostBlack : HostWhite);
    return b;
  }
  // A character without a legend entry writes nothing, so that pixel keeps what BmpNew put there.
  BitmapPort* ColourFrom(const Rows& rows) {
    BitmapPort* b = BmpNew(static_cast<int16_t>(rows[0].size()), static_cast<int16_t>(rows.size()), true);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        for (const auto& [color, c] : kLegend)
          if (c == rows[y][x]) HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), static_cast<int>(x), static_cast<int>(y), color);
    return b;
  }
  // Makes dst current with StyleScratchA in the given colours.
  void UseColours(BitmapPort* dst, Color16 fore, Color16 back) {
    // The order matters: the style is taken up for the current port, and the two colour calls then
    // change the style in use.
    PortSetBitmap(dst);
    PortUseStyle(StyleScratchA);
    PortSetForeColor(fore);
    PortSetBackColor(back);
  }
  void TearDown() override {
    // A throwaway bitmap is made current first, since a test may end on a print page or with no
    // port at all, and the style calls below need one to work on.
    PortSetBitmap(BmpNewMono(1, 1));
    PortUseStyle(StyleScratchA);
    PortSetForeColor(Rgb(0, 0, 0));
    PortSetBackColor(Rgb(255, 255, 255));
    DrawingTest::TearDown();
  }
};

// Magenta is in none of the images; it arises where Copy ORs the red brush into blue, so the
// comparison needs an entry for it.
std::map<HostColor, char> TransferLegend() {
  std::map<HostColor, char> legend = kLegend;
  legend[HostRgb(255, 0, 255)] = 'm';
  return legend;
}

TEST_F(BlitTest, TransferModesOfAOneBitSourceOntoColour) {
  const std::map<HostColor, char> legend = TransferLegend();
  for (const TransferCase& k : OneBitTransfers()) {
    SCOPED_TRACE(k.name);
    BitmapPort* src = MonoFrom({"#.#"});
    BitmapPort* dst = ColourFrom({"ggg"});
    UseColours(dst, k.fore, k.back);
    Rect16 r{0, 0, 1, 3};
    ASSERT_TRUE(PortBlit(&src->port, r, r, k.mode));
    EXPECT_EQ(PortRows(dst, legend), k.expected);
  }
  // The last case's destination is still current, so it is the mode number 7 that gets this copy
  // refused.
  EXPECT_FALSE(PortBlit(&MonoFrom({"#"})->port, Rect16{0, 0, 1, 1}, Rect16{0, 0, 1, 1}, 7));
}

TEST_F(BlitTest, CopyOfAOneBitPortAddsTheStylePatternToItsBlack) {
  // Copy with a one-bit port uses pattern OR source: with a pattern brush the black bits show the pattern.
  BitmapPort* src = MonoFrom({"####", "...."});
  BitmapPort* dst = BmpNewMono(4, 2);
  PortSetBitmap(dst);
  PortUseStyle(StyleScratchA);
  PortSetPattern(4);  // checker
  Rect16 r{0, 0, 2, 4};
  PortBlit(&src->port, r, r, TransferCopy);
  // White OR anything stays white, so the second row shows no pattern, while the black row lets
  // the checker through.
  EXPECT_EQ(PortRows(dst), (Rows{"#.#.", "...."}));
  // The fixture's TearDown resets the colours but not the pattern, so the test puts that back
  // itself.
  PortSetPattern(1);
}

TEST_F(BlitTest, StretchedCopyShrinksBlackOnWhite) {
  BitmapPort* src = MonoFrom({"#...", "....", "..#.", "...."});
  BitmapPort* dst = BmpNewMono(2, 2);
  PortSetBitmap(dst);
  PortUseStyle(StyleStandard);
  // Each 2 by 2 block becomes one pixel. The ink at (0, 0) and (2, 2) lies in the top left and
  // bottom right blocks, and the other two blocks are white.
  PortBlit(&src->port, Rect16{0, 0, 4, 4}, Rect16{0, 0, 2, 2}, TransferCopy);
  EXPECT_EQ(PortRows(dst), (Rows{"#.", ".#"}));
}

TEST_F(BlitTest, SourcesWithoutAContextCopyNothing) {
  FakeDeviceHosts hosts;
  FakeDevicePort page(PortKindPrintPage, 2, 2), picture(PortKindMetafile, 2, 2);
  BitmapPort* dst = BmpNewMono(2, 2);
  PortSetBitmap(dst);
  PortUseStyle(StyleStandard);
  // The destination is a valid current bitmap here, so the refusal comes from the kind of source.
  EXPECT_FALSE(PortBlit(page.port(), Rect16{0, 0, 2, 2}, Rect16{0, 0, 2, 2}, TransferCopy));
  EXPECT_FALSE(PortBlit(picture.port(), Rect16{0, 0, 2, 2}, Rect16{0, 0, 2, 2}, TransferCopy));
  PortSetNone();
  // The opposite case: the source is a bitmap that could be read, but no port is current to
  // receive the copy.
  EXPECT_FALSE(PortBlit(&dst->port, Rect16{0, 0, 2, 2}, Rect16{0, 0, 2, 2}, TransferCopy));
}

TEST_F(BlitTest, AWindowSourceIsAskedForItsContextAndGivesItBack) {
  FakeWindowHost windows;
  FakeWindow w(2, 1);
  HostSurfaceSetPixel(w.surface, 1, 0, kGreen);
  BitmapPort* dst = BmpNew(2, 1, true);
  PortSetBitmap(dst);
  PortUseStyle(StyleStandard);
  EXPECT_TRUE(PortBlit(&w.port, Rect16{0, 0, 1, 2}, Rect16{0, 0, 1, 2}, TransferCopy));
  // One get must be matched by one release; a missing release would leave the window's context
  // held after the copy.
  EXPECT_EQ(w.gets, 1);
  EXPECT_EQ(w.releases, 1);
  EXPECT_EQ(PortRows(dst, kLegend), Rows{".g"});
}

TEST_F(BlitTest, MaskedCopyOfAOneBitImageThroughItselfPaintsOnlyItsInk) {
  struct Case {
    const char* name;
    Color16 fore, back;
    Rows expected;
  };
  // With white ink on black, the black background leaves the destination alone under OR; with
  // black ink on white, the white background does so under AND. No such shortcut exists for red on
  // green, so the ink's place is cleared first and then painted.
  const Case cases[] = {
      {"white on black: one OR transfer", Rgb(255, 255, 255), Rgb(0, 0, 0), {"g.gr"}},
      {"black on white: one AND transfer", Rgb(0, 0, 0), Rgb(255, 255, 255), {"g#gr"}},
      {"other colours: punch then paint", Rgb(255, 0, 0), Rgb(0, 255, 0), {"grgr"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BitmapPort* image = MonoFrom({"#.#."});  // ink at 0 and 2, drawn at 1..3 of the destination
    BitmapPort* dst = ColourFrom({"gggr"});
    UseColours(dst, k.fore, k.back);
    // Only the ink at image pixel 2 lies inside the source rectangle, and it lands on destination
    // pixel 1. Destination pixel 3 is outside the target and must stay red.
    Rect16 src{0, 1, 1, 4}, to{0, 0, 1, 3};  // the image's pixels 1..3 (white, black, white) at 0..2
    PortBlitMasked(&image->port, &image->port, src, src, to);
    EXPECT_EQ(PortRows(dst, kLegend), k.expected);
    // A masked copy may change the context's colours while it works, so they must match the
    // style's again afterwards, or later drawing would use the wrong ones.
    EXPECT_EQ(HostDcBkColor(PortCurrentDc()), PortCurrentStyle()->deviceBack);
    EXPECT_EQ(HostDcTextColor(PortCurrentDc()), PortCurrentStyle()->deviceFore);
  }
}

TEST_F(BlitTest, MaskedCopyOfAColourImageShowsItWhereTheMaskIsBlack) {
  BitmapPort* image = ColourFrom({"rbrb"});
  BitmapPort* mask = MonoFrom({"##.."});
  BitmapPort* dst = ColourFrom({"gggg"});
  // Yellow and cyan occur in none of the three images, so a style colour that tinted the copy
  // would show in the result.
  UseColours(dst, Rgb(255, 255, 0), Rgb(0, 255, 255));
  Rect16 all{0, 0, 1, 4};
  PortBlitMasked(&image->port, &mask->port, all, all, all);
  EXPECT_EQ(PortRows(dst, kLegend), Rows{"rbgg"});
  EXPECT_EQ(HostDcTextColor(PortCurrentDc()), PortCurrentStyle()->deviceFore);
  EXPECT_EQ(HostDcBkColor(PortCurrentDc()), PortCurrentStyle()->deviceBack);
}

TEST_F(BlitTest, Read32PixelsPutsTheFirstPixelInTheTopBitAndReadsPastTheEdgeAsWhite) {
  Rows row = {std::string("#.##") + std::string(30, '.') + "#"};  // 35 pixels
  BitmapPort* b = MonoFrom(row);
  struct Case {
    int16_t x;
    uint32_t expected;
  };
  // Pixels 0, 2, 3 and 34 are black. From x 0 the first four read 1011, which is 0xB in the top
  // digit. From x 1 they read 0110, which is 0x6. From x 3 the window ends exactly at pixel 34, so
  // the top and the lowest bit are both set: 0x80000001. From x 34 the other 31 bits lie past the
  // edge and are 0.
  const Case cases[] = {{0, 0xB0000000u}, {1, 0x60000000u}, {3, 0x80000000u | (1u << (31 - 31))}, {34, 0x80000000u},
                        {35, 0u}};
  // The answer must not depend on whether the bitmap being read is also the current port.
  for (bool current : {false, true}) {
    if (current) {
      PortSetBitmap(b);
      PortUseStyle(StyleStandard);
    } else {
      PortSetMain(nullptr);
    }
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << "x " << k.x << (current ? " current" : ""));
      EXPECT_EQ(BmpRead32Pixels(b, k.x, 0), k.expected);
    }
  }
}

TEST_F(BlitTest, PixelTestsAndMarksWorkOnCurrentAndOtherBitmaps) {
  BitmapPort* b = MonoFrom({"#..."});
  for (bool current : {false, true}) {
    SCOPED_TRACE(current);
    if (current) PortSetBitmap(b);
    else PortSetMain(nullptr);
    EXPECT_TRUE(BmpTestPixel(b, 0, 0));
    EXPECT_FALSE(BmpTestPixel(b, 1, 0));
    EXPECT_FALSE(BmpTestPixel(b, 4, 0));  // outside the bitmap
    EXPECT_FALSE(BmpTestPixel(b, -1, 0));
    BmpMarkPixel(b, 2, 0);
    EXPECT_TRUE(BmpTestPixel(b, 2, 0));
    BmpClearPixel(b, 2, 0);
    EXPECT_FALSE(BmpTestPixel(b, 2, 0));
    // Several pixels at once read as one at a time do, outside points included; clearing a set clears each.
    BmpMarkPixel(b, 3, 0);
    // Points are h, v: two set pixels, one clear one, then one point past the right edge, one left
    // of the bitmap and one below its single row.
    const Point16 points[] = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {-1, 0}, {0, 1}};
    bool ink[std::size(points)];
    BmpTestPixels(b, points, std::size(points), ink);
    for (size_t i = 0; i < std::size(points); ++i) EXPECT_EQ(ink[i], BmpTestPixel(b, points[i].h, points[i].v)) << i;
    // The first three points are pixels 0, 1 and 3. Pixel 1 is already white, so clearing a clear
    // pixel must do no harm.
    BmpClearPixels(b, points, 3);
    BmpTestPixels(b, points, std::size(points), ink);
    for (bool set : ink) EXPECT_FALSE(set);
    // Restores "#..." so that the second pass starts from the same picture as the first.
    BmpMarkPixel(b, 0, 0);
  }
  // The second pass made b current, and none of the pixel calls may have changed that.
  EXPECT_EQ(PortCurrent(), &b->port);
}

TEST_F(BlitTest, DilateGrowsEveryBlackPixelByOneInAllEightDirections) {
  BitmapPort* src = MonoFrom({"......", "......", "..#...", "......", ".....#"});
  BitmapPort* dst = BmpNewMono(6, 5);
  BmpDilateInto(src, dst);
  EXPECT_EQ(PortCurrent(), &dst->port);
  // The ink at column 2, row 2 becomes a full 3 by 3 block. The ink in the bottom right corner
  // grows only up and left, as the rest falls outside, and the two blocks meet in row 3.
  EXPECT_EQ(PortRows(dst), (Rows{"......", ".###..", ".###..", ".#####", "....##"}));
}

TEST_F(BlitTest, OnAPrintPageABitmapIsCopiedThroughADibInTheStyleColours) {
  FakeDeviceHosts hosts;
  FakeDevicePort page(PortKindPrintPage, 6, 2);
  BitmapPort* src = MonoFrom({"#..", ".#."});
  PortSetPrintPage(reinterpret_cast<PrintPagePort*>(page.port()));
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Rgb(255, 0, 0));
  PortSetBackColor(Rgb(0, 255, 0));
  // On the white page an AND transfer gives the colours as they are.
  EXPECT_TRUE(PortBlit(&src->port, Rect16{0, 0, 2, 3}, Rect16{0, 0, 2, 6}, TransferAnd));
  // The target is twice as wide as the source, so each source pixel prints as two. TransferCopy
  // would OR the red brush into the green pixels and make them yellow.
  EXPECT_EQ(SurfaceRows(page.surface, kLegend), (Rows{"rrgggg", "ggrrgg"}));
}

// The print page takes every transfer mode as the screen does (the copy only goes through a DIB on the way):
// a formula drawn transparently prints its ink over what is on the page, not a white box.
TEST_F(BlitTest, OnAPrintPageTheTransferModesAreThoseOfTheScreen) {
  const std::map<HostColor, char> legend = TransferLegend();
  FakeDeviceHosts hosts;
  for (const TransferCase& k : OneBitTransfers()) {
    SCOPED_TRACE(k.name);
    BitmapPort* src = MonoFrom({"#.#"});
    FakeDevicePort page(PortKindPrintPage, 3, 1);
    // Gives the page the same green ground as the "ggg" bitmap, so that the shared expected rows
    // hold here too.
    HostSurfaceFill(page.surface, kGreen);
    PortSetPrintPage(reinterpret_cast<PrintPagePort*>(page.port()));
    PortUseStyle(StyleScratchA);
    PortSetForeColor(k.fore);
    PortSetBackColor(k.back);
    Rect16 r{0, 0, 1, 3};
    ASSERT_TRUE(PortBlit(&src->port, r, r, k.mode));
    EXPECT_EQ(SurfaceRows(page.surface, legend), k.expected);
    // The page is a local of the loop body, so it stops being the current port before it is
    // destroyed.
    PortSetNone();
  }
}

TEST_F(BlitTest, OnAPrintPageOnlyTheSourceRectangleIsPrinted) {
  FakeDeviceHosts hosts;
  FakeDevicePort page(PortKindPrintPage, 2, 1);
  BitmapPort* src = MonoFrom({"...", "#..", "..."});
  PortSetPrintPage(reinterpret_cast<PrintPagePort*>(page.port()));
  PortUseStyle(StyleStandard);
  // Takes row 1, columns 0 and 1, and prints them at the top of the page. Starting from row 0
  // instead would print two white pixels.
  EXPECT_TRUE(PortBlit(&src->port, Rect16{1, 0, 2, 2}, Rect16{0, 0, 1, 2}, TransferCopy));
  EXPECT_EQ(SurfaceRows(page.surface, kLegend), Rows{"#."});
}

}  // namespace
