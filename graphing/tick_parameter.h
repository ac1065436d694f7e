// The integer parameters of a custom tick formula and how many tick combinations they make. Counts and their
// product are worked out in doubles first: a parameter without a value gives no ticks (0 combinations), more
// than 100 combinations (an unbounded parameter among them) give 101, drawn as nothing; only counts of a
// drawable plan (1 to 100 combinations) are stored in the 16-bit fields.
#pragma once
#include <cstdint>

constexpr int16_t TickMostCombinations = 100;
constexpr int16_t TickTooManyCombinations = 101;

struct TickParameter {
  double first;       // ceiling of the lower bound
  double last;        // floor of the upper bound
  double current;
  double step;        // 1.0
  int16_t count;      // values from first to last; 0 unless the plan is drawable
  int16_t remaining;  // steps left before the odometer wraps
  int16_t conditionSlot;  // place in the condition context, -1 when not used there
  int16_t valueSlot;      // place in the value context, -1 when not used there
  int16_t variable;
};

// The number of whole values in [bounds low, bounds high], as a double: 0 when there is none, +infinity for an
// unbounded side.
double TickParameterValueCount(const double bounds[2]);
// Sets first, last, current (= first), step (1.0), count and remaining (count - 1) of each parameter from its
// bounds; the slots and variables are left as they are. Returns the number of combinations: 0, 1 to 100, or
// 101 for more.
int16_t TickParametersFromBounds(TickParameter* parameters, uint16_t count, const double (*bounds)[2]);
