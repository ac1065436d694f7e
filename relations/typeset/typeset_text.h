// Text and glyph boxes: the box of a text set in an equation style, with the point its drawing starts from, and
// the box of a key code's glyph through the glyph map. A box's axis is placed from the digit "1" measured the
// same way, so that texts of different heights in one style share one axis.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/layout_box.h"
#include "relations/typeset/typeset_context.h"

struct TypesetPiece {
  LayoutBox box;
  Point16 origin;  // the text's starting point on its baseline, from the box's top left
};

// The text in the style at `size` whole points and the width scale.
TypesetPiece TypesetTextBoxAt(const TypesetContext* ctx, EquationStyleIndex style, const char* text,
                              int16_t size, double widthScale);
// The text in the style at the context's size.
TypesetPiece TypesetTextBox(const TypesetContext* ctx, EquationStyleIndex style, const char* text);

// The style and glyph a code is drawn with; false for codes that draw nothing.
bool TypesetGlyphLookup(uint8_t code, EquationStyleIndex* style, uint8_t* glyph);
// The glyph box of a code at the context's size; a centred box (operators between operands) has its axis at
// half its height. Codes that draw nothing give the empty box.
TypesetPiece TypesetGlyphBox(const TypesetContext* ctx, uint8_t code, bool centred);
TypesetPiece TypesetGlyphBoxAt(const TypesetContext* ctx, uint8_t code, int16_t size, double widthScale);
// Draws a code's glyph with its baseline start at (x, y).
void TypesetGlyphDraw(const TypesetContext* ctx, uint8_t code, int16_t size, double widthScale, int16_t x, int16_t y);
void TypesetTextDraw(const TypesetContext* ctx, EquationStyleIndex style, const char* text, int16_t x, int16_t y);

// The height of a code's glyph box at 128 points, measured once per face, style bits and measure.
int16_t TypesetGlyphHeightAt128(const TypesetContext* ctx, uint8_t code);

// Tests only: forget the bracket heights measured so far.
void TypesetTextForgetForTest();

// The caret's box: the digit "1" in the Number style.
LayoutBox TypesetCaretBox(const TypesetContext* ctx);
