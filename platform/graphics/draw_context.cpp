/*
 * Keeps the one current drawing target, its device context and what was selected into it, in the
 * shared ctx. Each PortSet function first undoes the previous target through ReleaseCurrent, then
 * attaches its own; the clip, pen and brush functions act on whatever is attached. PortSaveState
 * and PortRestoreState bracket a temporary change of target. At start-up DeviceContextsInit has to
 * run before ScratchBitmapInit, which makes its context from the screen context, and
 * DrawScratchRegionInit before any clip rectangle is set.
 */
#include "platform/graphics/draw_context.h"

#include "host/raster/blit.h"
#include "host/raster/dc.h"
#include "host/raster/region.h"
#include "platform/events/activation.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/screen_palette.h"

namespace {

struct DrawContext {
  GraphicsPort* port;
  HostDc* dc;
  DrawStyle* style;
  // True while no port is current; with a port it means that the port is attached but its clip is
  // kept empty.
  bool suppressed = true;
  bool metafile;
  bool printing;
  bool needsRgb;
  bool measureOnScreen;
  BitmapPort* bitmapPort;
  // The bitmap that the port's own bitmap pushed out of bitmapDc; null also when that selection
  // failed.
  HostBitmap* displacedBitmap;
  HostBrush* initialBrush;
  HostPen* initialPen;
  // True until the first brush is selected on the current port; PortSelectBrush then stores the
  // brush it replaced in initialBrush. The pen pair works the same way.
  bool keepInitialBrush = true;
  bool keepInitialPen = true;
  PortFontSlot font;
  // Set for windows and the main window only, and so also the sign in ReleaseCurrent that a window
  // is being left.
  GraphicsPort* heldWindow;
  // Set only for a context from getDc, which must be given back; a paint context is merely
  // borrowed.
  bool windowDcObtained;
  const PortWindowHost* dcHost;  // the host that gave the window's context, which takes it back
  bool paletteSelected;
  // Made at start-up.
  HostDc* screenDc;
  HostDc* bitmapDc;
  HostDc* readDc;
  HostDc* maskDc;
  HostDc* scratchDc;
  HostBitmap* scratchBitmap;
  HostBitmap* scratchDisplaced;
  HostPen* nullPen;
  HostPen* blackPen;
  HostBrush* nullBrush;
  HostBrush* blackBrush;
  HostRegion* scratchRegion;
  bool screenUsesPalette;
};

// Being a static object it starts zeroed, so the members without an initializer begin as null or
// false.
DrawContext ctx;

// Until a window host is installed only the main port can be drawn on; other windows get no
// context, and the drawing state functions then return early.
HostDc* DefaultGetDc(GraphicsPort* window) { return window->kind == PortKindMain ? HostDcNewScreen() : nullptr; }
void DefaultReleaseDc(GraphicsPort* /*window*/, HostDc* dc) { HostDcFree(dc); }
HostDc* NoPaintDc(GraphicsPort* /*window*/) { return nullptr; }
HostDc* NoPaintingDc() { return nullptr; }
bool NeverMinimized(GraphicsPort* /*window*/) { return false; }
GraphicsPort* MainAsParent(GraphicsPort* /*window*/) { return &MainPortGet()->port; }

const PortWindowHost kDefaultWindowHost{DefaultGetDc, DefaultReleaseDc, NoPaintDc, NoPaintingDc, NeverMinimized,
                                        MainAsParent};
// Stays non-null, since PortSetWindowHost puts the default back for null; callers use it without a
// test. The two device hosts below may be null and are tested.
const PortWindowHost* gWindowHost = &kDefaultWindowHost;
const PortDeviceHost* gPrintPageHost;
const PortDeviceHost* gMetafileHost;

// An empty region (while drawing is suppressed) or the given rectangle as the application clip.
void SelectClipRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // A metafile's clip is left alone here, as in the other clip functions.
  if (!ctx.dc || ctx.metafile) return;
  if (ctx.suppressed) HostRegionSetRect(ctx.scratchRegion, 0, 0, 0, 0);
  else HostRegionSetRect(ctx.scratchRegion, left, top, right, bottom);
  HostDcSelectClip(ctx.dc, ctx.scratchRegion);
}

