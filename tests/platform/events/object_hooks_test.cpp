/*
 * Exercises the callback lists and function-keyed properties held by an object's hooks, the
 * ready-made dispose hooks, and the broadcast of events to listeners. Listeners append letters to
 * a global string, so one comparison shows who was called and in which order. Lists run from the
 * newest entry to the oldest, which is why the expected strings read backwards from the order of
 * adding.
 */
#include "platform/events/object_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "host/kernel/clock.h"
#include "platform/memory/memory.h"
#include "platform/events/timer_queue.h"

namespace {

std::string gLog;

// Logs its data (a letter) and answers the letter's code.
intptr_t LogLetter(void* arg, void* data) {
  gLog += *static_cast<const char*>(data);
  if (arg) gLog += *static_cast<const char*>(arg);
  return *static_cast<const char*>(data);
}

// Behaves like LogLetter but has its own address, so two entries with the same data can differ by
// function alone.
intptr_t OtherLogLetter(void* arg, void* data) { return LogLetter(arg, data); }

char kA[] = "a", kB[] = "b", kC[] = "c", kD[] = "d";

struct Hooks : testing::Test {
  ObjectHooks hooks;
  void SetUp() override {
    ObjectHooksInit(&hooks);
    gLog.clear();
  }
  void TearDown() override { ObjectHooksClear(&hooks); }
};

TEST_F(Hooks, CallAllRunsNewestFirstAndAnswersTheLastResult) {
  // An empty list answers 0.
  EXPECT_EQ(CallbackListCallAll(&hooks.listeners, nullptr), 0);
  CallbackListAdd(&hooks.listeners, LogLetter, kA);
  CallbackListAdd(&hooks.listeners, LogLetter, kB);
  CallbackListAdd(&hooks.listeners, LogLetter, kC);
  char arg[] = "!";
  // The oldest listener runs last, so its 'a' is the answer.
  EXPECT_EQ(CallbackListCallAll(&hooks.listeners, arg), 'a');
  EXPECT_EQ(gLog, "c!b!a!");
}

TEST_F(Hooks, RemoveTakesTheMostRecentEqualPair) {
  CallbackListAdd(&hooks.listeners, LogLetter, kA);
  CallbackListAdd(&hooks.listeners, OtherLogLetter, kA);
  CallbackListAdd(&hooks.listeners, LogLetter, kB);
  CallbackListAdd(&hooks.listeners, LogLetter, kA);
  // Newest first the list is a, b, a (OtherLogLetter), a. Taking the newest match leaves "baa";
  // taking the oldest would leave "aba".
  CallbackListRemove(&hooks.listeners, LogLetter, kA);
  CallbackListRemove(&hooks.listeners, LogLetter, kD);  // absent: nothing
  ASSERT_EQ(CallbackListCount(&hooks.listeners), 3u);
  CallbackListCallAll(&hooks.listeners, nullptr);
  EXPECT_EQ(gLog, "baa");
  // The function must match as well as the data, so this takes the middle entry and leaves b and
  // the first a.
  CallbackListRemove(&hooks.listeners, OtherLogLetter, kA);
  gLog.clear();
  CallbackListCallAll(&hooks.listeners, nullptr);
  EXPECT_EQ(gLog, "ba");
}

// Listeners that change their own list while it is being called.
ObjectHooks* gHooks;
intptr_t RemoveOldest(void* arg, void* data) {
  CallbackListRemove(&gHooks->listeners, LogLetter, kA);
  return LogLetter(arg, data);
}
intptr_t RemoveSelf(void* arg, void* data) {
  // The entry was added with this same data pointer, so function and data together identify the
  // running listener's own entry.
  CallbackListRemove(&gHooks->listeners, RemoveSelf, data);
  return LogLetter(arg, data);
}
intptr_t AddAnother(void* arg, void* data) {
  CallbackListAdd(&gHooks->listeners, LogLetter, kD);
  return LogLetter(arg, data);
}

TEST_F(Hooks, AListenerMayChangeTheListWhileItIsCalled) {
  struct Case {
    HookFn middle;  // the listener between a (oldest) and c (newest)
    std::string firstRound;
    std::string secondRound;
  };
  const Case cases[] = {
      {RemoveOldest, "cb", "cb"},  // a is removed before its turn: not called, nothing called twice
      {RemoveSelf, "cba", "ca"},
      {AddAnother, "cba", "dca"},  // the new listener waits for the next round
  };
  // Listeners receive only the call argument and their own data, so they reach the list through
  // this global.
  gHooks = &hooks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstRound);
    // Empties the list left by the previous case; it can be filled again without another init.
    ObjectHooksClear(&hooks);
    CallbackListAdd(&hooks.listeners, LogLetter, kA);
    CallbackListAdd(&hooks.listeners, c.middle, kB);
    CallbackListAdd(&hooks.listeners, LogLetter, kC);
    gLog.clear();
    CallbackListCallAll(&hooks.listeners, nullptr);
    EXPECT_EQ(gLog, c.firstRound);
    // Otherwise the second round would log b again and add one more d; without it the list is d,
    // c, a.
    if (c.middle == AddAnother) CallbackListRemove(&hooks.listeners, AddAnother, kB);
    gLog.clear();
    CallbackListCallAll(&hooks.listeners, nullptr);
    EXPECT_EQ(gLog, c.secondRound);
  }
}

