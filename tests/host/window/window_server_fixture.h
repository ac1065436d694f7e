// A window server on the headless display with the fake clock, and windows of a recording class whose
// procedure logs the messages a test cares about ("name MESSAGE") before the default processing.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/kernel/clock.h"
#include "host/window/def_window_proc.h"
#include "host/window/headless_backend.h"
#include "host/window/message_queue.h"
#include "host/window/messages.h"
#include "host/window/window.h"
#include "host/window/window_pos.h"
#include "host/window/compositor.h"
#include "host/window/window_manager.h"

// Window tests build on this fixture: it starts a clean window server on a fake clock, creates
// named windows and records the messages they receive. Make creates a window whose procedure is
// Proc. Proc finds the running fixture through Current, logs the message if Record asked for it,
// offers it to onMessage and otherwise passes it to HostDefWindowProc. Pump drains the queue, and
// Log then shows the order in which messages arrived. A message missing from the name table is
// logged as "?".
inline const char* MessageName(uint32_t m) {
  static const std::map<uint32_t, const char*> names = {
      {HostWmCreate, "CREATE"}, {HostWmDestroy, "DESTROY"}, {HostWmMove, "MOVE"}, {HostWmSize, "SIZE"},
      {HostWmActivate, "ACTIVATE"}, {HostWmSetFocus, "SETFOCUS"}, {HostWmKillFocus, "KILLFOCUS"},
      {HostWmEnable, "ENABLE"}, {HostWmPaint, "PAINT"}, {HostWmClose, "CLOSE"}, {HostWmEraseBkgnd, "ERASEBKGND"},
      {HostWmShowWindow, "SHOWWINDOW"}, {HostWmActivateApp, "ACTIVATEAPP"}, {HostWmSetCursor, "SETCURSOR"},
      {HostWmGetMinMaxInfo, "GETMINMAXINFO"}, {HostWmWindowPosChanging, "WINDOWPOSCHANGING"},
      {HostWmWindowPosChanged, "WINDOWPOSCHANGED"}, {HostWmNcCreate, "NCCREATE"}, {HostWmNcDestroy, "NCDESTROY"},
      {HostWmNcCalcSize, "NCCALCSIZE"}, {HostWmNcHitTest, "NCHITTEST"}, {HostWmNcActivate, "NCACTIVATE"},
      {HostWmNcMouseMove, "NCMOUSEMOVE"}, {HostWmNcLButtonDown, "NCLBUTTONDOWN"}, {HostWmNcLButtonUp, "NCLBUTTONUP"},
      {HostWmNcLButtonDblClk, "NCLBUTTONDBLCLK"}, {HostWmKeyDown, "KEYDOWN"}, {HostWmKeyUp, "KEYUP"},
      {HostWmChar, "CHAR"}, {HostWmDeadChar, "DEADCHAR"}, {HostWmSysKeyDown, "SYSKEYDOWN"},
      {HostWmSysKeyUp, "SYSKEYUP"}, {HostWmSysChar, "SYSCHAR"}, {HostWmCommand, "COMMAND"},
      {HostWmSysCommand, "SYSCOMMAND"}, {HostWmHScroll, "HSCROLL"}, {HostWmVScroll, "VSCROLL"},
      {HostWmMouseMove, "MOUSEMOVE"}, {HostWmLButtonDown, "LBUTTONDOWN"}, {HostWmLButtonUp, "LBUTTONUP"},
      {HostWmRButtonDown, "RBUTTONDOWN"}, {HostWmRButtonUp, "RBUTTONUP"}, {HostWmCaptureChanged, "CAPTURECHANGED"},
      {HostWmEnterSizeMove, "ENTERSIZEMOVE"}, {HostWmExitSizeMove, "EXITSIZEMOVE"}, {HostWmQuit, "QUIT"},
      {HostWmGetDlgCode, "GETDLGCODE"}, {HostWmUser, "USER"}};
  auto it = names.find(m);
  return it == names.end() ? "?" : it->second;
}

