// The printing status window on a real display during a real job: a page with a few boxes is printed to the
// "PDF file" printer; while the driver writes the page (inside the abort procedure's event step) the screen is
// captured with xwd, and once more when the job is done (Ok shown), then Ok is pressed by Return.
// Prints "printed", "shot during the job" and "shot when done" as they happen.
// Usage: smoke_print_status PDF_OUT SHOT_DURING.xwd SHOT_DONE.xwd
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/box_item.h"
#include "app/item_kinds.h"
#include "app/page_print.h"
#include "app/page_setup.h"
#include "app/print_status_window.h"
#include "controls/control_kit.h"
#include "controls/push_button.h"
#include "host/printing/device_mode.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "host/window/compositor.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/platform_startup.h"
#include "platform/printing/printer_record.h"
#include "platform/windows/main_window.h"

extern char** environ;

namespace {

const char* gShotDuring = nullptr;
const char* gShotDone = nullptr;
bool gShotTaken = false;

// The whole screen into an xwd file (no shell between).
bool Capture(const char* path) {
  HostDisplayFlush();
  usleep(300 * 1000);  // the X server draws what was sent
  char* args[] = {const_cast<char*>("xwd"), const_cast<char*>("-root"), const_cast<char*>("-silent"),
                  const_cast<char*>("-out"), const_cast<char*>(path), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xwd", nullptr, nullptr, args, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs as a timer, so inside the event step the abort procedure runs while the driver writes the page.
void ShotDuringTheJob(void*) {
  if (PrintStatusGet()->done) return;  // the job ended before a step of the driver took the timer
  if (Capture(gShotDuring)) {
    gShotTaken = true;
    std::printf("shot during the job\n");
    std::fflush(stdout);
  }
}

void StatusChanged() {
  const PrintStatus* s = PrintStatusGet();
  if (s->lines[1] && std::strncmp(s->lines[1], "Finishing up", 12) == 0) TimerSchedule(ShotDuringTheJob, nullptr, 0);
}

CanvasItem* Box(ItemCanvas* canvas, Rect16 r, uint16_t thickness) {
  CanvasItem* box = CanvasNewItem(canvas, &BoxItemKind, Point16{r.left, r.top});
  static_cast<BoxItemData*>(box->data)->rect = r;
  BoxItemSetThickness(canvas, box, thickness);
  return box;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: smoke_print_status PDF_OUT SHOT_DURING.xwd SHOT_DONE.xwd\n");
    return 2;
  }
  gShotDuring = argv[2];
  gShotDone = argv[3];
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "smoke_print_status: %s\n", error);
    return 1;
  }
  // No print server: the "PDF file" printer is the default.
  const std::string noServer = std::string(argv[1]) + ".no-cups.sock";
  HostPrintersUseServer(noServer.c_str());
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  SplashClose();
  ItemKindInitAll();

  PrinterRecord* printer = PrinterNewDefault();
  if (!printer) {
    std::fprintf(stderr, "smoke_print_status: no printer\n");
    return 1;
  }
  HostDevNames names = *printer->names;
  HostDevMode mode = *printer->mode;
  std::snprintf(names.output, sizeof names.output, "%s", argv[1]);
  HostDevModeSetPaper(&mode, HostPaperLetter);
  PrinterTakeContext(printer, HostPrinterDcNew(&names, &mode), &names, &mode);
  PageSetup* setup = PageSetupNew(printer);

  CanvasItemList* items = CanvasItemListNew();
  CanvasConfig config{};
  config.toolCount = 10;
  config.paletteColumns = 2;
  config.toolTypes = PageToolOrder;
  config.items = items;
  ItemCanvas canvas{};
  CanvasInit(&canvas, &config);
  Box(&canvas, Rect16{60, 60, 260, 300}, 3);
  Box(&canvas, Rect16{300, 120, 520, 420}, 1);

  PrintStatusSetChangedHook(StatusChanged);
  const bool printed = PagePrint(&canvas, setup, printer, "Page #1");
  PrintStatusSetChangedHook(nullptr);
  if (printed) std::printf("printed\n");
  for (int i = 0; i < 20; ++i) EventPumpOnceAny();
  if (printed && PrintStatusWindowGetParts().ok && Capture(gShotDone)) std::printf("shot when done\n");
  std::fflush(stdout);
  if (PrintStatusWindowGetParts().ok) PushButtonPress(PrintStatusWindowGetParts().ok);
  const bool closed = PrintStatusWindowGetParts().window == nullptr;

  CanvasDestroy(&canvas);
  CanvasItemListFree(items);
  PageSetupFree(setup);
  PrinterFree(printer);
  PlatformShutdown();
  PlatformCloseDisplay();
  return printed && gShotTaken && closed ? 0 : 1;
}
