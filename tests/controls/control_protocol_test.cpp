/*
 * Runs controls against a headless 800 by 600 host with a fake clock and checks what they store,
 * invalidate and call. The fixture builds two class tables by hand: one whose callbacks write to a
 * shared log, and one that hands its callbacks to the shared container functions. Tests create
 * controls from these tables in one shown window, drive them through the control calls, then
 * compare the log, the update region or the record's fields. The tables must outlive the controls
 * made from them, so teardown destroys the window before freeing them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/container_core.h"
#include "controls/control.h"
#include "controls/control_kit.h"
#include "controls/control_ops.h"
#include "controls/proxy_control.h"
#include "controls/window_helpers.h"
#include "host/kernel/clock.h"
#include "host/window/compositor.h"
#include "host/window/headless_backend.h"
#include "host/window/window.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

// Global because the class callbacks are captureless lambdas turned into plain function pointers,
// which have no other way to reach the test.
std::vector<std::string> gLog;

// A container class over the shared child list: the panel's behaviour without its layout.
struct Box {
  ContainerCore core;
};

// Valid from the box's create callback until its dispose callback, which frees classData.
ContainerCore* CoreOf(ControlRecord* c) { return &static_cast<Box*>(c->classData)->core; }

class ControlProtocol : public testing::Test {
 protected:
  void SetUp() override {
    HostClockUseFake(1000);
    HostWindowServerReset();
    HostHeadlessStart(800, 600);
    ControlKitInstall();
    PlatformStartup(nullptr, nullptr, "", 1);
    window_ = WindowCreateAt(nullptr, "w", WindowFlagResizable, 20, 60, 640, 480);
    WindowShowFront(window_);
    // The bound of 50 keeps setup finite even if handling one event keeps queueing another.
    for (int i = 0; i < 50 && EventIsWaiting(); ++i) EventPumpOnceAny();
    leaf_ = ControlOpsNew();
    leaf_->dispose = [](ControlRecord*) { gLog.push_back("Dispose"); };
    leaf_->show = [](ControlRecord*) { gLog.push_back("Show"); };
    leaf_->mouseDown = [](ControlRecord* c, uint16_t, int16_t, int16_t) { gLog.push_back(Name(c) + " MouseDown"); };
    leaf_->mouseUp = [](ControlRecord* c, uint16_t, int16_t, int16_t) { gLog.push_back(Name(c) + " MouseUp"); };
    leaf_->mouseMove = [](ControlRecord* c, int16_t, int16_t) { gLog.push_back(Name(c) + " MouseMove"); };
    leaf_->mouseEnter = [](ControlRecord* c) { gLog.push_back(Name(c) + " MouseEnter"); };
    leaf_->mouseLeave = [](ControlRecord* c) { gLog.push_back(Name(c) + " MouseLeave"); };
    box_ = ControlOpsNew();
    box_->create = [](ControlRecord* c) {
      // This is raw storage, so no Box constructor runs. It has to be in classData before the next
      // line, because CoreOf reads it from there.
      c->classData = MemAlloc(sizeof(Box));
      ContainerInit(c, CoreOf(c));
      // Larger than the 400 by 300 box used below, so the inner rectangle never cuts off a test's
      // click.
      ContainerSetInnerRect(CoreOf(c), 0, 0, 1000, 1000);
    };
    box_->dispose = [](ControlRecord* c) {
      // The child list lives inside classData, so the children must go before that memory is
      // freed.
      ContainerDisposeChildren(CoreOf(c));
      MemFree(c->classData);
    };
    box_->childAdded = [](ControlRecord* c, ControlRecord* child) { ContainerAppend(CoreOf(c), child); };
    box_->childRemoved = [](ControlRecord* c, ControlRecord* child) {
      ContainerRemoveAt(CoreOf(c), ContainerIndexOf(CoreOf(c), child));
      ControlDetach(child);
    };
    box_->childMove = [](ControlRecord*, ControlRecord* child, int16_t x, int16_t y) { child->cls->move(child, x, y); };
    box_->childResize = [](ControlRecord*, ControlRecord* child, int16_t w, int16_t h) { child->cls->resize(child, w, h); };
    box_->mouseDown = [](ControlRecord* c, uint16_t f, int16_t x, int16_t y) { ContainerMouseDown(CoreOf(c), f, x, y); };
    box_->mouseMove = [](ControlRecord* c, int16_t x, int16_t y) { ContainerMouseMove(CoreOf(c), x, y); };
    box_->mouseUp = [](ControlRecord* c, uint16_t f, int16_t x, int16_t y) { ContainerMouseUp(CoreOf(c), f, x, y); };
    // The static_cast turns the lambda into a typed function pointer, and the reinterpret_cast
    // fits it to the generic slot. Whoever calls the slot must cast back to WindowMouseFn.
    window_->handlers[WindowSlotMouseDown] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowMouseFn>(
        [](WindowRecord*, uint16_t, int16_t, int16_t) { gLog.push_back("window MouseDown"); }));
    gLog.clear();
  }
  // Destroying the window can still call into leaf_ and box_, so both tables are freed after it
  // and after the pool. Any "Dispose" logged here is dropped by the clear at the end of the next
  // SetUp.
  void TearDown() override {
    WindowDestroy(window_);
    TempPoolFreeToMark();
    MemFree(leaf_);
    MemFree(box_);
    PlatformShutdown();
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    WindowSetControlHooks(nullptr);
    HostWindowServerReset();
    HostClockUseReal();
  }
  static std::string Name(ControlRecord* c) { return c->userData ? static_cast<const char*>(c->userData) : "?"; }
  // Makes a visible 50 by 20 child whose log name is userData. Showing it logs "Show", so tests
  // that compare the whole log clear it afterwards.
  ControlRecord* Leaf(ControlRecord* in, const char* name, int16_t x, int16_t y) {
    ControlRecord* c = ControlCreateInAt(leaf_, in, x, y);
    c->userData = const_cast<char*>(name);
    c->x = x;
    c->y = y;
    ControlResize(c, 50, 20);
    ControlShow(c);
    return c;
  }
  // Tells whether the window has a pending update; the rectangle itself is ignored. Tests reset
  // the state with HostValidateRect.
  bool Invalid() {
    HostRect r{};
    return HostGetUpdateRect(window_->window, &r);
  }

  WindowRecord* window_ = nullptr;
  ControlOps* leaf_ = nullptr;
  ControlOps* box_ = nullptr;
};

TEST_F(ControlProtocol, ANewControlIsSmallEnabledAndHiddenAndShowingInvalidatesOnce) {
  ControlRecord* c = ControlCreate(leaf_, window_, 10, 10);
  EXPECT_EQ(c->width, 16);
  EXPECT_EQ(c->height, 16);
  EXPECT_EQ(c->flags, ControlEnabled);
  EXPECT_FALSE(Invalid());
  ControlShow(c);
  EXPECT_TRUE(Invalid());
  // Clears the update left by the first show, so the next check can see nothing but a new
  // invalidation.
  HostValidateRect(window_->window, nullptr);
  ControlShow(c);
  EXPECT_FALSE(Invalid());
  EXPECT_EQ(gLog, std::vector<std::string>({"Show"}));
}

TEST_F(ControlProtocol, HiddenControlsAndControlsOfHiddenWindowsInvalidateNothing) {
  ControlRecord* hidden = ControlCreate(leaf_, window_, 10, 10);
  ControlInvalidate(hidden);
  EXPECT_FALSE(Invalid());
  WindowRecord* unshown = WindowCreateAt(nullptr, "u", 0, 0, 0, 100, 100);
  ControlRecord* c = ControlCreate(leaf_, unshown, 0, 0);
  ControlShow(c);
  HostRect r{};
  // Asks the host directly because Invalid looks at window_ alone.
  EXPECT_FALSE(HostGetUpdateRect(unshown->window, &r));
  WindowDestroy(unshown);
}

TEST_F(ControlProtocol, ResizingToTheSameSizeCallsNothingAndTheBaseFitIs16) {
  ControlRecord* c = ControlCreate(leaf_, window_, 0, 0);
  int calls = 0;
  // The lambda below cannot capture the local count, so it reaches it through this static pointer,
  // set again on each run.
  static int* counter;
  counter = &calls;
  ControlOps* counting = ControlOpsNew();
  counting->resize = [](ControlRecord* x, int16_t w, int16_t h) {
    ++*counter;
    // Passing the call on to the base operation is what stores the new size; without it the width
    // and height checks would fail.
    ControlOpResize(x, w, h);
  };
  c->cls = counting;
  ControlResize(c, 16, 16);
  EXPECT_EQ(calls, 0);
  ControlResize(c, 40, 30);
  ControlSizeToFit(c);
  // Two calls: 16 by 16 to 40 by 30, then the fit back to 16 by 16. The first request matched the
  // current size and was dropped.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(c->width, 16);
  EXPECT_EQ(c->height, 16);
  // The control outlives this test body, so it must get its old table back before the counting one
  // is freed.
  c->cls = leaf_;
  MemFree(counting);
}

TEST_F(ControlProtocol, DisposingTwiceRunsDisposeAndListenersOnce) {
  ControlRecord* c = ControlCreate(leaf_, window_, 0, 0);
  static int heard;
  heard = 0;
  ControlAddDisposeListener(c, [](void*, void*) -> intptr_t { return ++heard; }, nullptr);
  ControlDispose(c);
  ControlDispose(c);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(gLog, std::vector<std::string>({"Dispose"}));
  // The window's list lets go of the control at once, although the record stays readable.
  EXPECT_EQ(window_->controls.count, 0u);
  EXPECT_TRUE(ControlIsDisposed(c));  // readable until the end of the step
}

TEST_F(ControlProtocol, InAContainerAPressKeepsItsChildAndAnEmptyAreaReachesTheWindow) {
  ControlRecord* box = ControlCreate(box_, window_, 0, 0);
  box->userData = const_cast<char*>("box");
  ControlResize(box, 400, 300);
  ControlShow(box);
  Leaf(box, "a", 10, 10);
  Leaf(box, "b", 100, 10);
  gLog.clear();
  // Child a covers x 10 to 60 and y 10 to 30, so the press lands on it. The release at 300, 200 is
  // over no child yet still goes to a, and a's MouseLeave waits until after it.
  ControlDispatchMouseDown(box, 16, 15, 15);
  ControlDispatchMouseUp(box, 16, 300, 200);
  ControlDispatchMouseMove(box, 110, 15);
  EXPECT_EQ(gLog, std::vector<std::string>({"a MouseEnter", "a MouseDown", "a MouseUp", "a MouseLeave",
                                            "b MouseEnter", "b MouseMove"}));
  gLog.clear();
  // Inside the box but over no child: b loses the hover first, then the press falls through to the
  // window's handler.
  ControlDispatchMouseDown(box, 16, 300, 250);
  EXPECT_EQ(gLog, std::vector<std::string>({"b MouseLeave", "window MouseDown"}));
}

TEST_F(ControlProtocol, ThePopUpsAndAlertsArePlacedByIntegerFractionsOfTheParent) {
  MainPort* main = MainPortGet();
  WinGeometry saved = main->geometry;
  main->geometry.contentX = 0;
  main->geometry.contentY = 0;
  main->geometry.contentWidth = 640;
  main->geometry.contentHeight = 480;
  WindowRecord* alert = WindowCreateAt(nullptr, "alert", WindowFlagModal, 0, 0, 100, 100);
  alert->geometry.frameWidth = 300;
  alert->geometry.frameHeight = 120;
  int16_t x = 0, y = 0;
  // With no insets the frame and content origins coincide, so the frame position can be read as
  // the result.
  alert->geometry.insetLeft = alert->geometry.insetTop = 0;
  alert->geometry.insetRight = alert->geometry.insetBottom = 0;
  // WindowMoveTo places the content origin; read it back from where it asked to go.
  WindowPlaceAlert(alert);
  x = alert->geometry.frameX;
  y = alert->geometry.frameY;
  main->geometry = saved;
  // The spare width is 640 - 300 = 340, and half of it is 170. The spare height is 480 - 120 =
  // 360, and a third of it is 120.
  EXPECT_EQ(x, 170);
  EXPECT_EQ(y, 120);
  WindowDestroy(alert);
}

TEST_F(ControlProtocol, AProxyForwardsToItsInnerControlAndCopiesItsBounds) {
  ControlOps* proxyOps = ControlOpsNew();
  ProxyOpsInstall(proxyOps);
  ControlRecord* proxy = ControlCreate(proxyOps, window_, 0, 0);
  ControlRecord* inner = Leaf(proxy, "inner", 5, 5);
  EXPECT_EQ(ProxyInner(proxy), inner);
  // Bounds travel both ways: moving the proxy moves the inner control, and resizing the inner
  // control resizes the proxy.
  ControlMove(proxy, 30, 40);
  EXPECT_EQ(proxy->x, 30);
  EXPECT_EQ(inner->y, 40);
  ControlResize(inner, 70, 25);
  EXPECT_EQ(proxy->width, 70);
  ControlDispatchMouseDown(proxy, 16, 35, 45);
  EXPECT_EQ(gLog.back(), "inner MouseDown");
  ControlDispose(proxy);
  // Harmless even if the proxy has already disposed it, since a second dispose in the same step
  // does nothing.
  ControlDispose(inner);
  TempPoolFreeToMark();
  MemFree(proxyOps);
}

}  // namespace
