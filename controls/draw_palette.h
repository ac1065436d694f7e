// The drawing palette: the colours offered for drawing, sized from what the screen shows (a 64-colour cube on
// a direct screen; on an indexed screen a cube that fits the free palette entries, else the screen's own
// colours), sorted by red, then blue, then green. Built when the kit's classes register and again on every
// display change; on a paletted screen a cube's colours are entered into the screen palette.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "platform/graphics/color_list.h"

struct BitmapFormat;
struct ScreenPalette;

extern ColorList DrawPalette;

void DrawPaletteBuild();
void DrawPaletteRebuild();
void DrawPaletteUseScreenPalette(bool on);
void DrawPaletteListen();  // the display-change listener (start-up)

// The palette for a screen format. freeEntries < 0: the screen has no palette. palette (or null) gets a
// cube's colours entered and applied.
void DrawPaletteBuildFor(const BitmapFormat* format, int32_t freeEntries, ScreenPalette* palette, ColorList* out);
// Every combination of 2^bits levels per channel, red outermost.
void DrawPaletteCube(int16_t rBits, int16_t gBits, int16_t bBits, ScreenPalette* palette, ColorList* out);
uint32_t DrawPaletteSortKey(Color16 c);  // red * 64 + blue * 8 + green
// Insertion sort by the key; equal keys end up in reverse order.
void DrawPaletteSort(ColorList* list);
