/*
 * Hands out the undecided cells of one refinement level and gathers those still undecided for the
 * next. In list mode CellQueueTake pops a parent cell, the caller hands cells back through
 * CellQueueDone or CellQueueRequeue, and CellQueueNextLevel makes the requeued ones pending while
 * both axes split. CellQueueToMaskMode replaces the lists by a bit mask: cells are then computed
 * from the seed chain and a visit order, and CellQueueDone clears bits.
 */
#include "graphing/cell_queue.h"

#include <algorithm>
#include <cstring>

#include "graphing/engine_queues.h"
#include "platform/containers/bit_set.h"
#include "platform/memory/block_pool.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/graphics/rect16.h"

namespace {

constexpr int64_t kQueueRecordBytes = 90;
constexpr int64_t kBytesPerDimension = 17;
constexpr int64_t kPlainCellBytes = 8;
constexpr int64_t kBoxCellBytes = 12;
constexpr uint16_t kIntervalBytes = sizeof(Interval);

size_t BoxCellBlockBytes(const CellQueue* queue, uint16_t boxes) {
  return sizeof(Cell) + static_cast<size_t>(boxes) * queue->boxBytes;
}

void ClearListStore(CellListStore* store) {
  for (int i = 0; i < 4; ++i) store->heads[i] = store->tails[i] = nullptr;
  store->position = 0;
  store->full = 0;
  store->count = 0;
}

// Deals the cell to the next list of the store, at the next level's coordinates.
void CellQueueStore(CellQueue* queue, Cell* cell) {
  CellListStore* store = &queue->next;
  // A stored sub-cell is the next level's parent, and the axis split doubles the part numbers:
  // sub-cell (3, 5) becomes parent (6, 10), covering parts 6 to 7 and 10 to 11.
  cell->x = static_cast<uint16_t>(cell->x * 2);
  cell->y = static_cast<uint16_t>(cell->y * 2);
  queue->bytesUsed += CellQueueCellBytes(queue, cell);
  ++store->count;
  uint16_t at = store->position;
  // The first four cells start the lists and stay their tails; later ones go in front, so
  // CellQueuePromote can append to a list without walking it.
  if (!store->full) {
    store->heads[at] = store->tails[at] = cell;
    cell->next = nullptr;
  } else {
    cell->next = store->heads[at];
    store->heads[at] = cell;
  }
  store->position = static_cast<uint16_t>((at + 1) % 4);
  if (store->position == 0) store->full = 1;
}

// Hangs the pending list behind each stored list in turn, so that the pending list starts with the last one.
void CellQueuePromote(CellQueue* queue) {
  CellListStore* store = &queue->next;
  for (int i = 0; i < 4; ++i) {
    if (!store->heads[i]) continue;
    store->tails[i]->next = queue->pending;
    queue->pending = store->heads[i];
  }
  queue->pendingCount += store->count;
  ClearListStore(store);
}

void SplitAxes(CellQueue* queue) {
  AxisPartitionSplit(&queue->x, &queue->bytesUsed);
  AxisPartitionSplit(&queue->y, &queue->bytesUsed);
}

// Needs walk->levels up to date, since it sets the depth of the visit order. The null pending list
// makes the next take begin with the first visit offset.
void StartWalkLevel(CellQueue* queue) {
  CellMaskWalk* walk = &queue->walk;
  VisitOrderInit(&walk->order, walk->levels);
  queue->pending = nullptr;
  queue->pendingCount = walk->requeued;
  walk->requeued = 0;
}

Cell* PopPending(CellQueue* queue) {
  Cell* cell = queue->pending;
  // The link in the cell is kept, because in mask mode the popped cell stays part of the seed
  // chain.
  if (cell) queue->pending = cell->next;
  return cell;
}

// Whether the parent cell (X, Y) of the walk lies inside both partitions, and whether its area is pending.
bool WalkCandidatePending(const CellQueue* queue, uint32_t cx, uint32_t cy) {
  const CellMaskWalk* walk = &queue->walk;
  if (walk->halfCoordinates) {
    uint32_t px = cx / 2;
    uint32_t py = cy / 2;
    if (px >= queue->x.parts || py >= queue->y.parts) return false;
    return CellMaskTest(walk->mask, static_cast<int32_t>(px), static_cast<int32_t>(py));
  }
  if (cx + 2 > queue->x.parts || cy + 2 > queue->y.parts) return false;
  // With mask bits one pixel answers for the whole parent, whose area was marked or cleared as one
  // piece.
  return CellMaskTest(walk->mask, static_cast<int32_t>(cx << walk->shift), static_cast<int32_t>(cy << walk->shift));
}

// Runs through the whole seed chain once per visit offset and turns each seed into a parent at the
// current level. Seed x 6 with levels 1 gives 12 + 0 and 12 + 2, the two parents within the seed's
// old width; doubled offsets keep parents two parts apart. Candidates outside the partitions or
// already cleared are passed over.
Cell* TakeFromWalk(CellQueue* queue) {
  CellMaskWalk* walk = &queue->walk;
  for (;;) {
    Cell* seed = PopPending(queue);
    if (!seed) {
      int16_t vx;
      int16_t vy;
      // Stopping on an empty chain here means that the pop after the reset finds a cell.
      if (!walk->seedChain || !VisitOrderNext(&walk->order, &vx, &vy)) return nullptr;
      walk->offsetX = static_cast<uint16_t>(2 * vx);
      walk->offsetY = static_cast<uint16_t>(2 * vy);
      queue->pending = walk->seedChain;
      seed = PopPending(queue);
    }
    uint32_t cx = (static_cast<uint32_t>(seed->x) << walk->levels) + walk->offsetX;
    uint32_t cy = (static_cast<uint32_t>(seed->y) << walk->levels) + walk->offsetY;
    if (!WalkCandidatePending(queue, cx, cy)) continue;
    if (queue->pendingCount > 0) --queue->pendingCount;
    // The seed is needed again for later offsets and levels, so the caller gets a copy that it may
    // free.
    Cell* cell = CellQueueCopyCell(queue, seed);
    cell->x = static_cast<uint16_t>(cx);
    cell->y = static_cast<uint16_t>(cy);
    return cell;
  }
}

}  // namespace

