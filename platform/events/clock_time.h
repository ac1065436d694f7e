// Time: the millisecond tick clock of timers, deadlines, polling and idle time, calendar time and its parts,
// delays, and the standard random generator used for seeding.
#pragma once
#include <cstdint>

uint32_t TimeNowMillis();   // milliseconds since the system started; wraps at 32 bits
uint32_t TimeNowSeconds();  // calendar time in seconds

// Local time broken into parts.
struct TimeParts {
  uint16_t year;    // e.g. 1996
  uint8_t month;    // 1-12
  uint8_t day;      // day of the month, 1-31
  uint8_t weekday;  // 1 = Sunday to 7 = Saturday
  uint8_t hour;     // 0-23
  uint8_t minute;
  uint8_t second;
};

void TimeToParts(uint32_t seconds, TimeParts* out);
void TimeDelayMs(uint32_t ms);  // suspends the program

void RandSeedFromTime();   // seed the standard generator with the calendar time
uint8_t RandNext();        // low byte of the standard generator's next number
int32_t RandInt();         // the standard generator's next number
