/*
 * Paints the areas a pass still has to decide as filled rectangles. A queue in mask mode is drawn
 * from its bitmap, row by row; otherwise the pending cells come first and then the lists for the
 * next level, with one counter running through both so that the reported progress keeps rising.
 */
#include "graphing/pass_drawing.h"

#include "graphing/cell_mask.h"
#include "graphing/cell_queue.h"
#include "graphing/pass_kind.h"
#include "platform/graphics/draw_primitives.h"

namespace {
constexpr int32_t kRectsPerReport = 64;
constexpr int32_t kRowsPerReport = 16;
}  // namespace

void DrawPendingRect(Rect16 rect, PendingCounter* counter) {
  DrawRectFill(rect);
  if (++counter->drawn % kRectsPerReport == 0) PassReportProgress(counter->drawn);
}

void DrawPendingMask(const CellMask* mask) {
  for (int32_t row = 0; row < mask->height; ++row) {
    int16_t top = static_cast<int16_t>(mask->height - 1 - row);
    // Lives outside the word loop, so a run that crosses a 32-pixel boundary stays one rectangle.
    int32_t runStart = -1;
    for (int32_t x = 0; x < mask->width; x += 32) {
      uint32_t bits = CellMaskRead32(mask, x, row);
      for (int32_t b = 0; b < 32 && x + b < mask->width; ++b) {
        // Bit 31 is the leftmost pixel of the word: with x = 32, b = 3 reads bit 28 and stands for
        // pixel 35.
        bool set = (bits >> (31 - b) & 1u) != 0;
        if (set && runStart < 0) runStart = x + b;
        if (!set && runStart >= 0) {
          DrawRectFill(Rect16{top, static_cast<int16_t>(runStart), static_cast<int16_t>(top + 1),
                              static_cast<int16_t>(x + b)});
          runStart = -1;
        }
      }
    }
    // A run that reaches the right edge meets no clear pixel, so it is closed here.
    if (runStart >= 0)
      DrawRectFill(Rect16{top, static_cast<int16_t>(runStart), static_cast<int16_t>(top + 1), static_cast<int16_t>(mask->width)});
    if ((row + 1) % kRowsPerReport == 0) PassReportProgress(row + 1);
  }
}

void DrawPendingCells(const CellQueue* queue, CellRectFn pendingRect, PendingCounter* counter) {
  if (queue->maskMode) {
    DrawPendingMask(queue->walk.mask);
    return;
  }
  Cell* pending = nullptr;
  CellQueuePendingList(queue, &pending);
  Rect16 rect;
  for (Cell* cell = pending; cell; cell = cell->next) {
    pendingRect(queue, cell, &rect);
    DrawPendingRect(rect, counter);
  }
  Cell* lists[4];
  uint16_t n = CellQueueNextLists(queue, lists);
  for (uint16_t i = 0; i < n; ++i) {
    for (Cell* cell = lists[i]; cell; cell = cell->next) {
      CellQueueHalfRect(queue, cell, &rect);
      DrawPendingRect(rect, counter);
    }
  }
}
