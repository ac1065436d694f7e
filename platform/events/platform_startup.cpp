/*
 * Brings the platform up and takes it down again, with gStartup holding the launch arguments and
 * two state flags. PlatformStartup stores the arguments before anything else, because
 * RegisterClasses reads the instance from there. Shutdown leaves notStarted false, so a further
 * PlatformStartup returns at once unless PlatformStartupResetForTest has run.
 */
#include "platform/events/platform_startup.h"

#include "host/raster/device.h"
#include "host/window/cursor.h"
#include "host/window/icon.h"
#include "host/window/sdl_backend.h"
#include "host/window/window.h"
#include "platform/bitmap_port.h"
#include "platform/cache_registry.h"
#include "platform/color16.h"
#include "platform/draw_context.h"
#include "platform/draw_style.h"
#include "platform/events/cursor_state.h"
#include "platform/events/event_step.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/file_object.h"
#include "platform/font_cache.h"
#include "platform/formatter.h"
#include "platform/memory.h"
#include "platform/object_hooks.h"
#include "platform/resource_module.h"
#include "platform/scanner.h"
#include "platform/screen_palette.h"
#include "platform/temp_pool.h"
#include "platform/text_draw.h"
#include "platform/timer_queue.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/main_window.h"
#include "platform/windows/menu_bar_calls.h"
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
  bool notStarted = true;
  bool shuttingDown = false;
};

StartupState gStartup;

void RegisterClasses() {
  HostWndClass child{};
  // These two styles have the whole window redrawn when its width or height changes, not just the
  // newly exposed strip.
  child.style = HostCsVRedraw | HostCsHRedraw;
  child.proc = J__ChildWindow;
  child.windowExtra = 4;
  child.instance = gStartup.instance;
  child.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  // A class background given as a system colour is the colour's index plus one, so that index 0 is
  // not mistaken for no brush.
  child.background = HostSysWindow + 1;
  child.className = "JChildWindow";
  HostRegisterClass(&child);

  HostModule* module = nullptr;
  ResUseResourceLibrary(&module);
  HostWndClass main{};
  // The own-DC style gives the window a private device context, so settings made in it last from
  // one use to the next.
  main.style = HostCsOwnDc | HostCsHRedraw | HostCsVRedraw;
  main.proc = J__MainWindow;
  main.instance = gStartup.instance;
  main.icon = HostLoadIcon(module, kMainIcon);
  // Falls back to the system's stock application icon when the resource library yields none.
  if (!main.icon) main.icon = HostLoadIcon(nullptr, HostIdiApplication);
  main.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  main.background = HostSysAppWorkspace + 1;
  main.className = "JMainWindow";
  HostRegisterClass(&main);
}

}  // namespace

void UtilInitAll() {
  TempPoolInit();
  CacheRegistryInit();
  FmtInitHandlers();
  ScanInit();
  ColorStandardInit();
  BroadcastInit();
}

void PlatformInitAll() {
  FileModesInit();
  ResInit();
  TimerQueueInit();
  WindowListInit();
  KeyTableInit();
  WindowPortHostInstall();
  TextInit();
  DeviceContextsInit();
  DrawScratchRegionInit();
  DrawStyleInitStandard();
  ScratchBitmapInit();
  MenuInitLists();
  WindowControls().registerClasses();
}

void PlatformStartup(void* instance, void* previousInstance, const char* commandLine, int32_t showCommand) {
  if (!gStartup.notStarted) return;
  gStartup.instance = instance;
  gStartup.previousInstance = previousInstance;
  gStartup.commandLine = commandLine;
  gStartup.showCommand = showCommand;
  // A previous instance is taken to have registered the classes already.
  if (!previousInstance) RegisterClasses();
  // The heap has to exist before the lists run, since their steps allocate from it: BroadcastInit,
  // for one, gets its record from MemAlloc.
  MemInitHeap();
  UtilInitAll();
  PlatformInitAll();
  WindowControls().setDefaultLooks();
  gStartup.notStarted = false;
}

void PlatformShutdown() {
  // Set before the windows are destroyed, so code that runs during their destruction can already
  // ask PlatformIsShuttingDown.
  gStartup.shuttingDown = true;
  // Windows go first, while the menus, bitmaps and device contexts freed below still exist for
  // anything their destruction calls.
  WindowDestroyAll();
  MenuFreeAll();
  BmpFreeAll();
  DeviceContextsFree();
  // A cursor hidden by the program is shown again before it ends.
  if (!CursorIsShown()) CursorShow();
  FontCacheFreeAll();
  WindowPaintFree();
  DrawScratchRegionFree();
  ScratchBitmapFree();
  ScreenPaletteDeleteMain();
}

bool PlatformIsShuttingDown() { return gStartup.shuttingDown; }
bool PlatformOpenDisplay(char* error, int32_t errorSize) { return HostSdlDisplayOpen(error, errorSize); }
void PlatformCloseDisplay() { HostSdlDisplayClose(); }
void* PlatformInstance() { return gStartup.instance; }

void PlatformStartupResetForTest() {
  // The fresh state sets notStarted again, which lets the next PlatformStartup past its guard, and
  // clears shuttingDown.
  gStartup = StartupState{};
  InputStateReset();
  CursorStateReset();
  EventStepReset();
  MainWindowStateReset();
  PortSetWindowHost(nullptr);
}
