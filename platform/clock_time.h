// Time: the millisecond tick clock of timers, deadlines, polling and idle time, calendar time and its parts,
// delays, and the standard random generator used for seeding.
#pragma once
#include <cstdint>

uint32_t TimeNowMillis();  // milliseconds since the system started; wraps at 32 bits

void RandSeedFromTime();   // seed the standard generator with the calendar time
uint8_t RandNext();        // low byte of the standard generator's next number
int32_t RandInt();         // the standard generator's next number
