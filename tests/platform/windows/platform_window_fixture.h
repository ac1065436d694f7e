// The platform started on the headless display with the fake clock and the control kit installed, as the
// program starts, and taken down again after each test; windows whose handler slots log every call
// ("name Handler") and controls of a recording class that log their events the same way.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control.h"
#include "controls/control_kit.h"
#include "controls/control_ops.h"
#include "controls/window_helpers.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "host/window/message_queue.h"
#include "host/window/window_manager.h"
#include "host/window/window.h"
#include "platform/events/event_step.h"
#include "platform/events/key_events.h"
#include "platform/platform_startup.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_show.h"

// Handlers and control classes are tables of plain function pointers, which cannot carry the test
// object. They find it through Current() and find the name to log through an index kept in the
// record's userData. So only one such test can be live at a time, and a test must leave the
// userData of recorded windows and controls alone.
class PlatformWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Faked before anything is started, so that every time read during start-up comes from the
    // fake clock.
    HostClockUseFake(100000);
    // Start from what an earlier test of another fixture may have left: temporary blocks, a main port that
    // holds a window of the old server, and start-up and input state read with another clock.
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    HostWindowServerReset();
    HostHeadlessStart(800, 600);
    ControlKitInstall();
    Current() = this;
    PlatformStartup(nullptr, nullptr, "", 1);
    // Pumps out the messages that start-up left, so a test begins with an empty queue and an empty
    // log.
    Settle();
    log_.clear();
  }

  // The order matters. Windows go first, while Current() is still set, because destroying them can
  // call logging handlers. The control classes follow, since the controls on those windows use
  // them. The real clock comes back last, after the window server is gone.
  void TearDown() override {
    while (WindowList()->first) WindowDestroy(static_cast<WindowRecord*>(WindowList()->first->data));
    for (ControlOps* ops : classes_) MemFree(ops);
    TempPoolFreeToMark();
    PlatformShutdown();
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    WindowSetControlHooks(nullptr);
    Current() = nullptr;
    HostWindowServerReset();
    HostClockUseReal();
  }

  // Runs event steps while messages wait.
  void Settle() {
    // A step with nothing waiting would wait and move the fake clock on, so the queue is checked
    // before each one. The limit of 500 keeps a test from hanging when handling one message keeps
    // posting another.
    for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
  }

  // A window whose every handler logs "name Handler".
  WindowRecord* Recorded(const std::string& name, uint32_t flags, int16_t x, int16_t y, int16_t w, int16_t h) {
    // The handlers go in after creation, so calls made during creation are not logged. A failed
    // creation still gives a record here, with a null native window.
    WindowRecord* win = WindowCreateAt(nullptr, name.c_str(), flags, x, y, w, h);
    names_.push_back(name);
    // An index and not a pointer to the name, because names_ may move its strings when it grows.
    win->userData = reinterpret_cast<void*>(names_.size() - 1);
    Install(win);
    return win;
  }

  // A control of a class that logs its events, with its bounds.
  ControlRecord* RecordedControl(const std::string& name, WindowRecord* win, Rect16 r) {
    // All recorded controls of a test share one class, made on first use. classes_ owns it until
    // TearDown frees it.
    if (!recordingOps_) {
      recordingOps_ = ControlOpsNew();
      classes_.push_back(recordingOps_);
      recordingOps_->mouseEnter = [](ControlRecord* c) { Log(c, "MouseEnter"); };
      recordingOps_->mouseLeave = [](ControlRecord* c) { Log(c, "MouseLeave"); };
      recordingOps_->mouseDown = [](ControlRecord* c, uint16_t f, int16_t x, int16_t y) { LogAt(c, "MouseDown", f, x, y); };
      recordingOps_->mouseUp = [](ControlRecord* c, uint16_t f, int16_t x, int16_t y) { LogAt(c, "MouseUp", f, x, y); };
      recordingOps_->mouseMove = [](ControlRecord*, int16_t, int16_t) {};
      recordingOps_->keyDown = [](ControlRecord* c, KeyRecord* k, int16_t, int16_t) { LogKey(c, "KeyDown", k); };
      recordingOps_->keyUp = [](ControlRecord* c, KeyRecord* k, int16_t, int16_t) { LogKey(c, "KeyUp", k); };
      recordingOps_->draw = [](ControlRecord* c) { if (Current()->logDraws_) Log(c, "Draw"); };
    }
    ControlRecord* c = ControlCreate(recordingOps_, win, r.left, r.top);
    // Rect16 is ordered top, left, bottom, right, so {20, 20, 60, 100} gives a control 80 wide and
    // 40 high.
    ControlResize(c, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
    ControlShow(c);
    names_.push_back(name);
    c->userData = reinterpret_cast<void*>(names_.size() - 1);
    return c;
  }

  // Swapping empties the log, so each call returns only what was logged since the one before.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
  }

  // Screen point of a content point of a window (the main window sits at the screen's origin).
  static HostPoint ScreenOf(const WindowRecord* w, int16_t x, int16_t y) {
    return HostPoint{w->geometry.contentX + x, w->geometry.contentY + y};
  }

  // The move comes first, so enter and leave calls precede the press. All three inputs are queued
  // before anything is pumped.
  void Click(HostPoint p, uint16_t button = 0) {
    HostHeadlessMouseMove(p.x, p.y);
    HostHeadlessMouseButton(button, true, p.x, p.y);
    HostHeadlessMouseButton(button, false, p.x, p.y);
    Settle();
  }

  // The held keys come up in the order they went down, not in reverse. With Ctrl and Alt held,
  // Ctrl's release therefore still sees Alt down, and the logs expected by the tests depend on it.
  void Key(const std::vector<uint8_t>& held, uint8_t vk) {
    for (uint8_t h : held) HostHeadlessKey(h, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    for (uint8_t h : held) HostHeadlessKey(h, false);
    Settle();
  }

  // Off by default so that pointer moves do not fill the logs. It affects windows only: a recorded
  // control's moves are not logged at all.
  bool logMoves_ = false;
  // Applies to windows and controls alike.
  bool logDraws_ = false;

 private:
  // Returns a reference to a function-local static, so SetUp and TearDown can assign it and the
  // header needs no separate definition.
  static PlatformWindowsTest*& Current() {
    static PlatformWindowsTest* current = nullptr;
    return current;
  }
  // The first name has index 0, so a null userData is valid and means that name.
  static std::string NameOf(void* userData) {
    return Current()->names_[reinterpret_cast<size_t>(userData)];
  }
  static void Log(WindowRecord* w, const char* what) { Current()->log_.push_back(NameOf(w->userData) + " " + what); }
  static void Log(ControlRecord* c, const char* what) { Current()->log_.push_back(NameOf(c->userData) + " " + what); }
  static std::string Point(int16_t x, int16_t y) { return " " + std::to_string(x) + "," + std::to_string(y); }
  // Gives lines such as "button MouseDown 16 30,30": name, event, flags, then the point.
  static void LogAt(ControlRecord* c, const char* what, uint16_t f, int16_t x, int16_t y) {
    Current()->log_.push_back(NameOf(c->userData) + " " + what + " " + std::to_string(f) + Point(x, y));
  }
  // Written as numbers, character/base character/modifiers, so Shift+A reads 65/97/2.
  static std::string KeyText(const KeyRecord* k) {
    return " " + std::to_string(k->ch) + "/" + std::to_string(k->baseChar) + "/" + std::to_string(k->modifiers);
  }
  static void LogKey(ControlRecord* c, const char* what, KeyRecord* k) {
    Current()->log_.push_back(NameOf(c->userData) + " " + what + KeyText(k));
  }

  // The handler table has one generic function type for all slots. A lambda is first converted to
  // its slot's real type, which also checks its parameters, and only then cast to the generic one.
  // A function put in the wrong slot would compile and be called with the wrong arguments.
  static void Install(WindowRecord* w) {
    auto notify = [](uint16_t slot, WindowNotifyFn fn) { return std::make_pair(slot, reinterpret_cast<WindowHandlerFn>(fn)); };
    const std::pair<uint16_t, WindowHandlerFn> slots[] = {
        notify(WindowSlotActivate, [](WindowRecord* x) { Log(x, "Activate"); }),
        notify(WindowSlotDeactivate, [](WindowRecord* x) { Log(x, "Deactivate"); }),
        notify(WindowSlotResized, [](WindowRecord* x) { Log(x, "Resized"); }),
        notify(WindowSlotMouseEnter, [](WindowRecord* x) { Log(x, "MouseEnter"); }),
        notify(WindowSlotMouseLeave, [](WindowRecord* x) { Log(x, "MouseLeave"); }),
        notify(WindowSlotClosing, [](WindowRecord* x) { Log(x, "Closing"); }),
        notify(WindowSlotDraw, [](WindowRecord* x) { if (Current()->logDraws_) Log(x, "Draw"); }),
    };
    for (auto [slot, fn] : slots) w->handlers[slot] = fn;
    w->handlers[WindowSlotMouseDown] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowMouseFn>(
        [](WindowRecord* x, uint16_t f, int16_t px, int16_t py) { Current()->log_.push_back(NameOf(x->userData) + " MouseDown " + std::to_string(f) + Point(px, py)); }));
    w->handlers[WindowSlotMouseUp] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowMouseFn>(
        [](WindowRecord* x, uint16_t f, int16_t px, int16_t py) { Current()->log_.push_back(NameOf(x->userData) + " MouseUp " + std::to_string(f) + Point(px, py)); }));
    w->handlers[WindowSlotMouseMove] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowMoveFn>(
        [](WindowRecord* x, int16_t px, int16_t py) { if (Current()->logMoves_) Current()->log_.push_back(NameOf(x->userData) + " MouseMove" + Point(px, py)); }));
    w->handlers[WindowSlotKeyDown] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(
        [](WindowRecord* x, KeyRecord* k, int16_t, int16_t) { Current()->log_.push_back(NameOf(x->userData) + " KeyDown" + KeyText(k)); }));
    w->handlers[WindowSlotKeyUp] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(
        [](WindowRecord* x, KeyRecord* k, int16_t, int16_t) { Current()->log_.push_back(NameOf(x->userData) + " KeyUp" + KeyText(k)); }));
  }

  // Only grows during a test, so indexes already handed out stay valid.
  std::vector<std::string> names_;
  std::vector<std::string> log_;
  std::vector<ControlOps*> classes_;
  ControlOps* recordingOps_ = nullptr;
};

// Builds an expected log from literals. The braces select the iterator-pair constructor, because a
// pointer to a const char* cannot become a string.
inline std::vector<std::string> Calls(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }
