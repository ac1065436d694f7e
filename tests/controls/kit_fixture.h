// The platform started on the headless display with the fake clock and the control kit installed, as the
// program starts it, with one window shown for the controls of a test. Fonts come from the fake metric source
// (every byte of the styles' font advances 8 pixels) unless a test asks for the real faces.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control.h"
#include "controls/control_kit.h"
#include "controls/control_ops.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "host/window/window.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/fonts/text_draw.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/platform_startup.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"

class KitTest : public testing::Test {
 protected:
  explicit KitTest(bool realFonts = false) : realFonts_(realFonts) {}

  void SetUp() override {
    HostFontUseSource(realFonts_ ? nullptr : HostFakeFontSource());
    HostClockUseFake(100000);
    // Start from what an earlier test of another fixture may have left: temporary blocks, a main port that
    // holds a window of the old server, and start-up and input state read with another clock.
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    HostWindowServerReset();
    HostHeadlessStart(800, 600);
    ControlKitInstall();
    PlatformStartup(nullptr, nullptr, "", 1);
    window_ = WindowCreateAt(nullptr, "controls", WindowFlagEraseWhite, 20, 60, 600, 400);
    WindowShowFront(window_);
    Settle();
  }

  void TearDown() override {
    while (WindowList()->first) WindowDestroy(static_cast<WindowRecord*>(WindowList()->first->data));
    for (ControlOps* ops : classes_) MemFree(ops);
    TempPoolFreeToMark();
    PlatformShutdown();
    TextFreeAll();  // the fonts made from this test's font source
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    WindowSetControlHooks(nullptr);
    HostWindowServerReset();
    HostClockUseReal();
    HostFontUseSource(nullptr);
  }

  // Runs event steps while messages wait.
  static void Settle() {
    for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
  }
  // Runs event steps until the fake clock has moved on by ms: a step that finds nothing waits until the next
  // timer is due (the fake clock jumps there), so timers run at their exact times.
  static void Advance(uint32_t ms) {
    const uint32_t end = HostTickCount() + ms;
    while (static_cast<int32_t>(HostTickCount() - end) < 0) {
      EventPumpOnceAny();
      if (!EventIsWaiting() && !HostHeadlessInputPending()) {
        const uint32_t now = HostTickCount();
        if (static_cast<int32_t>(now - end) < 0 && !TimerAnyDue()) HostClockAdvance(1);
      }
    }
    Settle();
  }

  // A plain control of the base class at (x, y), w x h, shown.
  ControlRecord* Leaf(int16_t x, int16_t y, int16_t w, int16_t h, ControlRecord* in = nullptr) {
    if (!leafOps_) {
      leafOps_ = ControlOpsNew();
      classes_.push_back(leafOps_);
    }
    ControlRecord* c = in ? ControlCreateInAt(leafOps_, in, x, y) : ControlCreate(leafOps_, window_, x, y);
    ControlResize(c, w, h);
    ControlShow(c);
    return c;
  }

  // Screen point of a content point of the test window.
  HostPoint Screen(int16_t x, int16_t y) const {
    return HostPoint{window_->geometry.contentX + x, window_->geometry.contentY + y};
  }
  void Press(int16_t x, int16_t y) {
    HostPoint p = Screen(x, y);
    HostHeadlessMouseMove(p.x, p.y);
    HostHeadlessMouseButton(0, true, p.x, p.y);
    Settle();
  }
  void MoveTo(int16_t x, int16_t y) {
    HostPoint p = Screen(x, y);
    HostHeadlessMouseMove(p.x, p.y);
    Settle();
  }
  void Release(int16_t x, int16_t y) {
    HostPoint p = Screen(x, y);
    HostHeadlessMouseMove(p.x, p.y);
    HostHeadlessMouseButton(0, false, p.x, p.y);
    Settle();
  }
  void Click(int16_t x, int16_t y) {
    Press(x, y);
    Release(x, y);
  }
  // A key pressed and released with the given keys held.
  static void Key(const std::vector<uint8_t>& held, uint8_t vk) {
    for (uint8_t h : held) HostHeadlessKey(h, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    for (uint8_t h : held) HostHeadlessKey(h, false);
    Settle();
  }

  WindowRecord* window_ = nullptr;
  std::vector<ControlOps*> classes_;

 private:
  bool realFonts_;
  ControlOps* leafOps_ = nullptr;
};

// Where a control is: "x,y wxh".
inline std::string Place(const ControlRecord* c) {
  return std::to_string(c->x) + "," + std::to_string(c->y) + " " + std::to_string(c->width) + "x" +
         std::to_string(c->height);
}
