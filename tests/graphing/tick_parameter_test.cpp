/*
 * Checks how TickParametersFromBounds turns a low and a high bound for each parameter into
 * whole-number ticks, and how many combinations it reports. A table pairs bounds with the expected
 * total and counts, and one loop runs every case. Where a parameter has ticks, its first, last,
 * current and remaining values are checked too.
 */
#include "graphing/tick_parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TickParameter, CombinationsAreCountedInDoublesBeforeSixteenBits) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> bounds;
    int16_t combinations;
    std::vector<int16_t> counts;
  };
  // A total of 101 stands for more than 100, and the counts are then 0: 10 x 11 = 110 gives 101.
  // An empty parameter makes the total 0 even beside an unbounded one.
  const Case cases[] = {
      {"k from 0 to 10", {{0, 10}}, 11, {11}},
      {"k from -100 to 100", {{-100, 100}}, 101, {0}},
      {"unbounded", {{-kInf, kInf}}, 101, {0}},
      {"65,537 values would wrap to 1", {{0, 65536}}, 101, {0}},
      {"2^32 + 1 values", {{0, 4294967296.0}}, 101, {0}},
      {"no whole value", {{0.5, 0.7}}, 0, {0}},
      {"inverted", {{3, 2}}, 0, {0}},
      {"NaN bound", {{std::nan(""), 1}}, 0, {0}},
      {"an empty parameter beside an unbounded one", {{-kInf, kInf}, {0.2, 0.3}}, 0, {0, 0}},
      {"10 x 10", {{0, 9}, {0, 9}}, 100, {10, 10}},
      {"10 x 11", {{0, 9}, {0, 10}}, 101, {0, 0}},
      {"one value", {{0, 0}}, 1, {1}},
      {"fractional bounds", {{1.5, 4.2}}, 3, {3}},
      {"no parameters: one tick", {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TickParameter> parameters(c.bounds.size());
    std::vector<double> flat;
    for (const auto& b : c.bounds) flat.insert(flat.end(), b.begin(), b.end());
    // The pairs lie end to end in one vector, which is read here as rows of two.
    const auto* bounds = reinterpret_cast<const double(*)[2]>(flat.data());
    EXPECT_EQ(TickParametersFromBounds(parameters.data(), static_cast<uint16_t>(parameters.size()), bounds),
              c.combinations);
    for (size_t i = 0; i < parameters.size(); ++i) {
      EXPECT_EQ(parameters[i].count, c.counts[i]);
      EXPECT_EQ(parameters[i].step, 1.0);
      // For 1.5 to 4.2 the ticks are 2, 3 and 4: first 2, last 4, and 2 remaining after the
      // current one.
      if (c.counts[i] > 0) {
        EXPECT_EQ(parameters[i].first, std::ceil(c.bounds[i][0]));
        EXPECT_EQ(parameters[i].last, std::floor(c.bounds[i][1]));
        EXPECT_EQ(parameters[i].current, parameters[i].first);
        EXPECT_EQ(parameters[i].remaining, c.counts[i] - 1);
      }
    }
  }
}

}  // namespace
