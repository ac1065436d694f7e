/*
 * Works the queue's cells in small steps, so that a time slice can end between two of them.
 * VerifyImplicitWork takes a cell, BeginCell prepares it, and the step field of the shared
 * CellWork then selects SampleStep or CornerStep until one of them reaches UnitDone. Without extra
 * dimensions the cell is decided there at once; with them UnitDone closes one box half, and the
 * cell is decided when the iterator has no more. An empty queue leads to LevelOver, which doubles
 * the pieces or ends the pass. Start has to come before working or loading, since it makes the
 * scratch, the program and the cache size they use.
 */
#include "graphing/implicit_verify_pass.h"

#include <algorithm>
#include <cmath>

#include "graphing/cell_queue.h"
#include "graphing/graph_task.h"
#include "graphing/implicit_refine_pass.h"
#include "graphing/pass_drawing.h"
#include "graphing/queue_state.h"
#include "graphing/verify_program.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/deadline.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/interval_interpreter.h"

namespace {

// Negative results count as 0 and larger ones than 2 as 2, so that verdicts can be ranked and the
// largest kept.
uint8_t Verdict(int32_t v) { return v >= 2 ? 2 : v == 1 ? 1 : 0; }

EvalCache* TaskCache(GraphTask* task) { return task->context->cache; }

// The start of a verifying level: the cache for n x n keys, the walk over them and, unless resuming, the
// queue's level restarted without splitting.
void LevelStart(GraphTask* task, bool resuming) {
  CellWork* w = &task->cellWork;
  // The walk's positions are the cache's keys, so both change size together: piecesLog2 = 2 means
  // 4 x 4 pieces for each.
  EvalCacheResize(TaskCache(task), w->pieces, w->pieces);
  RandomVisitOrderInit(&w->pieceOrder, w->piecesLog2);
  if (!resuming) CellQueueRestartLevel(task->cellQueue);
}

// While boxes are iterated the iterator holds the valid pointer, because the iteration may move
// the cell; otherwise it is parent, null when no cell is in work.
Cell* WorkCell(CellWork* w) { return w->boxIdle ? w->parent : w->iterator.cell; }

// Sampling of the current cell (or box half) from the first position of the walk.
void RestartSampling(CellWork* w) {
  RandomVisitOrderSetStart(&w->pieceOrder, w->pieceOrder.offsetX, w->pieceOrder.offsetY);
  w->maxVerdict = 0;
  w->step = CellStepSampling;
}

// A new cell, or a loaded one that starts over: new random offsets and an empty cache, since the keys name
// sub-pieces of this cell. With extra dimensions the box iteration of the cell itself begins.
void BeginCell(GraphTask* task) {
  CellWork* w = &task->cellWork;
  RandomVisitOrderRandomStart(&w->pieceOrder);
  EvalCacheClear(TaskCache(task));
  w->boxIdle = 1;
  if (task->cellQueue->dims > 0) {
    BoxIteratorInit(task->cellQueue, w->parent, w->boxScratch, &w->iterator);
    w->boxIdle = 0;
    // The iterator's start may already have moved the cell, so parent follows its pointer.
    w->parent = w->iterator.cell;
    BoxIteratorNext(&w->iterator);  // a cell has at least one box
  }
  RestartSampling(w);
}

void DecideCell(GraphTask* task, uint8_t verdict) {
  CellWork* w = &task->cellWork;
  Cell* cell = w->parent;
  // The work state lets go of the cell before passing it on, so that stopping, saving or drawing
  // later does not touch a cell it no longer holds.
  w->parent = nullptr;
  w->step = CellStepNone;
  // At the deepest level there is no finer sampling to requeue the cell for, so undecided is
  // treated as kept.
  if (verdict == CellVerdictUndecided && w->piecesLog2 >= VerifyMaxPiecesLog2) {
    CellWorkKeep(task, cell);
    return;
  }
  CellWorkDecide(task, cell, verdict);
}

// The verdict of the cell, or with extra dimensions of the current box half.
void UnitDone(GraphTask* task, uint8_t verdict) {
  CellWork* w = &task->cellWork;
  if (task->cellQueue->dims == 0) {
    DecideCell(task, verdict);
    return;
  }
  // The iterator takes this half's verdict; if it offers another box, the same cell is sampled
  // again from the start of its walk.
  BoxIteratorFeed(&w->iterator, verdict);
  if (BoxIteratorNext(&w->iterator)) {
    RestartSampling(w);
    return;
  }
  Cell* cell = nullptr;
  uint8_t result = BoxIteratorFinish(&w->iterator, &cell);
  // DecideCell reads the cell from parent, so the address that Finish returned is stored first.
  w->parent = cell;
  w->boxIdle = 1;
  DecideCell(task, result);
}

void SampleStep(GraphTask* task) {
  CellWork* w = &task->cellWork;
  int16_t i = 0, j = 0;
  if (!RandomVisitOrderNext(&w->pieceOrder, &i, &j)) {
    UnitDone(task, w->maxVerdict);  // every sample empty, or a certain one
    return;
  }
  CellQueueSubIntervals(task->cellQueue, WorkCell(w), &w->pieceX, &w->pieceY, static_cast<uint32_t>(i),
                        static_cast<uint32_t>(j), w->pieces);
  // Slots 0 and 1 are x and y; extra dimension d goes to slot 2 + d, so the first one lands in
  // slot 2.
  EvalContextBind(task->context, 0, &w->pieceX.lo);
  EvalContextBind(task->context, 1, &w->pieceY.lo);
  for (uint16_t d = 0; d < task->cellQueue->dims; ++d)
    EvalContextBind(task->context, static_cast<uint16_t>(2 + d), &w->boxScratch[d].lo);
  // The keys must name the piece just bound, or values cached for another piece would be taken for
  // this one.
  EvalCacheSetKeys(TaskCache(task), static_cast<uint16_t>(i), static_cast<uint16_t>(j));
  uint8_t verdict = Verdict(EvalContextRun(task->context));
  ++task->evaluations;
  w->maxVerdict = std::max(w->maxVerdict, verdict);
  if (verdict == CellVerdictCertain) {
    UnitDone(task, verdict);
  } else if (verdict == CellVerdictUndecided) {
    // The corner check runs in later rounds of the work loop, which lets the deadline be polled
    // between its steps.
    w->step = CellStepCorners;
    w->verify.cornerCount = 0;
  }
}

void CornerStep(GraphTask* task) {
  // 0 means nothing is settled yet and the work loop goes on; other values are the verdict of the
  // cell or box half.
  uint8_t result = VerifyCornerStep(task);
  if (result != 0) UnitDone(task, result);
}

// The level is exhausted: the next one with twice the pieces, or at the deepest level the end of the pass
// (every cell of it was decided).
void LevelOver(GraphTask* task) {
  CellWork* w = &task->cellWork;
  if (w->piecesLog2 >= VerifyMaxPiecesLog2) {
    task->remaining = 0;
    GraphTaskSetLevel(task, 0, PassLevelFinished);
    return;
  }
  // The next cache size is checked before anything here changes: going from 4 to 8 pieces asks for
  // 8 x 8 keys. When the check fails, pieces and piecesLog2 still describe the old level.
  uint32_t largest = 0, total = 0;
  uint16_t next = static_cast<uint16_t>(w->pieces * 2);
  EvalCacheSizeNeed(TaskCache(task), next, next, &largest, &total);
  if (!PassMemoryCheck(task, largest, total)) return;
  w->pieces = next;
  ++w->piecesLog2;
  GraphTaskSetLevel(task, 0, static_cast<int16_t>(task->level - 1));
  LevelStart(task, false);
}

bool ReadInterval(ByteStream* in, Interval* out) {
  out->lo = QueueStateReadReal(in);
  out->hi = QueueStateReadReal(in);
  return out->lo <= out->hi;  // refuses NaN too
}

// A walk read back is one that VisitOrderNext could have left: its position is the one the counter names.
bool PieceOrderSound(const RandomVisitOrder* order, uint16_t levels) {
  const VisitOrder& o = order->order;
  // The shift relies on the caller having bounded levels. With levels = 2 there are 16 positions,
  // the wrap mask is 3 and the step has to be 2.
  uint32_t positions = 1u << (2 * levels);
  uint16_t wrap = static_cast<uint16_t>((1u << levels) - 1);
  if (o.levels != levels || order->wrapMask != wrap) return false;  // offsets are any 16-bit values
  if (o.step != (levels == 0 ? 0 : 1u << (levels - 1)) || o.running > 1) return false;
  // A finished walk has counted all positions; a running one is still short of that.
  if (!o.running) return o.counter == positions;
  if (o.counter >= positions) return false;
  int16_t x = 0, y = 0;
  VisitOrderPosition(levels, o.counter, &x, &y);
  return x == o.x && y == o.y;
}

}  // namespace

