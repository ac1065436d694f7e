// The program's entry: the desktop's display and the control kit, then the platform start-up, the application
// (menus, initialisation, title window, main loop) and the shut-down.
#include <cstdio>

#include "app/app_shell.h"
#include "controls/control_kit.h"
#include "platform/platform_startup.h"

int main(int /*argc*/, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "curvix: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  const int status = AppProgramEntry(nullptr, nullptr, argv[0], 1);
  PlatformCloseDisplay();
  return status;
}
