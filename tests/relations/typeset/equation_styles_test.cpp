/*
 * Checks the equation styles, which are shared state: the factory fonts, the mapping of the
 * preferences' font slots onto styles, and the common colour. Both tests read through the pointer
 * from EquationStylesGet while the setters change what it points at.
 */
#include "relations/typeset/equation_styles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EquationStyles, FontSlotsArriveInPreferencesOrderAndLandOnTheirStyles) {
  // Starts from the factory fonts whatever ran before.
  EquationStylesInit();
  const EquationStyleSet* set = EquationStylesGet();
  struct Expect {
    EquationStyleIndex style;
    const char* face;
    uint16_t bits;
  };
  const Expect factory[] = {
      {EqStyleNumber, "Times", 0},         {EqStyleFunction, "Times", 0},
      {EqStyleMystery, "Helvetica", EqFontOutline}, {EqStyleVariable, "Times", EqFontItalic},
      {EqStyleOperator, "Times", 0},       {EqStyleGreek, "Symbol", EqFontItalic},
      {EqStyleSymbol, "Symbol", 0},        {EqStyleBoldOperator, "Times", EqFontBold},
  };
  for (const Expect& e : factory) {
    SCOPED_TRACE(static_cast<int>(e.style));
    EXPECT_STREQ(set->styles[e.style].face, e.face);
    EXPECT_EQ(set->styles[e.style].style, e.bits);
  }
  // The preferences' slots: Function, Variable, Greek, Number, Operator, Bold Operator, Symbol, Mystery.
  const EqFontSetting slots[EquationStyleCount] = {{"F", 1}, {"V", 2}, {"G", 3}, {"N", 4},
                                                   {"O", 5}, {"B", 6}, {"S", 7}, {"M", 0}};
  EquationStylesApplyFonts(slots);
  const std::pair<EquationStyleIndex, const char*> applied[] = {
      {EqStyleFunction, "F"}, {EqStyleVariable, "V"}, {EqStyleGreek, "G"},  {EqStyleNumber, "N"},
      {EqStyleOperator, "O"}, {EqStyleBoldOperator, "B"}, {EqStyleSymbol, "S"}, {EqStyleMystery, "M"}};
  for (const auto& [style, face] : applied) EXPECT_STREQ(set->styles[style].face, face);
  EXPECT_EQ(set->styles[EqStyleSymbol].style, 7);
  // Also puts the factory fonts back for whatever runs next in the process.
  EquationStylesInit();
  EXPECT_STREQ(set->styles[EqStyleMystery].face, "Helvetica");
}

TEST(EquationStyles, TheSharedColourStartsBlackAndFollowsTheLastSet) {
  const EquationStyleSet* set = EquationStylesGet();
  // Nothing is reset here, so this holds only while no earlier code has set another colour.
  EXPECT_EQ(set->color.red, 0);
  EXPECT_EQ(set->color.blue, 0);
  EquationStylesSetColor(Color16{0xFFFF, 0, 0x8000});
  EXPECT_EQ(set->color.red, 0xFFFF);
  EXPECT_EQ(set->color.blue, 0x8000);
  // Back to black, so that a repeated run in the same process finds the starting colour again.
  EquationStylesSetColor(Color16{0, 0, 0});
  EXPECT_EQ(set->color.red, 0);
}

}  // namespace
