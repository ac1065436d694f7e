#include "platform/events/timer_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "host/kernel/clock.h"
#include "platform/events/activation.h"
#include "platform/events/deadline.h"

namespace {

std::string gLog;

void Record(void* data) { gLog += static_cast<const char*>(data); }

struct TimerQueueTest : testing::Test {
  void SetUp() override {
    HostClockUseFake(1000);
    TimerQueueInit();
    gLog.clear();
  }
  void TearDown() override {
    while (TimerQueueCount() > 0) TimerRunDueAfter(1000000);
    HostClockUseReal();
  }
  static void TimerRunDueAfter(uint32_t ms) {
    HostClockAdvance(ms);
    TimerRunDue();
  }
};

TEST_F(TimerQueueTest, EntriesAtTheSameTickRunNewestFirst) {
  TimerSchedule(Record, const_cast<char*>("a"), 10);
  TimerSchedule(Record, const_cast<char*>("b"), 10);
  TimerSchedule(Record, const_cast<char*>("c"), 5);
  TimerRunDueAfter(11);
  EXPECT_EQ(gLog, "cba");
}

TEST_F(TimerQueueTest, DueMeansStrictlyLater) {
  TimerSchedule(Record, const_cast<char*>("z"), 0);
  EXPECT_FALSE(TimerAnyDue());
  TimerRunDue();
  EXPECT_EQ(gLog, "");
  HostClockAdvance(1);
  EXPECT_TRUE(TimerAnyDue());
  TimerRunDue();
  EXPECT_EQ(gLog, "z");
}

void Rearm(void* data) {
  gLog += "r";
  TimerSchedule(Record, data, 0);
}

TEST_F(TimerQueueTest, EntryScheduledByACallbackWaitsForTheNextRun) {
  TimerSchedule(Rearm, const_cast<char*>("n"), 0);
  TimerRunDueAfter(1);
  EXPECT_EQ(gLog, "r");
  TimerRunDueAfter(1);
  EXPECT_EQ(gLog, "rn");
}

TEST_F(TimerQueueTest, AcrossTheSignedWrapEarlierEntriesRunAndLaterOnesWait) {
  struct Case {
    uint32_t start;
    int32_t delayBefore;  // due before the wrap of the signed tick
    int32_t delayAfter;   // due after it
  };
  for (Case c : {Case{0x7FFFFF00u, 0x80, 0x200}, Case{0x7FFFFFF0u, 0x0F, 0x40}}) {
    SCOPED_TRACE(c.start);
    gLog.clear();
    HostClockSetFake(c.start);
    TimerRunDue();  // lastRun just before the wrap
    TimerSchedule(Record, const_cast<char*>("B"), c.delayBefore);
    TimerSchedule(Record, const_cast<char*>("A"), c.delayAfter);  // its due tick wraps
    HostClockSetFake(0x80000010u);                                // the tick has wrapped
    EXPECT_TRUE(TimerAnyDue());
    TimerRunDue();
    EXPECT_EQ(gLog, "B");
    HostClockSetFake(c.start + static_cast<uint32_t>(c.delayAfter) + 1);
    TimerRunDue();
    EXPECT_EQ(gLog, "BA");
  }
}

TEST_F(TimerQueueTest, CancelUnlinksAndAStaleHandleIsHarmless) {
  TimerEntry* a = TimerSchedule(Record, const_cast<char*>("a"), 5);
  TimerEntry* b = TimerSchedule(Record, const_cast<char*>("b"), 5);
  TimerCancel(a);
  TimerRunDueAfter(6);
  EXPECT_EQ(gLog, "b");
  TimerCancel(b);  // already ran: nothing happens
  EXPECT_EQ(TimerCancelIfSet(nullptr), nullptr);
  EXPECT_EQ(TimerQueueCount(), 0u);
}

void CancelSelf(void* data) {
  gLog += "s";
  TimerCancel(*static_cast<TimerEntry**>(data));
}

TEST_F(TimerQueueTest, ACallbackCancellingItsOwnEntryDoesNotFreeItTwice) {
  static TimerEntry* self;
  self = TimerSchedule(CancelSelf, &self, 1);
  TimerRunDueAfter(2);
  EXPECT_EQ(gLog, "s");
}

TEST_F(TimerQueueTest, DeadlinesIncludingOneWhoseEndWrapped) {
  struct Case {
    uint32_t start;
    int32_t budget;
    uint32_t probe;
    bool expired;
  };
  const Case cases[] = {
      {1000, 100, 1050, false}, {1000, 100, 1100, false}, {1000, 100, 1101, true},
      {1000, 100, 999, true},  // the clock went back past the start
      {0x7FFFFFF0u, 0x20, 0x7FFFFFFFu, false}, {0x7FFFFFF0u, 0x20, 0x80000005u, false},
      {0x7FFFFFF0u, 0x20, 0x80000010u, false}, {0x7FFFFFF0u, 0x20, 0x80000011u, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.probe);
    HostClockSetFake(c.start);
    Deadline* d = DeadlineNew(c.budget);
    HostClockSetFake(c.probe);
    EXPECT_EQ(DeadlineExpired(d), c.expired);
    EXPECT_EQ(DeadlineElapsed(d), static_cast<int32_t>(c.probe - c.start));
    DeadlineFree(d);
  }
}

void Listen(void* data, uint8_t active) { gLog += std::string(static_cast<const char*>(data)) + char('0' + active); }

TEST(Activation, ListenersAreCalledNewestFirst) {
  gLog.clear();
  AppAddActivationListener(Listen, const_cast<char*>("a"));
  AppAddActivationListener(Listen, const_cast<char*>("b"));
  AppBroadcastActivation(0);
  EXPECT_EQ(gLog, "b0a0");
  EXPECT_EQ(AppIsActive(), 0);
  AppRemoveActivationListener(Listen, const_cast<char*>("b"));
  AppBroadcastActivation(1);
  EXPECT_EQ(gLog, "b0a0a1");
  AppRemoveActivationListener(Listen, const_cast<char*>("a"));
}

}  // namespace
