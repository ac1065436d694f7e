#include "platform/platform_startup.h"

#include "platform/events/object_hooks.h"
#include "platform/events/timer_queue.h"
#include "platform/files/file_object.h"
#include "platform/fonts/font_cache.h"
#include "platform/fonts/text_draw.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color_list.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/screen_palette.h"
#include "platform/memory/cache_registry.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/resources/resource_module.h"
#include "platform/text/formatter.h"
#include "platform/text/scanner.h"

namespace {

bool gModulesUp = false;
bool gDrawingUp = false;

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
  TextInit();
}

// The rest of the platform list: what the shut-down takes down again.
void PlatformInitDrawing() {
  DeviceContextsInit();
  DrawScratchRegionInit();
  DrawStyleInitStandard();
  ScratchBitmapInit();
}

}  // namespace

void PlatformStartup() {
  if (!gModulesUp) {
    MemInitHeap();
    MemSetReleaseHook(TimerDropAll);
    UtilInitAll();
    PlatformInitModules();
    gModulesUp = true;
  }
  if (gDrawingUp) return;
  PlatformInitDrawing();
  gDrawingUp = true;
}

void PlatformShutdown() {
  if (!gDrawingUp) return;
  BmpFreeAll();
  DeviceContextsFree();
  FontCacheFreeAll();
  DrawScratchRegionFree();
  ScratchBitmapFree();
  ScreenPaletteDeleteMain();
  gDrawingUp = false;
}
