// The Preferences window on a real display, opened on a chosen panel and tab, for trying it under Xvfb.
// With --password the preferences get that password first, so the Access panel and the prompts have one;
// --command opens the window through the File menu's command (the access prompt first). With --report FILE
// the demo writes what happened: "open X Y W H" with the screen rectangle of the panel's first control when
// the window opens, "closed showMonitor=N" when it closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/pref_panels.h"
#include "app/preferences_file.h"
#include "app/prefs_window.h"
#include "controls/control_kit.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/platform_startup.h"
#include "platform/windows/main_window.h"
#include "relations/typeset/equation_styles.h"

namespace {

const char* gReport = nullptr;
WindowRecord* gSeen = nullptr;

void Report(const char* line) {
  if (!gReport) return;
  if (FILE* f = std::fopen(gReport, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

intptr_t Closed(void*, void*) {
  char line[64];
  std::snprintf(line, sizeof line, "closed showMonitor=%d", PrefsRecord()->showMonitor);
  Report(line);
  gSeen = nullptr;
  return 0;
}

// Notes a newly opened window once its controls are placed.
void Watch(void*) {
  TimerSchedule(Watch, nullptr, 100);
  WindowRecord* w = PrefsWindowCurrent();
  if (!w || w == gSeen) return;
  gSeen = w;
  WindowAddCloseListener(w, Closed, nullptr);
  ControlRecord* first = StackBoxChildAt(PrefsWindowPanelContainer(), 0);
  char line[96];
  std::snprintf(line, sizeof line, "open %d %d %d %d", w->geometry.contentX + first->x,
                w->geometry.contentY + first->y, first->width, first->height);
  Report(line);
}

}  // namespace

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
      command = true;
    } else if (!std::strcmp(argv[i], "--report") && i + 1 < argc) {
      gReport = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: curvix-prefs-demo [--panel N] [--tab T] [--password TEXT] [--command] [--report FILE]\n");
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
  if (gReport) TimerSchedule(Watch, nullptr, 100);
  EventRunMainLoop();
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
