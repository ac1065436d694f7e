// Drawing of the passes' pending areas into the current port with the current style, with progress
// reported through the passes' progress hook: after every 64 rectangles, or every 16 rows of a mask.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct Cell;
struct CellMask;
struct CellQueue;

struct PendingCounter {
  int32_t drawn = 0;
};

void DrawPendingRect(Rect16 rect, PendingCounter* counter);
// Every run of set pixels of a mask row as one rectangle; mask row i is picture row height - 1 - i.
void DrawPendingMask(const CellMask* mask);

// The queued cells of a cell queue: its mask in mask mode, else the pending list as the rectangles pendingRect
// gives (CellQueueParentRect while refining, CellQueueHalfRect while verifying) and the next level's lists as
// halves.
using CellRectFn = void (*)(const CellQueue* queue, const Cell* cell, Rect16* rect);
void DrawPendingCells(const CellQueue* queue, CellRectFn pendingRect, PendingCounter* counter);
