// Measuring text with the current style's font: the extent of a string from the font, or exactly from its
// glyphs, the caret position under a pixel offset, and the font's heights. On a print page or a metafile the
// measure is the screen's, with the style's font; elsewhere it is the current context's.
#pragma once
#include <cstdint>

struct FontHeights;

// left: the ink's overhang left of the starting point (positive: the ink starts left of it); right: the ink's
// right edge from the starting point; advance: the distance to the next text position.
struct TextExtent {
  int16_t left;
  int16_t right;
  int16_t ascent;
  int16_t descent;
  int16_t advance;
};

// From the font's extent: left 0, right and advance the text's width, the style font's ascent and descent.
void TextMeasure(const char* text, TextExtent* out);
// From the glyph boxes of every character; TextMeasure's result when a glyph cannot be measured, all zeros for
// an empty text.
void TextMeasureExact(const char* text, TextExtent* out);
// The index of the first character whose middle lies at or beyond x; -1 for a negative x, the text's length
// when x lies beyond its end.
int16_t TextCaretIndex(const char* text, int16_t x);
// The current style's font heights; zeros without a style or font.
void FontCurrentMetrics(FontHeights* out);