class WindowServerTest : public testing::Test {
 protected:
  static constexpr const char* kClass = "Recording";

  // The clock is faked before the server is reset, so the server starts on fake time. Current is
  // set before a test can create a window, because Proc needs it from the first message on.
  void SetUp() override {
    HostClockUseFake(10000);
    HostWindowServerReset();
    Current() = this;
    HostWndClass c{};
    c.style = HostCsHRedraw | HostCsVRedraw;
    c.proc = Proc;
    c.className = kClass;
    c.background = 5 + 1;  // the window colour
    ASSERT_TRUE(HostRegisterClass(&c));
  }
  // Current is cleared before the reset, so a message that reaches Proc from then on takes the
  // default processing and leaves the fixture's log alone.
  void TearDown() override {
    Current() = nullptr;
    HostWindowServerReset();
    HostClockUseReal();
  }

  // Top-level windows are placed in screen pixels, children in their parent's client coordinates.
  HostWindow* Make(const std::string& name, uint32_t style, HostWindow* parent, HostRect r) {
    // Creation sends messages before the handle is returned. Until names_ knows the handle, Proc
    // takes the name from here.
    pendingName_ = name;
    HostWindow* h = HostCreateWindowEx(0, kClass, name.c_str(), style, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    pendingName_.clear();
    if (h) names_[h] = name;
    return h;
  }

  // Records these messages from now on (the log is cleared).
  void Record(std::set<uint32_t> messages) {
    recorded_ = std::move(messages);
    log_.clear();
  }
  const std::vector<std::string>& Log() const { return log_; }

  // Takes and dispatches messages until none is left; returns how many.
  int Pump() {
    int n = 0;
    HostMsg msg;
    // The count of 1000 bounds the loop when handling a message keeps posting new ones. A quit
    // message sets quit_ and is neither dispatched nor counted.
    while (HostPeekMessage(&msg, nullptr, 0, 0, HostPmRemove) && n < 1000) {
      if (msg.message == HostWmQuit) {
        quit_ = true;
        continue;
      }
      HostTranslateMessage(&msg);
      HostDispatchMessage(&msg);
      ++n;
    }
    return n;
  }

  // A test's hook into Proc. Returning true ends the processing with the value stored through the
  // last argument; returning false lets the default processing run.
  std::function<bool(HostWindow*, uint32_t, HostWParam, HostLParam, HostLResult*)> onMessage;
  bool quit_ = false;

 private:
  // Proc is a static callback with no object argument, so the running fixture is reached through
  // this one shared pointer.
  static WindowServerTest*& Current() {
    static WindowServerTest* current = nullptr;
    return current;
  }

  static HostLResult Proc(HostWindow* h, uint32_t m, HostWParam wp, HostLParam lp) {
    WindowServerTest* t = Current();
    if (!t) return HostDefWindowProc(h, m, wp, lp);
    auto it = t->names_.find(h);
    std::string name = it != t->names_.end() ? it->second : t->pendingName_;
    // The first message of a new window binds its name. During Make("a", ...) an unknown handle
    // becomes "a", and a recorded HostWmNcCreate is logged as "a NCCREATE".
    if (it == t->names_.end() && !t->pendingName_.empty()) t->names_[h] = name;
    // Logging comes before the hook, so a message that onMessage swallows still appears in the
    // log.
    if (t->recorded_.count(m)) t->log_.push_back(name + " " + MessageName(m));
    HostLResult result = 0;
    if (t->onMessage && t->onMessage(h, m, wp, lp, &result)) return result;
    return HostDefWindowProc(h, m, wp, lp);
  }

  std::map<HostWindow*, std::string> names_;
  std::string pendingName_;
  std::set<uint32_t> recorded_;
  std::vector<std::string> log_;
};

inline std::vector<std::string> Lines(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }
