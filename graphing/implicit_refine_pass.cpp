/*
 * Refines an implicit relation by taking parent cells from the queue and evaluating their four
 * sub-cells over intervals. Empty sub-cells are erased from the filled layer, certain ones stay,
 * and undecided ones are queued again for the next level. The parent, the current sub-cell and any
 * unfinished box iteration live in the task's cellWork, so a slice can stop between evaluations
 * and the next one resumes there. When the queue runs dry the block size shrinks, and after single
 * pixels the task moves on to verifying.
 */
#include "graphing/implicit_refine_pass.h"

#include <algorithm>

#include "graphing/cell_queue.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "graphing/pass_drawing.h"
#include "graphing/queue_state.h"
#include "graphing/work_area.h"
#include "platform/containers/byte_stream.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/events/deadline.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/interval_interpreter.h"

namespace {

// Sub-cell order within a parent: (x, y), (x + 1, y + 1), (x, y + 1), (x + 1, y).
constexpr uint16_t kSubDx[4] = {0, 1, 0, 1};
// Read together with kSubDx: index 1 is the diagonal neighbour (1, 1), 2 is (0, 1) and 3 is (1,
// 0).
constexpr uint16_t kSubDy[4] = {0, 1, 1, 0};

// The largest single block and the total that must be available for refining to go on within a
// level.
constexpr uint32_t kMemoryBlock = 512;
constexpr uint32_t kMemoryTotal = 2048;

// The parent moves to sub-cell subIndex and current becomes a copy of it there.
void BeginSubCell(GraphTask* task) {
  CellWork* w = &task->cellWork;
  // Clearing the low bit returns to the parent's even corner whatever sub-cell it stood at: from
  // (7, 5), index 2 gives (6, 5). The parent itself moves so that the copy takes over the
  // position.
  w->parent->x = static_cast<uint16_t>((w->parent->x & ~1u) + kSubDx[w->subIndex]);
  w->parent->y = static_cast<uint16_t>((w->parent->y & ~1u) + kSubDy[w->subIndex]);
  w->current = CellQueueCopyCell(task->cellQueue, w->parent);
  w->boxIdle = 1;
}

void BindCell(GraphTask* task, const Cell* cell) {
  Interval x, y;
  CellQueueCellIntervals(task->cellQueue, cell, &x, &y);
  EvalContextBind(task->context, 0, &x.lo);
  EvalContextBind(task->context, 1, &y.lo);
  EvalCacheSetKeys(task->context->cache, cell->x, cell->y);
}

// Clamps the evaluator's answer to the three cell verdicts: -1 becomes 0 and 5 becomes 2.
uint8_t Verdict(int32_t v) { return v >= 2 ? 2 : v == 1 ? 1 : 0; }

bool FinishedWorkCounts(const CellQueue* queue) { return !(queue->maskMode && !queue->walk.mask->bits); }

// The queue is exhausted: the next level, or the first verifying level after single pixels.
void LevelOver(GraphTask* task) {
  CellQueue* q = task->cellQueue;
  if (task->blockSize >= 2) {
    uint32_t largest = 0, total = 0;
    CellQueueSplitEstimate(q, &largest, &total);
    // Halving the cells doubles the parts per side, so 40 columns need cache room for 80; the cap
    // keeps the figure within 16 bits.
    uint16_t columns = static_cast<uint16_t>(std::min<uint32_t>(2u * q->x.parts, UINT16_MAX));
    uint16_t rows = static_cast<uint16_t>(std::min<uint32_t>(2u * q->y.parts, UINT16_MAX));
    EvalCacheSizeNeed(task->context->cache, columns, rows, &largest, &total);
    // Nothing has been changed yet, so after a failed check the next slice finds the queue empty
    // again and retries the step.
    if (!PassMemoryCheck(task, largest, total)) return;
    CellQueueNextLevel(q);
    EvalCacheResize(task->context->cache, q->x.parts, q->y.parts);
    CellQueueMaybeMaskMode(q, task->layer->bitmap, MemReserveBytes());
    task->blockSize = q->x.cellSize;
  } else {
    task->blockSize = 0;
  }
  // Comes last because it can install another pass or, with verifying switched off, abort the task
  // and free the queue that q points to.
  GraphTaskLevelFromBlock(task);
}

}  // namespace

