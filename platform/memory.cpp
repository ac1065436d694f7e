/*
 * Counts the bytes taken from the host heap and ends the program when a request cannot be met, so
 * callers of MemAlloc and MemRealloc get no failure to handle. All state sits in gMem. A
 * successful allocation, resize or free ends in MemCheckReserve, which keeps a spare block in hand
 * and may report a memory level; MemOutOfMemory gives that block back before running the handler.
 */
#include "platform/memory.h"

#include <algorithm>
#include <cstring>

#include "host/kernel/heap.h"
#include "host/kernel/memory_figures.h"
#include "host/kernel/process.h"
#include "platform/clock_time.h"
#include "platform/timer_queue.h"

namespace {

struct MemState {
  uint64_t liveBytes = 0;  // widened: a 64-bit process can hold more than 4 GB
  void* reserve = nullptr;
  // Set while MemCheckReserve runs, so an allocation made by the level handler does not enter it
  // again; MemOutOfMemory sets it for good.
  bool reserveGuard = false;
  void* padding = nullptr;
  uint16_t failureCount = 0;
  MemOutOfMemoryFn oomFn = nullptr;
  void* oomData = nullptr;
  MemLevelFn levelFn = nullptr;
  void* levelData = nullptr;
  uint8_t lastLevel = 0;
  uint32_t lastReportTime = 0;
  bool reportGuard = false;
  bool thunkNotTried = true;
  bool thunkRegistered = false;
  MemCapabilities capabilities{1, 0, 1};
  MemMonitorOptions monitorOptions{0, 0, 0};
  // Headroom that MemCheckFor demands, a figure only; the block actually held is reserve.
  uint32_t reserveBytes = 0;
  MemCheckAlertFn checkAlertFn = nullptr;
  void* checkAlertData = nullptr;
};

MemState gMem;

constexpr uint32_t kLevelRepeatMs = 120000;
constexpr uint32_t kFallbackFreeCap = 0x7FFFFFFF;

void* HeapAllocCounted(size_t bytes) {
  void* block = HostHeapAlloc(bytes);
  if (block) gMem.liveBytes += bytes;
  return block;
}

void* HeapReAllocCounted(void* block, size_t bytes) {
  size_t old = HostHeapSize(block);
  void* moved = HostHeapReAlloc(block, bytes);
  // A failed resize leaves the count alone; with 1000 live bytes, growing a block from 100 to 300
  // makes it 1200.
  if (moved) gMem.liveBytes = gMem.liveBytes - old + bytes;
  return moved;
}

void HeapFreeCounted(void* block) {
  gMem.liveBytes -= HostHeapSize(block);
  HostHeapFree(block);
}

// The host never reports low memory on its own; these are the hooks where it would.
bool MemPlatformLow() { return false; }
bool MemPlatformAmple() { return true; }
void MemPurge() {}

void MemCheckReserve() {
  if (gMem.reserveGuard) return;
  gMem.reserveGuard = true;
  if (MemPlatformLow()) {
    if (gMem.reserve) {
      HeapFreeCounted(gMem.reserve);
      gMem.reserve = nullptr;
    }
    MemReportLevel(1);
  } else if (gMem.lastLevel != 0 && MemPlatformAmple()) {
    MemReportLevel(0);
  }
  // If this fails the pointer stays null and the next allocation or free tries again.
  if (!gMem.reserve) gMem.reserve = HeapAllocCounted(MemReserveSize);
  gMem.reserveGuard = false;
}

// A negative size is a caller's fault that no retry can mend: it goes straight to the out-of-memory path.
size_t CheckedSize(int32_t bytes) {
  if (bytes < 0) MemOutOfMemory();
  return static_cast<size_t>(bytes);
}

uint32_t Clamp32(uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFu)); }

}  // namespace

void MemInitHeap() { MemThunkInit(); }

void MemThunkInit() {
  bool registered = MemThunkRegister();
  gMem.capabilities.libraryFigures = registered;
  gMem.capabilities.resourceFigures = registered;
}

void* MemAlloc(int32_t bytes) {
  size_t size = CheckedSize(bytes);
  void* block = HeapAllocCounted(size);
  if (!block) {
    MemPurge();
    block = HeapAllocCounted(size);
    if (!block) MemOutOfMemory();
  }
  MemCheckReserve();
  return block;
}

void* MemRealloc(void* block, int32_t bytes) {
  if (!block) return MemAlloc(bytes);
  size_t size = CheckedSize(bytes);
  void* moved = HeapReAllocCounted(block, size);
  if (!moved) {
    MemPurge();
    // The retry passes the same block, which relies on a failed HostHeapReAlloc leaving it intact.
    moved = HeapReAllocCounted(block, size);
    if (!moved) MemOutOfMemory();
  }
  MemCheckReserve();
  return moved;
}

void MemFree(void* block) {
  if (!block) return;
  HeapFreeCounted(block);
  MemCheckReserve();
}

bool MemEqual(const void* a, const void* b, int32_t length) {
  return length <= 0 || std::memcmp(a, b, static_cast<size_t>(length)) == 0;
}

uint32_t MemLiveBytes() { return Clamp32(gMem.liveBytes); }

void MemSetOutOfMemoryHandler(MemOutOfMemoryFn fn, void* data) {
  gMem.oomFn = fn;
  gMem.oomData = data;
}

void MemSetLevelHandler(MemLevelFn fn, void* data) {
  gMem.levelFn = fn;
  gMem.levelData = data;
}

