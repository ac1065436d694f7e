/*
 * Turns bounds into whole-number stepping state in two passes: the combinations are multiplied up
 * first as doubles, and the 16-bit fields are filled only once that total is known.
 */
#include "graphing/tick_parameter.h"

#include <cmath>

double TickParameterValueCount(const double bounds[2]) {
  double count = std::floor(bounds[1]) - std::ceil(bounds[0]) + 1.0;
  if (std::isnan(count) || count < 1.0) return 0.0;
  return std::trunc(count);
}

int16_t TickParametersFromBounds(TickParameter* parameters, uint16_t count, const double (*bounds)[2]) {
  bool empty = false;
  double product = 1.0;
  for (uint16_t i = 0; i < count; ++i) {
    double values = TickParameterValueCount(bounds[i]);
    if (values == 0.0) empty = true;
    product *= values;
  }
  int16_t combinations = TickTooManyCombinations;
  // Tested before the product, since an empty parameter beside an unbounded one multiplies 0 by
  // infinity into NaN, which fails the comparison and would give 101 instead of 0.
  if (empty) {
    combinations = 0;
  } else if (product <= static_cast<double>(TickMostCombinations)) {
    combinations = static_cast<int16_t>(product);
  }
  bool drawable = combinations >= 1 && combinations <= TickMostCombinations;
  for (uint16_t i = 0; i < count; ++i) {
    TickParameter& p = parameters[i];
    p.first = std::ceil(bounds[i][0]);
    p.last = std::floor(bounds[i][1]);
    p.current = p.first;
    p.step = 1.0;
    p.count = drawable ? static_cast<int16_t>(TickParameterValueCount(bounds[i])) : int16_t{0};
    p.remaining = drawable ? static_cast<int16_t>(p.count - 1) : int16_t{0};
  }
  return combinations;
}