// Begins at 2 x 2 pieces with no cell in hand, so the first round of work takes one from the
// queue. A state loaded afterwards replaces this size.
void VerifyImplicitStart(GraphTask* task, bool, bool resuming) {
  CellWork* w = &task->cellWork;
  w->step = CellStepNone;
  w->pieces = 2;
  w->piecesLog2 = 1;
  w->subIndex = 0;
  w->parent = nullptr;
  w->current = nullptr;
  w->boxIdle = 1;
  w->maxVerdict = 0;
  CellWorkAllocScratch(task);
  VerifyProgramBuild(task);
  CellQueueUseHalfCoordinates(task->cellQueue, resuming);
  LevelStart(task, resuming);
}

void VerifyImplicitStop(GraphTask* task, bool, bool) {
  CellWork* w = &task->cellWork;
  // The cell in work has been taken out of the queue and is released separately. This comes before
  // the resets below, because WorkCell needs boxIdle and parent to find it.
  if (task->cellQueue) CellQueueFreeCell(task->cellQueue, WorkCell(w));
  w->parent = nullptr;
  w->boxIdle = 1;
  w->step = CellStepNone;
  CellWorkFreeScratch(task);
  VerifyProgramFree(task);
}

void VerifyImplicitWork(GraphTask* task) {
  CellWork* w = &task->cellWork;
  DeadlinePoll poll;
  DeadlinePollStart(&poll, task->sliceDeadline);
  for (;;) {
    if (w->step == CellStepNone) {
      Cell* cell = CellQueueTake(task->cellQueue);
      if (!cell) {
        LevelOver(task);
        return;
      }
      cell->x = static_cast<uint16_t>(cell->x >> 1);  // queued cells of this pass are stored doubled
      cell->y = static_cast<uint16_t>(cell->y >> 1);
      w->parent = cell;
      BeginCell(task);
    }
    if (w->step == CellStepSampling)
      SampleStep(task);
    else
      CornerStep(task);
    // Polling after the step means that a call with a cell in work makes progress even when its
    // time is already up.
    if (DeadlinePollExpired(&poll)) return;
  }
}

