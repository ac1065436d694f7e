#include "graphing/work_area.h"

#include "graphing/graph_task.h"
#include "platform/bitmap_port.h"
#include "platform/draw_context.h"
#include "platform/draw_primitives.h"
#include "platform/draw_style.h"

namespace {

struct AreaBatch {
  Rect16 rects[WorkAreaBatchSize];
  uint16_t count = 0;
};

// Only the task whose slice runs marks areas, so one pair of batches serves every task.
struct WorkAreaBatches {
  AreaBatch inside;
  AreaBatch outside;
  GraphTask* owner = nullptr;
};
WorkAreaBatches gBatches;

constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The batch's rectangles filled white in the work bitmap; the caller's port and style stay as they were.
void ClearBatch(GraphTask* task, AreaBatch* batch) {
  if (batch->count == 0) return;
  if (task->workBitmap) {
    PortState saved;
    PortSaveState(&saved);
    PortSetBitmap(task->workBitmap);
    PortUseStyle(StyleScratchA);
    PortSetPattern(1);
    PortSetForeColor(kWhite);
    PortSetBackColor(kWhite);
    for (uint16_t i = 0; i < batch->count; ++i) DrawRectFill(batch->rects[i]);
    PortRestoreState(&saved);
  }
  batch->count = 0;
}

void Mark(GraphTask* task, AreaBatch* batch, Rect16 rect) {
  if (gBatches.owner != task) {
    if (gBatches.owner) WorkAreaFlush(gBatches.owner);
    gBatches.owner = task;
  }
  batch->rects[batch->count++] = rect;
  if (batch->count == WorkAreaBatchSize) ClearBatch(task, batch);
}

}  // namespace

void WorkAreaMarkInside(GraphTask* task, Rect16 rect) { Mark(task, &gBatches.inside, rect); }

void WorkAreaMarkOutside(GraphTask* task, Rect16 rect) { Mark(task, &gBatches.outside, rect); }

void WorkAreaFlush(GraphTask* task) {
  if (gBatches.owner != task) return;
  ClearBatch(task, &gBatches.inside);
  ClearBatch(task, &gBatches.outside);
  gBatches.owner = nullptr;
}
