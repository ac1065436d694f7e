// The program's entry: the desktop's display, the control kit, the platform start-up (the main window and the
// loading notice appear), the event loop until the main window goes, and the shut-down.
#include <cstdio>

#include "controls/control_kit.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"

int main(int /*argc*/, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "curvix: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  EventRunMainLoop();
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
