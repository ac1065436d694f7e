/*
 * Checks how a drawing style turns its colours, pattern, pen width and font into what a port
 * draws. Styles are shared objects: the setters change whichever style is current, and the change
 * outlasts the port, so tests select a port, then a style, then set values, and put the scratch
 * styles back at the end. Results are read from the style's fields and from the pixels of small
 * bitmap ports. Fonts are replaced by counting fakes, and a separate fixture switches the host to
 * a paletted screen to follow a style from palette colours to plain RGB and back.
 */
#include <gtest/gtest.h>

#include "tests/platform/drawing_fixture.h"
#include "host/raster/device.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/screen_palette.h"

namespace {

using Rows = std::vector<std::string>;

class StyleTest : public DrawingTest {
 protected:
  // A one-bit port of 8 x 2 filled with the current style's brush.
  Rows FillWithPattern(uint32_t pattern) {
    BitmapPort* b = BmpNewMono(8, 2);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleScratchA);
    PortSetPattern(pattern);
    DrawRectFillXY(0, 0, 8, 2);
    Rows rows = PortRows(b);
    PortSetPattern(1);
    BmpFree(b);
    return rows;
  }
};

TEST_F(StyleTest, PatternIndexesPickTheirBitmapSolidOrNothing) {
  struct Case {
    const char* name;
    uint32_t before;  // the pattern set first
    uint32_t index;
    Rows expected;
  };
  // The starting pattern is chosen so that a wrong result shows: an index past the table starts
  // from the checker, which must give way to solid, while an index without a bitmap must leave
  // whatever was there, checker or solid.
  const Case cases[] = {
      {"solid", 260, 1, {"########", "########"}},
      {"checker", 1, 4, {"#.#.#.#.", ".#.#.#.#"}},
      {"dots", 1, 13, {"#.......", "........"}},
      {"second set", 1, 53, {"########", "........"}},
      {"no bitmap at 0 keeps the brush", 260, 0, {"#.#.#.#.", ".#.#.#.#"}},
      {"no bitmap at 46 keeps the brush", 260, 46, {"#.#.#.#.", ".#.#.#.#"}},
      {"no bitmap at 50 keeps the brush", 1, 50, {"########", "########"}},
      {"past the table is solid", 4, 75, {"########", "########"}},
      {"far past the table is solid", 4, 0x10000, {"########", "########"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BitmapPort* b = BmpNewMono(8, 2);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleScratchA);
    // The table names the checker by its bitmap number in some rows, but PortSetPattern takes an
    // index, so 260 is turned into 4 here.
    PortSetPattern(k.before == 260 ? 4 : k.before);  // index 4 is bitmap 260
    PortSetPattern(k.index);
    // The style records the index asked for even when the brush stays as it was.
    EXPECT_EQ(StyleScratchA->pattern, k.index);
    DrawRectFillXY(0, 0, 8, 2);
    EXPECT_EQ(PortRows(b), k.expected);
    // The pattern lives in the shared style, not in the port, so freeing the port would not undo
    // it.
    PortSetPattern(1);
    BmpFree(b);
  }
}

// An index without a bitmap keeps the pattern it had, but a solid brush is not kept in an old colour: after a
// colour change fills take the colour that lines take.
TEST_F(StyleTest, AnIndexWithoutABitmapFillsInTheCurrentColour) {
  struct Case {
    const char* name;
    uint32_t before;
    uint32_t index;
    Rows expected;  // r red, b blue
  };
  const Case cases[] = {
      {"0 after solid", 1, 0, {"rrrr", "rrrr"}},
      {"46 after solid", 1, 46, {"rrrr", "rrrr"}},
      {"50 after solid", 1, 50, {"rrrr", "rrrr"}},
      {"0 after a pattern keeps the pattern", 4, 0, {"rbrb", "brbr"}},
  };
  BitmapPort* b = BmpNew(4, 2, true);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PortSetBitmap(b);
    PortUseStyle(StyleScratchA);
    // The pattern is set while the foreground is black and the colour turns red only afterwards,
    // so a solid brush kept from before would fill in black.
    PortSetForeColor(Rgb(0, 0, 0));
    PortSetBackColor(Rgb(0, 0, 255));
    PortSetPattern(k.before);
    PortSetPattern(k.index);
    PortSetForeColor(Rgb(255, 0, 0));
    DrawRectFillXY(0, 0, 4, 2);
    EXPECT_EQ(PortRows(b, {{HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 0, 255), 'b'}}), k.expected);
    // Both ends are included, so 0 to 3 covers the whole top row, whatever the fill left there.
    DrawLineXY(0, 0, 3, 0);
    EXPECT_EQ(PortRows(b, {{HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 0, 255), 'b'}})[0], "rrrr");
    PortSetPattern(1);
    PortSetForeColor(Rgb(0, 0, 0));
    PortSetBackColor(Rgb(255, 255, 255));
  }
  BmpFree(b);
}

