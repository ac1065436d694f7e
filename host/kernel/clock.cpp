/*
 * Gives the tick count from the monotonic clock, or from a stored fake value while one flag is
 * set.
 */
#include "host/kernel/clock.h"

#include <time.h>

namespace {
bool gFake = false;
uint32_t gFakeNow = 0;
}  // namespace

uint32_t HostTickCount() {
  if (gFake) return gFakeNow;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void HostClockUseFake(uint32_t now) {
  gFake = true;
  gFakeNow = now;
}

// This leaves gFake alone, so the value shows only after HostClockUseFake.
void HostClockSetFake(uint32_t now) { gFakeNow = now; }
void HostClockAdvance(uint32_t ms) { gFakeNow += ms; }
void HostClockUseReal() { gFake = false; }
bool HostClockIsFake() { return gFake; }