// Without extra dimensions there are no boxes and no scratch is needed; existing scratch is kept.
void CellWorkAllocScratch(GraphTask* task) {
  CellWork* w = &task->cellWork;
  uint16_t dims = task->cellQueue->dims;
  if (dims == 0 || w->boxScratch) return;
  w->boxScratch = static_cast<Interval*>(MemAlloc(static_cast<int32_t>(dims * sizeof(Interval))));
  for (uint16_t d = 0; d < dims; ++d) w->boxScratch[d] = task->cellQueue->initialBox[d];
}

void CellWorkFreeScratch(GraphTask* task) {
  MemFree(task->cellWork.boxScratch);
  task->cellWork.boxScratch = nullptr;
}

// True means a verdict was reached. False means time ran out within a box iteration: the cell
// pointer is then the iterator's current one, and boxIdle stays 0 so the next call continues the
// iteration.
bool CellWorkEvaluate(GraphTask* task, DeadlinePoll* poll, Cell** cell, uint8_t* verdict) {
  CellWork* w = &task->cellWork;
  CellQueue* q = task->cellQueue;
  if (q->dims == 0) {
    BindCell(task, *cell);
    *verdict = Verdict(EvalContextRun(task->context));
    ++task->evaluations;
    return true;
  }
  if (w->boxIdle) {
    BindCell(task, *cell);
    BoxIteratorInit(q, *cell, w->boxScratch, &w->iterator);
    w->boxIdle = 0;
  } else {
    // Resuming an iteration: the cell is not bound again, only the cache keys are brought in step.
    EvalCacheSyncKeys(task->context->cache);
  }
  while (BoxIteratorNext(&w->iterator)) {
    // Box dimension 0 is variable position 2, after the two axes.
    for (uint16_t d = 0; d < q->dims; ++d) EvalContextBind(task->context, static_cast<uint16_t>(2 + d), &w->boxScratch[d].lo);
    BoxIteratorFeed(&w->iterator, Verdict(EvalContextRun(task->context)));
    ++task->evaluations;
    // Polled after the result has been fed to the iterator, so stopping here loses no evaluation.
    if (DeadlinePollExpired(poll)) {
      *cell = w->iterator.cell;
      return false;
    }
  }
  *verdict = BoxIteratorFinish(&w->iterator, cell);
  w->boxIdle = 1;
  return true;
}

// Takes over the cell: it is either queued again or handed back as done, and the caller must not
// use it afterwards.
void CellWorkDecide(GraphTask* task, Cell* cell, uint8_t verdict) {
  CellQueue* q = task->cellQueue;
  if (verdict == CellVerdictUndecided) {
    CellQueueRequeue(q, cell);
    return;
  }
  Rect16 rect;
  CellQueueCellRect(q, cell, &rect);
  if (verdict == CellVerdictEmpty) {
    if (task->workAreasShown) WorkAreaMarkOutside(task, rect);
    // The layer starts out filled, so only empty cells change it; a certain cell needs no drawing.
    LayerEraseRect(task->layer, rect);
  } else if (task->workAreasShown) {
    WorkAreaMarkInside(task, rect);
  }
  // Asked before CellQueueDone, so the answer is for the queue as it stood when the cell was
  // decided.
  bool counts = FinishedWorkCounts(q);
  CellQueueDone(q, cell);
  if (counts) --task->remaining;
}

void CellWorkKeep(GraphTask* task, Cell* cell) { CellWorkDecide(task, cell, CellVerdictCertain); }

void RefineImplicitWork(GraphTask* task) {
  CellWork* w = &task->cellWork;
  DeadlinePoll poll;
  DeadlinePollStart(&poll, task->sliceDeadline);
  for (uint32_t round = 0;; ++round) {
    // Also checked in round 0, so each slice begins with a memory check. Returning here keeps the
    // work in progress in cellWork.
    if (round % PassMemoryCheckRounds == 0 && !PassMemoryCheck(task, kMemoryBlock, kMemoryTotal)) return;
    if (!w->parent) {
      Cell* cell = CellQueueTake(task->cellQueue);
      if (!cell) {
        LevelOver(task);
        // The level change may have replaced the pass or freed the queue, so the loop must not go
        // on.
        return;
      }
      // One pending parent becomes four sub-cells. From 10 the count goes to 13; with two
      // sub-cells decided and counted and two queued again, it ends at 11.
      task->remaining += 3;
      w->parent = cell;
      w->subIndex = 0;
      BeginSubCell(task);
    }
    uint8_t verdict = 0;
    if (!CellWorkEvaluate(task, &poll, &w->current, &verdict)) return;
    CellWorkDecide(task, w->current, verdict);
    // CellWorkDecide has taken the cell; clearing the pointer keeps a later stop from freeing it
    // again.
    w->current = nullptr;
    if (++w->subIndex == 4) {
      CellQueueFreeCell(task->cellQueue, w->parent);
      w->parent = nullptr;
      w->subIndex = 0;
    } else {
      BeginSubCell(task);
    }
    if (DeadlinePollExpired(&poll)) return;
  }
}

// Overwrites the cell pointers without freeing them, so an earlier pass must have released its
// cells.
void RefineImplicitStart(GraphTask* task, bool, bool) {
  CellWork* w = &task->cellWork;
  w->parent = nullptr;
  w->current = nullptr;
  w->subIndex = 0;
  w->boxIdle = 1;
  CellWorkAllocScratch(task);
}

void RefineImplicitStop(GraphTask* task, bool release, bool) {
  CellWork* w = &task->cellWork;
  if (release && task->cellQueue) {
    // During a box iteration the iterator holds the live cell, and current may be out of date.
    if (!w->boxIdle) w->current = w->iterator.cell;
    CellQueueFreeCell(task->cellQueue, w->current);
    CellQueueFreeCell(task->cellQueue, w->parent);
    w->current = nullptr;
    w->parent = nullptr;
    w->boxIdle = 1;
  }
  CellWorkFreeScratch(task);
}

void RefineImplicitDrawPending(GraphTask* task) {
  CellQueue* q = task->cellQueue;
  PendingCounter counter;
  DrawPendingCells(q, CellQueueParentRect, &counter);
  // The sub-cells of the cell in progress that are still to come.
  CellWork* w = &task->cellWork;
  if (!w->parent) return;
  // A copy is moved about, so drawing leaves the real parent at its place. With subIndex 2, the
  // sub-cells 2 and 3 are drawn.
  Cell probe = *w->parent;
  for (uint16_t s = w->subIndex; s < 4; ++s) {
    probe.x = static_cast<uint16_t>((w->parent->x & ~1u) + kSubDx[s]);
    probe.y = static_cast<uint16_t>((w->parent->y & ~1u) + kSubDy[s]);
    Rect16 rect;
    CellQueueCellRect(q, &probe, &rect);
    DrawPendingRect(rect, &counter);
  }
}

// Writes -1 when no parent is in progress, else the index, the parent and the live sub-cell. The
// progress of a box iteration is not written.
void RefineImplicitSaveState(ByteStream* out, GraphTask* task) {
  CellWork* w = &task->cellWork;
  if (!w->parent) {
    ByteStreamWriteI16(out, -1);
    return;
  }
  ByteStreamWriteI16(out, static_cast<int16_t>(w->subIndex));
  CellRecordWrite(out, task->cellQueue, w->parent);
  CellRecordWrite(out, task->cellQueue, w->boxIdle ? w->current : w->iterator.cell);
}

// The record is read and checked in full before the present work is released, so a refused one
// leaves the task's cells as they were.
bool RefineImplicitLoadState(ByteStream* in, GraphTask* task) {
  CellWork* w = &task->cellWork;
  CellQueue* q = task->cellQueue;
  int16_t subIndex = ByteStreamReadI16(in);
  if (ByteStreamFailed(in) || subIndex < -1 || subIndex > 3) return false;
  if (subIndex == -1) {
    RefineImplicitStop(task, true, true);
    CellWorkAllocScratch(task);
    return true;
  }
  Cell* parent = CellRecordRead(in, q, q->x.parts, q->y.parts);
  Cell* current = parent ? CellRecordRead(in, q, q->x.parts, q->y.parts) : nullptr;
  // Parent and current stand at the sub-cell that subIndex names, of a parent the pass can walk whole.
  bool fits = current && (parent->x & 1u) == kSubDx[subIndex] && (parent->y & 1u) == kSubDy[subIndex] &&
              current->x == parent->x && current->y == parent->y &&
              CellParentWithin(parent, q->x.parts, q->y.parts);
  if (!fits) {
    CellQueueFreeCell(q, parent);
    CellQueueFreeCell(q, current);
    return false;
  }
  // Releases the old cells before the loaded ones are stored, or it would free those instead. The
  // stop also drops the scratch, which is therefore allocated anew.
  RefineImplicitStop(task, true, true);
  CellWorkAllocScratch(task);
  w->parent = parent;
  w->current = current;
  w->subIndex = static_cast<uint16_t>(subIndex);
  w->boxIdle = 1;  // a loaded box cell starts its box iteration again
  return true;
}
