#include "platform/platform_startup.h"

#include <gtest/gtest.h>

#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"

namespace {

void Noop(void*) {}

TEST(PlatformStartup, RunsOnceAndAShutdownTakesDownOnlyTheDrawing) {
  PlatformStartup();
  HostDc* screen = PortScreenDc();
  DrawStyle* standard = StyleStandard;
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(standard, nullptr);
  PlatformStartup();  // a second call changes nothing
  EXPECT_EQ(PortScreenDc(), screen);
  EXPECT_EQ(StyleStandard, standard);

  TimerEntry* timer = TimerSchedule(Noop, nullptr, 1000000);
  uint32_t timers = TimerQueueCount();
  PlatformShutdown();
  EXPECT_EQ(PortScreenDc(), nullptr);
  PlatformShutdown();  // nothing left to take down
  PlatformStartup();
  EXPECT_NE(PortScreenDc(), nullptr);
  EXPECT_NE(StyleStandard, nullptr);
  EXPECT_EQ(TimerQueueCount(), timers);  // the timer queue lives for the whole run
  TimerCancel(timer);
  PlatformShutdown();
}

}  // namespace
