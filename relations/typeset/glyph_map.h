// The glyph map: for every key code the class that picks the equation style it is drawn in (or, in math text,
// the font) and the glyph drawn for it. It is built on first use from the override list in string 1802; a code
// without a mapping draws '?' in the Operator style, codes 0 and 1 draw nothing.
#pragma once
#include <cstdint>

#include "relations/typeset/equation_styles.h"

enum GlyphClass : uint8_t {
  GlyphClassNone = 0,      // draws nothing; ends a math text
  GlyphClassOperator = 1,  // Operator style; the text font in math text
  GlyphClassSymbol = 2,    // Symbol style; the Symbol font
  GlyphClassVariable = 3,  // Variable style; the text font
  GlyphClassGreek = 4,     // Greek style; the Symbol font
  GlyphClassBold = 5,      // Bold Operator style; the text font
};
constexpr uint8_t GlyphClassCount = 6;

struct GlyphMapEntry {
  uint8_t cls;
  uint8_t glyph;
};

// The 256 entries, built on first use.
const GlyphMapEntry* GlyphMapGet();
GlyphMapEntry GlyphMapLookup(uint8_t code);
// The equation style of a class; the Operator style for class 0.
EquationStyleIndex GlyphClassStyle(uint8_t cls);
// True for the classes drawn from the Symbol font in math text.
bool GlyphClassIsSymbolFont(uint8_t cls);

// Tests only: the map is built again, from the string list, at its next use.
void GlyphMapResetForTest();