CellQueue* CellQueueNew(uint16_t levels, uint16_t width, uint16_t height, uint16_t dims, const uint8_t* integerFlags,
                        const Interval* intervals) {
  levels = std::max<uint16_t>(levels, 1);
  CellQueue* queue = static_cast<CellQueue*>(MemAlloc(sizeof(CellQueue)));
  std::memset(queue, 0, sizeof *queue);
  queue->bytesUsed = kQueueRecordBytes + kBytesPerDimension * dims;
  AxisPartitionInit(&queue->x, width, intervals[0].lo, intervals[0].hi, static_cast<uint16_t>(width >> (levels - 1)),
                    &queue->bytesUsed);
  AxisPartitionInit(&queue->y, height, intervals[1].lo, intervals[1].hi,
                    static_cast<uint16_t>(height >> (levels - 1)), &queue->bytesUsed);
  ClearListStore(&queue->next);
  queue->dims = dims;
  queue->splitPeriod = 1;
  queue->maxBoxes = 8;
  queue->boxBytes = static_cast<uint16_t>(dims * kIntervalBytes);
  if (dims > 0) {
    queue->initialBox = static_cast<Interval*>(MemAlloc(static_cast<int32_t>(dims * sizeof(Interval))));
    queue->dimFlags = static_cast<uint8_t*>(MemAlloc(dims));
    for (uint16_t d = 0; d < dims; ++d) {
      queue->initialBox[d] = intervals[2 + d];
      queue->dimFlags[d] = integerFlags && integerFlags[d] ? CellDimInteger : 0;
    }
  }
  // The loops count parents, half as many as parts, because CellQueueStore doubles the
  // coordinates: 40 parts give cx 19 to 0, stored as 38 to 0.
  for (int32_t cx = queue->x.parts / 2 - 1; cx >= 0; --cx) {
    for (int32_t cy = queue->y.parts / 2 - 1; cy >= 0; --cy) {
      Cell* cell = CellQueueNewCell(queue);
      cell->x = static_cast<uint16_t>(cx);
      cell->y = static_cast<uint16_t>(cy);
      CellQueueStore(queue, cell);
    }
  }
  CellQueuePromote(queue);
  return queue;
}