TEST_F(StyleTest, PatternInkTakesTheForegroundAndPaperTheBackground) {
  BitmapPort* b = BmpNew(4, 2, true);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Rgb(255, 0, 0));
  PortSetBackColor(Rgb(0, 0, 255));
  PortSetPattern(4);
  DrawRectFillXY(0, 0, 4, 2);
  // In the checker, set pixels take the foreground and clear ones the background, and the second
  // row is shifted by one pixel.
  EXPECT_EQ(PortRows(b, {{HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 0, 255), 'b'}}), (Rows{"rbrb", "brbr"}));
  PortSetPattern(1);
  PortSetForeColor(Rgb(0, 0, 0));
  PortSetBackColor(Rgb(255, 255, 255));
}

TEST_F(StyleTest, SettersChangeTheSharedStyleForEveryUser) {
  BitmapPort* b = BmpNew(2, 1, true);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchB);
  PortSetForeColor(Rgb(10, 200, 30));
  // Going to the main port and selecting the style again shows that the colour is kept in the
  // style and not in the bitmap port where it was set.
  PortSetMain(nullptr);
  PortUseStyle(StyleScratchB);  // another user of the same style
  EXPECT_EQ(StyleScratchB->rgbFore, HostRgb(10, 200, 30));
  // The device colour equals the RGB value here because the style is not palette-relative; on a
  // paletted screen the two differ.
  EXPECT_EQ(StyleScratchB->deviceFore, HostRgb(10, 200, 30));
  PortSetBitmap(b);
  PortUseStyle(StyleScratchB);
  DrawPixel(0, 0);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(b->bitmap), 0, 0), HostRgb(10, 200, 30));
  PortSetForeColor(Rgb(0, 0, 0));
}

TEST_F(StyleTest, ThickRoundRectLeavesThePenWidthAtOne) {
  BitmapPort* b = BmpNewMono(10, 10);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  // Starting from 3 shows that the call sets the width to 1 and does not restore the old one; a
  // caller that needs a wider pen must set it again.
  PortSetPenWidth(3);
  DrawRoundRectThickXY(0, 0, 10, 10, 2, 2);
  EXPECT_EQ(StyleScratchA->penWidth, 1);
}