void ReleaseCurrent() {
  // Cleared even when no port is current, so a caller that wants suppression must set it after
  // this call.
  ctx.suppressed = false;
  if (!ctx.port) return;
  if (ctx.dc) {
    // Puts back what the context held before the port's first selection, so the caller's brushes
    // and pens are no longer selected and can be freed. When nothing was recorded, the black stock
    // objects take their place.
    HostDcSelectBrush(ctx.dc, ctx.initialBrush ? ctx.initialBrush : ctx.blackBrush);
    HostDcSelectPen(ctx.dc, ctx.initialPen ? ctx.initialPen : ctx.blackPen);
  }
  ctx.initialBrush = nullptr;
  ctx.initialPen = nullptr;
  ctx.keepInitialBrush = ctx.keepInitialPen = true;
  // Taken before the switch below clears the flag, because the font and palette steps still depend
  // on it.
  const bool wasMetafile = ctx.metafile;
  switch (ctx.port->kind) {
    case PortKindBitmap:
      // Frees the port's bitmap from bitmapDc, so that it can be selected elsewhere or deleted.
      if (ctx.displacedBitmap) HostDcSelectBitmap(ctx.bitmapDc, ctx.displacedBitmap);
      ctx.displacedBitmap = nullptr;
      ctx.bitmapPort = nullptr;
      break;
    case PortKindPrintPage:
      ctx.printing = ctx.needsRgb = ctx.measureOnScreen = false;
      break;
    case PortKindMetafile:
      ctx.metafile = ctx.needsRgb = ctx.measureOnScreen = false;
      break;
    default:
      break;
  }
  if (ctx.dc && !wasMetafile) PortFontDeselect();
  // The palette has to be restored before the context goes back to its host below.
  if (ctx.paletteSelected && !wasMetafile) PaletteRestoreIn(PaletteSlotCurrentPort, ctx.dc);
  ctx.paletteSelected = false;
  // Given back to the host it came from; gWindowHost may have been replaced in the meantime.
  if (ctx.windowDcObtained) ctx.dcHost->releaseDc(ctx.heldWindow, ctx.dc);
  ctx.windowDcObtained = false;
  ctx.dcHost = nullptr;
  // Leaving a window or the main window drops the current style too; leaving a bitmap, print page
  // or metafile keeps it. Code that needs the style afterwards must save it, as PortSaveState
  // does.
  if (ctx.heldWindow) ctx.style = nullptr;
  ctx.heldWindow = nullptr;
  ctx.port = nullptr;
  ctx.dc = nullptr;
}

// A window or the main window: its paint context as it stands while it is painted, else its own context with
// the screen palette selected and the clip cleared.
void AttachWindow(GraphicsPort* window, bool suppressed) {
  ReleaseCurrent();
  ctx.port = window;
  ctx.heldWindow = window;
  // Set after ReleaseCurrent, which clears it, and before PortClipClear, which reads it.
  ctx.suppressed = suppressed;
  // windowDcObtained stays false on this path, so ReleaseCurrent does not give the paint context
  // back.
  if (HostDc* paint = gWindowHost->paintDc(window)) {
    ctx.dc = paint;
    return;
  }
  ctx.dc = gWindowHost->getDc(window);
  ctx.windowDcObtained = ctx.dc != nullptr;
  ctx.dcHost = gWindowHost;
  if (!ctx.dc) return;
  const MainPort* main = MainPortPeek();
  if (main && main->palette) {
    PaletteSelectInto(PaletteSlotCurrentPort, ctx.dc);
    ctx.paletteSelected = true;
    // The palette is selected in either case, but realized only while the application is active.
    if (AppIsActive()) HostDcRealizePalette(ctx.dc);
  }
  // For a suppressed window this selects the empty clip instead of removing the clip.
  PortClipClear();
}

}  // namespace

void PortSetWindowHost(const PortWindowHost* host) { gWindowHost = host ? host : &kDefaultWindowHost; }
bool PortWindowHostIsSet() { return gWindowHost != &kDefaultWindowHost; }
void PortSetPrintPageHost(const PortDeviceHost* host) { gPrintPageHost = host; }
void PortSetMetafileHost(const PortDeviceHost* host) { gMetafileHost = host; }
bool PortMetafileHostIsSet() { return gMetafileHost != nullptr; }

void PortSetNone() {
  ReleaseCurrent();
  // Must follow ReleaseCurrent, which sets the flag to false.
  ctx.suppressed = true;
}

void PortSetWindow(WindowRecord* w) {
  auto* port = reinterpret_cast<GraphicsPort*>(w);
  // A minimized window still becomes the current port, but nothing drawn on it through its own
  // context shows.
  AttachWindow(port, gWindowHost->isMinimized(port));
}

