/*
 * Thin wrappers over the host tick counter, the C library's calendar time and its random
 * generator; the one real conversion, TimeToParts, turns seconds into local date and time fields.
 */
#include "platform/events/clock_time.h"

#include <cstdlib>
#include <ctime>

#include "host/kernel/clock.h"
#include "host/kernel/process.h"

uint32_t TimeNowMillis() { return HostTickCount(); }

uint32_t TimeNowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

void TimeToParts(uint32_t seconds, TimeParts* out) {
  *out = TimeParts{};
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  tzset();  // follow the current time zone setting
  // On failure the parts stay all zero, so month and day 0 mean no date.
  if (!localtime_r(&t, &parts)) return;
  // tm counts years from 1900 and months and weekdays from 0: 96, 0 and 0 become 1996, January (1)
  // and Sunday (1).
  out->year = static_cast<uint16_t>(parts.tm_year + 1900);
  out->month = static_cast<uint8_t>(parts.tm_mon + 1);
  out->day = static_cast<uint8_t>(parts.tm_mday);
  out->weekday = static_cast<uint8_t>(parts.tm_wday + 1);
  out->hour = static_cast<uint8_t>(parts.tm_hour);
  out->minute = static_cast<uint8_t>(parts.tm_min);
  out->second = static_cast<uint8_t>(parts.tm_sec);
}

void TimeDelayMs(uint32_t ms) { HostSleep(ms); }

void RandSeedFromTime() { std::srand(static_cast<unsigned>(std::time(nullptr))); }
uint8_t RandNext() { return static_cast<uint8_t>(std::rand() & 0xFF); }
int32_t RandInt() { return static_cast<int32_t>(std::rand()); }