TEST_F(Hooks, ManyListenersAreAllCalled) {
  // The last index, 39, is odd and adds kA, so the newest-first log starts with a.
  for (int i = 0; i < 40; ++i) CallbackListAdd(&hooks.listeners, LogLetter, i % 2 ? kA : kB);
  CallbackListCallAll(&hooks.listeners, nullptr);
  EXPECT_EQ(gLog.size(), 40u);
  EXPECT_EQ(gLog.substr(0, 4), "abab");
}

// The bodies are empty because only the two distinct addresses matter, as property keys.
void KeyOne() {}
void KeyTwo() {}
const FnPropKey kOne = reinterpret_cast<FnPropKey>(&KeyOne);
const FnPropKey kTwo = reinterpret_cast<FnPropKey>(&KeyTwo);

TEST_F(Hooks, PropertiesAreKeyedByFunctionAndSetReplaces) {
  FnPropertyList* props = &hooks.properties;
  EXPECT_FALSE(FnPropHas(props, kOne));
  // A missing key reads as 0, the same as a stored 0, so only FnPropHas tells them apart.
  EXPECT_EQ(FnPropGet(props, kOne), 0);
  FnPropSet(props, kOne, 11);
  FnPropSet(props, kTwo, -5);
  FnPropSet(props, kOne, 12);
  // Three sets but two entries: the second set of kOne overwrote 11 with 12.
  EXPECT_EQ(props->props.count, 2u);
  EXPECT_EQ(FnPropGet(props, kOne), 12);
  EXPECT_EQ(FnPropGet(props, kTwo), -5);
  // Removing hands back the stored value, and 0 once the key is gone.
  EXPECT_EQ(FnPropRemove(props, kOne), 12);
  EXPECT_EQ(FnPropRemove(props, kOne), 0);
  EXPECT_FALSE(FnPropHas(props, kOne));
  EXPECT_TRUE(FnPropHas(props, kTwo));
  int object = 0;
  FnPropSet(props, kOne, reinterpret_cast<intptr_t>(&object));  // a pointer fits a value
  EXPECT_EQ(reinterpret_cast<int*>(FnPropGet(props, kOne)), &object);
}

TEST_F(Hooks, ReadyMadeDisposeHooks) {
  // With a fake clock the test decides when the timer falls due and needs no real waiting.
  HostClockUseFake(5000);
  TimerQueueInit();
  struct Owner {
    // The field starts out pointing at its own owner, so the later null check proves that the hook
    // cleared it.
    void* field;
  } owner{&owner};
  void* block = MemAlloc(24);
  TimerEntry* timer = TimerSchedule([](void*) { gLog += "timer ran"; }, nullptr, 10);
  // Each hook finds its target in its data: the address of the field to clear, the block to free,
  // the timer to cancel.
  CallbackListAdd(&hooks.listeners, DisposeHookClearRef, &owner.field);
  CallbackListAdd(&hooks.listeners, DisposeHookFree, block);
  CallbackListAdd(&hooks.listeners, DisposeHookCancelTimer, timer);
  int disposed = 0;
  CallbackListCallAll(&hooks.listeners, &disposed);
  EXPECT_EQ(owner.field, nullptr);
  EXPECT_EQ(TimerQueueCount(), 0u);
  // Moves the clock from 5000 to 5100, well past the timer's delay of 10, so a timer still queued
  // would run and log.
  HostClockAdvance(100);
  TimerRunDue();
  EXPECT_EQ(gLog, "");  // the leak check sees the block go
  // The clock setting outlives this test, so the real one is put back for those that follow.
  HostClockUseReal();
}

std::string gEvents;
void OnEvent(int32_t event, void* data) {
  // Writes the listener's letter and then the event number, so "b2" means b heard event 2.
  gEvents += std::string(static_cast<const char*>(data)) + std::to_string(event);
}

TEST(Broadcast, EveryListenerHearsTheEventMostRecentFirst) {
  BroadcastInit();
  gEvents.clear();
  BroadcastListen(0, OnEvent, kA);
  BroadcastListen(0, OnEvent, kB);
  BroadcastSend(0, BroadcastDisplayChanged);
  EXPECT_EQ(gEvents, "b2a2");
  BroadcastUnlisten(0, OnEvent, kB);
  BroadcastSend(7, 5);  // the channel is ignored
  EXPECT_EQ(gEvents, "b2a2a5");
  BroadcastUnlisten(0, OnEvent, kA);
  // With both listeners gone the event reaches nobody and the log stays as it was.
  BroadcastSend(0, 2);
  EXPECT_EQ(gEvents, "b2a2a5");
}

}  // namespace