void PortSetWindowAlways(WindowRecord* w) { AttachWindow(reinterpret_cast<GraphicsPort*>(w), false); }

void PortSetMain(MainPort* p) { AttachWindow(&(p ? p : MainPortGet())->port, false); }

void PortSetBitmap(BitmapPort* b) {
  ReleaseCurrent();
  ctx.port = &b->port;
  ctx.bitmapPort = b;
  // The selection returns the bitmap it replaced, or null on failure; the port is then current
  // without a context.
  ctx.displacedBitmap = HostDcSelectBitmap(ctx.bitmapDc, b->bitmap);
  ctx.dc = ctx.displacedBitmap ? ctx.bitmapDc : nullptr;  // a bitmap held elsewhere cannot be drawn on
  PortClipClear();
}

void PortSetPrintPage(PrintPagePort* p) {
  ReleaseCurrent();
  ctx.port = reinterpret_cast<GraphicsPort*>(p);
  // Without a host the port becomes current with a null context, yet the printing flags below are
  // set all the same.
  ctx.dc = gPrintPageHost ? gPrintPageHost->dc(ctx.port) : nullptr;
  ctx.printing = ctx.needsRgb = ctx.measureOnScreen = true;
  PortClipClear();
}

void PortSetMetafile(MetafilePort* m) {
  ReleaseCurrent();
  ctx.port = reinterpret_cast<GraphicsPort*>(m);
  ctx.dc = gMetafileHost ? gMetafileHost->dc(ctx.port) : nullptr;
  ctx.metafile = ctx.needsRgb = ctx.measureOnScreen = true;
}

void PortMakeCurrent(GraphicsPort* p) {
  if (!p) return;
  switch (p->kind) {
    case PortKindWindow: PortSetWindow(reinterpret_cast<WindowRecord*>(p)); break;
    case PortKindBitmap: PortSetBitmap(reinterpret_cast<BitmapPort*>(p)); break;
    case PortKindMain: PortSetMain(reinterpret_cast<MainPort*>(p)); break;
    case PortKindPrintPage: PortSetPrintPage(reinterpret_cast<PrintPagePort*>(p)); break;
    // A metafile port is not handled here, so the call leaves the current port as it was;
    // PortSetMetafile is the way to attach one.
    default: break;
  }
}

GraphicsPort* PortCurrent() { return ctx.port; }

WindowRecord* PortCurrentWindow() {
  return ctx.port && ctx.port->kind == PortKindWindow ? reinterpret_cast<WindowRecord*>(ctx.port) : nullptr;
}

void PortLeaveWindow(WindowRecord* w) {
  auto* port = reinterpret_cast<GraphicsPort*>(w);
  if (ctx.port == port) PortMakeCurrent(gWindowHost->parent(port));
}

// The application clip itself is kept (null when there is none), so that an empty clip comes back empty and
// a clip of several rectangles keeps its shape.
SavedClip* PortClipSave() {
  // Starts empty, which is already the right answer while drawing is suppressed. A metafile gets
  // its full size instead, and a context without a clip ends with a null region.
  HostRegion* region = HostRegionNewRect(0, 0, 0, 0);
  if (ctx.metafile) {
    const auto* sized = reinterpret_cast<const SizedPort*>(ctx.port);
    HostRegionSetRect(region, 0, 0, sized->width, sized->height);
  } else if (!ctx.suppressed) {
    if (!ctx.dc) {
      HostRegionFree(region);
      // With no context there is nothing to save; PortClipRestore and PortClipDiscard both accept
      // the null.
      return nullptr;
    }
    if (!HostDcGetClip(ctx.dc, region)) {
      HostRegionFree(region);
      region = nullptr;
    }
  }
  auto* clip = static_cast<SavedClip*>(MemAlloc(sizeof(SavedClip)));
  *clip = SavedClip{ctx.port, region};
  return clip;
}

void PortClipSetXY(int16_t left, int16_t top, int16_t right, int16_t bottom) { SelectClipRect(left, top, right, bottom); }

void PortClipSet(Rect16 r) { SelectClipRect(r.left, r.top, r.right, r.bottom); }

