/*
 * Checks the memory figures, the monitor options and the test that decides whether a request may
 * go ahead. A faked figure for the host's available memory makes the results exact, and
 * MemGetStatus, MemFigures and MemCheckFor all draw on it. The fake figure, the reserve, the
 * options and the alert hook stay in force after a call, so each test puts back what it changed.
 */
#include "platform/memory/memory_status.h"

#include <gtest/gtest.h>

#include "host/kernel/memory_figures.h"
#include "platform/memory/memory.h"

namespace {

TEST(Memory, StatusWithoutTheLibraryUsesLiveBytesAndHostAvailableMemory) {
  HostMemAvailableSetFake(1048576);
  MemoryStatus status{};
  MemGetStatus(&status);
  EXPECT_EQ(status.free, 1048576u);
  EXPECT_EQ(status.total, status.used + 1048576u);
  EXPECT_EQ(status.avail, 0u);
  // 2^40 does not fit the 32-bit field, so the free figure is held at 0x7FFFFFFF.
  HostMemAvailableSetFake(uint64_t(1) << 40);  // clamped
  MemGetStatus(&status);
  EXPECT_EQ(status.free, 0x7FFFFFFFu);
  HostMemAvailableUseReal();
  // Without the library there is nothing to register, and the other three calls answer with fixed
  // values.
  EXPECT_FALSE(MemThunkRegister());
  EXPECT_EQ(MemThunkFreeResources(), 0u);
  EXPECT_EQ(MemThunkTotalMemory(), 2u);
  EXPECT_EQ(MemThunkFreeSpace(), 1u);
}

// More than 4 GiB of used and free memory together: the total is held at the largest figure, never wrapped
// below what is used.
TEST(Memory, StatusTotalSaturatesInsteadOfWrapping) {
  HostMemAvailableSetFake(uint64_t(1) << 40);  // free is clamped to 0x7FFFFFFF
  void* blocks[2] = {MemAlloc(0x48000000), MemAlloc(0x48000000)};  // 2.4 GB, never touched
  MemoryStatus status{};
  MemGetStatus(&status);
  EXPECT_GE(status.used, 0x90000000u);
  EXPECT_EQ(status.free, 0x7FFFFFFFu);
  // The sum is at least 0x90000000 + 0x7FFFFFFF = 0x10FFFFFFF. Cut to 32 bits it would be
  // 0x0FFFFFFF, less than the memory in use.
  EXPECT_EQ(status.total, 0xFFFFFFFFu);
  EXPECT_GE(status.total, status.used);
  // The blocks count as used for as long as they live, so they must not remain for later tests.
  for (void* b : blocks) MemFree(b);
  HostMemAvailableUseReal();
}

TEST(Memory, MonitorOptionsStoreBytesZeroAndTwoOnly) {
  MemMonitorOptions in{1, 1, 1}, out{};
  MemSetMonitorOptions(&in);
  MemGetMonitorOptions(&out);
  EXPECT_EQ(out.monitorOn, 1);
  // The stack option was set to 1 as well but is not stored, so it reads back as 0.
  EXPECT_EQ(out.stack, 0);
  EXPECT_EQ(out.resources, 1);
  MemoryStatus status{};
  // A value that cannot be right, so that the 0 below shows that the status call wrote the field.
  status.resourcesFreePct = 77;
  MemGetStatus(&status);
  EXPECT_EQ(status.resourcesFreePct, 0);
  EXPECT_EQ(status.resourcesUsedPct, 100);
  MemMonitorOptions off{0, 0, 0};
  MemSetMonitorOptions(&off);
}

struct CheckAlertLog {
  int calls = 0;
  int16_t lastIndex = 0;
};
// data is the pointer given when the hook was set. It points at a log local to the test, so the
// hook must be removed before the test returns.
void RecordCheckAlert(void* data, int16_t index) {
  auto* log = static_cast<CheckAlertLog*>(data);
  ++log->calls;
  log->lastIndex = index;
}
}  // namespace

