// Texts for byte sizes ("1 byte", "12 bytes", "1.5K", "100K", "3M", "1.5G") and durations ("0.045", "12.3",
// "1:05", "1:02:03"), formatted with the string-list texts into the caller's buffer of bufferSize bytes
// (truncated to fit, always terminated). Each returns the buffer.
#pragma once
#include <cstdint>

char* FmtByteSize(uint32_t bytes, char* buffer, int32_t bufferSize);
char* FmtDuration(uint32_t ms, char* buffer, int32_t bufferSize);
char* FmtDurationClock(uint32_t ms, char* buffer, int32_t bufferSize);  // always minutes:seconds or h:mm:ss