// The caller owns the returned clip and ends it with one call of PortClipRestore or
// PortClipDiscard.
SavedClip* PortClipIntersectXY(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  SavedClip* saved = PortClipSave();
  if (!ctx.dc || ctx.metafile) return saved;
  HostRegionSetRect(ctx.scratchRegion, left, top, right, bottom);
  // A null saved region means no clip, so the rectangle stands alone. Otherwise a saved 0, 0, 100,
  // 100 and a new 50, 50, 200, 200 leave 50, 50, 100, 100.
  if (saved && saved->region) HostRegionCombine(ctx.scratchRegion, ctx.scratchRegion, saved->region, HostCombineAnd);
  if (ctx.suppressed) HostRegionSetRect(ctx.scratchRegion, 0, 0, 0, 0);
  HostDcSelectClip(ctx.dc, ctx.scratchRegion);
  return saved;
}

SavedClip* PortClipIntersect(Rect16 r) { return PortClipIntersectXY(r.left, r.top, r.right, r.bottom); }

void PortClipClear() {
  if (!ctx.dc || ctx.metafile) return;
  // Removing the clip would make a suppressed port drawable, so it gets the empty one again.
  if (ctx.suppressed) {
    SelectClipRect(0, 0, 0, 0);
    return;
  }
  HostDcSelectClip(ctx.dc, nullptr);
}

void PortClipRestore(SavedClip* clip) {
  if (!clip) return;
  // Applied only if the port it was saved from is current again, as its coordinates mean nothing
  // on another. A null region removes the clip. The saved clip is freed in either case.
  if (clip->port == ctx.port && ctx.port && ctx.dc && !ctx.metafile) HostDcSelectClip(ctx.dc, clip->region);
  PortClipDiscard(clip);
}

void PortClipDiscard(SavedClip* clip) {
  if (!clip) return;
  if (clip->region) HostRegionFree(clip->region);
  MemFree(clip);
}

GraphicsPort* PortSaveState(PortState* state) {
  *state = PortState{ctx.port, nullptr, nullptr, 0};
  // The state then holds a null port, which PortRestoreState answers with PortSetNone.
  if (!ctx.port) return nullptr;
  // Kept apart from the port, so that PortRestoreState can tell a bitmap port without reading
  // memory that may have been freed.
  state->portKind = ctx.port->kind;
  state->style = ctx.style;
  state->clip = PortClipSave();
  return ctx.port;
}

// A bitmap port or a style freed since the save is not made current again: the main port stands in for a
// freed port (as when a current bitmap port is freed) and the saved clip, which was its, is dropped.
void PortRestoreState(PortState* state) {
  if (!state->port) {
    PortSetNone();
    return;
  }
  bool portLive = state->portKind != PortKindBitmap || BmpIsLive(reinterpret_cast<BitmapPort*>(state->port));
  if (portLive) {
    PortMakeCurrent(state->port);
  } else {
    PortSetMain(nullptr);
  }
  // Has to come after the port is attached, because leaving a window clears the current style.
  if (state->style && DrawStyleIsLive(state->style)) PortUseStyle(state->style);
  // Also after attaching: PortClipRestore compares the clip's port with the current one, and
  // attaching resets the clip.
  if (portLive) PortClipRestore(state->clip);
  else PortClipDiscard(state->clip);
  state->clip = nullptr;
}

void PortDiscardState(PortState* state) {
  PortClipDiscard(state->clip);
  // Cleared so that discarding the same state again, or after a restore, frees nothing twice.
  state->clip = nullptr;
}

HostDc* PortCurrentDc() { return ctx.dc; }
HostDc* PortScreenDc() { return ctx.screenDc; }
HostDc* PortBitmapDc() { return ctx.bitmapDc; }
HostDc* PortReadDc() { return ctx.readDc; }
HostDc* PortMaskDc() { return ctx.maskDc; }
HostDc* PortScratchDc() { return ctx.scratchDc; }
HostDc* PortPaintingDc() { return gWindowHost->paintingDc(); }
// Asks the host directly and leaves the current port untouched; the context is not tracked in ctx,
// so the caller gives it back through PortWindowDcRelease.
HostDc* PortWindowDcOf(GraphicsPort* window) { return gWindowHost->getDc(window); }
void PortWindowDcRelease(GraphicsPort* window, HostDc* dc) { gWindowHost->releaseDc(window, dc); }
HostBitmap* PortScratchBitmap() { return ctx.scratchBitmap; }
HostRegion* PortScratchRegion() { return ctx.scratchRegion; }
HostPen* PortNullPen() { return ctx.nullPen; }
HostBrush* PortNullBrush() { return ctx.nullBrush; }
BitmapPort* PortCurrentBitmapPort() { return ctx.bitmapPort; }
bool PortDrawingSuppressed() { return ctx.suppressed; }
bool PortIsPrinting() { return ctx.printing; }
bool PortIsMetafile() { return ctx.metafile; }
bool PortNeedsRgb() { return ctx.needsRgb; }
bool PortMeasureOnScreen() { return ctx.measureOnScreen; }
bool PortScreenUsesPalette() { return ctx.screenUsesPalette; }

