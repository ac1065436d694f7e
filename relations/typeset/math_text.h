// Math text: a string of key codes measured and drawn as one plain line, cut into runs of codes that map to the
// same font (the text face, or the Symbol face for Greek letters and signs) and translated code by code through
// the glyph map; a code of class 0 ends the text. Set the size and colour before measuring or drawing.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "platform/fonts/text_measure.h"

constexpr int16_t MathTextRunGap = 2;  // before every run

// Builds the state and the glyph map on first use; reads both faces' heights and the width of "1" at the size.
void MathTextSetSize(int16_t size, Color16 color);
// The larger ascent plus the larger descent of the two faces.
int16_t MathTextLineHeight();
// {0, width, larger ascent, larger descent, width}.
void MathTextMeasure(const char* text, TextExtent* extent);
// The text from x with its baseline at y, on the current port.
void MathTextDraw(const char* text, int16_t x, int16_t y);
// How many codes of the text fit in the width.
int16_t MathTextFit(const char* text, int16_t width);
// The caret of a key line: the line height and the width of "1" in the text face.
void MathTextCaretMetrics(int16_t* lineHeight, int16_t* oneWidth);
