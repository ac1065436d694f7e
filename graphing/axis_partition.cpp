/*
 * Holds the cuts of one axis as a single heap array and refines them by repeated halving instead
 * of recomputing them. AxisPartitionInit must come first, since each split resizes the block it
 * allocated; AxisPartitionRefineTo repeats the split until the cells are small enough. Init and
 * Split add the bytes they take to the caller's count, and AxisPartitionFree does not subtract
 * them.
 */
#include "graphing/axis_partition.h"

#include <algorithm>

#include "platform/memory/memory.h"
#include "relations/interval/math_constants.h"

void AxisPartitionInit(AxisPartition* part, uint16_t pixelCount, double lo, double hi, uint16_t parts,
                       int64_t* bytes) {
  parts = std::max<uint16_t>(parts, 1);
  part->parts = parts;
  part->pixelCount = pixelCount;
  part->cellSize = static_cast<uint16_t>(pixelCount / parts);
  part->bounds = static_cast<double*>(MemAlloc(static_cast<int32_t>(sizeof(double) * (parts + 1u))));
  double unit = 1.0 / parts;
  part->bounds[parts] = hi;
  for (int32_t n = parts - 1; n > 0; --n) RealLerp(lo, hi, n * unit, &part->bounds[n]);
  part->bounds[0] = lo;
  *bytes += 8 * static_cast<int64_t>(parts) + 8;
}

void AxisPartitionFree(AxisPartition* part) {
  MemFree(part->bounds);
  part->bounds = nullptr;
  part->parts = 0;
}

void AxisPartitionSplit(AxisPartition* part, int64_t* bytes) {
  // Size 0 also stops here; it arises when Init is given more parts than pixels.
  if (part->cellSize <= 1) return;
  uint32_t parts = part->parts;
  double* b = static_cast<double*>(
      MemRealloc(part->bounds, static_cast<int32_t>(sizeof(double) * (2 * parts + 1))));
  // From the top down, so that every old bound is still in place when its neighbours need it.
  b[2 * parts] = b[parts];
  // b[2i + 2] already holds old bound i + 1. With {0, 4, 8}, b[4] becomes 8, then b[3] = 6 and
  // b[2] = 4, then b[1] = 2.
  for (int32_t i = static_cast<int32_t>(parts) - 1; i >= 0; --i) {
    RealMidpoint(b[i], b[2 * i + 2], &b[2 * i + 1]);
    b[2 * i] = b[i];
  }
  part->bounds = b;
  part->parts = static_cast<uint16_t>(2 * parts);
  part->cellSize = static_cast<uint16_t>(part->cellSize / 2);
  *bytes += 8 * static_cast<int64_t>(parts);
}

void AxisPartitionRefineTo(AxisPartition* part, uint16_t cellSize, int64_t* bytes) {
  while (part->cellSize > cellSize && part->cellSize > 1) AxisPartitionSplit(part, bytes);
}

void AxisPartitionSplitEstimate(const AxisPartition* part, uint32_t* largest, uint32_t* total) {
  *total += 8u * part->parts;
  *largest = std::max<uint32_t>(*largest, 16u * part->parts);
}

// Neighbouring pieces compute their common end with the same expression, so no gap opens: {0, 8}
// in 4 gives {2, 4} for k = 1 and {4, 6} for k = 2.
Interval IntervalSubrange(Interval range, uint32_t k, uint32_t n) {
  double unit = 1.0 / n;
  double width = range.hi - range.lo;
  Interval piece;
  piece.lo = k == 0 ? range.lo : range.lo + k * unit * width;
  piece.hi = k + 1 >= n ? range.hi : range.lo + (k + 1) * unit * width;
  return piece;
}
