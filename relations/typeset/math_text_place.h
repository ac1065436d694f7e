// Where a math text would be drawn at a point by an anchor code (AlignFlags), without drawing it: the box of
// width x (ascent + descent) placed by the anchor, and the baseline start. Set the math text size first.
#pragma once

#include "controls/alignment.h"
#include "platform/graphics/rect16.h"

// Either out pointer may be null.
void MathTextPlace(Point16 point, AlignFlags anchor, const char* text, Rect16* bounds, Point16* origin);
