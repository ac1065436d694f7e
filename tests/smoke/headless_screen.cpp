// The program's screen as the headless display composes it right after start-up (the desktop's focus given, as
// on a real display), written as a PPM, for the display smoke test to compare its screenshot with.
// Usage: smoke_headless_screen WIDTH HEIGHT OUT.ppm
#include <cstdio>
#include <cstdlib>

#include "controls/control_kit.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "host/window/headless_backend.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: smoke_headless_screen WIDTH HEIGHT OUT.ppm\n");
    return 2;
  }
  HostHeadlessStart(std::atoi(argv[1]), std::atoi(argv[2]));
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  HostHeadlessFocus(false);
  HostHeadlessFocus(true);
  for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
  HostDisplayFlush();
  const bool written = HostSurfaceWriteFile(HostScreen()->surface, argv[3]);
  PlatformShutdown();
  return written ? 0 : 1;
}
