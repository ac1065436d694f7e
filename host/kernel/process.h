// Process services: ending the process at once, and suspending it for a while.
#pragma once
#include <cstdint>

[[noreturn]] void HostExitProcess(int status);
void HostSleep(uint32_t ms);
