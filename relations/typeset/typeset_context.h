// The typesetting context of one layout or drawing pass: the eight equation styles, the current size (exact and
// whole points) with the spacing values derived from it, the scale factors of the smaller parts, and the caret
// metrics the layout measures. The spacing follows the whole-point size: change the size only through
// TypesetContextSetSize, which derives the values again when the whole points change.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/layout_box.h"

constexpr int16_t TypesetMinSize = 8;
constexpr int16_t TypesetMaxSize = 4096;  // the largest font the host makes

// Pixel spacing derived from the whole-point size s.
struct TypesetSpacing {
  int16_t relationGap;      // both sides of a relational operator
  int16_t sumGap;           // both sides of + - and plus-minus
  int16_t signGap;          // after a leading sign
  int16_t productGap;       // both sides of a product operator
  int16_t postfixGap;       // before a postfix glyph, before a caret after a power
  int16_t fractionGap;      // above and below a fraction bar
  int16_t fractionExtra;    // added to a fraction's width
  int16_t fractionDivisor;  // a fraction's width grows by width / divisor
  int16_t barThickness;     // fraction bars
  int16_t bracketGap;       // between a bracket and its content
  int16_t functionGap;      // after a function name and after its subscript
  int16_t braceColumnGap;   // between the columns of a piecewise brace
  int16_t braceGap;         // inside the braces
  int16_t braceRowGap;      // between the rows of a piecewise brace
  int16_t rowCaretGap;      // before a caret after a row keyword
  int16_t listGap;          // both sides of a ',' in a field list
  int16_t atomCaretGap;     // before a caret after an atom
  int16_t rootExtra;        // radical sign geometry
  int16_t rootOffset;       // radical sign geometry
  int16_t rootStroke;       // radical stroke thickness
  int16_t bracketLimit;     // brackets taller than this set the group's axis at its middle
};

struct TypesetScales {
  double fraction;   // fraction parts
  double exponent;
  double subscript;  // a function's subscript
  double rootIndex;
  double radicand;
};

struct TypesetContext {
  const EquationStyle* styles[EquationStyleCount];  // in EquationStyleIndex order
  Color16 color;
  uint8_t precise;  // measure glyphs from their outlines
  uint32_t epoch;   // set by each pass: node layouts of another epoch (other fonts or measure) are stale
  double size;      // points, exact
  int16_t size16;   // the size truncated, within TypesetMinSize..TypesetMaxSize
  int16_t derivedFor;
  TypesetSpacing spacing;
  TypesetScales scales;
  // The caret, as the layout measured it: its box and its top left from the top left of the root.
  uint8_t caretMeasured;
  LayoutBox caretBox;
  int16_t caretX;
  int16_t caretY;
  uint8_t caretPending;  // the caret was placed inside the node being laid out; its parent still adds offsets
};

// The spacing of a whole-point size.
void TypesetDeriveSpacing(int16_t s, TypesetSpacing* out);
// A context over the style set at the size, caret not measured.
void TypesetContextPrepare(TypesetContext* ctx, const EquationStyleSet* set, double size, bool precise);
void TypesetContextSetSize(TypesetContext* ctx, double size);
// The style of an index.
const EquationStyle* TypesetStyle(const TypesetContext* ctx, EquationStyleIndex index);
