// The boxes of a cell's extra dimensions (the ranges of hidden variables not yet excluded) and the iteration
// that evaluates a cell over them: each box is probed half by half in every dimension, narrowed where one half
// is empty and removed where both are. A cell is inside when some probe is certain, outside when no box is
// left, undecided otherwise. Splitting may move the cell: always use the cell that a call gives back.
#pragma once
#include <cstdint>

#include "graphing/cell_queue.h"

enum CellVerdict : uint8_t {
  CellVerdictEmpty = 0,
  CellVerdictUndecided = 1,
  CellVerdictCertain = 2,
};

// Probes of one dimension of one box before the iteration goes on with the next dimension.
constexpr uint16_t BoxMaxNarrowings = 6;

struct BoxIterator {
  CellQueue* queue;
  Cell* cell;
  uint16_t box;
  uint16_t dim;
  uint16_t half;  // 0 lower, 1 upper
  uint16_t probes;
  uint8_t done;
  uint8_t resized;  // a box was removed: the cell shrinks when it is given back
  uint8_t firstVerdict;
  uint8_t result;
  Interval* out;  // dims intervals: the box handed to the evaluator
};

// Every box is copied to a new box at the end holding the lower half of dimension d; the old one keeps the
// upper half.
Cell* BoxBisect(CellQueue* queue, Cell* cell, uint16_t d);
// Boxes wider than 2 are bisected; a box across an integer v = floor(hi) gives a new box [v, v] and keeps
// [min(lo, v - 1), v - 1]; a box within one integer step stays.
Cell* BoxSplitInteger(CellQueue* queue, Cell* cell, uint16_t d);
void BoxRemove(CellQueue* queue, Cell* cell, uint16_t b);  // the last box moves into slot b

// Splits the cell in the dimensions flagged for this level while it has fewer than maxBoxes boxes, then starts
// at box 0. The queue must have extra dimensions.
void BoxIteratorInit(CellQueue* queue, Cell* cell, Interval* out, BoxIterator* it);
bool BoxIteratorNext(BoxIterator* it);  // false when done; else out holds the box to evaluate
void BoxIteratorFeed(BoxIterator* it, uint8_t verdict);
uint8_t BoxIteratorFinish(BoxIterator* it, Cell** cell);
