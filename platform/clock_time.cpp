/*
 * Forwards the tick count to the host and draws random numbers from the C library's single shared
 * generator.
 */
#include "platform/clock_time.h"

#include <cstdlib>
#include <ctime>

#include "host/kernel/clock.h"

uint32_t TimeNowMillis() { return HostTickCount(); }

void RandSeedFromTime() { std::srand(static_cast<unsigned>(std::time(nullptr))); }
uint8_t RandNext() { return static_cast<uint8_t>(std::rand() & 0xFF); }
int32_t RandInt() { return static_cast<int32_t>(std::rand()); }
