// The program's screen as the headless display composes it right after the platform's start-up (the desktop's
// focus given, as on a real display), or with "warning" as the application's start-up shows it with the
// library warning up, written as a PPM, for the display smoke test to compare its screenshot with.
// Usage: smoke_headless_screen WIDTH HEIGHT OUT.ppm [warning]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_shell.h"
#include "controls/alert.h"

#include "controls/control_kit.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "host/window/headless_backend.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_show.h"

namespace {

const char* gOut = nullptr;
bool gWritten = false;

void Settle() {
  for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
}

// The warning shown as the blocking alert shows it; the screen is written while it is up, then it is answered.
bool WarningShown(int16_t kind, const char* message, const char* okText, const char* secondText) {
  WindowRecord* alert = AlertShow(nullptr, kind, message, okText, secondText, nullptr, nullptr);
  Settle();
  HostDisplayFlush();
  gWritten = HostSurfaceWriteFile(HostScreen()->surface, gOut);
  WindowRequestClose(alert);
  Settle();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool warning = argc == 5 && std::strcmp(argv[4], "warning") == 0;
  if (argc != 4 && !warning) {
    std::fprintf(stderr, "usage: smoke_headless_screen WIDTH HEIGHT OUT.ppm [warning]\n");
    return 2;
  }
  HostHeadlessStart(std::atoi(argv[1]), std::atoi(argv[2]));
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  HostHeadlessFocus(false);
  HostHeadlessFocus(true);
  Settle();
  gOut = argv[3];
  if (warning) {
    AppSetModalAlertForTest(WarningShown);
    AppStartup();
    AppMainEnd();
  } else {
    HostDisplayFlush();
    gWritten = HostSurfaceWriteFile(HostScreen()->surface, gOut);
  }
  PlatformShutdown();
  return gWritten ? 0 : 1;
}