void CellQueueFree(CellQueue* queue) {
  if (!queue) return;
  if (queue->maskMode) {
    CellChainFree(queue, queue->walk.seedChain);  // the pending list is the rest of the seed chain
    CellMaskFree(queue->walk.mask);
  } else {
    CellChainFree(queue, queue->pending);
  }
  // The switch to mask mode leaves the next-level store as it is, so its lists are freed in both
  // modes.
  for (int i = 0; i < 4; ++i) CellChainFree(queue, queue->next.heads[i]);
  MemFree(queue->initialBox);
  MemFree(queue->dimFlags);
  AxisPartitionFree(&queue->x);
  AxisPartitionFree(&queue->y);
  MemFree(queue);
}

Cell* CellQueueNewCell(CellQueue* queue) {
  if (queue->dims == 0) {
    Cell* cell = static_cast<Cell*>(BlockPoolTake(EngineCellPool()));
    std::memset(cell, 0, sizeof *cell);
    return cell;
  }
  Cell* cell = CellQueueAllocCell(queue, 1);
  std::memcpy(CellBoxes(cell), queue->initialBox, queue->boxBytes);
  return cell;
}

// For queues with extra dimensions: CellQueueFreeCell picks heap or pool by dims alone. The record
// is zeroed, but the n boxes are left for the caller to fill.
Cell* CellQueueAllocCell(CellQueue* queue, uint16_t n) {
  Cell* cell = static_cast<Cell*>(MemAlloc(static_cast<int32_t>(BoxCellBlockBytes(queue, n))));
  std::memset(cell, 0, sizeof *cell);
  cell->boxCount = n;
  return cell;
}

Cell* CellQueueGrowCell(CellQueue* queue, Cell* cell, uint16_t n) {
  cell = static_cast<Cell*>(MemRealloc(cell, static_cast<int32_t>(BoxCellBlockBytes(queue, n))));
  cell->boxCount = n;
  return cell;
}

Cell* CellQueueCopyCell(CellQueue* queue, const Cell* cell) {
  Cell* copy;
  if (queue->dims == 0) {
    copy = static_cast<Cell*>(BlockPoolTake(EngineCellPool()));
    *copy = *cell;
  } else {
    copy = static_cast<Cell*>(MemAlloc(static_cast<int32_t>(BoxCellBlockBytes(queue, cell->boxCount))));
    std::memcpy(copy, cell, BoxCellBlockBytes(queue, cell->boxCount));
  }
  copy->next = nullptr;
  return copy;
}

void CellQueueFreeCell(CellQueue* queue, Cell* cell) {
  if (!cell) return;
  if (queue->dims == 0)
    BlockPoolGive(EngineCellPool(), cell);
  else
    MemFree(cell);
}

void CellChainFree(CellQueue* queue, Cell* first) {
  while (first) {
    Cell* next = first->next;
    CellQueueFreeCell(queue, first);
    first = next;
  }
}

// CellQueueStore adds this figure and CellQueueTake subtracts it, so boxCount must stay unchanged
// while a cell is in a list. Two dimensions and 3 boxes give 12 + 3 x 32 = 108.
int64_t CellQueueCellBytes(const CellQueue* queue, const Cell* cell) {
  if (queue->dims == 0) return kPlainCellBytes;
  return kBoxCellBytes + static_cast<int64_t>(cell->boxCount) * queue->boxBytes;
}

Cell* CellQueueTake(CellQueue* queue) {
  if (queue->maskMode) return TakeFromWalk(queue);
  Cell* cell = PopPending(queue);
  if (!cell) return nullptr;
  --queue->pendingCount;
  queue->bytesUsed -= CellQueueCellBytes(queue, cell);
  cell->next = nullptr;
  return cell;
}

void CellQueueDone(CellQueue* queue, Cell* cell) {
  if (queue->maskMode) {
    const CellMaskWalk* walk = &queue->walk;
    int32_t side = queue->x.cellSize;
    // Clears one sub-cell, half the parent's side: with cell size 8 and shift 3, cell (6, 2)
    // clears 8 by 8 pixels from (48, 16).
    CellMaskFill(walk->mask, cell->x << walk->shift, cell->y << walk->shift, side, side, false);
  }
  CellQueueFreeCell(queue, cell);
}

