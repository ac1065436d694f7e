/*
 * Guards the reuse of earlier layout: a field edited step by step must end up with the same box,
 * caret and pixels as one laid out in a single go, and an edit must not measure the whole formula
 * again. The first is tested by comparing two fields, the second by the difference in the font
 * measure counter around an edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relations/typeset/typeset_font.h"
#include "tests/relations/typeset_fixture.h"

namespace {

using namespace eqkeys;

const std::string kFormulas[] = {
    "y=x^2+3x-1",
    "a/b/c+(a)/(b)",
    "sin(x)" + LessEq + "|y-1|",
    "_x+1" + Ret + "2" + Ret + "=`3" + Ret + "x" + Ret,
    "{x" + Ret + "if" + Ret + "x>0" + Ret + "-x" + Ret + "if" + Ret + "x<0}",
    "log\\2" + Ret + "x+max(a,b)" + Degree,
    "[1,2)" + FullExp + "n+1" + Ret + "<!~p",
};

struct Drawn {
  LayoutBox box;
  int16_t caretX;
  int16_t caretY;
  std::vector<std::string> pixels;
};

// Measuring comes first because the caret position is read from the display it brings up to date.
Drawn DrawAll(EquationField* f) {
  Drawn d;
  d.box = EqFieldMeasure(f);
  d.caretX = f->display->caretX;
  d.caretY = f->display->caretY;
  d.pixels = RenderField(f, 240, 200, 2, 2);
  return d;
}

// The pixels are compared as one truth value, so a mismatch prints a short message instead of 200
// rows of each drawing.
void ExpectSame(const Drawn& got, const Drawn& want) {
  EXPECT_EQ(BoxText(got.box), BoxText(want.box));
  EXPECT_EQ(got.caretX, want.caretX);
  EXPECT_EQ(got.caretY, want.caretY);
  EXPECT_TRUE(got.pixels == want.pixels) << "the drawings differ";
}

// Whatever was laid out before, the result is the layout of the keys as they stand.
TEST_F(TypesetTest, LayingOutKeyByKeyGivesTheLayoutOfTheWholeText) {
  for (const std::string& keys : kFormulas) {
    SCOPED_TRACE(EqShowKeys(keys));
    TypesetField fresh(EqFieldModeRelation, keys, 24, true);
    Drawn want = DrawAll(&fresh.field);

    TypesetField typed(EqFieldModeRelation, "", 36, true);  // a size change on the way
    for (size_t i = 0; i < keys.size(); ++i) {
      // An empty result means that no key was left over; a refused key would make the two fields
      // hold different formulas.
      EXPECT_EQ(EqApply(&typed.field, keys.substr(i, 1)), "");
      if (i == keys.size() / 2) EqFieldSetSize(&typed.field, 24);
      // Measured after each key, so that each step starts from a finished layout instead of one
      // big change at the end.
      EqFieldMeasure(&typed.field);
    }
    ExpectSame(DrawAll(&typed.field), want);

    // Three steps left and three back restore the caret; the drawing in between makes the layout
    // follow it both ways.
    EqApply(&typed.field, Left + Left + Left);
    DrawAll(&typed.field);
    EqApply(&typed.field, Right + Right + Right);
    ExpectSame(DrawAll(&typed.field), want);
  }
}

TEST_F(TypesetTest, DrawingWithoutMeasuringFirstDrawsTheCurrentKeys) {
  TypesetField measured(EqFieldModeRelation, "x^2+1", 24, true);
  Drawn want = DrawAll(&measured.field);
  TypesetField f(EqFieldModeRelation, "x^2", 24, true);
  EqFieldMeasure(&f.field);
  EqApply(&f.field, "+1");
  std::vector<std::string> pixels = RenderField(&f.field, 240, 200, 2, 2);
  EXPECT_TRUE(pixels == want.pixels);
  EqCaretRect r;
  // The rectangle is in the coordinates of the drawing, which began at x 2, while caretX counts
  // from the field's own edge.
  EqFieldCaretRect(&f.field, &r);
  EXPECT_EQ(r.left, 2 + want.caretX);
}

// Only the measures caused by appending +z are counted, since the counter is read after the first
// layout. With 5 terms the field starts as y=x+x+x+x+x.
int MeasuresForOneMoreTerm(int terms) {
  std::string keys = "y=x";
  for (int i = 1; i < terms; ++i) keys += "+x";
  TypesetField f(EqFieldModeRelation, keys, 24, true);
  EqFieldMeasure(&f.field);
  uint32_t before = TypesetFontMeasureCount();
  EqApply(&f.field, "+z");
  EqFieldMeasure(&f.field);
  return static_cast<int>(TypesetFontMeasureCount() - before);
}

TEST_F(TypesetTest, OneKeyAfterALongFormulaLaysOutOnlyItsPath) {
  MeasuresForOneMoreTerm(5);  // the glyphs of the chain measured once
  // Both compared counts are taken after the warming call above, so they differ only in the length
  // of the formula.
  int shortCost = MeasuresForOneMoreTerm(5);
  EXPECT_GT(shortCost, 0);
  EXPECT_EQ(MeasuresForOneMoreTerm(60), shortCost) << "the cost of a key does not grow with the formula";
  TypesetField f(EqFieldModeRelation, "y=x+x+x", 24, true);
  EqFieldMeasure(&f.field);
  uint32_t before = TypesetFontMeasureCount();
  EqFieldMeasure(&f.field);
  EXPECT_EQ(TypesetFontMeasureCount(), before) << "nothing changed: nothing is measured";
}

}  // namespace
