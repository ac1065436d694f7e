// The memory figures for the memory monitor, the (never available on this host) 16-bit library thunk behind
// them, and the memory check before large work. Without the library the figures are the program's own: the
// live bytes as used and the host's available memory as free and as the largest free block.
#pragma once
#include <cstdint>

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
// The two figures of the memory checks, from MemGetStatus: the largest free block and the free memory (either
// out may be null). MemCheckFor reads them here, as the memory monitor does.
void MemFigures(uint32_t* largestFree, uint32_t* freeBytes);
uint32_t MemFreeBytes();
uint32_t MemLargestBlock();
bool MemStatusSameMemory(const MemoryStatus* a, const MemoryStatus* b);
bool MemStatusSameExtra(const MemoryStatus* a, const MemoryStatus* b);
bool MemStatusSameResources(const MemoryStatus* a, const MemoryStatus* b);

void MemSetMonitorOptions(const MemMonitorOptions* options);
void MemGetMonitorOptions(MemMonitorOptions* out);
void MemGetCapabilities(MemCapabilities* out);

void MemThunkInit();  // from MemInitHeap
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
// The check for an action that needs no particular room: MemCheckFor (0, 0, actionIndex).
bool MemCheckForAction(int16_t actionIndex);
uint32_t MemReserveBytes();
void MemSetReserveBytes(uint32_t bytes);  // from the preferences
void MemSetCheckAlertHook(MemCheckAlertFn fn, void* data);