void CellQueueRequeue(CellQueue* queue, Cell* cell) {
  if (queue->maskMode) {
    // The area's bits are still set, so the walk can find it again from its seed. Changes to this
    // cell's boxes are lost; the next copy has the seed's.
    ++queue->walk.requeued;
    CellQueueFreeCell(queue, cell);
    return;
  }
  CellQueueStore(queue, cell);
}

void CellQueueNextLevel(CellQueue* queue) {
  ++queue->levelCounter;
  for (uint16_t d = 0; d < queue->dims; ++d) {
    // splitPeriod must not be 0. With period 1 every dimension splits at each level; with period 3
    // and counter 4, dimensions 1, 4, 7 and so on do.
    bool split = d % queue->splitPeriod == queue->levelCounter % queue->splitPeriod;
    queue->dimFlags[d] = split ? static_cast<uint8_t>(queue->dimFlags[d] | CellDimSplit)
                               : static_cast<uint8_t>(queue->dimFlags[d] & ~CellDimSplit);
  }
  if (!queue->maskMode) {
    CellQueuePromote(queue);
    SplitAxes(queue);
    return;
  }
  CellMaskWalk* walk = &queue->walk;
  if (walk->shift > 0) --walk->shift;
  ++walk->levels;
  StartWalkLevel(queue);
  SplitAxes(queue);
}

// Goes over the stored cells again without splitting the axes. Their coordinates were doubled on
// storing, so they now count half parts, the unit of CellQueueHalfRect.
void CellQueueRestartLevel(CellQueue* queue) {
  if (!queue->maskMode) {
    CellQueuePromote(queue);
    return;
  }
  StartWalkLevel(queue);
}

void CellQueueUseHalfCoordinates(CellQueue* queue, bool resumed) {
  if (!queue->maskMode) return;
  queue->walk.halfCoordinates = 1;
  // The extra level doubles the walk's coordinates into half parts, as storing does in list mode;
  // resumed means that levels includes it already.
  if (!resumed) ++queue->walk.levels;
}

void CellQueueRefineAxes(CellQueue* queue, uint16_t xCellSize, uint16_t yCellSize) {
  AxisPartitionRefineTo(&queue->x, xCellSize, &queue->bytesUsed);
  AxisPartitionRefineTo(&queue->y, yCellSize, &queue->bytesUsed);
}

void CellQueueSplitEstimate(const CellQueue* queue, uint32_t* largest, uint32_t* total) {
  AxisPartitionSplitEstimate(&queue->x, largest, total);
  AxisPartitionSplitEstimate(&queue->y, largest, total);
}

int64_t CellQueueBytesUsed(const CellQueue* queue) { return queue->bytesUsed; }

// A mask smaller than twice the lists is taken once six times the lists reach the available
// memory: used 60, mask 100 switches at avail 360 or less. A larger one is taken when twice the
// lists plus the mask no longer fit: used 60, mask 500 switches below 620. A negative avail gives
// true in both cases.
bool CellQueueMaskSwitchDue(int64_t used, int64_t mask, int64_t avail) {
  if (mask < 2 * used) return 6 * used >= avail;
  return 2 * used + mask > avail;
}

bool CellQueueMaybeMaskMode(CellQueue* queue, BitmapPort* port, uint32_t reserveBytes) {
  if (queue->maskMode) return false;
  MemoryStatus status;
  MemGetStatus(&status);
  int64_t avail = static_cast<int64_t>(status.free) - static_cast<int64_t>(reserveBytes);
  int64_t mask = CellMaskEstimate(queue->x.pixelCount, queue->y.pixelCount);
  if (!CellQueueMaskSwitchDue(queue->bytesUsed, mask, avail)) return false;
  CellQueueToMaskMode(queue, port);
  return true;
}

