// Stand-in for the drawing utilities' math-text placement until it lands (same name and arguments): the box
// of a math text measured through the kit's services, aligned at the point by the anchor code.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

void MathTextPlace(uint32_t point, int32_t anchor, const char* text, Rect16* bounds, Point16* origin);
