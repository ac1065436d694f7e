#include "relations/typeset/math_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/relations/typeset_fixture.h"

namespace {

// At 12 points the fake faces have ascent 9, descent 3 and advance 6 a byte; every run starts 2 pixels on.
class MathTextTest : public TypesetTest {
 protected:
  void SetUp() override {
    TypesetTest::SetUp();
    MathTextSetSize(12, Color16{0, 0, 0});
  }
};

const std::string kMixed = "a\x1c" "bcd";  // a, the left arrow, bcd: three runs in two fonts

TEST_F(MathTextTest, TheLineHoldsTheLargerHeightsOfBothFaces) {
  EXPECT_EQ(MathTextLineHeight(), 12);
  int16_t height, one;
  MathTextCaretMetrics(&height, &one);
  EXPECT_EQ(height, 12);
  EXPECT_EQ(one, 6);
  MathTextSetSize(24, Color16{0, 0, 0});
  EXPECT_EQ(MathTextLineHeight(), 24);
}

TEST_F(MathTextTest, TheWidthCountsTheRunGapOncePerRun) {
  struct Case {
    const char* what;
    std::string text;
    int16_t width;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"one run of letters", "ab", 14},
      {"letters, an arrow, letters", kMixed, 36},
      {"Greek letters make one Symbol run", "\xe1\xe2", 14},
      {"plus-minus is a text glyph", "x\xab" "1", 20},
      {"code 1 ends the text", "ab\x01" "cd", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextExtent e;
    MathTextMeasure(c.text.c_str(), &e);
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.right, c.width);
    EXPECT_EQ(e.ascent, 9);
    EXPECT_EQ(e.descent, 3);
  }
}

TEST_F(MathTextTest, RunsAreDrawnTwoPixelsApartOnTheBaseline) {
  BitmapPort* b = BmpNewMono(48, 24);
  PortSetBitmap(b);
  FillPort(b, HostWhite);
  MathTextDraw(kMixed.c_str(), 10, 20);
  std::vector<std::string> rows = PortRows(b);
  // Glyph boxes 5 wide: a at 12, the arrow at 20, b c d at 28, 34, 40; from the ascent down to the baseline.
  EXPECT_EQ(rows[15], "............#####...#####...#####.#####.#####...");
  EXPECT_EQ(rows[11], rows[15]);
  EXPECT_EQ(rows[10], std::string(48, '.'));
  EXPECT_EQ(rows[20], std::string(48, '.'));
  PortSetNone();
  BmpFree(b);
}

TEST_F(MathTextTest, FitCountsTheCodesBeforeTheWidth) {
  struct Case {
    int16_t width;
    int16_t codes;
  };
  // Runs end at 8, 16 and 36; inside a run a code fits when its middle lies before the width.
  const Case cases[] = {{100, 5}, {36, 5}, {16, 2}, {17, 2}, {27, 3}, {7, 1}, {4, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(MathTextFit(kMixed.c_str(), c.width), c.codes);
  }
}

}  // namespace
