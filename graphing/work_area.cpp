/*
 * Keeps a task's bitmap of undecided areas in step with its passes and shows it as a blinking
 * overlay. WorkAreaShow paints the bitmap through the task's drawPending and starts the timer;
 * marks then gather in shared batches that are whitened in the bitmap when full or flushed. The
 * batches belong to one task at a time, and while a task owns them its overlay is not drawn.
 * WorkAreaHide undoes all of this, and the view is reached only through the hooks.
 */
#include "graphing/work_area.h"

#include <algorithm>

#include "controls/busy_cursor.h"
#include "controls/progress_window.h"
#include "graphing/cell_queue.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "graphing/pass_kind.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/events/timer_queue.h"
#include "platform/resources/string_list.h"

namespace {

struct AreaBatch {
  Rect16 rects[WorkAreaBatchSize];
  uint16_t count = 0;
};

// Only the task whose slice runs marks areas, so one pair of batches serves every task.
struct WorkAreaBatches {
  AreaBatch inside;
  AreaBatch outside;
  // Null between slices. WorkAreaDrawOverlay also reads it to tell whether a slice is under way.
  GraphTask* owner = nullptr;
};
WorkAreaBatches gBatches;

constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr Color16 kBlack{0, 0, 0};

WorkAreaHooks gHooks{};

struct WorkAreaDefaults {
  // These values and colourScreen false give black and white until WorkAreaSetDefaults is called.
  Color16 colors[2] = {kBlack, kWhite};
  bool colourScreen = false;
};
WorkAreaDefaults gDefaults;

constexpr uint16_t kTextAccumulating = 191;  // "Accumulating work areas"

// The passes report a running count; the progress window takes the units added.
int32_t gReported = 0;
void ReportProgress(void*, int32_t done) {
  // Counts of 10 and then 25 step the window by 10 and 15; a count that does not rise adds
  // nothing.
  if (done > gReported) ProgressStep(static_cast<uint32_t>(done - gReported));
  gReported = std::max(gReported, done);
}

void Blink(void* data);

// The first blink redraws whatever the colours; later ones only when the two colours differ.
void BlinkStep(GraphTask* task, bool first) {
  // Each blink schedules the next and stores its timer in the task, so that WorkAreaHide can
  // cancel whichever one is waiting.
  task->blinkTimer = TimerSchedule(Blink, task, WorkAreaBlinkMs);
  task->workPhase = static_cast<uint16_t>(1 - task->workPhase);
  const Color16& a = task->workColors[0];
  const Color16& b = task->workColors[1];
  bool differ = a.red != b.red || a.green != b.green || a.blue != b.blue;
  if ((first || differ) && gHooks.overlayRedraw) gHooks.overlayRedraw(task, WorkAreaOverlayLevel);
}

// Runs once per showing, since BlinkStep schedules Blink from then on.
void BlinkFirst(void* data) { BlinkStep(static_cast<GraphTask*>(data), true); }
void Blink(void* data) { BlinkStep(static_cast<GraphTask*>(data), false); }

// The batch's rectangles filled white in the work bitmap; the caller's port and style stay as they were.
void ClearBatch(GraphTask* task, AreaBatch* batch) {
  if (batch->count == 0) return;
  // Without a bitmap there is nothing to whiten, but the batch is still emptied so that it can
  // take further marks.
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
    // Rectangles left by another task must reach that task's own bitmap before the batches change
    // hands; otherwise they would be cleared from the wrong picture.
    if (gBatches.owner) WorkAreaFlush(gBatches.owner);
    gBatches.owner = task;
  }
  batch->rects[batch->count++] = rect;
  // Emptying the batch as soon as it holds 16 keeps the index of the next mark inside the array.
  if (batch->count == WorkAreaBatchSize) ClearBatch(task, batch);
}

}  // namespace

void WorkAreaMarkInside(GraphTask* task, Rect16 rect) { Mark(task, &gBatches.inside, rect); }

void WorkAreaMarkOutside(GraphTask* task, Rect16 rect) { Mark(task, &gBatches.outside, rect); }

void WorkAreaFlush(GraphTask* task) {
  if (gBatches.owner != task) return;
  ClearBatch(task, &gBatches.inside);
  ClearBatch(task, &gBatches.outside);
  // Giving up ownership lets the task's overlay be drawn again, now that the bitmap has caught up
  // with the marks.
  gBatches.owner = nullptr;
}

// Claims the batches before the first mark, so that the overlay is held back from the very start
// of the slice.
void WorkAreaStartBatches(GraphTask* task) {
  if (gBatches.owner != task) {
    if (gBatches.owner) WorkAreaFlush(gBatches.owner);
    gBatches.owner = task;
  }
}

void WorkAreaSetHooks(const WorkAreaHooks* hooks) { gHooks = hooks ? *hooks : WorkAreaHooks{}; }

void WorkAreaSetDefaults(Color16 first, Color16 second, bool colourScreen) {
  gDefaults.colors[0] = first;
  gDefaults.colors[1] = second;
  gDefaults.colourScreen = colourScreen;
}