TEST(Memory, CheckForKeepsAnEighthOfTheReserveFromTheLargestBlockAndAllOfItFromTheFreeMemory) {
  // Without the 16-bit library the largest block and the free memory are both the host's available figure.
  struct Case {
    uint64_t available;
    uint32_t reserve;
    uint32_t bytes;
    uint32_t extra;
    bool passes;
  };
  // A request passes when bytes + reserve / 8 is below the largest block and extra + reserve is
  // below the free memory. With a reserve of 8000 the first margin is 1000 and the second 8000,
  // and the pairs of cases sit one byte on either side of each limit.
  const Case cases[] = {
      {100000, 0, 99999, 0, true},
      {100000, 0, 100000, 0, false},          // strictly below the largest block
      {100000, 0, 0, 100000, false},          // strictly below the free memory
      {100000, 8000, 98999, 0, true},         // 98999 + 1000 < 100000
      {100000, 8000, 99000, 0, false},
      {100000, 8000, 0, 91999, true},         // 91999 + 8000 < 100000
      {100000, 8000, 0, 92000, false},
      {100000, 0xFFFFFFFFu, 0, 0, false},     // a huge reserve does not wrap into a pass
      {100000, 0, 0xFFFFFFFFu, 0, false},
      {0x7FFFFFFF, 0x10000000, 512, 2048, true},
  };
  CheckAlertLog log;
  MemSetCheckAlertHook(RecordCheckAlert, &log);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.available << " " << c.reserve << " " << c.bytes << " " << c.extra);
    HostMemAvailableSetFake(c.available);
    MemSetReserveBytes(c.reserve);
    EXPECT_EQ(MemReserveBytes(), c.reserve);
    EXPECT_EQ(MemCheckFor(c.bytes, c.extra, MemCheckNoAlert), c.passes);
  }
  // Six of the cases are refused, so a refusal alone does not call the hook.
  EXPECT_EQ(log.calls, 0);  // -1 never alerts
  MemSetCheckAlertHook(nullptr, nullptr);
  MemSetReserveBytes(0);
  HostMemAvailableUseReal();
}

TEST(Memory, CheckForAlertsWithTheActionIndexOnlyWhenItRefuses) {
  CheckAlertLog log;
  MemSetCheckAlertHook(RecordCheckAlert, &log);
  HostMemAvailableSetFake(4096);
  EXPECT_TRUE(MemCheckFor(100, 100, 418));
  EXPECT_EQ(log.calls, 0);
  EXPECT_FALSE(MemCheckFor(5000, 0, 419));
  EXPECT_EQ(log.calls, 1);
  // The hook receives the index passed with the refused request, not the 418 of the one that
  // passed.
  EXPECT_EQ(log.lastIndex, 419);
  MemSetCheckAlertHook(nullptr, nullptr);
  // The hook changes only who is told; the answer is the same without it.
  EXPECT_FALSE(MemCheckFor(5000, 0, 419));  // no hook: refused quietly
  EXPECT_EQ(log.calls, 1);
  HostMemAvailableUseReal();
}

TEST(Memory, FiguresAreTheStatusFiguresTheChecksRead) {
  HostMemAvailableSetFake(123456);
  MemoryStatus status{};
  MemGetStatus(&status);
  uint32_t largest = 0, free = 0;
  MemFigures(&largest, &free);
  // A caller that reads the two figures directly must see the same numbers as one that asks for
  // the whole status.
  EXPECT_EQ(largest, status.largestFree);
  EXPECT_EQ(free, status.free);
  MemFigures(nullptr, nullptr);  // either out may be left out
  MemFigures(&largest, nullptr);
  EXPECT_EQ(largest, 123456u);
  EXPECT_EQ(MemFreeBytes(), 123456u);
  EXPECT_EQ(MemLargestBlock(), 123456u);
  HostMemAvailableUseReal();
}
