/*
 * Runs face lookup, measuring, caret placement and width scaling against the fonts installed on
 * the machine. Glyph widths differ from one installation to another, so the expectations are
 * mostly relations and ranges, with exact values where the request itself fixes them.
 */
#include <gtest/gtest.h>

#include "tests/platform/text_fixture.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_measure.h"

namespace {

// The installed faces: the standard style's font is the default face at cell height 15, bold.
class RealFontsTest : public TextFixture {
 protected:
  // The argument makes the fixture use the installed fonts in place of the fake ones.
  RealFontsTest() : TextFixture(true) {}
  void SetUp() override {
    TextFixture::SetUp();
    ASSERT_NE(StyleStandard->font, nullptr);
    port_ = BmpNewMono(64, 32);
    PortSetBitmap(port_);
    PortUseStyle(StyleStandard);
  }
  BitmapPort* port_ = nullptr;
};

TEST_F(RealFontsTest, TheExpectedFacesExistAndTheInstalledOnesAreListed) {
  for (const char* name : {"Times", "Helvetica", "Symbol", "MS Sans Serif"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(FontFaceFind(name), nullptr);
  }
  EXPECT_EQ(FontFaceFind("No Such Face At All"), nullptr);
  // The four names found above are in the list by now, whatever else is installed.
  EXPECT_GE(FontFaceCount(), 4);
}

TEST_F(RealFontsTest, MeasurementsArePositiveStableAndAgreeOnTheAdvance) {
  for (const char* text : {"x", "Hello", "Wgy ()", "0123456789"}) {
    SCOPED_TRACE(text);
    TextExtent plain, again, exact;
    TextMeasure(text, &plain);
    TextMeasure(text, &again);
    TextMeasureExact(text, &exact);
    EXPECT_GT(plain.advance, 0);
    EXPECT_GT(plain.ascent, 0);
    EXPECT_GT(plain.descent, 0);
    EXPECT_EQ(plain.ascent + plain.descent, 15);  // the size is the cell height
    EXPECT_EQ(again.advance, plain.advance);
    EXPECT_EQ(exact.advance, plain.advance);  // no kerning: both sum the same advances
    EXPECT_GT(exact.right, 0);
    EXPECT_GT(exact.ascent, 0);
    // Leaves one pixel for a glyph box that reaches just above the font's ascent.
    EXPECT_LE(exact.ascent, plain.ascent + 1);
  }
}

TEST_F(RealFontsTest, TheCaretIndexRunsFromTheStartToTheEndOfTheText) {
  TextExtent e;
  TextMeasure("Hello", &e);
  // Starting at 0 also rules out -1, the answer for an x before the text. From there the index may
  // stay or grow, but not fall.
  int16_t last = 0;
  for (int16_t x = 0; x <= e.advance; ++x) {
    int16_t index = TextCaretIndex("Hello", x);
    EXPECT_GE(index, last) << x;
    last = index;
  }
  EXPECT_EQ(TextCaretIndex("Hello", 0), 0);
  EXPECT_EQ(TextCaretIndex("Hello", e.advance), 5);
}

TEST_F(RealFontsTest, AWidthScaleOfTwoDrawsAboutTwiceAsWide) {
  TextExtent natural, wide;
  TextMeasure("Hello world", &natural);
  PortSetFontWidth(2.0);
  TextMeasure("Hello world", &wide);
  // The scale sets the average width in whole pixels, so single glyphs need not double exactly. A
  // natural advance of 100 allows 161 to 239. Multiplying before dividing keeps the integer bounds
  // from collapsing to 1 and 2 times.
  EXPECT_GT(wide.advance, natural.advance * 16 / 10);
  EXPECT_LT(wide.advance, natural.advance * 24 / 10);
}

}  // namespace
