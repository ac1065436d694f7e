// Text blocks laid out with the fake metric source (every byte 8 pixels wide): pieces by wrap mode, spaces,
// blank lines, final line feeds, overlong words; measuring, choosing a box, and the caption box's size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/caption_box.h"
#include "controls/text_block.h"
#include "kit_fixture.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"

namespace {

// Fixture for text laid out in a kit window. Widths in the tests are fixed numbers, because every
// byte is 8 pixels, while heights are written as multiples of line_, read from a real block.
class TextBlocks : public KitTest {
 protected:
  // The window must be the current port with its style set before a block is made here, and the
  // base set-up has to run first. The block serves only to read the line height.
  void SetUp() override {
    KitTest::SetUp();
    PortSetWindow(window_);
    PortUseStyle(StyleStandard);
    TextBlock* b = TextBlockNew("x", 0, 0, 100);
    line_ = TextBlockLineHeight(b);
    TextBlockFree(b);
  }
  // Turns each piece into "text|width", so one comparison checks both where a piece ends and how
  // wide it measures. end is exclusive, and the text is copied, so the result outlives the block.
  static std::vector<std::string> Lines(const TextBlock* b) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < TextBlockLineCount(b); ++i) {
      const TextLine* l = TextBlockLine(b, i);
      out.push_back(std::string(l->start, static_cast<size_t>(l->end - l->start)) + "|" + std::to_string(l->width));
    }
    return out;
  }
  int16_t line_ = 0;
};

