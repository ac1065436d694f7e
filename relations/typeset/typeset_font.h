// The typesetter's way to the fonts: a drawing style of its own for the length of one pass, in which an
// equation style's face and style bits are selected at a size and width scale, and byte strings measured or
// drawn with that font; shapes drawn meanwhile are filled in the pass colour. Calls between TypesetFontBegin
// and TypesetFontEnd only; passes do not nest.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "platform/fonts/text_measure.h"

// Makes the pass style current (the style current before comes back at the end) in the colour.
void TypesetFontBegin(Color16 color);
void TypesetFontEnd();
// A face that does not exist gives the default face; a font that cannot be made keeps the one before.
void TypesetFontSelect(const char* face, uint16_t styleBits, int16_t size, double widthScale);
void TypesetFontMeasure(const char* text, bool exact, TextExtent* out);
void TypesetFontDraw(int16_t x, int16_t y, const char* text);  // y is the baseline
// How many texts have been measured so far (for tests and benchmarks of the incremental layout).
uint32_t TypesetFontMeasureCount();
// The selected font's ascent and descent.
void TypesetFontHeights(int16_t* ascent, int16_t* descent);
// The number of characters of the text before x, by the text library's caret rule (-1 for a negative x).
int16_t TypesetFontCaretIndex(const char* text, int16_t x);
