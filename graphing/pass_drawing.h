// Drawing of the passes' pending areas into the current port with the current style, with progress
// reported through the passes' progress hook: after every 64 rectangles, or every 16 rows of a mask.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct CellMask;

struct PendingCounter {
  int32_t drawn = 0;
};

void DrawPendingRect(Rect16 rect, PendingCounter* counter);
// Every run of set pixels of a mask row as one rectangle; mask row i is picture row height - 1 - i.
void DrawPendingMask(const CellMask* mask);