TEST_F(TextBlocks, LinesByWrapMode) {
  struct Case {
    const char* name;
    const char* text;
    uint16_t mode;
    int16_t width;
    std::vector<std::string> lines;  // "text|width"
  };
  // Mode 1 breaks at words, 0 at characters and 2 at line feeds only. In "ab cdefgh" at width 20,
  // two bytes take 16 pixels and a third would reach 24, so the long word comes out in pairs.
  const Case cases[] = {
      {"two words at the first word's width", "ab cd", 1, 16, {"ab|16", "cd|16"}},
      {"two words that fit", "ab cd", 1, 100, {"ab cd|40"}},
      {"spaces inside a line are kept", "a  b", 1, 100, {"a  b|32"}},
      {"trailing spaces are not measured", "ab   ", 1, 100, {"ab|16"}},
      {"leading spaces of every line are skipped", "  ab\n  cd", 1, 100, {"ab|16", "cd|16"}},
      {"an overlong word breaks at characters", "abcdef", 1, 20, {"ab|16", "cd|16", "ef|16"}},
      {"an overlong word after a word", "ab cdefgh", 1, 20, {"ab|16", "cd|16", "ef|16", "gh|16"}},
      {"not even one character fits", "abc", 1, 5, {"a|8", "b|8", "c|8"}},
      {"characters", "abc", 0, 10, {"a|8", "b|8", "c|8"}},
      {"characters, too narrow for one", "ab", 0, 4, {"a|8", "b|8"}},
      {"characters across a space", "ab cd", 0, 24, {"ab|16", "cd|16"}},
      {"line feeds only: an overlong line stays whole", "abcdef gh", 2, 10, {"abcdef gh|72"}},
      {"line feeds only: trailing spaces", "ab  \ncd", 2, 100, {"ab|16", "cd|16"}},
      {"a blank line is kept", "a\n\nb", 1, 100, {"a|8", "|0", "b|8"}},
      {"a blank line in line-feed mode", "a\n\nb", 2, 100, {"a|8", "|0", "b|8"}},
      {"a leading line feed is an empty line", "\na", 1, 100, {"|0", "a|8"}},
      {"a final line feed adds no line", "ab\n", 1, 100, {"ab|16"}},
      {"spaces only: no line", "   ", 1, 100, {}},
      {"empty: no line", "", 1, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBlock* b = TextBlockNew(c.text, 0, c.mode, c.width);
    EXPECT_EQ(Lines(b), c.lines);
    // Starting from 0 also covers the texts that give no line, where the block's widest must be 0.
    int16_t widest = 0;
    for (uint32_t i = 0; i < TextBlockLineCount(b); ++i) widest = std::max(widest, TextBlockLine(b, i)->width);
    EXPECT_EQ(b->widest, widest);
    TextBlockFree(b);
  }
}

TEST_F(TextBlocks, MeasuringGivesAtLeastOneLineAndHalfALineAcross) {
  struct Case {
    const char* text;
    int16_t width;
    int16_t height;  // in lines
  };
  // The width is never below half a line, so "a" expects the larger of 8 and line_ / 2. The last
  // text counts "ab", the blank line and "cd"; its final line feed adds nothing.
  const Case cases[] = {
      {"", static_cast<int16_t>(line_ / 2), 1},
      {"a", static_cast<int16_t>(8 * 2 < line_ ? line_ / 2 : 8), 1},
      {"abcdef", 48, 1},
      {"ab\n\ncd\n", 16, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t w = 0, h = 0;
    // 0x7fff is the largest 16-bit width, so these short texts break only at their line feeds.
    TextMeasureWrapped(c.text, 0, 1, 0x7fff, &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height * line_);
  }
  int16_t widest = 0, height = 0, lines = 0;
  // Unlike the wrapped measure, this count includes the empty line after a final line feed: "ab",
  // "abcd" and "" make 3. The widest is 4 bytes, 32 pixels.
  TextMeasureLines("ab\nabcd\n", &widest, &height, &lines);
  EXPECT_EQ(widest, 32);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(height, 3 * line_);
  TextMeasureLines("", &widest, &height, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(height, line_);
}

TEST_F(TextBlocks, ChoosingABox) {
  // A one-line text of 40 bytes: f = 320, area A = 320 * line height.
  const std::string long40 = "aaaa bbbb cccc dddd eeee ffff gggg hhhh ";
  const char* text = long40.c_str();
  const int32_t area = 320 * line_;
  int16_t w = 0, h = 0;
  TextBlockChooseSize(text, &w, &h);
  int16_t expectW = 0, expectH = 0;
  // A box twice as wide as high with area A is sqrt(2A) wide, and 6 is added. With a line height
  // of 16, A is 5120, the root is cut to 101 and the wrap width is 107.
  TextMeasureWrapped(text, 0, 1, static_cast<int16_t>(static_cast<int32_t>(std::sqrt(2.0 * area)) + 6), &expectW, &expectH);
  EXPECT_EQ(w, expectW);
  EXPECT_EQ(h, expectH);
  // The chosen width is that of the widest line after wrapping, so it may be less than the wrap
  // width.
  EXPECT_LE(w, static_cast<int32_t>(std::sqrt(2.0 * area)) + 6);
  EXPECT_GT(h, line_);
  struct Case {
    const char* name;
    int16_t askW;
    int16_t askH;
    int32_t wrap;
  };
  // A given height has 6 taken off before it divides the area, so 46 divides by 40. At 6 nothing
  // would be left to divide by, and the area is used whole.
  const Case cases[] = {
      {"a given width is the wrap width", 100, 0, 100},
      {"a height of 6 or less", 0, 6, area + 6},
      {"a height above 6", 0, 46, area / 40 + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values are the request going in and the result coming out, so they are set afresh for
    // each case.
    w = c.askW;
    h = c.askH;
    TextBlockChooseSize(text, &w, &h);
    TextMeasureWrapped(text, 0, 1, static_cast<int16_t>(std::min(c.wrap, 0x7fff)), &expectW, &expectH);
    EXPECT_EQ(w, expectW);
    EXPECT_EQ(h, expectH);
  }
  // A text with a line feed is measured as broken, narrowed when much wider than high.
  w = 5;
  h = 5;
  // The 5 by 5 request has no effect here: the result is the size of the two lines as broken.
  TextBlockChooseSize("ab\ncd", &w, &h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 2 * line_);
  const std::string wide = std::string(60, 'a') + " " + std::string(60, 'b') + "\nc";
  TextBlockChooseSize(wide.c_str(), &w, &h);
  // The first line has 60 + 1 + 60 bytes, so unbroken it would be 121 * 8 = 968 pixels wide.
  EXPECT_LT(w, 121 * 8);
  // Laying the text out again at the chosen width shows that the long line really splits: at least
  // two pieces, plus "c".
  TextBlock* b = TextBlockNew(wide.c_str(), 0, 1, w);
  EXPECT_GE(TextBlockLineCount(b), 3u);
  TextBlockFree(b);
}

TEST_F(TextBlocks, ChoosingABoxForAHugeTextStaysInRange) {
  // f x e and the wrap width pass 16 bits: the width is held at 0x7fff, never wraps round.
  const std::string huge(5000, 'x');
  int16_t w = 0, h = 3;
  // The text is 5000 * 8 = 40000 pixels wide, more than 16 bits can hold. It still counts as one
  // line, with its width reported as the limit.
  TextBlockChooseSize(huge.c_str(), &w, &h);
  EXPECT_EQ(w, 0x7fff);
  EXPECT_EQ(h, line_);
  w = 0;
  h = 0;
  // With nothing asked for, the square-root rule applies. A result that wrapped round to a
  // negative number would fail the checks below.
  TextBlockChooseSize(huge.c_str(), &w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

TEST_F(TextBlocks, ACaptionBoxSizedToFitIsFourPixelsLargerWhenFramed) {
  const char* text = "A message long enough to be wrapped";
  int16_t w = 0, h = 0;
  TextBlockChooseSize(text, &w, &h);
  ControlRecord* framed = ControlCreate(CaptionBox, window_, 0, 0);
  CaptionBoxSetText(framed, text);
  // A new caption box is framed by default, which adds 4 pixels in all to each dimension.
  ControlSizeToFit(framed);
  EXPECT_EQ(framed->width, w + 4);
  EXPECT_EQ(framed->height, h + 4);
  ControlRecord* plain = ControlCreate(CaptionBox, window_, 0, 0);
  CaptionBoxSetText(plain, text);
  CaptionBoxSetFramed(plain, false);
  ControlSizeToFit(plain);
  EXPECT_EQ(plain->width, w);
  EXPECT_EQ(plain->height, h);
  // An empty message: half a line wide, one line high.
  CaptionBoxSetText(plain, "");
  // Fitting again after the text changes must shrink the box, so its earlier size sets no minimum.
  ControlSizeToFit(plain);
  EXPECT_EQ(plain->width, line_ / 2);
  EXPECT_EQ(plain->height, line_);
}

}  // namespace
