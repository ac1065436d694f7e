/*
 * Keeps the one shared set of equation styles and translates the preferences' slot order into the
 * set's order through a table: slot 0 (Function) lands in entry 1. The set owns its face strings.
 */
#include "relations/typeset/equation_styles.h"

#include "platform/text/str.h"

const EqFontSetting EqFactoryFonts[EquationStyleCount] = {
    {"Times", 0},                // Function
    {"Times", EqFontItalic},     // Variable
    {"Symbol", EqFontItalic},    // Greek
    {"Times", 0},                // Number
    {"Times", 0},                // Operator
    {"Times", EqFontBold},       // Bold Operator
    {"Symbol", 0},               // Symbol
    {"Helvetica", EqFontOutline},  // Mystery
};

namespace {

// The style of the set that each preferences slot sets.
constexpr EquationStyleIndex kSlotStyle[EquationStyleCount] = {
    EqStyleFunction, EqStyleVariable, EqStyleGreek,  EqStyleNumber,
    EqStyleOperator, EqStyleBoldOperator, EqStyleSymbol, EqStyleMystery,
};

EquationStyleSet gStyles = {};

}  // namespace

void EquationStylesInit() { EquationStylesApplyFonts(EqFactoryFonts); }

void EquationStylesApplyFonts(const EqFontSetting fonts[EquationStyleCount]) {
  for (int slot = 0; slot < EquationStyleCount; ++slot) {
    EquationStyle* s = &gStyles.styles[kSlotStyle[slot]];
    // A null face falls back to the slot's factory face, while the style bits still come from the
    // given slot. The copy is made before the old face is freed, so a setting may point at the
    // very string it replaces.
    char* face = StrDuplicate(fonts[slot].face ? fonts[slot].face : EqFactoryFonts[slot].face);
    StrFree(s->face);
    s->face = face;
    s->style = fonts[slot].style;
  }
}

EquationStyleSet* EquationStylesGet() { return &gStyles; }

void EquationStylesSetColor(Color16 color) {
  Color16& c = gStyles.color;
  if (c.red == color.red && c.green == color.green && c.blue == color.blue) return;
  c = color;
}