TEST_F(StyleTest, StandardStylesHaveTheirColours) {
  struct Case {
    const char* name;
    DrawStyle* style;
    HostColor fore, back;
  };
  // System colours are asked from the host, so the rows hold under whatever colours it reports.
  // The scratch row needs a style that earlier tests have left at its defaults.
  const Case cases[] = {
      {"standard", StyleStandard, HostBlack, HostWhite},
      {"inverse", StyleInverse, HostWhite, HostBlack},
      {"dialog text", StyleDialogText, HostBlack, HostWhite},
      {"caption", StyleCaption, HostSysColor(HostSysActiveCaption), HostWhite},
      {"caption text", StyleCaptionText, HostSysColor(HostSysCaptionText), HostWhite},
      {"button face", StyleButtonFace, HostSysColor(HostSysButtonFace), HostWhite},
      {"button shadow", StyleButtonShadow, HostSysColor(HostSysButtonShadow), HostWhite},
      {"frame", StyleFrame, HostSysColor(HostSysWindowFrame), HostWhite},
      {"outline", StyleOutline, HostSysColor(HostSysWindowFrame), HostWhite},
      {"scratch", StyleScratchA, HostBlack, HostWhite},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.style, nullptr);
    EXPECT_EQ(k.style->rgbFore, k.fore);
    EXPECT_EQ(k.style->rgbBack, k.back);
    EXPECT_EQ(k.style->pattern, 1u);
    EXPECT_EQ(k.style->penWidth, 1);
    EXPECT_EQ(k.style->paletteRelative, 0);
  }
  Color16 face;
  ColorFromSystem(HostSysButtonFace, &face);
  EXPECT_TRUE(ColorEqual(&ColorUiFace, &face));
  EXPECT_EQ(ColorUiLight.red, 0xFFFF);
}

TEST_F(StyleTest, ColorPatternTakesTheTwoBytesAfterThePatternAsTheHighHalf) {
  BitmapPort* b = BmpNewMono(2, 1);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  // The two bytes are read low byte first: {0x02, 0x01} gives the high half 0x0102, and with the
  // pattern 0x0004 that makes 0x01020004.
  PortSetColorPattern(ColorStyle{Rgb(1, 2, 3), 0x0004, {0x02, 0x01}});
  EXPECT_EQ(StyleScratchA->pattern, 0x01020004u);
  EXPECT_EQ(StyleScratchA->rgbFore, HostRgb(1, 2, 3));
  // With both bytes zero only the plain index remains, here 1 for solid; this also sets the
  // foreground back to black.
  PortSetColorPattern(ColorStyle{Rgb(0, 0, 0), 1, {0, 0}});
  EXPECT_EQ(StyleScratchA->pattern, 1u);
}

struct FontCalls {
  int selects = 0;
  int deselects = 0;
  int retains = 0;
  int releases = 0;
  FontSpec* lastSelected = nullptr;
};
FontCalls gFontCalls;
// These addresses serve only as identities: the fakes compare and return them but never read
// through them.
FontSpec* const kStandardFont = reinterpret_cast<FontSpec*>(uintptr_t{0x1000});
FontSpec* const kBigFont = reinterpret_cast<FontSpec*>(uintptr_t{0x2000});

// The fakes count calls and mostly hand back the font they were given. Only size 30 yields another
// font; any other size yields null, which stands for a font module that cannot supply one.
const StyleFontHooks kFakeFonts{
    [] { return kStandardFont; },
    [](FontSpec*) { gFontCalls.retains++; },
    [](FontSpec*) { gFontCalls.releases++; },
    [](FontSpec* spec) {
      // One hook does both jobs: a null font means deselect, anything else is a selection.
      if (spec) gFontCalls.selects++, gFontCalls.lastSelected = spec;
      else gFontCalls.deselects++;
    },
    [](FontSpec* old, FontFace*) { return old; },
    [](FontSpec*, int16_t size) { return size == 30 ? kBigFont : nullptr; },
    [](FontSpec* old, uint16_t) { return old; },
    [](FontSpec* old, double) { return old; },
    [](const FontSpec* spec) { return static_cast<int16_t>(spec == kBigFont ? 30 : 15); },
};

