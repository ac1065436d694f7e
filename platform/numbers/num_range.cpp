/*
 * Small comparison helpers without state, in matching integer and real versions.
 */
#include "platform/numbers/num_range.h"

int32_t NumClamp(int32_t lo, int32_t x, int32_t hi) {
  if (x <= lo) return lo;
  return x < hi ? x : hi;
}

bool NumInRange(int32_t lo, int32_t x, int32_t hi) { return lo <= x && x <= hi; }
int32_t NumAbs(int32_t x) { return x >= 0 ? x : (x == INT32_MIN ? INT32_MAX : -x); }
int32_t NumMin(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t NumMax(int32_t a, int32_t b) { return a > b ? a : b; }

// A NaN x fails both comparisons and gives hi. If lo is above hi, x gives lo up to lo and hi
// beyond it.
double RealClamp(double lo, double x, double hi) {
  if (x <= lo) return lo;
  return x < hi ? x : hi;
}

bool RealInRange(double lo, double x, double hi) { return lo <= x && x <= hi; }
double RealMin(double a, double b) { return a < b ? a : b; }
double RealMax(double a, double b) { return a > b ? a : b; }
