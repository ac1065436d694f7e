// A developer program for the kit's lists on a real display: a window with a pop-up, a slider group and a colour
// chooser; choosing a pop-up item prints it and starts a slow operation behind the progress window, which shows
// a blocking alert half-way and reports its end. It prints where the pop-up is, in screen pixels, so that a
// script can drive it with real input. Not part of the program.
#include <cstdio>

#include "controls/alert.h"
#include "controls/color_chooser.h"
#include "controls/control.h"
#include "controls/control_kit.h"
#include "controls/ctl_add_basic.h"
#include "controls/progress_window.h"
#include "controls/slider_group.h"
#include "controls/stack_box.h"
#include "host/window/window.h"
#include "platform/events/clock_time.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_show.h"

namespace {

const char* kColours[] = {"Red", "Green", "Blue", "Cyan"};

void SlowOperation(void*) {
  ProgressBegin("Slow operation", 100);
  for (int i = 0; i < 100; ++i) {
    TimeDelayMs(60);
    ProgressStep(1);
    if (i == 60) {
      std::printf("alert up\n");
      std::fflush(stdout);
      const bool ok = AlertShowModal(nullptr, 4129, "Half-way through the slow operation.", "OK", nullptr);
      std::printf("alert answered %s\n", ok ? "OK" : "other");
      std::fflush(stdout);
    }
  }
  ProgressEnd();
  std::printf("operation ended\n");
  std::fflush(stdout);
  EventQuitMainLoop();
}

void Chosen(ControlRecord* c, int16_t index) {
  std::printf("chosen %d %s\n", index, kColours[index]);
  std::fflush(stdout);
  (void)c;
  TimerSchedule(SlowOperation, nullptr, 300);
}

void Changed(void*, int16_t value) { std::printf("size %d\n", value); }
void Colour(ControlRecord*, ColorStyle) { std::printf("colour\n"); }

}  // namespace

int main(int /*argc*/, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "kit_lists_demo: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  WindowRecord* w = WindowCreateAt(nullptr, "Kit lists", 0, 40, 80, 360, 260);
  ControlRecord* box = ControlCreate(StackBox, w, 10, 10);
  StackBoxSetLayout(box, false, StackAlignStart);
  ControlRecord* popup = CtlAddPopupMenu(box, 4, kColours, 0, Chosen, nullptr);
  const int32_t sizes[] = {8, 12, 24, 48, 96};
  CtlAddSliderGroup(box, 8, 12, 96, 5, sizes, Changed, nullptr);
  CtlAddColorChooser(box, true, "Line colour", Colour, nullptr);
  ControlSizeToFit(box);
  ControlShow(box);
  WindowShowFront(w);
  for (int i = 0; i < 200 && EventIsWaiting(); ++i) EventPumpOnceAny();
  HostPoint p{popup->x + 10, popup->y + popup->height / 2};
  HostClientToScreen(w->window, &p);
  std::printf("popup at %d %d row %d\n", p.x, p.y, popup->height - 4 + 1);
  std::fflush(stdout);
  EventRunMainLoop();
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
