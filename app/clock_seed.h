// Seed bytes from the clock: the calendar time, the tick count, a count of the calls made in this run and an
// address of this run, mixed by SHA-256. Two calls in one run never give the same bytes, and the program's
// random generators are not touched.
#pragma once
#include <cstdint>

void ClockSeedBytes(uint8_t* out, uint32_t count);
