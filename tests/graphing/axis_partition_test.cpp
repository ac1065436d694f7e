/*
 * Checks how an axis of pixels is cut into equal parts and how an interval is cut into pieces.
 * OwnedPartition sets up a partition, holds the byte count reported for it and frees it at the end
 * of the scope, while the tests split or refine it in between. Bounds are compared with exact
 * equality wherever a value is expected, so a result that is off by one rounding step fails.
 */
#include "graphing/axis_partition.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct OwnedPartition {
  AxisPartition part{};
  int64_t bytes = 0;
  OwnedPartition(uint16_t pixels, double lo, double hi, uint16_t parts) {
    AxisPartitionInit(&part, pixels, lo, hi, parts, &bytes);
  }
  ~OwnedPartition() { AxisPartitionFree(&part); }
  // Copies the parts + 1 bounds, so a list taken before a split keeps the old values while the
  // partition changes.
  std::vector<double> Bounds() const { return std::vector<double>(part.bounds, part.bounds + part.parts + 1); }
};

TEST(AxisPartition, InitEndsExactlyAtTheRangeForAnyPartCount) {
  struct Case {
    uint16_t pixels;
    uint16_t parts;
    double lo;
    double hi;
  };
  const Case cases[] = {{64, 8, -1.0, 1.0}, {600, 75, 0.1, 0.7}, {96, 3, -3.3, 1e-9}, {12, 1, 5.0, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    OwnedPartition p(c.pixels, c.lo, c.hi, c.parts);
    EXPECT_EQ(p.part.parts, c.parts);
    EXPECT_EQ(p.part.cellSize, c.pixels / c.parts);
    EXPECT_EQ(p.part.bounds[0], c.lo);
    EXPECT_EQ(p.part.bounds[c.parts], c.hi);
    for (uint16_t n = 1; n <= c.parts; ++n) EXPECT_LT(p.part.bounds[n - 1], p.part.bounds[n]);
    // One double for each of the parts + 1 bounds: 8 parts give 9 bounds, 72 bytes.
    EXPECT_EQ(p.bytes, 8 * c.parts + 8);
  }
}

TEST(AxisPartition, SplitKeepsEveryOldBoundAndInsertsMidpoints) {
  OwnedPartition p(64, -1.0, 3.0, 4);
  std::vector<double> before = p.Bounds();
  int64_t bytesBefore = p.bytes;
  AxisPartitionSplit(&p.part, &p.bytes);
  ASSERT_EQ(p.part.parts, 8);
  EXPECT_EQ(p.part.cellSize, 8);
  EXPECT_EQ(p.bytes - bytesBefore, 8 * 4);
  std::vector<double> after = p.Bounds();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[2 * i], before[i]);
  for (size_t i = 0; i + 1 < before.size(); ++i) EXPECT_EQ(after[2 * i + 1], (before[i] + before[i + 1]) / 2);
}

TEST(AxisPartition, DoesNotSplitBelowAPixel) {
  // Four pixels in four parts already mean one pixel per cell, so the split must change neither
  // the parts nor the byte count.
  OwnedPartition p(4, 0.0, 1.0, 4);
  int64_t bytes = p.bytes;
  AxisPartitionSplit(&p.part, &p.bytes);
  EXPECT_EQ(p.part.parts, 4);
  EXPECT_EQ(p.part.cellSize, 1);
  EXPECT_EQ(p.bytes, bytes);
}

TEST(AxisPartition, RefineToSplitsUntilTheCellSizeIsReached) {
  struct Case {
    uint16_t target;
    uint16_t parts;
    uint16_t cellSize;
  };
  // The cell size halves from 32, and refining stops at the first size not above the target: 5
  // passes 16 and 8 and ends at 4. A target of 0 cannot be reached, so there the one-pixel limit
  // ends the loop.
  const Case cases[] = {{32, 2, 32}, {16, 4, 16}, {5, 16, 4}, {1, 64, 1}, {0, 64, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    OwnedPartition p(64, 0.0, 1.0, 2);
    AxisPartitionRefineTo(&p.part, c.target, &p.bytes);
    EXPECT_EQ(p.part.parts, c.parts);
    EXPECT_EQ(p.part.cellSize, c.cellSize);
  }
}

TEST(AxisPartition, SplitEstimateAddsTheNextSplitsCost) {
  OwnedPartition p(64, 0.0, 1.0, 8);
  uint32_t largest = 100;
  uint32_t total = 1000;
  AxisPartitionSplitEstimate(&p.part, &largest, &total);
  // Splitting 8 parts adds 8 bounds, 64 bytes, to the total. The largest block is 16 * 8 = 128,
  // which replaces 100 here but not the 500 below.
  EXPECT_EQ(total, 1064u);
  EXPECT_EQ(largest, 128u);
  largest = 500;
  AxisPartitionSplitEstimate(&p.part, &largest, &total);
  EXPECT_EQ(largest, 500u);
}

TEST(IntervalSubrange, PiecesTileTheRangeWithExactEnds) {
  struct Case {
    Interval range;
    uint32_t n;
  };
  const Case cases[] = {{{0.1, 0.7}, 3}, {{-1.0, 1.0}, 2}, {{1e-300, 3e-300}, 7}, {{-5.5, 1e6}, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(IntervalSubrange(c.range, 0, c.n).lo, c.range.lo);
    EXPECT_EQ(IntervalSubrange(c.range, c.n - 1, c.n).hi, c.range.hi);
    for (uint32_t k = 0; k + 1 < c.n; ++k)
      EXPECT_EQ(IntervalSubrange(c.range, k, c.n).hi, IntervalSubrange(c.range, k + 1, c.n).lo) << k;
  }
  EXPECT_EQ(IntervalSubrange({0.0, 1.0}, 0, 1).hi, 1.0);
}

}  // namespace
