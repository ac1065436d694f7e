/*
 * Draws text on tiny bitmap ports with the fake fonts and compares the pixels row by row, then
 * shows that styles without a font can still be drawn and measured with. Grey text has two paths:
 * in the grey colour where one is set, and in a pattern made by the system when that colour is 0.
 */
#include <gtest/gtest.h>

#include "tests/platform/text_fixture.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_measure.h"

namespace {

using Rows = std::vector<std::string>;

// The standard style at size 8 on a 12 x 9 port: ascent 6, descent 2, glyphs 3 wide, 5 pixels a byte.
class TextDrawTest : public TextFixture {
 protected:
  // The order matters: the style is applied to the current port, and the size then changes the
  // font of that current style.
  BitmapPort* Port(bool colour) {
    BitmapPort* b = colour ? BmpNew(12, 9, true) : BmpNewMono(12, 9);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleStandard);
    PortSetFontSize(8);
    return b;
  }
};

TEST_F(TextDrawTest, TextIsDrawnTransparentlyFromItsBaselinePoint) {
  BitmapPort* b = Port(false);
  // The baseline y of 7 is the first row below the ascent: the 6 ascent rows are 1 to 6, and the
  // descent of "g" fills rows 7 and 8. The second glyph starts at 1 + 5 = 6.
  DrawStringAt(1, 7, "ag");
  EXPECT_EQ(PortRows(b), (Rows{"............",
                               ".###..###...",
                               ".###..###...",
                               ".###..###...",
                               ".###..###...",
                               ".###..###...",
                               ".###..###...",
                               "......###...",
                               "......###...",
                               }));
}

TEST_F(TextDrawTest, GreyTextTakesTheGreyColourForTheCallOnly) {
  BitmapPort* b = Port(true);
  DrawGrayStringAt(1, 7, "a");
  // Plain text right after the grey call shows that the grey did not stay behind in the context.
  DrawStringAt(6, 7, "a");
  EXPECT_EQ(HostDcTextColor(PortCurrentDc()), StyleStandard->deviceFore);
  const std::map<HostColor, char> legend{{HostBlack, '#'}, {HostWhite, '.'}, {HostRgb(128, 128, 128), 'o'}};
  Rows rows = PortRows(b, legend);
  for (int y = 1; y <= 6; ++y) EXPECT_EQ(rows[y], ".ooo..###...") << y;
  EXPECT_EQ(rows[0], "............");
  EXPECT_EQ(rows[7], "............");
}

TEST_F(TextDrawTest, WithoutAGreyColourTheSystemGreysTheTextInABoxPlacedFromItsAscent) {
  // A grey colour of 0 selects the system's pattern. It keeps the pixels whose x + y is even,
  // within the same box as plain text: the top is 7 - 6 = row 1.
  TextSetGrayColor(0);
  BitmapPort* b = Port(false);
  DrawGrayStringAt(1, 7, "ag");
  EXPECT_EQ(PortRows(b), (Rows{"............",
                               ".#.#...#....",
                               "..#...#.#...",
                               ".#.#...#....",
                               "..#...#.#...",
                               ".#.#...#....",
                               "..#...#.#...",
                               ".......#....",
                               "......#.#...",
                               }));
}

// Only Times and Symbol exist: the default face is missing, so the styles have no font.
class MissingDefaultFaceTest : public TextFixture {
 protected:
  void SetUp() override {
    // Comes before the base set-up, which makes the styles; later they would already have their
    // font.
    FakeFacesOnly({"Times", "Symbol"});
    TextFixture::SetUp();
  }
};

TEST_F(MissingDefaultFaceTest, StylesWithoutAFontDrawAndMeasureWithoutFailing) {
  EXPECT_EQ(FontFaceFind(nullptr), nullptr);
  EXPECT_EQ(FontSpecGet(nullptr, 15, FontStyleBold, 1.0), nullptr);
  EXPECT_EQ(StyleStandard->font, nullptr);
  BitmapPort* b = BmpNewMono(40, 20);
  FillPort(b, HostWhite);
  PortSetBitmap(b);
  PortUseStyle(StyleStandard);
  PortSetFontFace(FontFaceFind("Times"));  // a style without a font has nothing to change
  PortSetFontSize(12);
  EXPECT_EQ(StyleStandard->font, nullptr);
  EXPECT_EQ(FontCurrentSize(), 0);
  DrawStringAt(2, 15, "abc");
  DrawGrayStringAt(2, 15, "abc");
  TextSetGrayColor(0);
  DrawGrayStringAt(2, 15, "abc");
  TextExtent e;
  TextMeasure("abc", &e);
  EXPECT_EQ(e.ascent, 0);
  TextMeasureExact("abc", &e);
  // With no font to measure by, an x far to the right still gives the end of the text and not an
  // index beyond it.
  EXPECT_EQ(TextCaretIndex("abc", 10000), 3);
  FontHeights h;
  FontCurrentMetrics(&h);
  EXPECT_EQ(h.ascent, 0);

  FontSpec* times = FontSpecGet(FontFaceFind("Times"), 16, 0, 1.0);  // a face that exists serves as usual
  ASSERT_NE(times, nullptr);
  PortSetFont(times);
  // The style took a use of its own in PortSetFont, so the one from FontSpecGet can be given back
  // and the style's font stays valid.
  FontSpecRelease(times);
  EXPECT_EQ(StyleStandard->font, times);
  TextMeasure("abc", &e);
  // Size 16 advances 8 a byte, so three bytes give 24, and the ascent is three quarters of the
  // size.
  EXPECT_EQ(e.advance, 24);
  EXPECT_EQ(e.ascent, 12);
}

}  // namespace
