// The host's memory figures: how much memory the system can still give the program.
// Tests inject a fixed figure so that memory-dependent decisions are reproducible.
#pragma once
#include <cstdint>

uint64_t HostMemAvailable();  // bytes the system reports available (MemAvailable), or a fake when set

void HostMemAvailableSetFake(uint64_t bytes);
void HostMemAvailableUseReal();
