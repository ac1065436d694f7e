/*
 * Checks the queue of columns that a line-shaped graph is worked through: how a new queue divides
 * its axis, the order in which stored nodes come back, the byte count, the resizing of span arrays
 * and the mapping from a column to intervals and pixels. Nodes go round in a cycle: a test takes
 * one from pending, may resize it, then stores it or frees it, and promoting the stored nodes
 * makes them pending again. The expected numbers follow from the pixel size, the level count and
 * the view handed to LineQueueNew.
 */
#include "graphing/line_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "queue_testing.h"

namespace {

using LineQueueTest = QueueTest;

// The x entry comes first, then y. Their lengths differ (4 and 5 units), so a queue that mixed up
// the axes would fail the checks.
const Interval kView[2] = {{-2.0, 2.0}, {0.0, 5.0}};

// Walks the links without taking nodes, so the queue is left unchanged.
std::vector<int> PendingColumns(const LineQueue* queue) {
  std::vector<int> out;
  for (const SpanNode* node = queue->pending; node; node = node->next) out.push_back(node->column);
  return out;
}

TEST_F(LineQueueTest, NewPartitionsTheAxisOfItsKindAndCoversWholeColumns) {
  struct Case {
    uint16_t kind;
    uint16_t parts;
    uint16_t otherPixels;
    double otherLo;
    double otherHi;
  };
  const Case cases[] = {
      {LineQueueYOfX, 16, 40, 0.0, 5.0},   // columns along x, spans along y
      {LineQueueXOfY, 10, 64, -2.0, 2.0},  // rows along y, spans along x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    LineQueue* queue = LineQueueNew(c.kind, 3, 64, 40, kView);
    EXPECT_EQ(queue->axis.parts, c.parts);
    // Three levels give cells of 2^(3-1) = 4 pixels, hence 64 / 4 = 16 columns or 40 / 4 = 10
    // rows.
    EXPECT_EQ(queue->axis.cellSize, 4);
    EXPECT_EQ(queue->otherPixels, c.otherPixels);
    EXPECT_EQ(queue->otherLo, c.otherLo);
    EXPECT_EQ(queue->otherHi, c.otherHi);
    EXPECT_DOUBLE_EQ(queue->unitsPerPixel * c.otherPixels, c.otherHi - c.otherLo);
    EXPECT_EQ(queue->pendingCount, c.parts / 2);
    for (const SpanNode* node = queue->pending; node; node = node->next) {
      ASSERT_EQ(node->spanCount, 1);
      EXPECT_EQ(node->spans[0].from, 0);
      EXPECT_EQ(node->spans[0].to, c.otherPixels);
      // Only even columns are queued, one for each pair, which is why pendingCount is half of
      // parts.
      EXPECT_EQ(node->column % 2, 0);
    }
    // With 16 parts this is 81 + 128 + 8 + 8 * 16 = 345 bytes; a node counts 12 and each of its
    // spans 4.
    int64_t expectedBytes = 81 + 8 * c.parts + 8 + (12 + 4) * (c.parts / 2);
    EXPECT_EQ(LineQueueBytesUsed(queue), expectedBytes);
    LineQueueFree(queue);
  }
  // The empty kind has neither bounds nor nodes, yet it is still freed like the others.
  LineQueue* empty = LineQueueNew(LineQueueEmpty, 3, 64, 40, kView);
  EXPECT_EQ(empty->pending, nullptr);
  EXPECT_EQ(empty->axis.bounds, nullptr);
  EXPECT_EQ(LineQueueTake(empty), nullptr);
  LineQueueFree(empty);
}

TEST_F(LineQueueTest, TwoListStorePromotesListOneFirst) {
  struct Case {
    int stored;
    std::vector<int> order;
  };
  // Stores alternate between two lists, starting with the one that comes out last, and each goes
  // to the front of its list. Five stores leave 3, 1 in one list and 4, 2, 0 in the other, joined
  // as 3, 1, 4, 2, 0.
  const Case cases[] = {{1, {0}}, {2, {1, 0}}, {3, {1, 2, 0}}, {5, {3, 1, 4, 2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The initial nodes are drained first, so that what is pending after the promotion comes from
    // the stores alone.
    LineQueue* queue = LineQueueNew(LineQueueYOfX, 3, 64, 40, kView);
    while (SpanNode* node = LineQueueTake(queue)) SpanNodeFree(queue, node);
    EXPECT_EQ(queue->pendingCount, 0);
    for (int i = 0; i < c.stored; ++i) {
      SpanNode* node = SpanNodeNew(queue, 1);
      node->column = static_cast<uint16_t>(i);
      LineQueueStore(queue, node);
    }
    LineQueuePromote(queue);
    std::vector<int> order;
    // Promotion moves to columns of half the size, so stored column i returns as 2i or 2i + 1;
    // halving gives i back.
    for (int column : PendingColumns(queue)) order.push_back(column / 2);
    EXPECT_EQ(order, c.order);
    LineQueueFree(queue);
  }
}

TEST_F(LineQueueTest, BytesFollowTheNodesAndTheirSpans) {
  LineQueue* queue = LineQueueNew(LineQueueYOfX, 2, 8, 8, kView);
  int64_t start = LineQueueBytesUsed(queue);
  SpanNode* node = LineQueueTake(queue);
  // A node that has been taken no longer counts: 12 bytes for it and 4 for its single span.
  EXPECT_EQ(LineQueueBytesUsed(queue), start - 16);
  SpanNodeResize(queue, node, 3);
  LineQueueStore(queue, node);
  EXPECT_EQ(LineQueueBytesUsed(queue), start - 16 + 12 + 3 * 4);
  int64_t beforeSplit = LineQueueBytesUsed(queue);
  LineQueueNextLevel(queue);
  EXPECT_EQ(queue->axis.parts, 8);
  // The split goes from 4 to 8 parts, and the four added parts cost 8 bytes each.
  EXPECT_EQ(LineQueueBytesUsed(queue), beforeSplit + 8 * 4);
  LineQueueFree(queue);
}

TEST_F(LineQueueTest, ResizeKeepsTheSpansThatFitAcrossPoolClassesAndTheHeap) {
  LineQueue* queue = LineQueueNew(LineQueueYOfX, 2, 8, 8, kView);
  const uint16_t sizes[] = {2, 5, 40, 33, 32, 1, 0, 7, 300, 3};  // past 32 spans the arrays are heap blocks
  SpanNode* node = SpanNodeNew(queue, 0);
  EXPECT_EQ(node->spans, nullptr);
  uint16_t count = 0;
  for (uint16_t n : sizes) {
    SCOPED_TRACE(n);
    SpanNodeResize(queue, node, n);
    ASSERT_EQ(node->spanCount, n);
    EXPECT_EQ(node->spans == nullptr, n == 0);
    // Only the shorter of the old and new lengths is defined after a resize; after size 0 nothing
    // carries over to 7.
    for (uint16_t i = 0; i < std::min(count, n); ++i) ASSERT_EQ(node->spans[i].from, i) << "span " << i;
    for (uint16_t i = 0; i < n; ++i) node->spans[i] = {i, static_cast<uint16_t>(i + 1)};
    count = n;
  }
  SpanNode* copy = SpanNodeCopy(queue, node);
  EXPECT_EQ(copy->spanCount, 3);
  EXPECT_EQ(copy->spans[2].to, 3);
  SpanNodeCopySpans(node, 2, queue, copy);
  EXPECT_EQ(copy->spanCount, 2);
  SpanNodeFree(queue, copy);
  SpanNodeFree(queue, node);
  LineQueueFree(queue);
}

TEST_F(LineQueueTest, ColumnIntervalsAndRanges) {
  const Interval view[2] = {{0.0, 8.0}, {0.0, 1.0}};
  LineQueue* queue = LineQueueNew(LineQueueYOfX, 2, 16, 4, view);  // 8 parts of 2 pixels
  SpanNode* node = SpanNodeNew(queue, 2);
  node->column = 3;
  node->spans[0] = {0, 1};
  node->spans[1] = {2, 4};
  Interval column;
  LineQueueColumnInterval(queue, node, &column);
  EXPECT_EQ(column.lo, 3.0);
  EXPECT_EQ(column.hi, 4.0);
  LineQueueSubInterval(queue, node, &column, 1, 4);
  // Part 1 of 4 of [3, 4] starts at 3 + 1/4 and is a quarter wide; the result overwrites the
  // interval.
  EXPECT_EQ(column.lo, 3.25);
  EXPECT_EQ(column.hi, 3.5);
  struct Case {
    uint16_t kind;
    uint16_t from;
    uint16_t to;
  };
  // Column 3 with 2-pixel cells: part starts at 3 * 2 and is 2 wide, half starts at 3 * 1 and is 2
  // wide, parent starts at 3 * 2 and is 4 wide.
  const Case cases[] = {{ColumnRangePart, 6, 8}, {ColumnRangeHalf, 3, 5}, {ColumnRangeParent, 6, 10}};
  ColumnRange range{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    LineQueueColumnRange(queue, c.kind, node, &range);
    EXPECT_EQ(range.from, c.from);
    EXPECT_EQ(range.to, c.to);
    ASSERT_EQ(range.spanCount, 2);
    EXPECT_EQ(range.spans[1].to, 4);
  }
  ColumnRangeFree(&range);
  SpanNodeFree(queue, node);
  LineQueueFree(queue);
}

}  // namespace
