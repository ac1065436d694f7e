#include "platform/events/timer_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Steps the clock one tick at a time across both wraps of the tick count (the signed one at 0x7FFFFFFF and the
// unsigned one at 0xFFFFFFFF), running the queue at every tick: each entry runs at the first tick after its due.
TEST_F(TimerQueueTest, NearTheWrapEveryEntryRunsOneTickAfterItsDue) {
  static uint32_t ranAt[3];
  struct Case {
    uint32_t start;
    int32_t delays[3];
  };
  const Case cases[] = {
      {0x7FFFFF00u, {1000, 5, 0x100}},   // one due past the signed wrap, one before it, one exactly on it
      {0x7FFFFFFFu, {1, 0, 2000}},
      {0xFFFFFF00u, {1000, 0xFF, 0x100}},  // the unsigned wrap, 49.7 days after start
      {0xFFFFFFFFu, {1, 3, 1500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start);
    HostClockSetFake(c.start - 50);
    TimerRunDue();
    HostClockSetFake(c.start);
    TimerRunDue();
    for (int i = 0; i < 3; ++i) {
      ranAt[i] = 0;
      TimerSchedule([](void* data) { *static_cast<uint32_t*>(data) = HostTickCount(); }, &ranAt[i], c.delays[i]);
    }
    for (uint32_t t = 1; t <= 2100 && TimerQueueCount() > 0; ++t) {
      HostClockSetFake(c.start + t);
      TimerRunDue();
    }
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(c.delays[i]);
      EXPECT_EQ(ranAt[i], c.start + static_cast<uint32_t>(c.delays[i]) + 1);
    }
  }
}

// An entry that has run leaves a spent handle; cancelling it must not cancel a newer entry, even one that the
// allocator placed where the spent one was.
TEST_F(TimerQueueTest, ASpentHandleNeverCancelsANewerEntry) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    gLog.clear();
    TimerEntry* spent = TimerSchedule(Record, const_cast<char*>("a"), 1);
    TimerRunDueAfter(2);
    TimerEntry* fresh = TimerSchedule(Record, const_cast<char*>("b"), 1);
    EXPECT_NE(fresh, spent);
    TimerCancel(spent);
    EXPECT_EQ(TimerQueueCount(), 1u);
    TimerRunDueAfter(2);
    EXPECT_EQ(gLog, "ab");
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

// A loop of steps costing 1 / stepsPerMs milliseconds each, polling a deadline of budget ms after every step:
// how many steps it ran after the step at which the deadline had passed.
TEST_F(TimerQueueTest, APolledDeadlineStopsALoopSoonAfterItPasses) {
  struct Case {
    uint32_t stepsPerMs;
    int32_t budget;
    uint32_t maxLate;
  };
  const Case cases[] = {
      {1, 20, 0},     {3, 20, 0},     {80, 20, 15},  {1000, 20, DeadlinePollMaxStride - 1},
      {5000, 5, DeadlinePollMaxStride - 1},          {1, 0, 0},  // expired before the first step
      {1000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stepsPerMs << " steps a ms, budget " << c.budget);
    HostClockSetFake(1000);
    Deadline* d = DeadlineNew(c.budget);
    if (c.budget == 0) HostClockAdvance(1);
    DeadlinePoll poll;
    DeadlinePollStart(&poll, d);
    uint32_t steps = 0, expiredAt = 0;
    bool stopped = false;
    while (steps < 10000000 && !stopped) {
      ++steps;
      if (steps % c.stepsPerMs == 0) HostClockAdvance(1);
      if (expiredAt == 0 && DeadlineExpired(d)) expiredAt = steps;
      stopped = DeadlinePollExpired(&poll);
      if (stopped && c.budget == 0) EXPECT_EQ(steps, 1u);
    }
    ASSERT_TRUE(stopped);
    ASSERT_NE(expiredAt, 0u);
    EXPECT_LE(steps - expiredAt, c.maxLate);
    DeadlineFree(d);
  }
}

// A clock that goes back while the loop runs counts as expired at the next reading.
TEST_F(TimerQueueTest, APolledDeadlineStopsWhenTheClockGoesBack) {
  HostClockSetFake(5000);
  Deadline* d = DeadlineNew(1000);
  DeadlinePoll poll;
  DeadlinePollStart(&poll, d);
  for (int i = 0; i < 5000; ++i) {
    if (i % 100 == 99) HostClockAdvance(1);
    ASSERT_FALSE(DeadlinePollExpired(&poll));
  }
  HostClockSetFake(4000);
  uint32_t late = 0;
  while (!DeadlinePollExpired(&poll)) ++late;
  EXPECT_LT(late, DeadlinePollMaxStride);
  DeadlineFree(d);
}

void Listen(void* data, uint8_t active) { gLog += std::string(static_cast<const char*>(data)) + char('0' + active); }

// A listener that removes others while the broadcast runs: the removed ones are not called (their data may be
// gone), and nobody is called twice.
struct RemovingListener {
  std::string name;
  std::vector<RemovingListener*> removes;
};

void ListenAndRemove(void* data, uint8_t) {
  auto* self = static_cast<RemovingListener*>(data);
  gLog += self->name;
  for (RemovingListener* other : self->removes) {
    AppRemoveActivationListener(ListenAndRemove, other);
    other->name = "!";  // stands for freed data: calling it now would show
  }
}

TEST(Activation, AListenerRemovedDuringTheBroadcastIsNotCalled) {
  struct Case {
    const char* name;
    int remover;               // index of the listener that removes
    std::vector<int> removed;  // indexes it removes
    const char* expected;      // listeners called newest first: d, c, b, a
  };
  const Case cases[] = {
      {"an older one", 3, {1}, "dca"},
      {"two older ones", 2, {0, 1}, "dc"},
      {"a newer one, already called", 0, {3}, "dcba"},
      {"itself and the next", 2, {2, 1}, "dca"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RemovingListener> listeners = {{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}};
    for (int i : c.removed) listeners[c.remover].removes.push_back(&listeners[i]);
    for (RemovingListener& l : listeners) AppAddActivationListener(ListenAndRemove, &l);
    gLog.clear();
    AppBroadcastActivation(1);
    EXPECT_EQ(gLog, c.expected);
    for (RemovingListener& l : listeners) AppRemoveActivationListener(ListenAndRemove, &l);
  }
}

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