void WorkAreaDefaultColor(uint16_t i, Color16* color) {
  if (i > 1) return;
  if (gDefaults.colourScreen)
    *color = gDefaults.colors[i];
  else
    *color = i == 0 ? kBlack : kWhite;
}

void WorkAreaSetColor(GraphTask* task, uint16_t i, Color16 color) {
  if (i > 1) return;
  task->workColors[i] = color;
  // A visible overlay takes the new colour at once instead of waiting for a blink.
  if (task->workAreasShown && gHooks.overlayRedraw) gHooks.overlayRedraw(task, WorkAreaOverlayLevel);
}

bool WorkAreaShown(const GraphTask* task) { return task->workAreasShown != 0; }

bool WorkAreaShow(GraphTask* task) {
  if (task->workAreasShown) return true;
  const LayerCanvas* canvas = task->layer->canvas;
  BitmapPort* bitmap = BmpNewMono(canvas->width, canvas->height);
  // Nothing has been changed yet, so a failure leaves the task as it was.
  if (!bitmap) return false;
  BusyCursorBegin();
  bool maskMode = task->cellQueue && task->cellQueue->maskMode;
  // In mask mode the total is the canvas height, otherwise the task's remaining count. The floor
  // of 0 keeps a negative count from becoming a huge unsigned total.
  ProgressBegin(StringListGet(kTextAccumulating),
                static_cast<uint32_t>(std::max<int32_t>(0, maskMode ? canvas->height : task->remaining)));
  gReported = 0;
  PassSetProgressHook(ReportProgress, nullptr);
  PortState saved;
  PortSaveState(&saved);
  PortSetBitmap(bitmap);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kWhite);
  PortSetBackColor(kWhite);
  DrawRectFill(Rect16{0, 0, canvas->height, canvas->width});
  // Pending areas are drawn with the current port and colour, so the white fill has to come first
  // and the switch to black before drawPending.
  PortSetForeColor(kBlack);
  // A finished or aborted task has no pass left and nothing pending.
  if (task->hasEngine && task->installed && task->ops.drawPending) task->ops.drawPending(task);
  PortRestoreState(&saved);
  PassSetProgressHook(nullptr, nullptr);
  ProgressEnd();
  BusyCursorEnd();
  // Stored before overlayAdd runs, but workAreasShown is still 0 there, so WorkAreaDrawOverlay
  // would draw nothing during that hook. The unconditional redraw of the first blink does not
  // depend on it.
  task->workBitmap = bitmap;
  if (gHooks.overlayAdd) gHooks.overlayAdd(task, WorkAreaOverlayLevel);
  task->workPhase = 0;
  task->workAreasShown = 1;
  task->blinkTimer = TimerCancelIfSet(task->blinkTimer);
  task->blinkTimer = TimerSchedule(BlinkFirst, task, WorkAreaBlinkMs);
  return true;
}

void WorkAreaHide(GraphTask* task) {
  if (gBatches.owner == task) {
    // The marks are dropped, not flushed, because the bitmap they would clear is about to be
    // freed.
    gBatches.inside.count = 0;
    gBatches.outside.count = 0;
    gBatches.owner = nullptr;
  }
  task->blinkTimer = TimerCancelIfSet(task->blinkTimer);
  // Remembered before the flag is cleared: a task that was not shown still has its timer and
  // bitmap released, but causes no hook calls.
  bool wasShown = task->workAreasShown != 0;
  task->workAreasShown = 0;
  if (task->workBitmap) BmpFree(task->workBitmap);
  task->workBitmap = nullptr;
  if (!wasShown) return;
  if (gHooks.overlayRemove) gHooks.overlayRemove(task, WorkAreaOverlayLevel);
  if (gHooks.viewRedraw) gHooks.viewRedraw(task);
}

void WorkAreaDrawOverlay(GraphTask* task, Rect16 dstRect, bool intoPicture) {
  // During a slice the bitmap lags behind the batched marks, so drawing it would show areas
  // already decided.
  if (intoPicture || !task->workAreasShown || !task->workBitmap || gBatches.owner == task) return;
  PortState saved;
  PortSaveState(&saved);
  PortUseStyle(StyleScratchB);
  PortSetForeColor(task->workColors[task->workPhase & 1]);
  PortSetBackColor(kWhite);
  Rect16 source;
  BmpBounds(task->workBitmap, &source);
  // With the bitmap as its own mask, only set pixels are painted and the view shows through
  // elsewhere. The whole bitmap is mapped onto dstRect.
  PortBlitMasked(&task->workBitmap->port, &task->workBitmap->port, source, source, dstRect);
  PortRestoreState(&saved);
}

void WorkAreaClearAll(GraphTask* task) {
  if (!task->workBitmap) return;
  Rect16 whole;
  BmpBounds(task->workBitmap, &whole);
  // A local batch lets ClearBatch do the work without touching the shared batches or their owner.
  AreaBatch all{};
  all.count = 1;
  all.rects[0] = whole;
  ClearBatch(task, &all);
  if (gHooks.viewRedraw) gHooks.viewRedraw(task);
}
