// The system's random source: unpredictable bytes from the kernel, for values that must differ between
// runs and saves. False only when the kernel offers no source at all.
#pragma once
#include <cstddef>
#include <cstdint>

bool HostRandomBytes(uint8_t* out, size_t count);
