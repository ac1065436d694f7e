/*
 * Decides a cell by probing its boxes one half at a time, shrinking or dropping boxes in the cell
 * itself as verdicts arrive. A caller runs BoxIteratorInit, then repeats BoxIteratorNext, the
 * evaluation of out and BoxIteratorFeed until Next returns false, and ends with BoxIteratorFinish.
 * Next only fills in the half to test; Feed alone moves the iteration on. While one dimension is
 * probed, out holds the full current range of the others, so a half found empty is empty for the
 * whole box.
 */
#include "graphing/box_iterator.h"

#include <cmath>
#include <cstring>

#include "platform/numbers/math_real.h"
#include "relations/interval/math_constants.h"

namespace {

Interval* BoxAt(const CellQueue* queue, Cell* cell, uint16_t b) {
  return CellBoxes(cell) + static_cast<size_t>(b) * queue->dims;
}

Interval LowerHalf(Interval range) {
  double mid;
  RealMidpoint(range.lo, range.hi, &mid);
  return {range.lo, mid};
}

Interval UpperHalf(Interval range) {
  double mid;
  RealMidpoint(range.lo, range.hi, &mid);
  return {mid, range.hi};
}

// Appends a copy of box b as the last box; the cell must have room for it.
Interval* AppendCopy(CellQueue* queue, Cell* cell, uint16_t b, uint16_t* count) {
  Interval* copy = BoxAt(queue, cell, *count);
  std::memcpy(copy, BoxAt(queue, cell, b), queue->boxBytes);
  ++*count;
  return copy;
}

void BisectBox(CellQueue* queue, Cell* cell, uint16_t b, uint16_t d, uint16_t* count) {
  Interval* old = BoxAt(queue, cell, b);
  Interval* lower = AppendCopy(queue, cell, b, count);
  // The copy takes its half before the old box changes: [0, 8] gives a new [0, 4], and then the
  // old one becomes [4, 8].
  lower[d] = LowerHalf(old[d]);
  old[d] = UpperHalf(old[d]);
}

void CopyBoxToOut(BoxIterator* it) {
  std::memcpy(it->out, BoxAt(it->queue, it->cell, it->box), it->queue->boxBytes);
}

// Starts the current box at its first dimension, or ends the iteration after the last box.
void StartBox(BoxIterator* it) {
  it->dim = 0;
  it->half = 0;
  it->probes = 0;
  if (it->box >= it->cell->boxCount) {
    it->done = 1;
    return;
  }
  CopyBoxToOut(it);
}

// The last probe left a half in out; the full, possibly narrowed range goes back so that the next
// dimension is tested against it.
void NextDimension(BoxIterator* it) {
  it->out[it->dim] = BoxAt(it->queue, it->cell, it->box)[it->dim];
  it->probes = 0;
  it->half = 0;
  if (++it->dim < it->queue->dims) return;
  ++it->box;
  StartBox(it);
}

}  // namespace

Cell* BoxBisect(CellQueue* queue, Cell* cell, uint16_t d) {
  uint16_t count = cell->boxCount;
  cell = CellQueueGrowCell(queue, cell, static_cast<uint16_t>(2 * count));
  uint16_t grown = count;
  for (uint16_t b = 0; b < count; ++b) BisectBox(queue, cell, b, d, &grown);
  return cell;
}

