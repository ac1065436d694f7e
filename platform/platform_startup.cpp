#include "platform/platform_startup.h"

#include "host/raster/device.h"
#include "host/window/cursor.h"
#include "host/window/icon.h"
#include "host/window/sdl_backend.h"
#include "host/window/window.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/memory/cache_registry.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/events/cursor_state.h"
#include "platform/events/event_step.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/events/object_hooks.h"
#include "platform/events/timer_queue.h"
#include "platform/files/file_object.h"
#include "platform/fonts/font_cache.h"
#include "platform/fonts/text_draw.h"
#include "platform/text/formatter.h"
#include "platform/graphics/color_list.h"
#include "platform/graphics/screen_palette.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/pictures/clipboard.h"
#include "platform/pictures/picture.h"
#include "platform/resources/resource_module.h"
#include "platform/text/scanner.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/main_window.h"
#include "platform/menus/menu_model.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_proc.h"
#include "platform/windows/window_record.h"

namespace {

constexpr uint16_t kMainIcon = 1;

struct StartupState {
  void* instance = nullptr;
  void* previousInstance = nullptr;
  const char* commandLine = nullptr;
  int32_t showCommand = 0;
  bool modulesUp = false;   // the modules that live for the whole run
  bool drawingUp = false;   // what the shut-down takes down again
  bool classesUp = false;   // the control kit's classes and looks
  bool shuttingDown = false;
};

StartupState gStartup;

void RegisterClasses() {
  HostWndClass child{};
  child.style = HostCsVRedraw | HostCsHRedraw;
  child.proc = J__ChildWindow;
  child.windowExtra = 4;
  child.instance = gStartup.instance;
  child.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  child.background = HostSysWindow + 1;
  child.className = "JChildWindow";
  HostRegisterClass(&child);

  HostModule* module = nullptr;
  ResUseResourceLibrary(&module);
  HostWndClass main{};
  main.style = HostCsOwnDc | HostCsHRedraw | HostCsVRedraw;
  main.proc = J__MainWindow;
  main.instance = gStartup.instance;
  main.icon = HostLoadIcon(module, kMainIcon);
  if (!main.icon) main.icon = HostLoadIcon(nullptr, HostIdiApplication);
  main.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  main.background = HostSysAppWorkspace + 1;
  main.className = "JMainWindow";
  HostRegisterClass(&main);
}

// The modules every other one relies on: pools, caches, text handlers, colours, the broadcast list.
void UtilInitAll() {
  TempPoolInit();
  CacheRegistryInit();
  FmtInitHandlers();
  ScanInit();
  ColorStandardInit();
  BroadcastInit();
}

// The platform list up to the drawing. Text comes before the drawing styles, so that every standard style has
// its font.
void PlatformInitModules() {
  FileModesInit();
  ResInit();
  TimerQueueInit();
  WindowListInit();
  KeyTableInit();
  TextInit();
}

// The rest of the platform list (the main window and the splash appear while the drawing styles are made):
// what the shut-down takes down again.
void PlatformInitDrawing() {
  if (!PortWindowHostIsSet()) WindowPortHostInstall();  // a test's own window host stays
  DeviceContextsInit();
  if (!PortMetafileHostIsSet()) PictInstall();  // a test's own metafile host stays
  ClipInstallTextCodec();
  DrawScratchRegionInit();
  DrawStyleInitStandard();
  ScratchBitmapInit();
  MenuInitLists();
}

}  // namespace

void PlatformStartup(void* instance, void* previousInstance, const char* commandLine, int32_t showCommand) {
  if (!gStartup.modulesUp) {
    gStartup.instance = instance;
    gStartup.previousInstance = previousInstance;
    gStartup.commandLine = commandLine;
    gStartup.showCommand = showCommand;
    if (!previousInstance) RegisterClasses();
    MemInitHeap();
    MemSetReleaseHook(TimerDropAll);
    UtilInitAll();
    PlatformInitModules();
    gStartup.modulesUp = true;
  }
  if (gStartup.drawingUp) return;
  gStartup.shuttingDown = false;
  PlatformInitDrawing();
  gStartup.drawingUp = true;
  if (gStartup.classesUp) return;
  WindowControls().registerClasses();
  WindowControls().setDefaultLooks();
  gStartup.classesUp = true;
}

void PlatformShutdown() {
  if (!gStartup.drawingUp) return;
  gStartup.shuttingDown = true;
  WindowDestroyAll();
  MenuFreeAll();
  BmpFreeAll();
  DeviceContextsFree();
  if (!CursorIsShown()) CursorShow();
  FontCacheFreeAll();
  WindowPaintFree();
  DrawScratchRegionFree();
  ScratchBitmapFree();
  ScreenPaletteDeleteMain();
  gStartup.drawingUp = false;
}
bool PlatformIsShuttingDown() { return gStartup.shuttingDown; }
bool PlatformOpenDisplay(char* error, int32_t errorSize) { return HostSdlDisplayOpen(error, errorSize); }
void PlatformCloseDisplay() { HostSdlDisplayClose(); }
void* PlatformInstance() { return gStartup.instance; }

void PlatformStartupResetForTest() {
  gStartup = StartupState{};
  InputStateReset();
  CursorStateReset();
  EventStepReset();
  MainWindowStateReset();
  PortSetWindowHost(nullptr);
}
