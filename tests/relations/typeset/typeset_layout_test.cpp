/*
 * Checks the sizes and caret positions the typesetter computes, without looking at pixels. Keys
 * are fed into a field, the field is measured, and its box is compared as text in the order width,
 * height, ascent, where the ascent runs from the top down to the axis on which neighbours are
 * lined up. Further cases cover very wide lines, tiny sizes, measuring from the ink, and changes
 * of font or measure that must reach a field already laid out.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/relations/typeset_fixture.h"

namespace {

using namespace eqkeys;

struct BoxCase {
  const char* what;
  std::string keys;
  LayoutBox box;
};

// At 36 points every gap is 2 pixels, a fraction's extra width 4 and its divisor 9, a bar 2 thick; exponents
// and subscripts are set at 28, fraction parts at 32. Brackets are measured plainly at the cell height, so
// they are sized one point above the content (37 for plain text, narrowed to 17 pixels).
TEST_F(TypesetTest, BoxesOfTheStructuresAtThirtySixPoints) {
  // Some sums behind the table: x+y is 18 + 2 + 18 + 2 + 18 = 58 wide. For x^2 the exponent adds
  // 14 to the width and 28 to the height, and the axis moves down to 28 + 18 = 46. (x) is 17 + 2 +
  // 18 + 2 + 17 = 56. a/b is 32 + 2 + 2 + 2 + 32 = 70 high; in a/b/c the upper fraction is 29 + 6
  // + 29 = 64, and 64 + 6 + 32 gives 102.
  const BoxCase cases[] = {
      {"a letter", "x", {18, 36, 18}},
      {"a number", "12.5", {72, 36, 18}},
      {"a sum: operators centred with gaps", "x+y", {58, 36, 18}},
      {"a relation", "x" + LessEq + "1", {58, 36, 18}},
      {"a negated operator: the wider bold slash sets the width", "x<!y", {59, 36, 18}},
      {"a leading sign and its gap", "-x", {38, 36, 18}},
      {"a postfix glyph after its gap", "x!", {38, 36, 18}},
      {"an implicit product is a glyph with gaps", "2x", {58, 36, 18}},
      {"an exponent raised by its whole height", "x^2", {32, 64, 46}},
      {"a fraction by '/': both parts at 32", "a/b", {23, 70, 35}},
      {"a fraction by '_'", "_1" + Ret + "2" + Ret, {23, 70, 35}},
      {"a bracket one point above the text", "(x)", {56, 37, 18}},
      {"an open bracket has no closer", "(x", {37, 37, 18}},
      {"bars like brackets", "|x|", {56, 37, 18}},
      {"a function name, its gap and its argument", "sinx", {74, 36, 18}},
      {"a subscript hangs from the bottom of the digit 1", "log\\2" + Ret + "x", {90, 64, 18}},
      {"a square root", "`" + Ret + "x" + Ret, {54, 43, 23}},
      {"a piecewise row: columns, the sixteenth, the brace gap", "{x" + Ret + "if" + Ret + "x>0}", {191, 46, 23}},
      {"a/b/c sets c at 32 and a, b at 29", "a/b/c", {29, 102, 67}},
      {"a/b*c sets a, b at 32 and c at 36", "a/b*c", {63, 70, 35}},
      {"(a)/(b) brackets both parts at 32", "(a)/(b)", {65, 72, 36}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    TypesetField f(EqFieldModeRelation, c.keys, 36, false);
    // Keys left over would mean that the box belongs to a shorter formula than the case names.
    ASSERT_EQ(f.rest, "") << EqShowKeys(c.keys);
    EXPECT_EQ(BoxText(f.Measure()), BoxText(c.box)) << EqShowKeys(c.keys);
  }
}

// Boxes are computed in 32 bits and held to what a Rect16 takes: a line longer than 32767 pixels measures
// 32767, never a wrapped width.
TEST_F(TypesetTest, ALineWiderThanSixteenBitsIsHeldToTheLargestWidth) {
  int16_t before = 0;
  // Each further x adds 40 pixels, its own 18 and a product glyph with two gaps. 100 letters make
  // 4018 and fit; 900 make 36018 and are held. 1700 would make 68018, which wrapped to 16 bits is
  // 2482, so a wrap shows as a width that shrinks.
  for (int n : {100, 900, 1700, 3000}) {
    SCOPED_TRACE(n);
    TypesetField f(EqFieldModeRelation, "y=" + std::string(static_cast<size_t>(n), 'x'), 36, false);
    ASSERT_EQ(f.rest, "");
    LayoutBox box = f.Measure();
    EXPECT_GE(box.width, before);
    EXPECT_EQ(box.height, 36);
    before = box.width;
  }
  EXPECT_EQ(before, INT16_MAX);
  // Digits form one run of text, here 3000 x 18 = 54000 pixels, so the width of a single glyph run
  // must be held too, not only the sum of many parts.
  TypesetField digits(EqFieldModeRelation, "y=" + std::string(3000, '1'), 36, false);
  ASSERT_EQ(digits.rest, "");
  EXPECT_EQ(digits.Measure().width, INT16_MAX);
}

// caretX and caretY are the top left corner of the caret's box within the field; the caret takes
// room, so box includes it.
struct CaretCase {
  const char* what;
  std::string keys;
  LayoutBox box;
  int16_t caretX;
  int16_t caretY;
  LayoutBox caret;
};

TEST_F(TypesetTest, TheCaretIsPlacedWhereTheCaretMarkStands) {
  // After x the caret stands at 18 + 2 = 20 and widens the box to 38. In a/b the denominator is 16
  // + 2 + 16 = 34 in a width of 45, so it starts at 5 and its caret at 5 + 18 = 23; the 38 is the
  // numerator, two gaps and the bar.
  const CaretCase cases[] = {
      {"an empty field: the digit 1 at the left edge", "", {18, 36, 18}, 0, 0, {18, 36, 18}},
      {"after an atom, past the atom caret gap", "x", {38, 36, 18}, 20, 0, {18, 36, 18}},
      {"in an exponent, at the exponent's size", "x^2", {48, 64, 46}, 34, 0, {14, 28, 14}},
      {"in a denominator, centred under the bar", "a/b", {45, 70, 35}, 23, 38, {16, 32, 16}},
      {"inside an open bracket", "(", {37, 37, 18}, 19, 0, {18, 36, 18}},
      {"after a pending name", "sin", {74, 36, 18}, 56, 0, {18, 36, 18}},
      {"after a row keyword", "{x" + Ret + "if", {125, 43, 21}, 93, 3, {18, 36, 18}},
  };
  for (const CaretCase& c : cases) {
    SCOPED_TRACE(c.what);
    TypesetField f(EqFieldModeRelation, c.keys, 36, true);
    ASSERT_EQ(f.rest, "");
    EXPECT_EQ(BoxText(f.Measure()), BoxText(c.box));
    const EqDisplay* d = f.field.display;
    EXPECT_EQ(d->caretX, c.caretX);
    EXPECT_EQ(d->caretY, c.caretY);
    EXPECT_EQ(BoxText(d->caretBox), BoxText(c.caret));
    // Drawn away from the corner, with different offsets across and down, so that a forgotten or
    // swapped origin shows.
    EqFieldDraw(&f.field, 10, 20);
    EqCaretRect r;
    EqFieldCaretRect(&f.field, &r);
    EXPECT_EQ(r.top, 20 + c.caretY);
    EXPECT_EQ(r.left, 10 + c.caretX);
    EXPECT_EQ(r.bottom, 20 + c.caretY + c.caret.height);
    EXPECT_EQ(r.right, 10 + c.caretX + c.caret.width);
  }
}

// Measured from the glyphs' ink: a fake glyph is a solid box s / 2 - 1 wide from the baseline to the ascent.
TEST_F(TypesetTest, PreciseMeasuringUsesTheInkAndTheDigitOneForTheAxis) {
  TypesetSetPreciseLayout(true);
  // The ink of x is 17 wide and 27 high with no descent. In xy the y reaches 18 below the axis and
  // x only 13, so the deeper one decides and the height is 18 + 18 = 36.
  const BoxCase cases[] = {
      {"a letter without descender", "x", {17, 27, 14}},
      {"a descender reaches the font's descent", "y", {17, 36, 18}},
      {"a product on the deepest axis", "xy", {55, 36, 18}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    TypesetField f(EqFieldModeRelation, c.keys, 36, false);
    EXPECT_EQ(BoxText(f.Measure()), BoxText(c.box));
  }
}

TEST_F(TypesetTest, SizesBelowEightPointsAreLaidOutAtEight) {
  const std::string keys = "x^2+_1" + Ret + "y" + Ret + "=(z)";
  TypesetField at8(EqFieldModeRelation, keys, 8, true);
  LayoutBox expected = at8.Measure();
  // Keeps the comparisons below from passing on empty boxes.
  EXPECT_GT(expected.width, 0);
  for (uint16_t size : {0, 1, 5, 7}) {
    SCOPED_TRACE(size);
    TypesetField f(EqFieldModeRelation, keys, size, true);
    EXPECT_EQ(BoxText(f.Measure()), BoxText(expected));
    EXPECT_EQ(f.field.display->caretX, at8.field.display->caretX);
  }
}

TEST_F(TypesetTest, ChangingTheFontsOrTheMeasureLaysTheFieldOutAgain) {
  TypesetField f(EqFieldModeRelation, "x+1", 36, false);
  // This first layout must exist before the changes: the same field is measured three times
  // without a key in between, so a layout kept too long would return the old 58.
  EXPECT_EQ(BoxText(f.Measure()), BoxText({58, 36, 18}));
  EqFontSetting fonts[EquationStyleCount];
  for (int i = 0; i < EquationStyleCount; ++i) fonts[i] = EqFactoryFonts[i];
  fonts[1] = EqFontSetting{"Times", EqFontBold | EqFontItalic};  // Variable: bold advances one more
  EquationStylesApplyFonts(fonts);
  EXPECT_EQ(BoxText(f.Measure()), BoxText({59, 36, 18})) << "the letter is measured again in bold";
  TypesetSetPreciseLayout(true);
  EXPECT_EQ(BoxText(f.Measure()), BoxText({55, 28, 14})) << "and again from the ink";
}

TEST_F(TypesetTest, APendingNameIsInTheMysteryStyleAndAResolvedOneInTheFunctionStyle) {
  EqFontSetting fonts[EquationStyleCount];
  for (int i = 0; i < EquationStyleCount; ++i) fonts[i] = EqFactoryFonts[i];
  fonts[7] = EqFontSetting{"Helvetica", EqFontBold};  // Mystery: 19 a byte
  EquationStylesApplyFonts(fonts);
  TypesetField pending(EqFieldModeExpression, "sin", 36, true);  // the caret keeps the name pending
  // Three letters at 19, the caret gap and the caret; below, three letters at 18, the function gap
  // and x.
  EXPECT_EQ(pending.Measure().width, 57 + 2 + 18);
  TypesetField resolved(EqFieldModeExpression, "sinx", 36, false);
  EXPECT_EQ(resolved.Measure().width, 54 + 2 + 18);
}

}  // namespace
