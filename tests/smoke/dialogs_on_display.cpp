// The Open dialog on a real display, for the display test of the dialogs: the program's start-up, then the Open
// dialog for every kind in the current folder (a missing file's name shows the program's message box on the
// way). Prints "opened NAME" or "cancelled".
#include <cstdio>

#include "controls/control_kit.h"
#include "platform/dialogs/file_dialogs.h"
#include "platform/platform_startup.h"
#include "platform/windows/main_window.h"

int main(int /*argc*/, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "dialogs_on_display: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  SplashClose();
  FileSpec* spec = FileDialogOpen(0, nullptr);
  if (spec) std::printf("opened %s\n", spec->name);
  else std::printf("cancelled\n");
  std::fflush(stdout);
  FileSpecFree(spec);
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
