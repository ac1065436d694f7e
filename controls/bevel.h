// The 3-D bevels of the kit's 3-D look: rectangles, rounded rectangles and polygons drawn raised or sunken in
// black, the light, face and shadow colours of the interface, each set in turn as the foreground of
// StyleScratchA (which is left current). The rectangle's edges lie outside (left, top, right, bottom).
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "platform/graphics/rect16.h"

void DrawBevelRect(int16_t left, int16_t top, int16_t right, int16_t bottom, bool raised);
void DrawBevelRoundRect(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rx, int16_t ry, bool raised);
void DrawBevelPolygon(int32_t count, const Point16* points, bool raised, Color16 faceColour);