void VerifyImplicitDrawPending(GraphTask* task) {
  CellQueue* q = task->cellQueue;
  PendingCounter counter;
  DrawPendingCells(q, CellQueueHalfRect, &counter);
  CellWork* w = &task->cellWork;
  // The cell in work has left the queue and would be missed above. Its coordinates were halved
  // when it was taken, so it needs the ordinary cell rectangle, not the half-coordinate one.
  if (!w->parent) return;
  Rect16 rect;
  CellQueueCellRect(q, w->parent, &rect);
  DrawPendingRect(rect, &counter);
}

// Field order and widths have to match VerifyImplicitLoadState. A leading -1 says that no cell
// follows, 0 that one does; the progress of a box iteration is not written.
void VerifyImplicitSaveState(ByteStream* out, GraphTask* task) {
  CellWork* w = &task->cellWork;
  if (!w->parent) {
    ByteStreamWriteI16(out, -1);
  } else {
    ByteStreamWriteI16(out, 0);
    CellRecordWrite(out, task->cellQueue, WorkCell(w));
  }
  ByteStreamWriteU16(out, w->piecesLog2);
  const RandomVisitOrder& r = w->pieceOrder;
  ByteStreamWriteU16(out, r.offsetX);
  ByteStreamWriteU16(out, r.offsetY);
  ByteStreamWriteU16(out, r.wrapMask);
  ByteStreamWriteU32(out, r.order.counter);
  ByteStreamWriteU16(out, static_cast<uint16_t>(r.order.x));
  ByteStreamWriteU16(out, static_cast<uint16_t>(r.order.y));
  ByteStreamWriteU16(out, r.order.levels);
  ByteStreamWriteU16(out, r.order.step);
  ByteStreamWriteU8(out, r.order.running);
  ByteStreamWriteU8(out, w->maxVerdict);
  QueueStateWriteReal(out, w->pieceX.lo);
  QueueStateWriteReal(out, w->pieceX.hi);
  QueueStateWriteReal(out, w->pieceY.lo);
  QueueStateWriteReal(out, w->pieceY.hi);
  ByteStreamWriteU8(out, static_cast<uint8_t>(w->step));
}

