#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/platform/text_fixture.h"
#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_measure.h"

namespace {

// The standard style on a bitmap port: 8 pixels a byte, glyphs 6 wide, ascent 12, descent 3 (g j p q y).
class TextMeasureTest : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    port_ = BmpNewMono(16, 16);
    PortSetBitmap(port_);
    PortUseStyle(StyleStandard);
  }
  BitmapPort* port_ = nullptr;
};

void ExpectExtent(const TextExtent& got, const TextExtent& want) {
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.ascent, want.ascent);
  EXPECT_EQ(got.descent, want.descent);
  EXPECT_EQ(got.advance, want.advance);
}

TEST_F(TextMeasureTest, TheFontExtentGivesTheWidthAndTheStyleFontsHeights) {
  struct Case {
    const char* text;
    int16_t width;
  };
  const Case cases[] = {{"", 0}, {"a", 8}, {"abc", 24}, {"gy  ", 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextExtent e;
    TextMeasure(c.text, &e);
    ExpectExtent(e, {0, c.width, 12, 3, c.width});
  }
}

TEST_F(TextMeasureTest, TheExactMeasureFollowsTheGlyphBoxes) {
  struct Case {
    const char* text;
    TextExtent extent;
  };
  const Case cases[] = {
      {"", {0, 0, 0, 0, 0}},
      {"a", {0, 6, 12, 0, 8}},
      {"abc", {0, 22, 12, 0, 24}},
      {"ag", {0, 14, 12, 3, 16}},  // the descender reaches 3 below the baseline
      {"a ", {0, 8, 12, 0, 16}},   // a blank last glyph ends its ink where the pen stands
      {" ", {0, 0, 0, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextExtent e;
    TextMeasureExact(c.text, &e);
    ExpectExtent(e, c.extent);
  }
}

TEST_F(TextMeasureTest, TheCaretIndexIsTheFirstCharacterWhoseMiddleLiesAtOrBeyondX) {
  // Every character is 8 wide with its middle 4 past its start.
  struct Case {
    const char* text;
    int16_t x;
    int16_t index;
  };
  const Case cases[] = {
      {"abcd", -1, -1}, {"abcd", 0, 0},  {"abcd", 4, 0},  {"abcd", 5, 1},    {"abcd", 12, 1},
      {"abcd", 13, 2},  {"abcd", 28, 3}, {"abcd", 29, 4}, {"abcd", 32, 4},   {"abcd", 33, 4},
      {"abcd", 30000, 4}, {"", 0, 0},    {"", 7, 0},      {"", -3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x));
    EXPECT_EQ(TextCaretIndex(c.text, c.x), c.index);
  }
}

TEST_F(TextMeasureTest, ACaretBeyondTheTextStopsAtItsEnd) {
  // Nothing after the terminator is read, however far x lies.
  const char text[] = {'a', 'b', 'c', '\0', 'x', 'y'};
  EXPECT_EQ(TextCaretIndex(text, 1000), 3);
  EXPECT_EQ(TextCaretIndex(text, INT16_MAX), 3);
}

TEST_F(TextMeasureTest, PrintPagesAndMetafilesMeasureWithTheStyleFontElsewhereTheContextsFont) {
  // Right after a port switch the context holds its own font (the default GUI font: 6 a byte), while the
  // style's font gives 8 a byte.
  FakeDeviceHosts hosts;
  FakeDevicePort page(PortKindPrintPage, 8, 8);
  FakeDevicePort picture(PortKindMetafile, 8, 8);
  BitmapPort* other = BmpNewMono(8, 8);
  struct Case {
    const char* name;
    std::function<void()> enter;
    int16_t width;
  };
  const Case cases[] = {
      {"bitmap", [&] { PortSetBitmap(other); }, 12},
      {"print page", [&] { PortSetPrintPage(reinterpret_cast<PrintPagePort*>(page.port())); }, 16},
      {"metafile", [&] { PortSetMetafile(reinterpret_cast<MetafilePort*>(picture.port())); }, 16},
      {"no port", [&] { PortSetNone(); }, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortSetBitmap(port_);
    PortUseStyle(StyleStandard);
    c.enter();
    ASSERT_EQ(PortCurrentStyle(), StyleStandard);
    TextExtent e;
    TextMeasure("ab", &e);
    EXPECT_EQ(e.advance, c.width);
    EXPECT_EQ(e.ascent, 12);
  }
  PortSetNone();
}

}  // namespace