void* MemSetPadding(uint32_t bytes) {
  if (gMem.padding) {
    MemFree(gMem.padding);
    // Cleared before MemAlloc, since MemOutOfMemory would otherwise free the old padding a second
    // time.
    gMem.padding = nullptr;
  }
  // MemAlloc takes a signed size; without the cap, 0x80000000 would arrive negative.
  gMem.padding = MemAlloc(static_cast<int32_t>(std::min<uint32_t>(bytes, 0x7FFFFFFF)));
  return gMem.padding;
}

// Can be entered again when the handler itself runs out: timers are dropped only the first time,
// and the handler sees a count of 1, then 2. HeapFreeCounted is used instead of MemFree so that no
// spare block is taken back at once. If the handler returns, the process exits.
void MemOutOfMemory() {
  // Give the handler room to work: the padding and the reserve are released before it runs.
  if (gMem.failureCount == 0) TimerDropAll();
  if (gMem.padding) {
    HeapFreeCounted(gMem.padding);
    gMem.padding = nullptr;
  }
  if (gMem.reserve) {
    HeapFreeCounted(gMem.reserve);
    gMem.reserve = nullptr;
  }
  gMem.reserveGuard = true;  // no new reserve is taken while the program is ending
  ++gMem.failureCount;
  if (gMem.oomFn) gMem.oomFn(gMem.oomData, gMem.failureCount);
  HostExitProcess(MemOutOfMemoryExitStatus);
}

// Passes a change of level on at once, but holds back the same level for two minutes after its
// last report. The guard drops reports made from inside the handler.
void MemReportLevel(uint8_t level) {
  if (gMem.reportGuard) return;
  gMem.reportGuard = true;
  uint32_t now = TimeNowMillis();
  // The unsigned difference survives a wrap of the clock: from 0xFFFFFF00 to 0x100 is 512 ms.
  bool repeat = level == gMem.lastLevel && gMem.lastReportTime != 0 && now - gMem.lastReportTime < kLevelRepeatMs;
  if (!repeat) {
    // Zero stands for no report yet, so a report at time 0 is stored as 1.
    gMem.lastReportTime = now == 0 ? 1 : now;
    gMem.lastLevel = level;
    if (gMem.levelFn) gMem.levelFn(gMem.levelData, level);
  }
  gMem.reportGuard = false;
}

// Writes the resource percentages only when that option is on and does not touch stack, so callers
// should clear the structure first, as MemCheckFor does.
void MemGetStatus(MemoryStatus* out) {
  out->avail = 0;
  uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(HostMemAvailable(), kFallbackFreeCap));
  if (gMem.thunkRegistered) {
    out->free = MemThunkFreeSpace();
    out->total = MemThunkTotalMemory();
    out->used = out->total > out->free ? out->total - out->free : 0;
  } else {
    // Without the 16-bit library the figures are the program's own, with the host's available memory as free.
    out->used = MemLiveBytes();
    out->free = available;
    out->total = Clamp32(uint64_t{out->used} + out->free);  // held at 4 GiB rather than wrapped
  }
  out->largestFree = available;
  if (gMem.monitorOptions.resources) {
    out->resourcesFreePct = static_cast<uint8_t>(MemThunkFreeResources() & 0xFF);
    out->resourcesUsedPct = static_cast<uint8_t>(100 - out->resourcesFreePct);
  }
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
  gMem.monitorOptions.monitorOn = options->monitorOn;
  gMem.monitorOptions.resources = options->resources;
}

void MemGetMonitorOptions(MemMonitorOptions* out) { *out = gMem.monitorOptions; }
void MemGetCapabilities(MemCapabilities* out) { *out = gMem.capabilities; }

// The 16-bit library needs the universal thunk of a Windows 3.1 host; this host has none, so the registration
// is tried once and always fails, and the thunk functions give their fallback answers.
bool MemThunkRegister() {
  if (!gMem.thunkNotTried) return gMem.thunkRegistered;
  gMem.thunkNotTried = false;
  gMem.thunkRegistered = false;
  return gMem.thunkRegistered;
}

uint32_t MemThunkFreeResources() { return 0; }
uint32_t MemThunkTotalMemory() { return 2; }
uint32_t MemThunkFreeSpace() { return 1; }

// Needs room in largestFree for bytes plus an eighth of the reserve, and in free for extraBytes
// plus all of it. With a reserve of 800, bytes 1000 and extraBytes 5000, largestFree must exceed
// 1100 and free must exceed 5800; equality fails. A failed check may call the alert hook but still
// returns false.
bool MemCheckFor(uint32_t bytes, uint32_t extraBytes, int16_t actionIndex) {
  MemoryStatus status{};
  MemGetStatus(&status);
  // Widened so that large requests and reserves cannot wrap into a pass.
  uint64_t reserve = gMem.reserveBytes;
  bool passes = bytes + reserve / 8 < status.largestFree && extraBytes + reserve < status.free;
  if (!passes && actionIndex != MemCheckNoAlert && gMem.checkAlertFn) gMem.checkAlertFn(gMem.checkAlertData, actionIndex);
  return passes;
}

uint32_t MemReserveBytes() { return gMem.reserveBytes; }

void MemSetReserveBytes(uint32_t bytes) { gMem.reserveBytes = bytes; }

// A null fn turns the alert off; the result of MemCheckFor does not depend on it.
void MemSetCheckAlertHook(MemCheckAlertFn fn, void* data) {
  gMem.checkAlertFn = fn;
  gMem.checkAlertData = data;
}
