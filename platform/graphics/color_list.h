// ColorList, an owned array of colours with its count, and the lists the display gives: the screen grid (the
// colours the display shows for an 8 x 8 x 8 grid of RGB values) and the system palette. BlackWhiteList is
// {black, white}, made at start-up.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

struct ColorList {
  uint32_t count;
  Color16* colors;
};

extern ColorList BlackWhiteList;
// Start-up: fills StandardColors and makes BlackWhiteList.
void ColorStandardInit();
void ColorListInitBlackWhite();  // from ColorStandardInit

void ColorListCopyTo(const ColorList* src, ColorList* dst);  // dst gets a new array
ColorList* ColorListClone(const ColorList* src);
void ColorListFreeItems(ColorList* list);  // null is ignored
void ColorListDelete(ColorList* list);     // items and record; null is ignored
int32_t ColorListIndexOf(const ColorList* list, Color16 color);  // searched from the end; -1 when absent
bool ColorListIsBlackWhite(const ColorList* list);

// Up to `wanted` distinct displayable colours of the grid, red outermost. True when `wanted` were found.
// The grid has 512 points, so no more than that is ever allocated whatever is wanted.
bool ColorListFromScreenGrid(ColorList* out, uint16_t wanted);
// The screen-grid list for the display's number of colours, made once per run; out gets a copy.
void ColorListScreenColors(ColorList* out);
// The system palette when the display has one, else the screen colours; out gets a new array.
void ColorListSystemPalette(ColorList* out);
