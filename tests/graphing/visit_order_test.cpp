/*
 * Checks the order in which a square grid of 2^levels positions a side is handed out, coarse
 * positions first. The stepping walk is compared with written-out sequences and with the direct
 * formula in VisitOrderPosition. The random variant is then checked as the same walk shifted by
 * two offsets that wrap at the side. A walk is initialised first, then stepped until Next returns
 * false.
 */
#include "graphing/visit_order.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Positions = std::vector<std::pair<int, int>>;

// Drains the walk from wherever it stands. The coordinates are read only after Next has returned
// true.
Positions Walk(VisitOrder* order) {
  Positions out;
  int16_t x;
  int16_t y;
  while (VisitOrderNext(order, &x, &y)) out.emplace_back(x, y);
  return out;
}

TEST(VisitOrder, HandsOutTheCoarseFirstSequence) {
  struct Case {
    uint16_t levels;
    Positions expected;
  };
  // Each base-4 digit of the index picks a corner in the order (0,0), (1,1), (1,0), (0,1), and the
  // lowest digit has the largest step. With two levels, index 9 is digits 2 and 1: the low digit 1
  // gives (2,2), the high digit 2 gives (1,0), and the sum is (3,2).
  const Case cases[] = {
      {0, {{0, 0}}},
      {1, {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
      {2, {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 1}, {3, 3}, {3, 1}, {1, 3},
           {1, 0}, {3, 2}, {3, 0}, {1, 2}, {0, 1}, {2, 3}, {2, 1}, {0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    VisitOrder order;
    VisitOrderInit(&order, c.levels);
    EXPECT_EQ(Walk(&order), c.expected);
    int16_t x;
    int16_t y;
    EXPECT_FALSE(VisitOrderNext(&order, &x, &y)) << "the walk stays over";
    EXPECT_EQ(order.running, 0);
  }
}

TEST(VisitOrder, VisitsEveryPositionOnceAndMatchesTheDigitFormula) {
  for (uint16_t levels = 0; levels <= 6; ++levels) {
    SCOPED_TRACE(levels);
    VisitOrder order;
    VisitOrderInit(&order, levels);
    Positions walk = Walk(&order);
    int side = 1 << levels;
    ASSERT_EQ(walk.size(), static_cast<size_t>(side * side));
    std::set<std::pair<int, int>> seen(walk.begin(), walk.end());
    // A set as large as the walk means no position came twice. With side*side entries, and both
    // coordinates held below side further down, that leaves no gaps.
    EXPECT_EQ(seen.size(), walk.size());
    for (uint32_t k = 0; k < walk.size(); ++k) {
      int16_t x;
      int16_t y;
      VisitOrderPosition(levels, k, &x, &y);
      ASSERT_EQ(std::make_pair(int(x), int(y)), walk[k]) << "position " << k;
      ASSERT_LT(x, side);
      ASSERT_LT(y, side);
    }
  }
}

TEST(VisitOrder, RestartBeginsTheSameWalkAgain) {
  VisitOrder order;
  VisitOrderInit(&order, 3);
  int16_t x;
  int16_t y;
  // Stops after 10 of the 64 positions, so the restart has to discard a half-finished walk.
  for (int i = 0; i < 10; ++i) VisitOrderNext(&order, &x, &y);
  VisitOrderRestart(&order);
  VisitOrder fresh;
  VisitOrderInit(&fresh, 3);
  EXPECT_EQ(Walk(&order), Walk(&fresh));
}

TEST(RandomVisitOrder, ShiftsTheWalkByItsOffsetsModuloTheSide) {
  struct Case {
    uint16_t offsetX;
    uint16_t offsetY;
  };
  // The last pair is far beyond the side of 8, where only the low three bits count: 65535 acts as
  // 7 and 4099 as 3. A base x of 4 therefore lands on (4+7)&7 = 3.
  const Case cases[] = {{0, 0}, {1, 3}, {7, 2}, {65535, 4099}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offsetX << "," << c.offsetY);
    RandomVisitOrder order;
    RandomVisitOrderInit(&order, 3);
    RandomVisitOrderSetStart(&order, c.offsetX, c.offsetY);
    VisitOrder plain;
    VisitOrderInit(&plain, 3);
    Positions base = Walk(&plain);
    Positions shifted;
    int16_t x;
    int16_t y;
    while (RandomVisitOrderNext(&order, &x, &y)) shifted.emplace_back(x, y);
    ASSERT_EQ(shifted.size(), base.size());
    for (size_t k = 0; k < base.size(); ++k) {
      EXPECT_EQ(shifted[k].first, (base[k].first + c.offsetX) & 7);
      EXPECT_EQ(shifted[k].second, (base[k].second + c.offsetY) & 7);
    }
  }
}

TEST(RandomVisitOrder, ARandomStartRestartsTheWalk) {
  RandomVisitOrder order;
  RandomVisitOrderInit(&order, 2);
  int16_t x;
  int16_t y;
  // Runs the walk to its end first, so the positions counted below can only come from the new
  // start.
  while (RandomVisitOrderNext(&order, &x, &y)) {
  }
  RandomVisitOrderRandomStart(&order);
  int count = 0;
  std::set<std::pair<int, int>> seen;
  while (RandomVisitOrderNext(&order, &x, &y)) {
    ++count;
    seen.emplace(x, y);
  }
  // The offsets are not known here, so the test checks only that all 16 positions of the 4 by 4
  // grid arrive, each once.
  EXPECT_EQ(count, 16);
  EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
