/*
 * Checks what the typesetter paints, by rendering small fields into bitmaps and reading them back
 * as rows of characters. Most cases reduce the rows to the rectangle around the ink, which is
 * compared as text; the bar, the gaps and the colour are read from single rows. The expected
 * pixels follow from the fake faces' solid boxes, so a moved part shows as a changed number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/relations/typeset_fixture.h"

namespace {

using namespace eqkeys;

struct Ink {
  int top = -1, left = -1, bottom = -1, right = -1;  // right and bottom exclusive; -1 without ink
};

// Rows are scanned downwards, so the first ink fixes top and later ink can only push bottom down,
// while left and right widen both ways. A part is picked out by its row range, and the result
// still counts from row 0 of the whole drawing.
Ink InkBounds(const std::vector<std::string>& rows, int fromRow = 0, int toRow = 1 << 30) {
  Ink ink;
  for (int y = fromRow; y < static_cast<int>(rows.size()) && y < toRow; ++y) {
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      if (rows[y][x] != '#') continue;
      if (ink.top < 0) {
        ink = Ink{y, x, y + 1, x + 1};
      } else {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = y + 1;
      }
    }
  }
  return ink;
}

std::string InkText(Ink i) {
  return std::to_string(i.top) + "," + std::to_string(i.left) + "," + std::to_string(i.bottom) + "," +
         std::to_string(i.right);
}

// Fake glyphs are solid boxes s / 2 - 1 wide from the baseline up to the ascent (27 at 36 points, 24 at 32).
TEST_F(TypesetTest, GlyphsAreDrawnFromTheirBoxesBaselines) {
  struct Case {
    const char* what;
    std::string keys;
    int16_t x, y;
    Ink ink;
  };
  // In x^2 the exponent's box is 28 high, so the base's ink ends at 28 + 27 = 55; the exponent
  // starts at x 18 and is 28 / 2 - 1 = 13 wide, ending at 31.
  const Case cases[] = {
      {"a letter at the drawing origin", "x", 3, 4, {4, 3, 31, 20}},
      {"a number", "12", 0, 0, {0, 0, 27, 35}},
      {"an exponent above its base", "x^2", 0, 0, {0, 0, 28 + 27, 18 + 13}},
      {"a fraction's parts and bar", "a/b", 0, 0, {0, 0, 62, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypesetField f(EqFieldModeRelation, c.keys, 36, false);
    std::vector<std::string> rows = RenderField(&f.field, 80, 90, c.x, c.y);
    EXPECT_EQ(InkText(InkBounds(rows)), InkText(c.ink));
  }
}

TEST_F(TypesetTest, AFractionBarIsAFilledRectangleOverTheWholeWidth) {
  TypesetField f(EqFieldModeRelation, "a/b", 36, false);
  std::vector<std::string> rows = RenderField(&f.field, 30, 80);
  const std::string bar = std::string(23, '#') + std::string(7, '.');
  // The numerator's box fills rows 0 to 31 and the gap rows 32 and 33, so the bar is rows 34 and
  // 35 and the denominator starts at 38.
  EXPECT_EQ(rows[34], bar);
  EXPECT_EQ(rows[35], bar);
  EXPECT_EQ(rows[33], std::string(30, '.')) << "the fraction gap above the bar";
  EXPECT_EQ(rows[36], std::string(30, '.')) << "and below it";
  EXPECT_EQ(InkText(InkBounds(rows, 38)), InkText({38, 3, 62, 18})) << "the denominator centred under the bar";
}

// At 36 points the radicand x goes to (30, 5); the bar runs from x 25 to 50 in rows 0 and 1, a hook hangs from
// its right end, and the stroke's tick reaches the left edge (its point pixel may stay empty).
TEST_F(TypesetTest, ARadicalSignIsDrawnLeftOfAndOverItsRadicand) {
  TypesetField f(EqFieldModeRelation, "`" + Ret + "x" + Ret, 36, false);
  LayoutBox box = f.Measure();
  std::vector<std::string> rows = RenderField(&f.field, 60, 50);
  EXPECT_EQ(rows[20].substr(30, 17), std::string(17, '#')) << "the radicand";
  Ink bar = InkBounds(rows, 0, 2);
  // Bounds rather than exact pixels, leaving the ends of the sign's strokes a little play.
  EXPECT_EQ(bar.top, 0);
  EXPECT_LE(bar.left, 26);
  EXPECT_GE(bar.right, 50) << "the bar covers the radicand";
  EXPECT_EQ(rows[3].substr(30, 17), std::string(17, '.')) << "a gap between bar and radicand";
  Ink all = InkBounds(rows);
  EXPECT_LE(all.left, 1) << "the tick reaches the left edge";
  EXPECT_LE(all.bottom, box.height);
  EXPECT_LE(all.right, box.width);
}

TEST_F(TypesetTest, DrawingUsesTheStylesColour) {
  TypesetField f(EqFieldModeRelation, "x", 36, false);
  EquationStylesSetColor(Color16{0xFFFF, 0, 0});
  BitmapPort* b = BmpNew(24, 40, true);
  PortSetBitmap(b);
  FillPort(b, HostWhite);
  EqFieldDraw(&f.field, 0, 0);
  // The glyph is 36 / 2 - 1 = 17 pixels wide, so the eighteenth must be background again.
  std::vector<std::string> rows = PortRows(b, {{HostWhite, '.'}, {HostRgb(255, 0, 0), 'r'}});
  EXPECT_EQ(rows[10].substr(0, 18), std::string(17, 'r') + ".");
  PortSetNone();
  BmpFree(b);
}

}  // namespace
