// Selection handles and their hit test, invalidation along a segment, and fills that check their sides. Dots
// take inclusive boxes (pie boxes); the checked fills keep the fill primitives' exclusive right and bottom.
// Invalidation goes to the current port's window.
#pragma once

#include "platform/graphics/rect16.h"

void DrawDot(int16_t x, int16_t y);       // a disc in (x - 2, y - 2)-(x + 3, y + 3)
void DrawDotSmall(int16_t x, int16_t y);  // in (x - 1, y - 1)-(x + 2, y + 2)
void InvalidateHandle(Point16 p);
// Boxes of at most 32 pixels along the segment, each grown by one pixel (and the exclusive edge).
void InvalidateAlongSegment(Point16 p, Point16 q);
bool PtNear2(Point16 a, Point16 b);  // within 2 pixels on both axes

// Fill only when right >= left and bottom >= top.
void DrawFillChecked(int16_t left, int16_t top, int16_t right, int16_t bottom);
void DrawFillRectChecked(Rect16 r);