// Reads everything into locals and checks it before changing the work state, so a refused stream
// leaves the current cell and walk as they were.
bool VerifyImplicitLoadState(ByteStream* in, GraphTask* task) {
  CellWork* w = &task->cellWork;
  CellQueue* q = task->cellQueue;
  int16_t subIndex = ByteStreamReadI16(in);
  if (ByteStreamFailed(in) || (subIndex != -1 && subIndex != 0)) return false;
  Cell* cell = nullptr;
  if (subIndex == 0) {
    cell = CellRecordRead(in, q, q->x.parts, q->y.parts);
    if (!cell) return false;
  }
  RandomVisitOrder order{};
  uint16_t piecesLog2 = ByteStreamReadU16(in);
  order.offsetX = ByteStreamReadU16(in);
  order.offsetY = ByteStreamReadU16(in);
  order.wrapMask = ByteStreamReadU16(in);
  order.order.counter = ByteStreamReadU32(in);
  order.order.x = static_cast<int16_t>(ByteStreamReadU16(in));
  order.order.y = static_cast<int16_t>(ByteStreamReadU16(in));
  order.order.levels = ByteStreamReadU16(in);
  order.order.step = ByteStreamReadU16(in);
  order.order.running = ByteStreamReadU8(in);
  uint8_t maxVerdict = ByteStreamReadU8(in);
  Interval pieceX{}, pieceY{};
  bool intervals = ReadInterval(in, &pieceX);
  // The read stands before the && so that its two values are consumed even when the first interval
  // was refused.
  intervals = ReadInterval(in, &pieceY) && intervals;
  uint8_t step = ByteStreamReadU8(in);
  // The bound on piecesLog2 is tested before PieceOrderSound shifts by it, and a cell must be
  // present exactly when a step is under way.
  bool sound = !ByteStreamFailed(in) && piecesLog2 >= 1 && piecesLog2 <= VerifyMaxPiecesLog2 &&
               PieceOrderSound(&order, piecesLog2) && maxVerdict <= CellVerdictCertain && intervals &&
               (step == CellStepNone || step == CellStepSampling || step == CellStepCorners) &&
               (step == CellStepNone) == (cell == nullptr);
  if (!sound) {
    // The cell just read is still held only by this function, so a refusal has to release it.
    CellQueueFreeCell(q, cell);
    return false;
  }
  // The previous cell is released while boxIdle still tells which pointer holds it.
  CellQueueFreeCell(q, WorkCell(w));
  w->boxIdle = 1;
  w->piecesLog2 = piecesLog2;
  w->pieces = static_cast<uint16_t>(1u << piecesLog2);
  EvalCacheResize(TaskCache(task), w->pieces, w->pieces);
  w->pieceOrder = order;
  w->maxVerdict = maxVerdict;
  w->pieceX = pieceX;
  w->pieceY = pieceY;
  w->parent = cell;
  w->step = step;
  // This replaces the loaded offsets, maximum and step, so a state saved during a corner check
  // also comes back as sampling.
  if (cell) BeginCell(task);  // sampling starts over, and so does a box iteration
  return true;
}
