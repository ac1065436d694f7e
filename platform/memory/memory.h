// The never-failing allocator: MemAlloc, MemRealloc and MemFree never hand a failure to their caller. A failed
// request is retried once, then the out-of-memory path calls the application's handler and ends the process
// with a non-zero status. Also here: the live-byte count, the emergency reserve, the padding block, the memory
// figures for the memory monitor, the memory check before large work and the (never available on this host)
// 16-bit library thunk.
#pragma once
#include <cstdint>

using MemOutOfMemoryFn = void (*)(void* data, uint16_t failureCount);
using MemLevelFn = void (*)(void* data, uint8_t level);

constexpr uint32_t MemReserveSize = 8192;
constexpr int MemOutOfMemoryExitStatus = 3;

void MemInitHeap();
void MemThunkInit();

void* MemAlloc(int32_t bytes);
void* MemRealloc(void* block, int32_t bytes);
void MemFree(void* block);
bool MemEqual(const void* a, const void* b, int32_t length);

uint32_t MemLiveBytes();
void MemSetOutOfMemoryHandler(MemOutOfMemoryFn fn, void* data);
void MemSetLevelHandler(MemLevelFn fn, void* data);
void* MemSetPadding(uint32_t bytes);
[[noreturn]] void MemOutOfMemory();

// Memory-level reports (0 normal, 1 low); a repeat of the last level within 120000 ms is dropped.
void MemReportLevel(uint8_t level);

struct MemoryStatus {
  uint32_t total;
  uint32_t used;
  uint32_t avail;
  uint32_t free;
  uint32_t largestFree;
  uint32_t stack[4];
  uint8_t resourcesFreePct;
  uint8_t resourcesUsedPct;
};

struct MemCapabilities {
  uint8_t libraryFigures;
  uint8_t stackFigures;
  uint8_t resourceFigures;
};

struct MemMonitorOptions {
  uint8_t monitorOn;
  uint8_t stack;
  uint8_t resources;
};

void MemGetStatus(MemoryStatus* out);
bool MemStatusSameMemory(const MemoryStatus* a, const MemoryStatus* b);
bool MemStatusSameExtra(const MemoryStatus* a, const MemoryStatus* b);
bool MemStatusSameResources(const MemoryStatus* a, const MemoryStatus* b);

void MemSetMonitorOptions(const MemMonitorOptions* options);
void MemGetMonitorOptions(MemMonitorOptions* out);
void MemGetCapabilities(MemCapabilities* out);

bool MemThunkRegister();
uint32_t MemThunkFreeResources();
uint32_t MemThunkTotalMemory();
uint32_t MemThunkFreeSpace();

// The memory check before work that needs room: passes when bytes + R / 8 is below the largest free block and
// extraBytes + R below the free memory, R being the reserve (MemReserveBytes). A refusal with an action index
// other than -1 calls the alert hook with that index (the text of the action to name); callers that handle the
// refusal themselves pass -1.
constexpr int16_t MemCheckNoAlert = -1;
using MemCheckAlertFn = void (*)(void* data, int16_t actionIndex);

bool MemCheckFor(uint32_t bytes, uint32_t extraBytes, int16_t actionIndex);
uint32_t MemReserveBytes();
void MemSetReserveBytes(uint32_t bytes);  // from the preferences
void MemSetCheckAlertHook(MemCheckAlertFn fn, void* data);
