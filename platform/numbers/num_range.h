// Integer and real helpers: clamping, range tests, absolute value, minimum and maximum.
// NumAbs of the most negative 32-bit value saturates to 0x7FFFFFFF. The real forms keep their stated
// comparisons, so a NaN argument gives the answer those comparisons give.
#pragma once
#include <cstdint>

int32_t NumClamp(int32_t lo, int32_t x, int32_t hi);  // lo when x <= lo, else x when x < hi, else hi
bool NumInRange(int32_t lo, int32_t x, int32_t hi);   // lo <= x <= hi
int32_t NumAbs(int32_t x);
int32_t NumMin(int32_t a, int32_t b);
int32_t NumMax(int32_t a, int32_t b);

double RealClamp(double lo, double x, double hi);
bool RealInRange(double lo, double x, double hi);
double RealMin(double a, double b);  // a when a < b, else b
double RealMax(double a, double b);  // a when a > b, else b