TEST_F(StyleTest, StylesSelectTheirFontsThroughTheFontModule) {
  // The hooks must be in place before DrawStyleNew, because a new style asks them for its standard
  // font.
  DrawStyleSetFontHooks(&kFakeFonts);
  gFontCalls = FontCalls{};
  DrawStyle* style = DrawStyleNew();
  EXPECT_EQ(style->font, kStandardFont);
  BitmapPort* b = BmpNewMono(2, 2);
  PortSetBitmap(b);
  PortUseStyle(style);
  EXPECT_EQ(gFontCalls.selects, 1);
  EXPECT_EQ(FontCurrentSize(), 15);
  // Changing the size of the style in use also selects the new font at once, so the current size
  // follows without another PortUseStyle.
  PortSetFontSize(30);
  EXPECT_EQ(style->font, kBigFont);
  EXPECT_EQ(gFontCalls.lastSelected, kBigFont);
  EXPECT_EQ(FontCurrentSize(), 30);
  PortSetFontSize(99);  // the font module gave nothing: the style keeps its font
  EXPECT_EQ(style->font, kBigFont);
  PortSetFont(nullptr);
  EXPECT_EQ(style->font, kBigFont);
  PortSetFont(kStandardFont);
  // The counts run from the reset above: setting a font retains the new one and releases the old
  // one once, while the size change before it did neither through these hooks.
  EXPECT_EQ(gFontCalls.retains, 1);
  EXPECT_EQ(gFontCalls.releases, 1);
  // Earlier steps may have deselected fonts already, so only the increase caused by leaving the
  // port is checked.
  int deselects = gFontCalls.deselects;
  PortSetNone();
  EXPECT_EQ(gFontCalls.deselects, deselects + 1);
  DrawStyleFree(style);
  EXPECT_EQ(gFontCalls.releases, 2);
  // The fakes go only after DrawStyleFree, whose release of the made-up font has to reach them.
  DrawStyleSetFontHooks(nullptr);
}

class PalettedStyleTest : public DrawingTest {
 protected:
  void SetUp() override {
    const HostScreenConfig paletted{640, 480, 8, 169, 127};
    HostScreenConfigure(&paletted);
    // The main port is reset after the screen changes and before the base SetUp, so that no main
    // port from the previous screen is carried into the test.
    MainPortResetForTest();
    DrawingTest::SetUp();
  }
  void TearDown() override {
    DrawingTest::TearDown();
    // The main port is dropped before the switch and again after it, so none made for the paletted
    // screen reaches the next test.
    MainPortResetForTest();
    const HostScreenConfig normal{1024, 768, 24, 271, 203};
    HostScreenConfigure(&normal);
    MainPortResetForTest();
  }
};

TEST_F(PalettedStyleTest, APaletteRelativeStyleTurnsToRgbOnAPrintPageAndBackOnTheScreen) {
  ASSERT_TRUE(PortScreenUsesPalette());
  ASSERT_NE(MainPortGet()->palette, nullptr);  // the UI colours were applied
  FakeDeviceHosts hosts;
  FakeDevicePort page(PortKindPrintPage, 4, 4);
  EXPECT_EQ(StyleStandard->paletteRelative, 1);
  PortSetPrintPage(reinterpret_cast<PrintPagePort*>(page.port()));
  PortUseStyle(StyleStandard);
  // Selecting the style on the page is what converts it: the shared style itself changes, and its
  // device colours become plain RGB.
  EXPECT_EQ(StyleStandard->paletteRelative, 0);
  EXPECT_EQ(StyleStandard->deviceFore, HostBlack);
  EXPECT_EQ(StyleStandard->deviceBack, HostWhite);
  PortSetMain(nullptr);
  PortUseStyle(StyleStandard);
  EXPECT_EQ(StyleStandard->paletteRelative, 1);
  // A palette-relative device colour has 1 in its top byte and the palette index in its low 16
  // bits, so the background is looked up in the main port's palette and must come out white.
  EXPECT_EQ(StyleStandard->deviceFore >> 24, 1u);
  EXPECT_EQ(HostPaletteColorAt(MainPortGet()->palette, StyleStandard->deviceBack & 0xFFFF), HostWhite);
}

}  // namespace
