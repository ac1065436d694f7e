// Drawing text with the current style: a string from its baseline point, plainly or greyed, and the start-up
// of the text module, which gives the drawing styles their fonts. Text is drawn transparently in the style's
// text colour; greyed text takes the system's grey-text colour, or the system's greying where it has none.
#pragma once
#include <cstdint>

constexpr int16_t TextStyleFontSize = 15;  // every new style's font: the default face, bold, natural width

// Start-up: the grey-text colour, the font cache and its template, the styles' font operations.
void TextInit();
// The end of the run's text state: every font dropped, every font spec and face freed, the styles' font operations
// gone. Only once no style holds a font spec any more.
void TextFreeAll();
// The grey-text colour as TextInit reads it from the system (0: the system has none).
void TextSetGrayColor(uint32_t rgb);

void DrawStringAt(int16_t x, int16_t y, const char* text);
void DrawGrayStringAt(int16_t x, int16_t y, const char* text);
