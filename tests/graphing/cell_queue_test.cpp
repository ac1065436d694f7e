/*
 * Checks the queue that hands out cells of a picture level by level, from coarse parts down to
 * single pixels. A taken cell is either freed or requeued for the next level, and promotion turns
 * the stored cells into the new pending ones. In list mode the cells sit in linked lists; when
 * memory runs short the queue switches to mask mode and finds them through a pixel mask. The tests
 * follow the byte count through these steps and compare both modes on the same decisions.
 */
#include "graphing/cell_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/graphics/rect16.h"
#include "queue_testing.h"

namespace {

using CellQueueTest = QueueTest;

// Walks the pending list without taking anything from it. This works in list mode, since the
// switch to the mask leaves pending null.
std::vector<std::pair<int, int>> PendingPositions(const CellQueue* queue) {
  std::vector<std::pair<int, int>> out;
  for (const Cell* cell = queue->pending; cell; cell = cell->next) out.emplace_back(cell->x, cell->y);
  return out;
}

// Empties the pending list, so a test can store cells of its own or move to the next level without
// the initial ones.
void DrainAndFree(CellQueue* queue) {
  while (Cell* cell = CellQueueTake(queue)) CellQueueFreeCell(queue, cell);
}

TEST_F(CellQueueTest, NewFillsTheFirstLevelWithEveryParentCellOnce) {
  struct Case {
    uint16_t levels;
    uint16_t width;
    uint16_t height;
    uint16_t cellSize;
    int32_t cells;
  };
  // The first cell size is 2 to the power of levels - 1, and a pending cell covers 2 x 2 parts.
  // For 64 x 32 with 4 levels that is size 8, 8 x 4 parts and 8 cells. For 6 x 10 with 2 levels
  // there are 3 x 5 parts; the odd column and row have no cell, which leaves 1 x 2.
  const Case cases[] = {{3, 16, 8, 4, 2}, {1, 8, 4, 1, 8}, {4, 64, 32, 8, 8}, {2, 6, 10, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels << " " << c.width << "x" << c.height);
    CellQueue* queue = PlainQueue(c.levels, c.width, c.height);
    EXPECT_EQ(queue->x.cellSize, c.cellSize);
    EXPECT_EQ(queue->y.cellSize, c.cellSize);
    EXPECT_EQ(queue->pendingCount, c.cells);
    auto positions = PendingPositions(queue);
    EXPECT_EQ(static_cast<int32_t>(positions.size()), c.cells);
    std::set<std::pair<int, int>> distinct(positions.begin(), positions.end());
    EXPECT_EQ(distinct.size(), positions.size());
    for (auto [x, y] : positions) {
      // A pending cell is named by its lowest part in each direction, so both coordinates are
      // even, and the second part of the pair must still lie within the axis.
      EXPECT_EQ(x % 2, 0);
      EXPECT_EQ(y % 2, 0);
      EXPECT_LE(x + 2, queue->x.parts);
      EXPECT_LE(y + 2, queue->y.parts);
    }
    int64_t partitions = 8 * queue->x.parts + 8 + 8 * queue->y.parts + 8;
    // The count covers the fixed 90 bytes, the bounds of both axes and 8 bytes for each pending
    // cell without boxes.
    EXPECT_EQ(CellQueueBytesUsed(queue), 90 + partitions + 8 * c.cells);
    CellQueueFree(queue);
  }
}

TEST_F(CellQueueTest, StoringDealsRoundRobinAndPromotionInterleavesTheLists) {
  struct Case {
    int stored;
    std::vector<int> order;  // the pending list after promotion, by storing index
  };
  // Cell i goes to the front of list i % 4, and promotion strings the lists together from the last
  // to the first. With 8 cells the lists are 4 0, 5 1, 6 2 and 7 3, which gives 7 3 6 2 5 1 4 0. A
  // ninth cell goes back to the first list, in front of 4 and 0.
  const Case cases[] = {
      {1, {0}},
      {3, {2, 1, 0}},
      {4, {3, 2, 1, 0}},
      {8, {7, 3, 6, 2, 5, 1, 4, 0}},
      {9, {7, 3, 6, 2, 5, 1, 8, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CellQueue* queue = PlainQueue(2, 32, 32);
    DrainAndFree(queue);
    for (int i = 0; i < c.stored; ++i) {
      Cell* cell = CellQueueNewCell(queue);
      cell->x = static_cast<uint16_t>(i);
      CellQueueRequeue(queue, cell);
    }
    // The flag is set once each of the four lists has received a cell, so three stored cells leave
    // it at 0.
    EXPECT_EQ(queue->next.full, c.stored >= 4 ? 1 : 0);
    EXPECT_EQ(queue->next.count, c.stored);
    CellQueueRestartLevel(queue);
    std::vector<int> order;
    // Coordinates are doubled on the way from a stored part to a pending parent, so halving x
    // gives the storing index again.
    for (auto [x, y] : PendingPositions(queue)) order.push_back(x / 2);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(queue->pendingCount, c.stored);
    CellQueueFree(queue);
  }
}

TEST_F(CellQueueTest, BytesFollowTheCellsStoredAndTaken) {
  CellQueue* queue = PlainQueue(2, 8, 8);
  int64_t start = CellQueueBytesUsed(queue);
  Cell* cell = CellQueueTake(queue);
  // A cell in the caller's hands is not part of the queue's count; requeueing it adds its bytes
  // again.
  EXPECT_EQ(CellQueueBytesUsed(queue), start - 8);
  CellQueueRequeue(queue, cell);
  EXPECT_EQ(CellQueueBytesUsed(queue), start);
  CellQueueFree(queue);

  // The first two intervals are x and y, the other two belong to the extra dimensions, each of
  // which has one entry in flags.
  const Interval intervals[4] = {{0, 1}, {0, 1}, {-1, 1}, {0, 10}};
  const uint8_t flags[2] = {0, 1};
  CellQueue* boxes = CellQueueNew(2, 8, 8, 2, flags, intervals);
  EXPECT_EQ(boxes->boxBytes, 32);
  EXPECT_EQ(boxes->dimFlags[0], 0);
  EXPECT_EQ(boxes->dimFlags[1], CellDimInteger);
  int64_t partitions = 8 * 4 + 8 + 8 * 4 + 8;
  // An 8 x 8 picture with 2 levels has 4 parts per axis and so 4 pending cells. With extra
  // dimensions a cell costs 12 bytes instead of 8, plus 32 for each box, which is 16 bytes for
  // each of the two dimensions. The sum is 90 + 34 + 80 + 176 = 380.
  EXPECT_EQ(CellQueueBytesUsed(boxes), 90 + 2 * 17 + partitions + 4 * (12 + 32));
  Cell* boxCell = CellQueueTake(boxes);
  ASSERT_EQ(boxCell->boxCount, 1);
  EXPECT_EQ(CellBoxes(boxCell)[0].lo, -1);
  EXPECT_EQ(CellBoxes(boxCell)[1].hi, 10);
  // The 3 is the new total of boxes, not the number added, as the 12 + 3 * 32 = 108 bytes below
  // show. The returned pointer replaces the old one.
  boxCell = CellQueueGrowCell(boxes, boxCell, 3);
  int64_t before = CellQueueBytesUsed(boxes);
  CellQueueRequeue(boxes, boxCell);
  EXPECT_EQ(CellQueueBytesUsed(boxes), before + 12 + 3 * 32);
  CellQueueFree(boxes);
}

TEST_F(CellQueueTest, NextLevelSplitsBothAxesAndFlagsEveryDimensionForSplitting) {
  const Interval intervals[3] = {{0, 1}, {0, 1}, {-1, 1}};
  const uint8_t flags[1] = {1};
  CellQueue* queue = CellQueueNew(3, 16, 16, 1, flags, intervals);
  EXPECT_EQ(queue->dimFlags[0] & CellDimSplit, 0) << "no split at the first level";
  DrainAndFree(queue);
  // Halves the cell size from 4 to 2, so the 4 parts per axis become 8, and sets the split flag
  // next to the integer flag without clearing the latter.
  CellQueueNextLevel(queue);
  EXPECT_EQ(queue->levelCounter, 1);
  EXPECT_EQ(queue->dimFlags[0], CellDimSplit | CellDimInteger);
  EXPECT_EQ(queue->x.cellSize, 2);
  EXPECT_EQ(queue->y.parts, 8);
  CellQueueFree(queue);
}

TEST(CellQueueMaskSwitch, InequalitiesAtTheirBoundaries) {
  struct Case {
    const char* name;
    int64_t used;
    int64_t mask;
    int64_t avail;
    bool due;
  };
  // A mask smaller than twice the used bytes makes the switch due when 6 * used >= avail.
  // Otherwise it is due when 2 * used + mask > avail: 2 * 10 + 1000 = 1020 still fits into 1020
  // but not into 1019. Six times 400000000 is 2400000000, more than a signed 32-bit value holds,
  // so the products must be formed in 64 bits.
  const Case cases[] = {
      {"small mask: six times used reaches avail", 100, 199, 600, true},
      {"small mask: six times used below avail", 100, 199, 601, false},
      {"mask equal to twice used: both fit exactly", 100, 200, 400, false},
      {"mask equal to twice used: one byte short", 100, 200, 399, true},
      {"large mask above avail", 10, 1000, 1019, true},
      {"large mask fits", 10, 1000, 1020, false},
      {"reserve above free memory", 1, 14, -5, true},
      {"used past 32-bit products", 400000000, 1000000, 0x7FFFFFFF, true},
      {"used past 32-bit products, more memory", 400000000, 1000000, 2400000001LL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CellQueueMaskSwitchDue(c.used, c.mask, c.avail), c.due);
  }
}

TEST_F(CellQueueTest, MaybeMaskModeComparesWithFreeMemoryLessTheReserve) {
  // 64 x 64 pixels in 64 parent cells: the queue's figure is more than half the mask estimate (526), so the
  // switch comes when 6 x used >= free - reserve.
  struct Case {
    int64_t extraFree;  // free memory beyond 6 x used + reserve
    bool switched;
  };
  const Case cases[] = {{0, true}, {-1, true}, {1, false}, {1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extraFree);
    CellQueue* queue = PlainQueue(3, 64, 64);
    const uint32_t reserve = 4096;
    int64_t used = CellQueueBytesUsed(queue);
    ASSERT_LT(int64_t{CellMaskEstimate(64, 64)}, 2 * used);
    // The queue counts 90 bytes, 272 for the bounds and 512 for its cells, 874 in all. Six times
    // that plus the reserve is 9340: with that much free memory the switch still happens, with
    // 9341 it does not.
    HostMemAvailableSetFake(static_cast<uint64_t>(6 * used + reserve + c.extraFree));
    EXPECT_EQ(CellQueueMaybeMaskMode(queue, nullptr, reserve), c.switched);
    EXPECT_EQ(queue->maskMode, c.switched ? 1 : 0);
    EXPECT_FALSE(CellQueueMaybeMaskMode(queue, nullptr, reserve)) << "never twice";
    CellQueueFree(queue);
  }
}

TEST_F(CellQueueTest, TheSwitchMarksEveryPendingParentAndKeepsThemAsSeeds) {
  CellQueue* queue = PlainQueue(3, 32, 16);  // 8 x 4 parts of 4 pixels: 8 parents of 8 x 8 pixels
  DrainAndFree(queue);
  Cell* keep[3];
  const int positions[3][2] = {{0, 0}, {4, 2}, {6, 0}};
  for (int i = 0; i < 3; ++i) {
    keep[i] = CellQueueNewCell(queue);
    // Cells are stored by part and come back as parents with doubled coordinates, so the wanted
    // parent position is halved here.
    keep[i]->x = static_cast<uint16_t>(positions[i][0] / 2);
    keep[i]->y = static_cast<uint16_t>(positions[i][1] / 2);
    CellQueueRequeue(queue, keep[i]);
  }
  // Makes the stored cells pending again without splitting the axes. The parts keep their 4
  // pixels, which is why the shift checked below is 2.
  CellQueueRestartLevel(queue);
  int64_t before = CellQueueBytesUsed(queue);
  CellQueueToMaskMode(queue, nullptr);
  const CellMaskWalk& walk = queue->walk;
  ASSERT_NE(walk.mask->bits, nullptr);
  // The mask's size comes on top of the old count, as the pending cells are not released but kept
  // as seeds.
  EXPECT_EQ(CellQueueBytesUsed(queue), before + CellMaskSize(walk.mask));
  EXPECT_EQ(walk.shift, 2);
  EXPECT_EQ(walk.seedCount, 3);
  EXPECT_EQ(queue->pending, nullptr);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      bool set = false;
      // A parent starts at 4 times its position and covers two parts, 8 pixels, in each direction:
      // position (4, 2) marks x from 16 to 23 and y from 8 to 15.
      for (const auto& p : positions) set |= x >= p[0] * 4 && x < p[0] * 4 + 8 && y >= p[1] * 4 && y < p[1] * 4 + 8;
      ASSERT_EQ(CellMaskTest(walk.mask, x, y), set) << x << "," << y;
    }
  }
  std::set<std::pair<int, int>> taken;
  while (Cell* cell = CellQueueTake(queue)) {
    taken.emplace(cell->x, cell->y);
    CellQueueFreeCell(queue, cell);
  }
  EXPECT_EQ(taken, (std::set<std::pair<int, int>>{{0, 0}, {4, 2}, {6, 0}}));
  CellQueueFree(queue);
}

TEST_F(CellQueueTest, MaskModeGivesTheSameCellsAsListModeForTheSameDecisions) {
  struct Case {
    uint16_t levels;
    uint16_t width;
    uint16_t height;
    int32_t switchAfter;
    uint32_t salt;
  };
  const Case cases[] = {
      {4, 32, 32, 1, 1}, {4, 32, 32, 2, 2}, {4, 32, 32, 3, 3},  {5, 64, 32, 1, 4},
      {5, 64, 32, 4, 5}, {3, 24, 40, 2, 6}, {6, 64, 64, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "levels " << c.levels << " switch after " << c.switchAfter << " salt " << c.salt);
    // Both queues get the same decision function and salt, so a difference in the logs comes from
    // how the queues work. The visits are sorted before they are compared, because the two modes
    // need not hand out cells in the same order.
    Decider decide = [&](const Visit& v) { return HashDecider(v, c.salt); };
    CellQueue* list = PlainQueue(c.levels, c.width, c.height);
    WalkLog listLog = RunWalk(list, decide, WalkOptions{});
    CellQueue* mask = PlainQueue(c.levels, c.width, c.height);
    WalkOptions options;
    options.switchAfterLevel = c.switchAfter;
    WalkLog maskLog = RunWalk(mask, decide, options);
    ASSERT_EQ(mask->maskMode, 1);
    ASSERT_NE(mask->walk.mask->bits, nullptr);
    EXPECT_EQ(Sorted(maskLog.visits), Sorted(listLog.visits));
    EXPECT_EQ(maskLog.undecidedPerLevel, listLog.undecidedPerLevel);
    // What list mode still holds is what the mask still marks.
    std::set<std::pair<int, int>> listLeft;
    // At the end of the walk a part is one pixel, so the halved coordinates of a pending cell can
    // be compared directly with the pixels set in the mask.
    for (const Cell* cell = list->pending; cell; cell = cell->next) listLeft.emplace(cell->x / 2, cell->y / 2);
    std::set<std::pair<int, int>> maskLeft;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        if (CellMaskTest(mask->walk.mask, x, y)) maskLeft.emplace(x, y);
    EXPECT_EQ(maskLeft, listLeft);
    CellQueueFree(list);
    CellQueueFree(mask);
  }
}

TEST_F(CellQueueTest, AreaScanningMaskStillFinishes) {
  // Without bits of its own the mask reads the layer, so cells decided inside are handed out again; the count
  // of undecided cells at each level change is exact all the same, and reaches 0 once everything is decided.
  struct Case {
    int32_t inner2;  // squared radii of the truth picture's disc and of its uncertain rim
    int32_t outer2;
    int32_t switchAfter;
  };
  const Case cases[] = {{100, 180, 1}, {40, 300, 2}, {0, 60, 1}, {200, 230, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inner2 << " " << c.outer2 << " " << c.switchAfter);
    // The squared distance from (15, 13) sorts each pixel: below inner2 it is inside, above outer2
    // outside, and between them, both limits included, on the rim. With inner2 at 0 no pixel is
    // inside.
    TruthPicture truth(32, 32, [&](int32_t x, int32_t y) {
      int32_t d2 = (x - 15) * (x - 15) + (y - 13) * (y - 13);
      return d2 < c.inner2 ? TruthInside : (d2 > c.outer2 ? TruthOutside : TruthRim);
    });
    Decider decide = [&](const Visit& v) { return truth.Decide(v, 2); };
    WalkOptions plain;
    plain.verifyingLevels = 3;
    CellQueue* list = PlainQueue(4, 32, 32);
    WalkLog listLog = RunWalk(list, decide, plain);

    TestLayer layer(32, 32);
    HostMemAvailableSetFake(2000);  // too little for the mask's own bits
    CellQueue* scan = PlainQueue(4, 32, 32);
    WalkOptions options = plain;
    options.switchAfterLevel = c.switchAfter;
    options.port = layer.port;
    options.layer = &layer;
    WalkLog scanLog = RunWalk(scan, decide, options);
    // Plenty of memory again, so that the list run of the next case does not start with the low
    // figure.
    HostMemAvailableSetFake(uint64_t(1) << 30);
    ASSERT_EQ(scan->maskMode, 1);
    ASSERT_EQ(scan->walk.mask->bits, nullptr);
    EXPECT_EQ(scanLog.undecidedPerLevel, listLog.undecidedPerLevel);
    EXPECT_EQ(scanLog.undecidedPerLevel.back(), 0);
    std::vector<Visit> listVisits = Sorted(listLog.visits);
    std::vector<Visit> scanVisits = Sorted(scanLog.visits);
    // The scan may visit a cell more often than the list does but must not miss one, so this asks
    // for inclusion rather than equality. The check relies on both logs being sorted.
    EXPECT_TRUE(std::includes(scanVisits.begin(), scanVisits.end(), listVisits.begin(), listVisits.end()));
    EXPECT_EQ(scan->pendingCount, 0);
    CellQueueFree(list);
    CellQueueFree(scan);
  }
}

TEST_F(CellQueueTest, HalfCoordinatesAreForMaskModeAndAddALevelUnlessResumed) {
  struct Case {
    bool mask;
    bool resumed;
    uint8_t half;
    uint16_t levels;
  };
  // In list mode the call changes nothing. In mask mode it sets the flag and raises walk.levels
  // from 0 to 1, while a resumed queue gets the flag and keeps its level count.
  const Case cases[] = {{false, false, 0, 0}, {true, false, 1, 1}, {true, true, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << c.resumed);
    CellQueue* queue = PlainQueue(2, 8, 8);
    if (c.mask) CellQueueToMaskMode(queue, nullptr);
    CellQueueUseHalfCoordinates(queue, c.resumed);
    EXPECT_EQ(queue->walk.halfCoordinates, c.half);
    EXPECT_EQ(queue->walk.levels, c.levels);
    CellQueueFree(queue);
  }
}

TEST_F(CellQueueTest, RectanglesCountRowsFromTheBottom) {
  CellQueue* queue = PlainQueue(3, 32, 16);  // parts of 4 pixels, picture height 16
  Cell cell{};
  struct Case {
    const char* name;
    void (*rect)(const CellQueue*, const Cell*, Rect16*);
    uint16_t x;
    uint16_t y;
    Rect16 expected;  // top, left, bottom, right
  };
  // Rows are turned over by subtracting from the height, 16. Cell (3, 2) starts 8 pixels above the
  // bottom, so its bottom is 8 and its top 4. Half coordinates count in steps of 2 pixels but
  // still cover a full part: (3, 3) runs from 6 to 10 across, and from bottom 10 up to top 6.
  const Case cases[] = {
      {"cell at the origin", CellQueueCellRect, 0, 0, {12, 0, 16, 4}},
      {"cell", CellQueueCellRect, 3, 2, {4, 12, 8, 16}},
      {"parent", CellQueueParentRect, 2, 0, {8, 8, 16, 16}},
      {"half coordinates", CellQueueHalfRect, 3, 3, {6, 6, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cell.x = c.x;
    cell.y = c.y;
    Rect16 r;
    c.rect(queue, &cell, &r);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(r.right, c.expected.right);
  }
  CellQueueFree(queue);
}

TEST_F(CellQueueTest, IntervalsAreThePartitionBoundsOfTheSubCell) {
  const Interval intervals[2] = {{-4.0, 4.0}, {0.0, 2.0}};
  CellQueue* queue = CellQueueNew(2, 8, 4, 0, nullptr, intervals);  // 4 x 2 parts
  Cell cell{};
  cell.x = 1;
  cell.y = 1;
  Interval x;
  Interval y;
  CellQueueCellIntervals(queue, &cell, &x, &y);
  EXPECT_EQ(x.lo, -2.0);
  EXPECT_EQ(x.hi, 0.0);
  EXPECT_EQ(y.lo, 1.0);
  EXPECT_EQ(y.hi, 2.0);
  // Takes piece 3 of 4 in x and piece 0 of 4 in y from the cell found above. Its x range, -2 to 0,
  // has quarters of 0.5, so the last one starts at -0.5; its y range, 1 to 2, gives 1 to 1.25.
  CellQueueSubIntervals(queue, &cell, &x, &y, 3, 0, 4);
  EXPECT_EQ(x.lo, -0.5);
  EXPECT_EQ(x.hi, 0.0);
  EXPECT_EQ(y.lo, 1.0);
  EXPECT_EQ(y.hi, 1.25);
  CellQueueBounds(queue, &x, &y);
  EXPECT_EQ(x.lo, -4.0);
  EXPECT_EQ(y.hi, 2.0);
  CellQueueFree(queue);
}

TEST_F(CellQueueTest, WorkAreaListsExistOnlyInListMode) {
  CellQueue* queue = PlainQueue(2, 8, 8);
  Cell* head = nullptr;
  Cell* lists[4];
  EXPECT_TRUE(CellQueuePendingList(queue, &head));
  EXPECT_EQ(head, queue->pending);
  EXPECT_EQ(CellQueueNextLists(queue, lists), 4);
  CellQueueToMaskMode(queue, nullptr);
  // In mask mode there are no lists to hand out, so a caller has to check the result before it
  // uses head or lists.
  EXPECT_FALSE(CellQueuePendingList(queue, &head));
  EXPECT_EQ(CellQueueNextLists(queue, lists), 0);
  CellQueueFree(queue);
}

}  // namespace
