// The program's platform on the headless display (fake clock, fake fonts, factory preferences), on the true-
// colour screen or the simulated 8-bit paletted one, for the title window and the memory monitor.
#pragma once
#include <gtest/gtest.h>

#include "app/pref_panels.h"
#include "app/preferences_record.h"
#include "controls/control_kit.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "host/kernel/clock.h"
#include "host/raster/device.h"
#include "host/raster/surface.h"
#include "host/window/compositor.h"
#include "host/window/headless_backend.h"
#include "host/window/message_queue.h"
#include "host/window/screen_backend.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "platform/events/event_step.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/temp_pool.h"
#include "platform/platform_startup.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"

// A test calls Start itself, since the screen depth is its choice; there is no SetUp. TearDown
// then returns the process-wide state (screen, fonts, clock, hooks) to what tests outside this
// fixture expect. The input helpers queue their events first and run the event steps afterwards.
class HeadlessAppTest : public testing::Test {
 protected:
  void Start(int32_t bitsPerPixel = 24) {
    PlatformStartupResetForTest();  // whatever ran before in this process
    HostClockUseFake(100000);
    HostWindowServerReset();
    HostFontUseSource(HostFakeFontSource());
    HostHeadlessStart(800, 600);
    if (bitsPerPixel != 24) {
      // The headless display comes up first and is then reconfigured at the same 800 x 600 size,
      // before the main port is reset and the platform starts, so both meet the final depth.
      const HostScreenConfig paletted{800, 600, bitsPerPixel, 211, 158};
      HostScreenConfigure(&paletted);
    }
    MainPortResetForTest();
    ControlKitInstall();
    PlatformStartup(nullptr, nullptr, "", 1);
    PrefsReadAllInto(PrefsRecord(), nullptr);
    started_ = true;
    Settle();
  }

  void TearDown() override {
    // A test that never called Start has nothing to undo.
    if (!started_) return;
    while (WindowList()->first) WindowDestroy(static_cast<WindowRecord*>(WindowList()->first->data));
    // The windows go first, while the platform is still up. The pool is emptied here and once more
    // after the shutdown.
    TempPoolFreeToMark();
    PrefsRecordFreeFaces(PrefsRecord());
    PlatformShutdown();
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    WindowSetControlHooks(nullptr);
    HostWindowServerReset();
    // This is not the 800 x 600 screen of Start, and it applies after a 24-bit run too. The main
    // port is reset again afterwards because the screen under it has changed.
    const HostScreenConfig normal{1024, 768, 24, 271, 203};
    HostScreenConfigure(&normal);
    MainPortResetForTest();
    HostFontUseSource(nullptr);
    HostClockUseReal();
    started_ = false;
  }

  // Event steps while messages wait.
  static void Settle() {
    // The limit of 500 steps ends the loop even if handling one event keeps posting another. The
    // loop does not move the fake clock forward itself.
    for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
  }

  // The held keys go down in the given order before vk and come up in that same order after it.
  // The whole sequence is queued before the first event step runs.
  static void Key(uint8_t vk, std::initializer_list<uint8_t> held = {}) {
    for (uint8_t h : held) HostHeadlessKey(h, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    for (uint8_t h : held) HostHeadlessKey(h, false);
    Settle();
  }

  // Takes screen coordinates. The release is queued together with the press, so it is already
  // waiting when the press is handled.
  static void Click(int32_t x, int32_t y) {
    HostHeadlessMouseMove(x, y);
    HostHeadlessMouseButton(0, true, x, y);
    HostHeadlessMouseButton(0, false, x, y);
    Settle();
  }

  // A pixel of the composed screen (the main window sits at the screen's origin).
  static HostColor ScreenPixel(const WindowRecord* w, int32_t x, int32_t y) {
    // x and y count from the window's content corner, but the pixel is read from the screen, so a
    // window lying over this one shows up in the result.
    return HostSurfaceGetPixel(HostScreen()->surface, w->geometry.contentX + x, w->geometry.contentY + y);
  }

  static uint32_t WindowCount() { return WindowList()->count; }

  bool started_ = false;
};
