// The program's one door to the floating-point library: rounding, the library functions, pi, infinity, NaN
// tests, the directed-rounding hooks of the interval kernels and the floating-point error policy. Errors never
// stop a computation: the library's default result (an infinity, a NaN or 0) flows on.
#pragma once
#include <cstdint>

uint32_t MathIntSqrt(uint32_t n);  // square root, truncated

double MathRoundHalfUp(double x);    // nearest integer, halves go up: 2.5 -> 3, -2.5 -> -2
double MathRoundHalfDown(double x);  // nearest integer, halves go down: 2.5 -> 2, -2.5 -> -3

double MathFloor(double x);
double MathCeil(double x);
double MathAbs(double x);
double MathSin(double x);
double MathCos(double x);
double MathSqrt(double x);
double MathAtan(double x);
double MathAtan2(double y, double x);
double MathLn(double x);
double MathLog10(double x);
double MathExp(double x);
double MathPow(double x, double y);
double MathPow10(double x);  // 10^x

double MathPi();
double MathInfinity();  // positive infinity

// Hooks for directed rounding, called on the upper and lower bounds the interval kernels compute. They leave
// the value as it is.
double MathAdjustUpper(double x);
double MathAdjustLower(double x);

bool MathIsNaN(double x);  // true only for NaNs

// The math library's report of a floating-point error; the policy never looks inside it.
struct MathError;

// The floating-point error policy: answers 1 for every error, meaning "show nothing and return the library's
// default result". The libraries of this host never show messages, so nothing needs to install it.
int MathErrorHook(MathError* error);
