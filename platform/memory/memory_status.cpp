/*
 * Gathers memory figures into a MemoryStatus and decides from them whether large work may start.
 * MemGetStatus is the single source: MemFigures picks two values from it, and the one-figure
 * getters and MemCheckFor go through MemFigures. The shared gStatus holds the registration result,
 * the monitor options, the reserve and the alert hook. As registration fails, the figures come
 * from MemLiveBytes and HostMemAvailable.
 */
#include "platform/memory/memory_status.h"

#include <algorithm>

#include "host/kernel/memory_figures.h"
#include "platform/memory/memory.h"

namespace {

struct MemStatusState {
  bool thunkNotTried = true;
  bool thunkRegistered = false;
  MemCapabilities capabilities{1, 0, 1};
  MemMonitorOptions monitorOptions{0, 0, 0};
  uint32_t reserveBytes = 0;
  MemCheckAlertFn checkAlertFn = nullptr;
  void* checkAlertData = nullptr;
};

MemStatusState gStatus;

// Keeps the host's 64-bit figure within the 32-bit fields; larger amounts are reported as this
// value.
constexpr uint32_t kFallbackFreeCap = 0x7FFFFFFF;

}  // namespace

// Replaces the initial capabilities with the registration result, so both flags become 0 here
// while stackFigures keeps its 0.
void MemThunkInit() {
  bool registered = MemThunkRegister();
  gStatus.capabilities.libraryFigures = registered;
  gStatus.capabilities.resourceFigures = registered;
}

// Leaves the stack figures untouched, and the resource percentages too unless that option is on,
// so a caller that reads or compares them should zero the structure first, as MemFigures does.
void MemGetStatus(MemoryStatus* out) {
  out->avail = 0;
  uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(HostMemAvailable(), kFallbackFreeCap));
  if (gStatus.thunkRegistered) {
    out->free = MemThunkFreeSpace();
    out->total = MemThunkTotalMemory();
    out->used = out->total < out->free ? 0 : out->total - out->free;  // a total of 0 means "not known"
  } else {
    // Without the 16-bit library the figures are the program's own, with the host's available memory as free.
    out->used = MemLiveBytes();
    out->free = available;
    // For example, 3000000000 used and 2147483647 free add up to 5147483647, which is reported as
    // 4294967295.
    out->total = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{out->used} + out->free, 0xFFFFFFFFu));  // held, not wrapped
  }
  out->largestFree = available;
  if (gStatus.monitorOptions.resources) {
    // The fallback answer of 0 gives 0 percent free and 100 percent used.
    out->resourcesFreePct = static_cast<uint8_t>(MemThunkFreeResources() & 0xFF);
    out->resourcesUsedPct = static_cast<uint8_t>(100 - out->resourcesFreePct);
  }
}

void MemFigures(uint32_t* largestFree, uint32_t* freeBytes) {
  MemoryStatus status{};
  MemGetStatus(&status);
  if (largestFree) *largestFree = status.largestFree;
  if (freeBytes) *freeBytes = status.free;
}

uint32_t MemFreeBytes() {
  uint32_t bytes = 0;
  MemFigures(nullptr, &bytes);
  return bytes;
}

uint32_t MemLargestBlock() {
  uint32_t bytes = 0;
  MemFigures(&bytes, nullptr);
  return bytes;
}

bool MemStatusSameMemory(const MemoryStatus* a, const MemoryStatus* b) {
  return a->total == b->total && a->free == b->free && a->avail == b->avail && a->used == b->used;
}

bool MemStatusSameExtra(const MemoryStatus* a, const MemoryStatus* b) {
  return std::equal(a->stack, a->stack + 4, b->stack);
}

bool MemStatusSameResources(const MemoryStatus* a, const MemoryStatus* b) {
  return a->resourcesFreePct == b->resourcesFreePct && a->resourcesUsedPct == b->resourcesUsedPct;
}

void MemSetMonitorOptions(const MemMonitorOptions* options) {
  // Only these two options are taken over; the stack option keeps its initial 0 whatever the
  // caller passes.
  gStatus.monitorOptions.monitorOn = options->monitorOn;
  gStatus.monitorOptions.resources = options->resources;
}

void MemGetMonitorOptions(MemMonitorOptions* out) { *out = gStatus.monitorOptions; }
void MemGetCapabilities(MemCapabilities* out) { *out = gStatus.capabilities; }

// The 16-bit library needs the universal thunk of a Windows 3.1 host; this host has none, so the registration
// is tried once and always fails, and the thunk functions give their fallback answers.
bool MemThunkRegister() {
  // Later calls return the stored result, so the attempt is made once however often this is
  // called.
  if (!gStatus.thunkNotTried) return gStatus.thunkRegistered;
  gStatus.thunkNotTried = false;
  gStatus.thunkRegistered = false;
  return gStatus.thunkRegistered;
}

uint32_t MemThunkFreeResources() { return 0; }
uint32_t MemThunkTotalMemory() { return 2; }
uint32_t MemThunkFreeSpace() { return 1; }

bool MemCheckFor(uint32_t bytes, uint32_t extraBytes, int16_t actionIndex) {
  uint32_t largest = 0, free = 0;
  MemFigures(&largest, &free);
  // Widened so that large requests and reserves cannot wrap into a pass.
  uint64_t reserve = gStatus.reserveBytes;
  // Both comparisons are strict, so an exact fit is refused. With a reserve of 8000, bytes 1000
  // and extraBytes 500, the largest block must exceed 2000 and the free memory 8500.
  bool passes = bytes + reserve / 8 < largest && extraBytes + reserve < free;
  // The hook only reports; the refusal is returned whether or not one is installed.
  if (!passes && actionIndex != MemCheckNoAlert && gStatus.checkAlertFn)
    gStatus.checkAlertFn(gStatus.checkAlertData, actionIndex);
  return passes;
}

bool MemCheckForAction(int16_t actionIndex) { return MemCheckFor(0, 0, actionIndex); }

uint32_t MemReserveBytes() { return gStatus.reserveBytes; }

void MemSetReserveBytes(uint32_t bytes) { gStatus.reserveBytes = bytes; }

void MemSetCheckAlertHook(MemCheckAlertFn fn, void* data) {
  gStatus.checkAlertFn = fn;
  gStatus.checkAlertData = data;
}
