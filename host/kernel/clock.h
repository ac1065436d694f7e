// The system tick count: milliseconds since the host started, wrapping at 32 bits.
// Tests replace it with a fake clock that moves only when told to.
#pragma once
#include <cstdint>

uint32_t HostTickCount();

void HostClockUseFake(uint32_t now);   // from now on the clock reads `now` until advanced or set
void HostClockSetFake(uint32_t now);
void HostClockAdvance(uint32_t ms);
void HostClockUseReal();
bool HostClockIsFake();