// Marks the areas of the pending cells in a new mask and keeps those cells as the seed chain.
// Cells in the next-level store are not marked, so that store must be empty, as it is right after
// CellQueuePromote.
void CellQueueToMaskMode(CellQueue* queue, BitmapPort* port) {
  CellMaskWalk* walk = &queue->walk;
  queue->maskMode = 1;
  walk->mask = CellMaskNew(queue->x.pixelCount, queue->y.pixelCount, port);
  walk->halfCoordinates = 0;
  CellMaskFill(walk->mask, 0, 0, walk->mask->width, walk->mask->height, false);
  queue->bytesUsed += CellMaskSize(walk->mask);
  // The lowest set bit is the logarithm when the cell size is a power of two: 8 gives 3.
  walk->shift = static_cast<uint16_t>(std::max(BitIndexLowest(queue->x.cellSize), 0));
  walk->levels = 0;
  walk->seedChain = queue->pending;
  walk->seedCount = queue->pendingCount;
  walk->requeued = 0;
  walk->offsetX = 0;
  walk->offsetY = 0;
  int32_t side = 2 * queue->x.cellSize;
  for (const Cell* cell = queue->pending; cell; cell = cell->next)
    CellMaskFill(walk->mask, cell->x << walk->shift, cell->y << walk->shift, side, side, true);
  queue->pending = nullptr;
  VisitOrderInit(&walk->order, 0);
}

void CellQueueCellIntervals(const CellQueue* queue, const Cell* cell, Interval* xOut, Interval* yOut) {
  *xOut = {queue->x.bounds[cell->x], queue->x.bounds[cell->x + 1]};
  *yOut = {queue->y.bounds[cell->y], queue->y.bounds[cell->y + 1]};
}

void CellQueueSubIntervals(const CellQueue* queue, const Cell* cell, Interval* xOut, Interval* yOut, uint32_t i,
                           uint32_t j, uint32_t n) {
  Interval xBox;
  Interval yBox;
  CellQueueCellIntervals(queue, cell, &xBox, &yBox);
  *xOut = IntervalSubrange(xBox, i, n);
  *yOut = IntervalSubrange(yBox, j, n);
}

void CellQueueBounds(const CellQueue* queue, Interval* xOut, Interval* yOut) {
  *xOut = {queue->x.bounds[0], queue->x.bounds[queue->x.parts]};
  *yOut = {queue->y.bounds[0], queue->y.bounds[queue->y.parts]};
}

// Rows count from the bottom but rectangles from the top: height 480, cell height 16 and y 2 give
// 432 to 448.
void CellQueueCellRect(const CellQueue* queue, const Cell* cell, Rect16* rect) {
  int32_t height = queue->y.pixelCount;
  int32_t cx = queue->x.cellSize;
  int32_t cy = queue->y.cellSize;
  *rect = Rect16FromXY(cell->x * cx, height - (cell->y + 1) * cy, (cell->x + 1) * cx, height - cell->y * cy);
}

void CellQueueParentRect(const CellQueue* queue, const Cell* cell, Rect16* rect) {
  int32_t height = queue->y.pixelCount;
  int32_t cx = queue->x.cellSize;
  int32_t cy = queue->y.cellSize;
  *rect = Rect16FromXY(cell->x * cx, height - (cell->y + 2) * cy, (cell->x + 2) * cx, height - cell->y * cy);
}

void CellQueueHalfRect(const CellQueue* queue, const Cell* cell, Rect16* rect) {
  int32_t height = queue->y.pixelCount;
  int32_t cx = queue->x.cellSize;
  int32_t cy = queue->y.cellSize;
  // Multiplying before halving keeps odd positions: x 3 with width 16 gives 24, not 16.
  int32_t left = cell->x * cx / 2;
  int32_t bottom = height - cell->y * cy / 2;
  *rect = Rect16FromXY(left, bottom - cy, left + cx, bottom);
}

bool CellQueuePendingList(const CellQueue* queue, Cell** out) {
  if (queue->maskMode) return false;
  *out = queue->pending;
  return true;
}

uint16_t CellQueueNextLists(const CellQueue* queue, Cell* out[4]) {
  if (queue->maskMode) return 0;
  for (int i = 0; i < 4; ++i) out[i] = queue->next.heads[i];
  return 4;
}

uint32_t CellQueuePendingListLength(const CellQueue* queue) {
  uint32_t n = 0;
  for (const Cell* cell = queue->pending; cell; cell = cell->next) ++n;
  return n;
}
