/*
 * Creates the main window and its splash dialog, and loads strings from the resource module.
 * MainWindowOpen records the window in the caller's MainPort, then opens the splash, whose handle
 * stays in gMainWindow until SplashClose destroys it.
 */
#include "platform/windows/main_window.h"

#include "host/raster/device.h"
#include "host/resources/resources.h"
#include "host/window/compositor.h"
#include "host/window/dialog.h"
#include "host/window/window.h"
#include "host/window/window_pos.h"
#include "platform/graphics/device_check.h"
#include "platform/platform_startup.h"
#include "platform/graphics/main_port.h"
#include "platform/resources/resource_module.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kTitleString = 100;
constexpr uint16_t kSplashDialog = 100;

struct MainWindowState {
  HostWindow* splash = nullptr;
  uint8_t driverCheck = 1;
};

MainWindowState gMainWindow;

void OpenSplash(HostWindow* main, int32_t screenW, int32_t screenH) {
  HostWindow* splash = HostCreateDialogParam(ResModule(), kSplashDialog, main, nullptr, 0);
  gMainWindow.splash = splash;
  if (!splash) return;
  HostRect r{};
  HostGetWindowRect(splash, &r);
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  // Centred across, with a third of the spare height above: a 400 by 300 splash on a 1024 by 768
  // screen goes to 312, 156. HostSwpNoSize makes the zero sizes ignored.
  HostSetWindowPos(splash, nullptr, (screenW - w) / 2, (screenH - h) / 3, 0, 0, HostSwpNoSize | HostSwpNoZOrder);
  HostShowWindow(splash, HostSwShow);
  HostUpdateWindow(splash);
}

}  // namespace

char* ResLoadStringOr(uint16_t id, const char* fallback) {
  char buffer[256];
  // Both paths return a heap copy, so the caller uses StrFree whichever text it got.
  if (HostLoadString(ResModule(), id, buffer, sizeof buffer) < 0) return StrDuplicate(fallback);
  return StrDuplicate(buffer);
}

void MainWindowOpen(MainPort* port) {
  const HostDevice* screen = HostScreen();
  const int32_t width = screen->caps[HostCapHorzRes], height = screen->caps[HostCapVertRes];
  char* title = ResLoadStringOr(kTitleString, "Test Application");
  HostWindow* main = HostCreateWindowEx(0, "JMainWindow", title, HostWsOverlappedWindow | HostWsClipChildren, 0, 0,
                                        width, height, nullptr, nullptr, PlatformInstance(), nullptr);
  StrFree(title);
  // Stored before the test, so a failed creation leaves null in the port and opens no splash.
  port->window = main;
  port->instance = PlatformInstance();
  if (!main) return;
  HostShowWindow(main, HostSwShowNormal);
  HostUpdateWindow(main);
  OpenSplash(main, width, height);
}

void SplashClose() {
  if (gMainWindow.splash) HostDestroyWindow(gMainWindow.splash);
  gMainWindow.splash = nullptr;
  // Runs even when no splash was open.
  if (gMainWindow.driverCheck) DeviceCheckScreen();
}

HostWindow* SplashWindow() { return gMainWindow.splash; }
void ScreenSetDriverCheck(uint8_t on) { gMainWindow.driverCheck = on; }
// Forgets the splash without destroying it and turns the driver check back on.
void MainWindowStateReset() { gMainWindow = MainWindowState{}; }
