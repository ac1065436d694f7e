// The title window on the desktop's display, for looking at it: the platform started as the program starts it,
// the loading notice closed, the title window shown (as at start-up) and the event loop run until the title
// window closes (a key to finish, a second to close) or the main window goes (Alt+F4).
// With "monitor" (and optionally "text" or "horizontal") the memory monitor is shown instead, until Alt+F4.
// Usage: smoke_title_window [HOUR]   (HOUR 0 to 23 fixes the colour scheme)
//        smoke_title_window monitor [text|horizontal]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/memory_monitor.h"
#include "app/pref_panels.h"
#include "app/preferences_record.h"
#include "app/title_window.h"
#include "controls/control_kit.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"
#include "platform/windows/main_window.h"

int main(int argc, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "smoke_title_window: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  PrefsReadAllInto(PrefsRecord(), nullptr);
  SplashClose();
  if (argc > 1 && std::strcmp(argv[1], "monitor") == 0) {
    PreferencesRecord* p = PrefsRecord();
    p->monitorBars = !(argc > 2 && std::strcmp(argv[2], "text") == 0);
    p->monitorHorizontal = argc > 2 && std::strcmp(argv[2], "horizontal") == 0;
    p->monitorAmalgamate = 0;
    MonitorSetOptions();
    MonitorOpenCommand();
    EventRunMainLoop();
    MonitorResetForTest();
    PrefsRecordFreeFaces(PrefsRecord());
    PlatformShutdown();
    PlatformCloseDisplay();
    return 0;
  }
  if (argc > 1) TitleSetHourForTest(static_cast<int16_t>(std::atoi(argv[1])));
  TitleSetStartup(true);
  TitleWindowShow(nullptr);
  while (EventIsRunning() && TitleWindowCurrent()) EventPumpOnceAny();
  PrefsRecordFreeFaces(PrefsRecord());
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
