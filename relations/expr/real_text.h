// Reals as the views show and read them: a bound or tick value written with just enough decimals to tell it
// from the other end of its range, and a typed text read as a real. The decimals are held to 0 to 20, so a
// span above 1000 writes whole numbers and a zero span writes the value against its own size.
#pragma once
#include <cstdint>

// The decimals FmtRealForSpan writes: 3 - log10|x - other| (the logarithm capped at 20), truncated toward zero
// and held to 0..20. A zero span takes |x| in its place; a value of 0 against itself, or a NaN, takes 0.
int32_t FmtRealSpanDecimals(double x, double other);
// "%f .0,v%" with those decimals: a new heap string (MemFree it).
char* FmtRealForSpan(double x, double other);
// True, with *x, when "%f%" reads a real from the text and at least one digit was read (blanks or a lone
// sign are not a number). Text after the number is left unread, as the scanner does.
bool ScanRealText(const char* text, double* x);