Cell* BoxSplitInteger(CellQueue* queue, Cell* cell, uint16_t d) {
  uint16_t count = cell->boxCount;
  cell = CellQueueGrowCell(queue, cell, static_cast<uint16_t>(2 * count));
  uint16_t grown = count;
  for (int32_t b = count - 1; b >= 0; --b) {
    Interval* box = BoxAt(queue, cell, static_cast<uint16_t>(b));
    Interval range = box[d];
    if (range.hi - range.lo > 2.0) {
      BisectBox(queue, cell, static_cast<uint16_t>(b), d, &grown);
    } else if (MathFloor(range.lo) != MathFloor(range.hi)) {
      // [1.5, 3.2] has v = 3 and gives [3, 3] and [1.5, 2]. For [2.3, 3.6] the low end drops to 2,
      // as [2.3, 2] would be inverted.
      double v = MathFloor(range.hi);
      Interval* point = AppendCopy(queue, cell, static_cast<uint16_t>(b), &grown);
      point[d] = {v, v};
      box = BoxAt(queue, cell, static_cast<uint16_t>(b));
      box[d] = {range.lo > v - 1 ? v - 1 : range.lo, v - 1};
    }
  }
  // Room was made for every box to split; the unused slots are given back.
  return CellQueueGrowCell(queue, cell, grown);
}

void BoxRemove(CellQueue* queue, Cell* cell, uint16_t b) {
  uint16_t last = static_cast<uint16_t>(cell->boxCount - 1);
  if (b != last) std::memcpy(BoxAt(queue, cell, b), BoxAt(queue, cell, last), queue->boxBytes);
  cell->boxCount = last;
}

void BoxIteratorInit(CellQueue* queue, Cell* cell, Interval* out, BoxIterator* it) {
  for (uint16_t d = 0; d < queue->dims; ++d) {
    // The limit is tested before a split, not after: 7 boxes under a limit of 8 may still become
    // 14.
    if (!(queue->dimFlags[d] & CellDimSplit) || cell->boxCount >= queue->maxBoxes) continue;
    cell = queue->dimFlags[d] & CellDimInteger ? BoxSplitInteger(queue, cell, d) : BoxBisect(queue, cell, d);
  }
  it->queue = queue;
  it->cell = cell;
  it->box = 0;
  it->done = 0;
  it->resized = 0;
  it->firstVerdict = 0;
  it->result = 0;
  it->out = out;
  StartBox(it);
}

bool BoxIteratorNext(BoxIterator* it) {
  if (it->done) return false;
  Interval range = BoxAt(it->queue, it->cell, it->box)[it->dim];
  it->out[it->dim] = it->half == 0 ? LowerHalf(range) : UpperHalf(range);
  return true;
}

void BoxIteratorFeed(BoxIterator* it, uint8_t verdict) {
  if (it->done) return;
  if (verdict == CellVerdictCertain) {
    it->result = CellVerdictCertain;
    it->done = 1;
    return;
  }
  if (it->half == 0) {
    it->firstVerdict = verdict;
    it->half = 1;
    return;
  }
  Interval* box = BoxAt(it->queue, it->cell, it->box);
  uint8_t lower = it->firstVerdict;
  if (lower == CellVerdictEmpty && verdict == CellVerdictEmpty) {
    BoxRemove(it->queue, it->cell, it->box);
    it->resized = 1;
    StartBox(it);  // the box that moved into this slot is next
    return;
  }
  // Certain has already returned, so here one half is empty and the other undecided. If [0, 64]
  // keeps losing a half, six narrowings bring it to a width of 1 before the next dimension gets
  // its turn; two undecided halves move on at once.
  if (lower != verdict) {
    box[it->dim] = lower == CellVerdictEmpty ? UpperHalf(box[it->dim]) : LowerHalf(box[it->dim]);
    if (++it->probes < BoxMaxNarrowings) {
      it->half = 0;
      return;
    }
  }
  NextDimension(it);
}

uint8_t BoxIteratorFinish(BoxIterator* it, Cell** cell) {
  // Shrinking comes before the cell is handed back because it may move the cell. With no boxes
  // left it is skipped.
  if (it->resized && it->cell->boxCount > 0) it->cell = CellQueueGrowCell(it->queue, it->cell, it->cell->boxCount);
  *cell = it->cell;
  if (it->result == CellVerdictCertain) return CellVerdictCertain;
  return it->cell->boxCount > 0 ? CellVerdictUndecided : CellVerdictEmpty;
}
