// The host's memory figures: how much memory the system can still give the program.
// Tests inject a fixed figure so that memory-dependent decisions are reproducible.
#pragma once
#include <cstdint>

// Bytes the system reports available (MemAvailable, a reading at most 50 ms old), or the fake when one is set.
uint64_t HostMemAvailable();

void HostMemAvailableSetFake(uint64_t bytes);
void HostMemAvailableUseReal();
