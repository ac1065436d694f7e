// One axis of a view split into equal parts, with the world value of every part boundary. Splitting halves
// the parts in place and keeps the old boundaries exactly, so a cell's box at one level is the union of its
// sub-cells' boxes at the next. The bytes argument of each call is the caller's running memory estimate.
#pragma once
#include <cstdint>

// A closed range of world values {lo, hi}, laid out as the evaluator's two-double bindings.
struct Interval {
  double lo;
  double hi;
};

struct AxisPartition {
  uint16_t parts;
  double* bounds;  // parts + 1 boundaries, ascending; heap block
  uint16_t cellSize;  // pixels per part, a power of two
  uint16_t pixelCount;
};

// Bound n is the interpolation at n / parts, the ends exactly lo and hi. Parts below 1 count as 1.
void AxisPartitionInit(AxisPartition* part, uint16_t pixelCount, double lo, double hi, uint16_t parts,
                       int64_t* bytes);
void AxisPartitionFree(AxisPartition* part);
// Doubles the parts; a partition at pixel level (cell size 1) does not split.
void AxisPartitionSplit(AxisPartition* part, int64_t* bytes);
void AxisPartitionRefineTo(AxisPartition* part, uint16_t cellSize, int64_t* bytes);
// The cost of the next split: total grows by 8 x parts, largest rises to 16 x parts.
void AxisPartitionSplitEstimate(const AxisPartition* part, uint32_t* largest, uint32_t* total);
// Piece k of n equal pieces of range: its lower end exactly range.lo for k = 0, its upper end exactly range.hi
// for k = n - 1.
Interval IntervalSubrange(Interval range, uint32_t k, uint32_t n);
