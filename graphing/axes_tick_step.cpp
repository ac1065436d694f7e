#include "graphing/axes_tick_step.h"

#include <cmath>

#include "platform/numbers/math_real.h"

namespace {

// Far more refinements than any span needs (each divides the step by 2 or 2.5); a step that underflows or a
// span whose ticks the doubles cannot tell apart stops the search with no ticks instead of looping.
constexpr int kMostRefinements = 64;
constexpr double kRefineFactors[3] = {0.5, 0.4, 0.5};

void SetNoTicks(double low, double high, AxesTickRun* out) {
  *out = AxesTickRun{low, high, 0.0, -1};
}

bool UsableStep(double step) { return step > 0.0 && std::isfinite(step); }

// round((last - first) / step) with halves down; false when it is not a count the 16-bit field holds.
bool CountOf(double first, double last, double step, int16_t* count) {
  double c = MathRoundHalfDown((last - first) / step);
  if (!(c >= 0.0 && c <= 32767.0)) return false;
  *count = static_cast<int16_t>(c);
  return true;
}

}  // namespace

bool AxesNiceTickStep(double low, double high, int32_t wanted, AxesTickRun* out, bool inclusive) {
  SetNoTicks(low, high, out);
  double span = high - low;
  if (!std::isfinite(low) || !std::isfinite(high) || !(span > 0.0) || !std::isfinite(span)) return false;
  double step = MathPow10(MathFloor(MathLog10(span)));
  for (int i = 0; i < kMostRefinements && UsableStep(step); ++i) {
    double first = step * MathCeil(low / step);
    double last = step * MathFloor(high / step);
    if (!inclusive) {
      first += step;
      last -= step;
    }
    double count = MathRoundHalfDown((last - first) / step);
    if (count >= static_cast<double>(wanted) - 1.0) {
      int16_t held = 0;
      if (!CountOf(first, last, step, &held)) return false;
      *out = AxesTickRun{first, last, step, held};
      return true;
    }
    step *= kRefineFactors[i % 3];
  }
  return false;
}

bool AxesTicksForStep(double low, double high, double step, AxesTickRun* out) {
  SetNoTicks(low, high, out);
  if (!UsableStep(step) || !std::isfinite(low) || !std::isfinite(high)) return false;
  double first = step * MathCeil(low / step);
  double last = step * MathFloor(high / step);
  int16_t count = 0;
  if (!CountOf(first, last, step, &count)) return false;
  *out = AxesTickRun{first, last, step, count};
  return true;
}

void AxesSharedTicks(double xLow, double xHigh, double yLow, double yHigh, int32_t wanted, AxesTickRun* x,
                     AxesTickRun* y) {
  bool xTicks = AxesNiceTickStep(xLow, xHigh, wanted, x, true);
  bool yTicks = AxesNiceTickStep(yLow, yHigh, wanted, y, true);
  if (!xTicks || !yTicks || x->step == y->step) return;
  double step = x->step < y->step ? x->step : y->step;
  AxesTicksForStep(xLow, xHigh, step, x);
  AxesTicksForStep(yLow, yHigh, step, y);
}
