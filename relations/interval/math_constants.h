// The numeric constants of the interval kernel, set at start-up, and small real helpers (factorials, gcd,
// midpoints, decimal enclosures). Constants that a double cannot hold exactly (pi, e, inexact decimals) come
// with their enclosing one-ulp intervals: code that needs a sound bound uses those, never the rounded point.
#pragma once

// Enclosures of the constants the interval rules use: [Lo, Hi] holds the true value; Lo is the rounded value.
inline constexpr double MathPiLo = 0x1.921fb54442d18p+1;
inline constexpr double MathPiHi = 0x1.921fb54442d19p+1;
inline constexpr double MathTwoPiLo = 0x1.921fb54442d18p+2;
inline constexpr double MathTwoPiHi = 0x1.921fb54442d19p+2;
inline constexpr double MathHalfPiLo = 0x1.921fb54442d18p+0;
inline constexpr double MathHalfPiHi = 0x1.921fb54442d19p+0;
inline constexpr double MathThreeHalfPiLo = 0x1.2d97c7f3321d2p+2;
inline constexpr double MathThreeHalfPiHi = 0x1.2d97c7f3321d3p+2;
inline constexpr double MathELo = 0x1.5bf0a8b145769p+1;
inline constexpr double MathEHi = 0x1.5bf0a8b14576ap+1;

struct MathConstantTable {
  double infinity;
  double negInfinity;
  double adjustedInfinity;     // MathAdjustUpper of +infinity: the identity in this build
  double adjustedNegInfinity;  // MathAdjustLower of -infinity: the identity in this build
  double pi;
  double twoPi;
  double e;
  double degreesPerRadian;  // 180 / pi
  double wholeLine[2];      // free variables of a constant tree are bound to it
  double piInterval[2];     // the one-ulp enclosures of pi and e
  double eInterval[2];
  double factorial[100];    // F[i] = i!
  double factorial16[110];  // G[k] = (16k)!, overflowing to +infinity early
};

// Start-up; safe to call again. The table is filled on first use as well.
void MathConstantsInit();
const MathConstantTable* MathConstants();

// x! for x >= 0 (truncated to an integer), rounded; +infinity above 1755.
double RealFactorial(double x);
// An enclosure of n! for an integer n >= 0: exact points up to 22!, [largest finite, +infinity] past 170!.
void RealFactorialBounds(double n, double out[2]);
// Greatest common divisor of a, b >= 0 by Euclid with exact remainders. Both 0 gives 0; fails when exactly one
// is 0, when either is infinite or not a number, and when the loop does not end within its cap.
bool RealGcd(double a, double b, double* g);
bool RealGcdAbs(double a, double b, double* g);
bool RealIsOdd(double x);
// Midpoint and interpolation of two ends that may be infinite: never a NaN, and inside [a, b] for a <= b.
void RealMidpoint(double a, double b, double* m);
void RealLerp(double a, double b, double t, double* m);
double RealClampInto(double x, const double range[2]);
bool RealWithin(double x, const double range[2]);
// Reads a decimal number (the whole text); out gets the number when the conversion was exact, else the one-ulp
// interval around it. False when the text is not a number.
bool RealDecimalEnclosure(const char* text, double out[2]);
