// The never-failing allocator: MemAlloc, MemRealloc and MemFree never hand a failure to their caller. A failed
// request is retried once, then the out-of-memory path runs the release hook (at the first failure), calls the
// application's handler and ends the process with a non-zero status. Also here: the live-byte count, the
// emergency reserve, the padding block and the memory-level reports.
#pragma once
#include <cstdint>

using MemOutOfMemoryFn = void (*)(void* data, uint16_t failureCount);
using MemLevelFn = void (*)(void* data, uint8_t level);
using MemReleaseFn = void (*)();

constexpr uint32_t MemReserveSize = 8192;
constexpr int MemOutOfMemoryExitStatus = 3;

// Start-up: the heap and the 16-bit library registration (memory_status.h).
void MemInitHeap();

void* MemAlloc(int32_t bytes);
void* MemRealloc(void* block, int32_t bytes);
void MemFree(void* block);
bool MemEqual(const void* a, const void* b, int32_t length);

uint32_t MemLiveBytes();
void MemSetOutOfMemoryHandler(MemOutOfMemoryFn fn, void* data);
// What the layers above drop at the first failure, before the handler runs (the platform start-up installs
// the timer queue's drop, so that no deferred call runs while the program ends).
void MemSetReleaseHook(MemReleaseFn fn);
void MemSetLevelHandler(MemLevelFn fn, void* data);
void* MemSetPadding(uint32_t bytes);
[[noreturn]] void MemOutOfMemory();

// Memory-level reports (0 normal, 1 low); a repeat of the last level within 120000 ms is dropped.
void MemReportLevel(uint8_t level);
