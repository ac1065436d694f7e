/*
 * Checks the boxes a cell carries for its dimensions beyond x and y: how they are split, removed
 * and narrowed by repeated evaluation. BoxFixture owns a queue and one cell, and Iterate drives
 * the cycle of init, next, feed and finish with a function as evaluator. An evaluator answers 0
 * for empty, 1 for undecided and 2 for certain. Calls that split boxes hand back the cell to go on
 * with, so the fixture's cell has to be updated before it is read or freed.
 */
#include "graphing/box_iterator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "queue_testing.h"

namespace {

using BoxTest = QueueTest;

// A queue of the given extra dimensions (all over [0, 64]) and one cell of its own with the given boxes.
struct BoxFixture {
  CellQueue* queue;
  Cell* cell;

  BoxFixture(uint16_t dims, const std::vector<std::vector<Interval>>& boxes, const uint8_t* integerFlags = nullptr) {
    // The queue expects the x and y intervals first and the extra dimensions after them.
    std::vector<Interval> intervals = {{0, 1}, {0, 1}};
    for (uint16_t d = 0; d < dims; ++d) intervals.push_back({0, 64});
    queue = CellQueueNew(1, 2, 2, dims, integerFlags, intervals.data());
    cell = CellQueueAllocCell(queue, static_cast<uint16_t>(boxes.size()));
    for (size_t b = 0; b < boxes.size(); ++b)
      for (uint16_t d = 0; d < dims; ++d) CellBoxes(cell)[b * dims + d] = boxes[b][d];
  }
  // Frees whichever cell the fixture holds at the end, and does so while its queue still exists. A
  // test that leaves an outdated pointer in cell would free the wrong one.
  ~BoxFixture() {
    CellQueueFreeCell(queue, cell);
    CellQueueFree(queue);
  }
  std::vector<std::vector<double>> Boxes() const {
    std::vector<std::vector<double>> out;
    for (uint16_t b = 0; b < cell->boxCount; ++b) {
      std::vector<double> box;
      for (uint16_t d = 0; d < queue->dims; ++d) {
        box.push_back(CellBoxes(cell)[b * queue->dims + d].lo);
        box.push_back(CellBoxes(cell)[b * queue->dims + d].hi);
      }
      out.push_back(box);
    }
    return out;
  }
};

TEST_F(BoxTest, IntegerSplitsGiveTheTopIntegerABoxOfItsOwn) {
  struct Case {
    const char* name;
    std::vector<Interval> boxes;
    std::vector<std::vector<double>> expected;
  };
  // With v the largest integer not above the upper end, a box that starts below v becomes v - 1
  // and v. For 2.5 to 3.2, v is 3, which gives 2 and 3. The lower piece keeps the slot and the
  // upper one is appended, while a box wider than 2 is bisected and keeps its upper half in place.
  const Case cases[] = {
      {"two integers", {{2, 3}}, {{2, 2}, {3, 3}}},
      {"within one step", {{3, 3.5}}, {{3, 3.5}}},
      {"a point", {{4, 4}}, {{4, 4}}},
      {"wider than 2 is bisected", {{0, 5}}, {{2.5, 5}, {0, 2.5}}},
      {"lower end lowered to v - 1", {{2.5, 3.2}}, {{2, 2}, {3, 3}}},
      {"negative", {{-1.5, -0.5}}, {{-2, -2}, {-1, -1}}},
      {"only boxes that split add one", {{0, 1}, {5, 5.5}}, {{0, 0}, {5, 5.5}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<Interval>> boxes;
    for (const Interval& i : c.boxes) boxes.push_back({i});
    BoxFixture f(1, boxes);
    f.cell = BoxSplitInteger(f.queue, f.cell, 0);
    EXPECT_EQ(f.Boxes(), c.expected);
  }
}

TEST_F(BoxTest, BisectAppendsTheLowerHalvesAndKeepsTheUpperHalves) {
  BoxFixture f(2, {{{0, 8}, {1, 2}}, {{-4, 4}, {3, 5}}});
  f.cell = BoxBisect(f.queue, f.cell, 1);
  // Dimension 1 is cut at 1.5 in the first box and at 4 in the second. The appended lower halves
  // follow the order of the boxes they came from, and dimension 0 is copied unchanged.
  EXPECT_EQ(f.Boxes(), (std::vector<std::vector<double>>{
                           {0, 8, 1.5, 2}, {-4, 4, 4, 5}, {0, 8, 1, 1.5}, {-4, 4, 3, 4}}));
}

TEST_F(BoxTest, RemovingABoxMovesTheLastIntoItsSlot) {
  BoxFixture f(1, {{{0, 1}}, {{2, 3}}, {{4, 5}}});
  BoxRemove(f.queue, f.cell, 0);
  EXPECT_EQ(f.Boxes(), (std::vector<std::vector<double>>{{4, 5}, {2, 3}}));
  // Slot 1 is now the last one, so nothing has to move and the count just drops.
  BoxRemove(f.queue, f.cell, 1);
  EXPECT_EQ(f.Boxes(), (std::vector<std::vector<double>>{{4, 5}}));
}

// Runs a whole iteration with the given evaluator; returns the verdict and counts the evaluations.
uint8_t Iterate(BoxFixture* f, const std::function<uint8_t(const Interval*)>& eval, int* evaluations) {
  std::vector<Interval> out(f->queue->dims);
  BoxIterator it;
  BoxIteratorInit(f->queue, f->cell, out.data(), &it);
  *evaluations = 0;
  // Each step writes a probe into out, and its verdict must be fed back before the next step,
  // because that verdict decides which probe follows.
  while (BoxIteratorNext(&it)) {
    ++*evaluations;
    BoxIteratorFeed(&it, eval(out.data()));
  }
  // Finish stores the iterator's current cell in the fixture, since splitting may have replaced
  // the one it started with.
  return BoxIteratorFinish(&it, &f->cell);
}

TEST_F(BoxTest, IteratorNarrowsTowardsTheUndecidedHalfAtMostSixTimes) {
  // The relation holds only at the point t of the first dimension: a half that misses t is empty.
  struct Case {
    double t;
    uint8_t verdict;
    int evaluations;
    std::vector<std::vector<double>> boxes;
  };
  // Each step probes both halves, so it costs two evaluations. For 10.3 the first dimension goes
  // 0-32, 0-16, 8-16, 8-12, 10-12, 10-11. For 10.0 the fifth pair, 8-10 and 10-12, is undecided on
  // both sides, so 8-12 stays after ten evaluations.
  const Case cases[] = {
      {10.3, 1, 12 + 2, {{10, 11, 0, 64}}},      // six narrowings, then the second dimension once
      {10.0, 1, 10 + 2, {{8, 12, 0, 64}}},       // t on the midpoint: both halves undecided after four
      {64.0, 1, 12 + 2, {{63, 64, 0, 64}}},      // always the upper half
      {100.0, 0, 2, {}},                         // both halves empty: the box goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    BoxFixture f(2, {{{0, 64}, {0, 64}}});
    int evaluations;
    uint8_t verdict = Iterate(
        &f, [&](const Interval* box) -> uint8_t { return box[0].lo <= c.t && c.t <= box[0].hi ? 1 : 0; },
        &evaluations);
    EXPECT_EQ(verdict, c.verdict);
    EXPECT_EQ(evaluations, c.evaluations);
    EXPECT_EQ(f.Boxes(), c.boxes);
  }
}

TEST_F(BoxTest, IteratorStopsAtTheFirstCertainProbe) {
  BoxFixture f(1, {{{0, 64}}, {{100, 200}}});
  int evaluations;
  // The first probe is the lower half, 0 to 32, which already answers 2. The upper half and the
  // second box are never evaluated.
  uint8_t verdict =
      Iterate(&f, [](const Interval* box) -> uint8_t { return box[0].hi <= 40 ? 2 : 1; }, &evaluations);
  EXPECT_EQ(verdict, 2);
  EXPECT_EQ(evaluations, 1);
}

TEST_F(BoxTest, IteratorRemovesEmptyBoxesAndVisitsTheOneMovedIntoTheSlot) {
  // Boxes 0 and 2 are empty, box 1 undecided: box 0 goes, box 2 moves into slot 0 and goes as well.
  BoxFixture f(1, {{{0, 1}}, {{10, 20}}, {{30, 31}}});
  std::vector<double> seen;
  int evaluations;
  uint8_t verdict = Iterate(
      &f,
      [&](const Interval* box) -> uint8_t {
        seen.push_back(box[0].lo);
        return box[0].lo >= 10 && box[0].hi <= 20 ? 1 : 0;
      },
      &evaluations);
  EXPECT_EQ(verdict, 1);
  // The lower half of a box comes first. Box 0 shows 0 and 0.5, the box moved into its slot 30 and
  // 30.5, and the last one 10 and 15. Both halves of that one are undecided, so it stays whole.
  EXPECT_EQ(seen, (std::vector<double>{0, 0.5, 30, 30.5, 10, 15}));
  EXPECT_EQ(f.Boxes(), (std::vector<std::vector<double>>{{10, 20}}));
}

TEST_F(BoxTest, InitSplitsFlaggedDimensionsWhileFewerThanEightBoxes) {
  struct Case {
    const char* name;
    uint16_t boxes;
    uint8_t flags[2];
    uint16_t expected;
  };
  // The count is tested before each dimension: 7 boxes become 14 and then stop, while 1 becomes 2
  // and then 4. The integer case starts with boxes 64 wide, so they are bisected.
  const Case cases[] = {
      {"no flags", 1, {0, 0}, 1},
      {"both dimensions", 1, {CellDimSplit, CellDimSplit}, 4},
      {"seven boxes double once", 7, {CellDimSplit, CellDimSplit}, 14},
      {"eight boxes stay", 8, {CellDimSplit, CellDimSplit}, 8},
      {"integer dimension", 2, {CellDimSplit | CellDimInteger, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxFixture f(2, std::vector<std::vector<Interval>>(c.boxes, {{0, 64}, {0, 64}}));
    f.queue->dimFlags[0] = c.flags[0];
    f.queue->dimFlags[1] = c.flags[1];
    std::vector<Interval> out(2);
    BoxIterator it;
    BoxIteratorInit(f.queue, f.cell, out.data(), &it);
    // Read through the iterator, because f.cell may be outdated until Finish updates it.
    EXPECT_EQ(it.cell->boxCount, c.expected);
    // A bisected box keeps its upper half in slot 0, so a copy taken before the splitting would
    // show 0 instead of 32.
    EXPECT_EQ(out[0].lo, CellBoxes(it.cell)[0].lo) << "box 0 is copied out";
    BoxIteratorFinish(&it, &f.cell);
  }
}

}  // namespace
