// The control kit on a display, for developers and the display tests.
//   curvix-kit-demo alert                 shows a two-button alert on the desktop's display and prints the answer
//                                         ("answer: ok" or "answer: cancel")
//   curvix-kit-demo alert-headless OUT.ppm the same alert on the headless display, written as the screen; prints
//                                         the alert's screen rectangle and the middle of its OK button
//   curvix-kit-demo gallery [OUT.ppm]     a window with every control class; on the display until it is closed,
//                                         or with OUT.ppm rendered headless and written
#include <cstdio>
#include <cstring>

#include "controls/alert.h"
#include "controls/control_kit.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "host/window/headless_backend.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_record.h"
#include "tools/kit_demo/kit_gallery.h"

namespace {

constexpr const char* kMessage = "Do you want to keep the changes made to this graph before it is closed?";

void Settle() {
  for (int i = 0; i < 500 && EventIsWaiting(); ++i) EventPumpOnceAny();
}

bool StartHeadless(const char* program) {
  HostHeadlessStart(1024, 768);
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, program, 1);
  // As on a real display, the desktop gives the program the focus.
  HostHeadlessFocus(false);
  HostHeadlessFocus(true);
  Settle();
  return true;
}

bool StartOnDisplay(const char* program) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "curvix-kit-demo: %s\n", error);
    return false;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, program, 1);
  return true;
}

bool WriteScreen(const char* path) {
  Settle();
  HostDisplayFlush();
  return HostSurfaceWriteFile(HostScreen()->surface, path);
}

int Usage() {
  std::fprintf(stderr, "usage: curvix-kit-demo alert | alert-headless OUT.ppm | gallery [OUT.ppm]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const char* mode = argv[1];
  if (std::strcmp(mode, "alert") == 0 && argc == 2) {
    if (!StartOnDisplay(argv[0])) return 1;
    const bool ok = AlertShowModal(nullptr, AlertCaution, kMessage, "OK", "Cancel");
    std::printf("answer: %s\n", ok ? "ok" : "cancel");
    std::fflush(stdout);
    PlatformShutdown();
    // The display is left to the process's end: closing it right after the answering click races with the
    // display library's own wake-up messages to the window it destroys (an X error that ends the process).
    return 0;
  }
  if (std::strcmp(mode, "alert-headless") == 0 && argc == 3) {
    StartHeadless(argv[0]);
    WindowRecord* w = AlertShow(nullptr, AlertCaution, kMessage, "OK", "Cancel", nullptr, nullptr);
    const AlertBox* box = static_cast<AlertBox*>(w->userData);
    const bool written = WriteScreen(argv[2]);
    const WinGeometry& g = w->geometry;
    std::printf("alert %d %d %d %d\n", g.frameX, g.frameY, g.frameX + g.frameWidth, g.frameY + g.frameHeight);
    std::printf("ok %d %d\n", g.contentX + box->okButton->x + box->okButton->width / 2,
                g.contentY + box->okButton->y + box->okButton->height / 2);
    PlatformShutdown();
    return written ? 0 : 1;
  }
  if (std::strcmp(mode, "gallery") == 0 && (argc == 2 || argc == 3)) {
    if (argc == 3) {
      StartHeadless(argv[0]);
      KitGalleryShow();
      const bool written = WriteScreen(argv[2]);
      PlatformShutdown();
      return written ? 0 : 1;
    }
    if (!StartOnDisplay(argv[0])) return 1;
    KitGalleryShow();
    EventRunMainLoop();
    PlatformShutdown();
    PlatformCloseDisplay();
    return 0;
  }
  return Usage();
}
