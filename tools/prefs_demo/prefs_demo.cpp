// The Preferences window on a real display, opened on a chosen panel and tab, for trying it under Xvfb.
// With --password the preferences get that password first, so the Access panel and the prompts have one.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/pref_panels.h"
#include "app/preferences_file.h"
#include "app/prefs_window.h"
#include "controls/control_kit.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"
#include "platform/windows/main_window.h"
#include "relations/typeset/equation_styles.h"

int main(int argc, char** argv) {
  int panel = 0, tab = 0;
  const char* password = nullptr;
  bool command = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--panel") && i + 1 < argc) {
      panel = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--tab") && i + 1 < argc) {
      tab = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--password") && i + 1 < argc) {
      password = argv[++i];
    } else if (!std::strcmp(argv[i], "--command")) {
      command = true;  // through the File menu's command: the access prompt when asked
    } else {
      std::fprintf(stderr, "usage: curvix-prefs-demo [--panel N] [--tab T] [--password TEXT] [--command]\n");
      return 1;
    }
  }
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "curvix-prefs-demo: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  SplashClose();
  EquationStylesInit();
  PrefsInit();
  if (password) {
    PrefsPasswordSet(password);
    PrefsRecord()->prefsAccessPassword = 1;
  }
  if (command) {
    PrefsOpenCommand();
  } else {
    PrefsWindowOpen();
    PrefsWindowShowPanel(static_cast<uint16_t>(panel), static_cast<uint16_t>(tab));
  }
  EventRunMainLoop();
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
