// Nice tick steps for an axis: 10^k, 5 x 10^(k-1), 2 x 10^(k-1), 10^(k-1), ... refined until the axis holds
// the wanted number of ticks. A span that is empty, inverted or not finite has no ticks (count -1, step 0),
// and so has a run whose count cannot be held: callers draw nothing for a count below 0.
#pragma once
#include <cstdint>

struct AxesTickRun {
  double first;   // first tick value
  double last;    // last tick value
  double step;    // 0 when there are no ticks
  int16_t count;  // intervals between the first and last tick; -1: no ticks
};

// The coarsest nice step that gives at least wanted - 1 intervals. Inclusive ticks may sit on the bounds;
// exclusive ones lie a step inside them. False, with no ticks, when there is none.
bool AxesNiceTickStep(double low, double high, int32_t wanted, AxesTickRun* out, bool inclusive);
// The inclusive ticks of a given step: first = step x ceil(low / step), last = step x floor(high / step).
bool AxesTicksForStep(double low, double high, double step, AxesTickRun* out);
// Cartesian ticks: inclusive nice steps on both axes, then the smaller step on both when they differ.
void AxesSharedTicks(double xLow, double xHigh, double yLow, double yHigh, int32_t wanted, AxesTickRun* x,
                     AxesTickRun* y);