void PortSelectPen(HostPen* pen) {
  if (!ctx.dc || !pen) return;
  HostPen* previous = HostDcSelectPen(ctx.dc, pen);
  // Only the first replaced pen is the context's own: after selecting A and then B, the pen found
  // before A is the one ReleaseCurrent puts back.
  if (ctx.keepInitialPen && !ctx.metafile) {
    ctx.initialPen = previous;
    ctx.keepInitialPen = false;
  }
}

void PortSelectBrush(HostBrush* brush) {
  if (!ctx.dc || !brush) return;
  HostBrush* previous = HostDcSelectBrush(ctx.dc, brush);
  if (ctx.keepInitialBrush && !ctx.metafile) {
    ctx.initialBrush = previous;
    ctx.keepInitialBrush = false;
  }
}

PortFontSlot* PortFontState() { return &ctx.font; }

DrawStyle* DrawContextStyle() { return ctx.style; }
void DrawContextSetStyle(DrawStyle* style) { ctx.style = style; }

void DeviceContextsInit() {
  PortSetNone();
  // The screen context comes first, as the memory contexts are made from it.
  ctx.screenDc = HostDcNewScreen();
  ctx.bitmapDc = HostDcNewMemory(ctx.screenDc);
  ctx.readDc = HostDcNewMemory(ctx.screenDc);
  ctx.maskDc = HostDcNewMemory(ctx.screenDc);
  DrawStyleListInit();
  PaletteClearSaved();
  // A palette device counts only if some entries are not reserved: 256 entries with 20 reserved
  // leave 236, so the screen uses its palette.
  ctx.screenUsesPalette = (HostDcDeviceCaps(ctx.screenDc, HostCapRasterCaps) & HostRcPalette) &&
                          HostDcDeviceCaps(ctx.screenDc, HostCapSizePalette) -
                                  HostDcDeviceCaps(ctx.screenDc, HostCapNumReserved) > 0;
  BmpListInit();
  ctx.blackPen = HostStockBlackPen();
  ctx.blackBrush = HostStockBlackBrush();
}

void DeviceContextsFree() {
  // Detaches the current port while the contexts still exist, since ReleaseCurrent selects objects
  // back into them.
  PortSetNone();
  for (HostDc** dc : {&ctx.screenDc, &ctx.bitmapDc, &ctx.readDc, &ctx.maskDc}) {
    // Freed contexts are set to null, so a second call skips them.
    if (!*dc) continue;
    HostDcSelectClip(*dc, nullptr);
    HostDcFree(*dc);
    *dc = nullptr;
  }
  DrawStyleFreeAll();
}

void DrawScratchRegionInit() { ctx.scratchRegion = HostRegionNewRect(0, 0, 0, 0); }

void DrawScratchRegionFree() {
  HostRegionFree(ctx.scratchRegion);
  ctx.scratchRegion = nullptr;
}

void ScratchBitmapInit() {
  ctx.scratchBitmap = HostBitmapNewMono(32, 1);
  ctx.scratchDc = HostDcNewMemory(ctx.screenDc);
  // The displaced bitmap is kept so that ScratchBitmapFree can put it back.
  ctx.scratchDisplaced = HostDcSelectBitmap(ctx.scratchDc, ctx.scratchBitmap);
  ctx.nullPen = HostStockNullPen();
  ctx.nullBrush = HostStockNullBrush();
  PixBuf1InitHeader();
  PixBuf24InitHeader();
  PixBuf8InitHeader();
}

void ScratchBitmapFree() {
  if (!ctx.scratchDc) return;
  // Takes the scratch bitmap out of the context before it is freed.
  HostDcSelectBitmap(ctx.scratchDc, ctx.scratchDisplaced);
  HostBitmapFree(ctx.scratchBitmap);
  HostDcFree(ctx.scratchDc);
  ctx.scratchDc = nullptr;
  ctx.scratchBitmap = nullptr;
}
