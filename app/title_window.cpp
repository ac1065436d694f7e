/*
 * Shows the title picture with a caption window below it, both driven by one record, gTitle.
 * TitleWindowShow renders the whole picture off screen, in colour or mono, and the draw handler
 * then starts a chain of timer ticks that uncover it in ever smaller blocks. A key completes the
 * picture, a later one or a click closes it, and '/' on a completed colour picture starts a
 * rotation instead. Handlers find their state through gTitle, so it is set before the windows are
 * shown and cleared early in TitleClosing, which releases the record and its buffers.
 */
#include "app/title_window.h"

#include <algorithm>
#include <cstring>

#include "app/pref_values.h"
#include "app/preferences_record.h"
#include "platform/events/clock_time.h"
#include "platform/events/cursor_state.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/fonts/text_draw.h"
#include "platform/fonts/text_measure.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color_table.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/port_blit.h"
#include "platform/graphics/screen_palette.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint16_t kMaskA = 500;
constexpr uint16_t kMaskB = 501;
constexpr uint32_t kCaptionFlags = 0x18;  // borderless pop-up, erased white
constexpr uint32_t kTitleFlags = 0x68;    // borderless modal pop-up, erased white
// Blocks are 1 << 6 = 64 pixels wide at first and halve level by level down to single pixels.
constexpr int16_t kFirstLevel = 6;
// Counts blocks painted; positions outside the picture do not use it up. The mono limit below
// counts each position looked at.
constexpr int32_t kColourBlocksPerTick = 33;
constexpr int32_t kMonoPositionsPerTick = 129;
constexpr int32_t kPointerIdleMs = 2000;
constexpr double kRotationStep = 0.1;

TitleWindow* gTitle = nullptr;
// While set, the key or click that closes the title leads to a key for the main window; CloseWith
// clears it after one use.
bool gStartup = false;
int16_t gHourForTest = -1;
TitleKeyRouteFn gRouteKey = WindowRouteKeyDown;

int32_t Width(const TitleWindow* t) { return t->maskA->width; }
int32_t Height(const TitleWindow* t) { return t->maskA->height; }

Rect16 Bounds(const TitleWindow* t) { return Rect16FromXY(0, 0, Width(t), Height(t)); }

// Bits needed for v: the highest set bit's index, plus one when v is not a power of two (0 for v below 2).
uint16_t BitsFor(int32_t v) {
  if (v < 2) return 0;
  uint16_t high = 0;
  while ((v >> (high + 1)) != 0) ++high;
  // v & (v - 1) clears the lowest set bit, so it is 0 only for a power of two: 8 & 7 is 0 and
  // gives 3, while 9 & 8 is 8 and gives 4.
  return static_cast<uint16_t>((v & (v - 1)) ? high + 1 : high);
}

uint8_t CurrentHour() {
  if (gHourForTest >= 0) return static_cast<uint8_t>(gHourForTest);
  TimeParts parts;
  TimeToParts(TimeNowSeconds(), &parts);
  return parts.hour;
}

// True for a set bit. Only the mono path makes picture1, so colour code must not call this.
bool PictureWhite(const TitleWindow* t, int32_t x, int32_t y) {
  const PixelBuffer* b = t->picture1;
  const uint8_t* row = b->data + static_cast<size_t>(b->height - 1 - y) * b->stride * 4u;
  return (row[x >> 3] << (x & 7)) & 0x80;
}

// ---- The colour picture ----

void FillInput(const TitleWindow* t, TitleRenderInput* in) {
  in->width = static_cast<uint16_t>(Width(t));
  in->height = static_cast<uint16_t>(Height(t));
  in->maskA = t->bufferA;
  in->maskB = t->bufferB;
  std::copy(t->gradients, t->gradients + TitleGradientCount, in->gradients);
  in->grid = 0;
}

// On a paletted display with room for a grid of more than 2 x 2 per gradient, the gradients' samples become
// palette colours; their nearest indexes are what the 8-bit picture is made of.
void TakePalette(TitleWindow* t, TitleRenderInput* in) {
  ScreenPalette* p = ScreenPaletteNew(MainPortGet());
  const int16_t a = ScreenPaletteIsIndexed(p) ? TitlePaletteGrid(ScreenPaletteFreeSlots(p)) : 0;
  t->grid = a;
  if (a > 2) {
    in->grid = a;
    TitleSampleGrid(in);
    t->paletteColours = ColorTableNew(static_cast<uint16_t>(TitleGradientCount * a * a));
    for (int g = 0; g < TitleGradientCount; ++g)
      for (int s = 0; s < a * a; ++s) ColorTableInsert(t->paletteColours, in->samples[g][s]);
    ScreenPaletteAddTable(p, t->paletteColours);
    ScreenPaletteApply(p);
    for (int g = 0; g < TitleGradientCount; ++g) {
      for (int s = 0; s < a * a; ++s) {
        uint16_t index = 0;
        // Asked only after the palette has taken the new colours, since the indexes must refer to
        // the palette as it now stands.
        ScreenPaletteNearest(p, in->samples[g][s], &index);
        in->sampleIndex[g][s] = static_cast<uint8_t>(index);
      }
    }
  }
  ScreenPaletteFree(p);
}

void GiveBackPalette(TitleWindow* t) {
  // Without a table there is nothing to undo, so closing can call this in mono and 24-bit mode
  // too.
  if (!t->paletteColours) return;
  ScreenPalette* p = ScreenPaletteNew(MainPortGet());
  ScreenPaletteRemoveTable(p, t->paletteColours);
  ScreenPaletteApply(p);
  ScreenPaletteFree(p);
  ColorTableDelete(t->paletteColours);
  t->paletteColours = nullptr;
}

// Renders the colour picture into its buffer and port (and the port shown, when that is another one).
void Render(TitleWindow* t, TitleRenderInput* in) {
  if (t->eightBit) {
    TitleRender8(in, t->colourBuffer, t->rgb);
    PixBuf8WriteAll(t->colourBuffer, t->picturePort);
  } else {
    TitleRender24(in, t->colourBuffer, t->rgb);
    PixBuf24WriteAll(t->colourBuffer, t->picturePort);
  }
  if (t->display != t->picturePort) {
    // Leaves the display as the current port, so callers save and restore the port state around
    // Render.
    PortSetBitmap(t->display);
    PortBlit(&t->picturePort->port, Bounds(t), Bounds(t), TransferPlainCopy);
  }
}

void SetUpColour(TitleWindow* t) {
  const int16_t w = static_cast<int16_t>(Width(t)), h = static_cast<int16_t>(Height(t));
  t->bufferA = PixBuf1New(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  t->bufferB = PixBuf1New(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  PixBuf1ReadAll(t->bufferA, t->maskA);
  PixBuf1ReadAll(t->bufferB, t->maskB);
  auto* in = static_cast<TitleRenderInput*>(MemAlloc(sizeof(TitleRenderInput)));
  FillInput(t, in);
  // Must come before the buffers, because the grid it settles decides between 8-bit and 24-bit
  // rendering.
  TakePalette(t, in);
  t->picturePort = PixBuf24NewPort(w, h);
  t->display = t->picturePort;
  t->eightBit = t->grid > 2;
  if (t->eightBit) {
    t->colourBuffer = PixBuf8New(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  } else {
    t->colourBuffer = PixBuf24New(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    // Below 16 bits without a usable palette, a second port is the one shown, and Render blits the
    // 24-bit picture into it.
    if (PortPixelDepth() < 16) t->display = BmpNew(w, h, true);
  }
  t->rgb = static_cast<uint8_t*>(MemAlloc(3 * w * h));
  Render(t, in);
  MemFree(in);
}

void SetUpMono(TitleWindow* t) {
  const int16_t w = static_cast<int16_t>(Width(t)), h = static_cast<int16_t>(Height(t));
  t->display = BmpNewMono(w, h);
  PortSetBitmap(t->display);
  PortUseStyle(StyleStandard);
  PortBlit(&t->maskA->port, Bounds(t), Bounds(t), TransferCopy);
  // Ink is black, so the AND leaves a pixel white only where both masks are white.
  PortBlit(&t->maskB->port, Bounds(t), Bounds(t), TransferAnd);
  t->picture1 = PixBuf1New(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  PixBuf1ReadAll(t->picture1, t->display);
  // One byte per pixel, 1 once the reveal has painted it white.
  t->lit = static_cast<uint8_t*>(MemAlloc(w * h));
  std::memset(t->lit, 0, static_cast<size_t>(w) * h);
}

// ---- Drawing ----

void CopyWhole(TitleWindow* t) {
  PortState saved;
  PortSaveState(&saved);
  PortSetWindow(t->window);
  PortUseStyle(StyleStandard);
  PortBlit(&t->display->port, Bounds(t), Bounds(t), TransferCopy);
  PortRestoreState(&saved);
}

void ShowPointer(TitleWindow* t) {
  if (!t->pointerHidden) return;
  t->pointerHidden = 0;
  CursorShow();
}

void StartLevel(TitleWindow* t) {
  // With a larger side of 400, level 6 gives 400 >> 6 = 6 and so 3 bits; level 0 gives 9.
  VisitOrderInit(&t->order, BitsFor(t->largerSide >> t->level));
  if (t->colour) TitleBlockColoursMake(&t->cache, t->rgb, Width(t), Height(t), 1 << t->level);
}

void FillBlock(int32_t x, int32_t y, int32_t b, int32_t w, int32_t h) {
  DrawRectFillXY(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(std::min(x + b, w)),
                 static_cast<int16_t>(std::min(y + b, h)));
}

bool BlockAllWhite(const TitleWindow* t, int32_t x0, int32_t y0, int32_t b) {
  const int32_t x1 = std::min(x0 + b, Width(t)), y1 = std::min(y0 + b, Height(t));
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
      if (!PictureWhite(t, x, y)) return false;
  return true;
}

// Marks pixels, not blocks, so that finer levels can look up their own smaller blocks.
void MarkLit(TitleWindow* t, int32_t x0, int32_t y0, int32_t b) {
  const int32_t w = Width(t), x1 = std::min(x0 + b, w), y1 = std::min(y0 + b, Height(t));
  for (int32_t y = y0; y < y1; ++y) std::memset(t->lit + static_cast<size_t>(y) * w + x0, 1, x1 - x0);
}

// One step of the reveal at the current level; false when the level's order ran out.
bool RevealStep(TitleWindow* t) {
  const int32_t b = 1 << t->level, w = Width(t), h = Height(t);
  int16_t bx = 0, by = 0;
  if (t->colour) {
    PortUseStyle(StyleScratchA);
    for (int32_t n = 0; n < kColourBlocksPerTick;) {
      if (!VisitOrderNext(&t->order, &bx, &by)) return false;
      const int32_t x = bx * b, y = by * b;
      if (x >= w || y >= h) continue;
      PortSetForeColor(TitleBlockColour(&t->cache, t->rgb, w, x, y));
      FillBlock(x, y, b, w, h);
      ++n;
    }
    return true;
  }
  // Paints only the white parts over the fill from TitleDraw; a block with a black pixel in it
  // waits for a finer level.
  PortUseStyle(StyleInverse);
  for (int32_t n = 0; n < kMonoPositionsPerTick; ++n) {
    if (!VisitOrderNext(&t->order, &bx, &by)) return false;
    const int32_t x = bx * b, y = by * b;
    if (x >= w || y >= h) continue;
    // The corner pixel speaks for the whole block: sizes are powers of two, so a small block lies
    // wholly inside or outside a larger one already painted. Single pixels skip the test, as
    // painting white again changes nothing.
    const bool show = b == 1 ? PictureWhite(t, x, y) : !t->lit[static_cast<size_t>(y) * w + x] && BlockAllWhite(t, x, y, b);
    if (!show) continue;
    FillBlock(x, y, b, w, h);
    MarkLit(t, x, y, b);
  }
  return true;
}

void RevealTick(void* data);

void ScheduleTick(TitleWindow* t, TimerFn fn) { t->timer = TimerSchedule(fn, t, 0); }

void RevealTick(void* data) {
  auto* t = static_cast<TitleWindow*>(data);
  // Cleared first, since TitleDraw takes a set timer to mean that a tick is still due.
  t->timer = nullptr;
  const bool idle = InputIdleMillis() > kPointerIdleMs;
  if (idle && !t->pointerHidden) {
    t->pointerHidden = 1;
    CursorHide();
  } else if (!idle) {
    ShowPointer(t);
  }
  PortState saved;
  PortSaveState(&saved);
  PortSetWindow(t->window);
  const bool more = RevealStep(t);
  PortRestoreState(&saved);
  if (!more) {
    // Below level 0 the reveal is over: no further tick is scheduled, and level stays at -1, which
    // TitleWindowTickNow checks.
    if (--t->level < 0) {
      TitleBlockColoursFree(&t->cache);
      ShowPointer(t);
      return;
    }
    StartLevel(t);
  }
  ScheduleTick(t, RevealTick);
}

void RotationTick(void* data) {
  auto* t = static_cast<TitleWindow*>(data);
  t->timer = nullptr;
  t->angle += kRotationStep;
  // Turned from the kept original, not from the last result, so rounding does not build up; 0.1
  // radian a tick makes a full turn in about 63 ticks.
  TitleGradientRotate(&t->background, t->angle, &t->gradients[0]);
  // Has to precede TakePalette, which may overwrite paletteColours and so lose the old table.
  GiveBackPalette(t);
  auto* in = static_cast<TitleRenderInput*>(MemAlloc(sizeof(TitleRenderInput)));
  FillInput(t, in);
  TakePalette(t, in);
  PortState saved;
  PortSaveState(&saved);
  Render(t, in);
  PortRestoreState(&saved);
  MemFree(in);
  CopyWhole(t);
  ScheduleTick(t, RotationTick);
}

void TitleDraw(WindowRecord* w) {
  TitleWindow* t = gTitle;
  if (!t || t->window != w) return;
  if (t->finished) {
    CopyWhole(t);
    return;
  }
  if (t->colour) {
    TitleBlockColours whole{};
    // A block as large as the longer side covers the picture, so its single cell is the mean
    // colour of the whole.
    TitleBlockColoursMake(&whole, t->rgb, Width(t), Height(t), std::max(Width(t), Height(t)));
    PortUseStyle(StyleScratchA);
    PortSetForeColor(TitleBlockColour(&whole, t->rgb, Width(t), 0, 0));
    TitleBlockColoursFree(&whole);
  } else {
    PortUseStyle(StyleStandard);
    // The fill below covers what was painted, so the reveal starts again with nothing lit.
    std::memset(t->lit, 0, static_cast<size_t>(Width(t)) * Height(t));
  }
  FillBlock(0, 0, t->largerSide, Width(t), Height(t));
  t->level = kFirstLevel;
  StartLevel(t);
  // A tick still pending picks up the restarted level; starting another would leave two chains
  // running.
  if (!t->timer) RevealTick(t);
}

// ---- The caption ----

void CaptionDraw(WindowRecord* w) {
  TitleWindow* t = gTitle;
  if (!t || t->caption != w) return;
  PortUseStyle(StyleInverse);
  DrawRectFillXY(0, 0, w->geometry.contentWidth, w->geometry.contentHeight);
  PortUseStyle(StyleStandard);
  TextExtent e;
  TextMeasure(t->prompt, &e);
  // Centres the line by its full height, then goes down by the ascent to the baseline: content
  // height 24, ascent 12 and descent 4 give (24 - 16) / 2 + 12 = 16.
  DrawStringAt(static_cast<int16_t>((w->geometry.contentWidth - e.advance) / 2),
               static_cast<int16_t>((w->geometry.contentHeight - e.ascent - e.descent) / 2 + e.ascent), t->prompt);
}

void CaptionRepaint(TitleWindow* t) {
  PortState saved;
  PortSaveState(&saved);
  PortSetWindow(t->caption);
  CaptionDraw(t->caption);
  PortRestoreState(&saved);
}

// ---- Keys, clicks and closing ----

void Finish(TitleWindow* t) {
  t->prompt = StringListGet(gStartup ? 567 : 607);
  CaptionRepaint(t);
  // Stops the reveal before the whole picture is copied; otherwise the next tick would paint
  // blocks over it.
  t->timer = TimerCancelIfSet(t->timer);
  TitleBlockColoursFree(&t->cache);
  CopyWhole(t);
  t->finished = 1;
  ShowPointer(t);
}

// Closes the window; at start-up the key that closed it goes on to the main window: a key with Alt held as it
// is (one key, one command), anything else as the New Graph shortcut.
void CloseWith(TitleWindow* t, const KeyRecord* altKey) {
  // Closing frees t through TitleClosing, so from here on only globals and the caller's key are
  // used.
  WindowRequestClose(t->window);
  if (!gStartup) return;
  gStartup = false;
  KeyRecord key = altKey ? *altKey : KeyRecord{'N', 'n', KeyModAlt};
  gRouteKey(false, &key, 0, 0);
}

void TitleKeyDown(WindowRecord* w, KeyRecord* key, int16_t /*x*/, int16_t /*y*/) {
  TitleWindow* t = gTitle;
  if (!t || t->window != w) return;
  // Alt closes at once, even during the reveal. Otherwise the first key completes the picture and
  // the next closes it, except '/' in colour: that starts the rotation, and once it runs, further
  // '/' keys do nothing.
  if (key->modifiers & KeyModAlt) {
    CloseWith(t, key);
  } else if (!t->finished) {
    Finish(t);
  } else if (key->ch == '/' && t->colour) {
    if (!t->rotating) {
      t->rotating = 1;
      t->angle = 0;
      ScheduleTick(t, RotationTick);
    }
  } else {
    CloseWith(t, nullptr);
  }
}

void TitleMouseDown(WindowRecord* w, uint16_t /*flags*/, int16_t /*x*/, int16_t /*y*/) {
  if (gTitle && gTitle->window == w) CloseWith(gTitle, nullptr);
}

void TitleClosing(WindowRecord* w) {
  TitleWindow* t = gTitle;
  if (!t || t->window != w) return;
  // Cleared first so that drawing or input handlers run by the calls below find no title and
  // return.
  gTitle = nullptr;
  t->timer = TimerCancelIfSet(t->timer);
  TitleBlockColoursFree(&t->cache);
  BmpFree(t->maskA);
  BmpFree(t->maskB);
  // display is freed further down, and both names may hold the same port, which must be freed only
  // once.
  if (t->picturePort && t->picturePort != t->display) BmpFree(t->picturePort);
  GiveBackPalette(t);
  PixBuf1Free(t->bufferA);
  PixBuf1Free(t->bufferB);
  PixBuf1Free(t->picture1);
  // The flag chosen in SetUpColour also tells which kind of buffer this is.
  if (t->eightBit) PixBuf8Free(t->colourBuffer);
  else PixBuf24Free(t->colourBuffer);
  MemFree(t->rgb);
  MemFree(t->lit);
  BmpFree(t->display);
  if (t->caption) WindowClose(t->caption);
  ShowPointer(t);
  MemFree(t);
}

template <typename Fn>
void SetHandler(WindowRecord* w, uint16_t slot, Fn fn) {
  // The cast hides the handler's signature from the compiler, so the caller must match function
  // and slot.
  w->handlers[slot] = reinterpret_cast<WindowHandlerFn>(fn);
}

WindowRecord* OpenCaption(GraphicsPort* main, const char* prompt) {
  PortSetMain(nullptr);
  PortUseStyle(StyleStandard);
  TextExtent e;
  TextMeasure(prompt, &e);
  const int32_t cw = e.advance, ch = e.ascent + e.descent;
  WindowRecord* caption = WindowCreate(main, "Title", kCaptionFlags);
  SetHandler(caption, WindowSlotDraw, CaptionDraw);
  WindowSetMinSize(caption, 1, 1);
  // Leaves at least 20 on each side of the text: a width of 60 gets 100, a width of 200 gets 300.
  WindowSetSize(caption, static_cast<int16_t>(std::max(cw * 3 / 2, cw + 40)), static_cast<int16_t>(ch * 3 / 2));
  return caption;
}

}  // namespace

void TitleWindowShow(GraphicsPort* mainPort) {
  if (gTitle) return;
  GraphicsPort* main = mainPort ? mainPort : &MainPortGet()->port;
  BitmapPort* maskA = BmpLoadMonoResource(kMaskA);
  BitmapPort* maskB = BmpLoadMonoResource(kMaskB);
  if (!maskA || !maskB || maskA->width != maskB->width || maskA->height != maskB->height) {
    BmpFree(maskA);  // a damaged resource library: no title picture rather than a wrong one
    BmpFree(maskB);
    return;
  }
  auto* t = static_cast<TitleWindow*>(MemAlloc(sizeof(TitleWindow)));
  *t = TitleWindow{};
  t->maskA = maskA;
  t->maskB = maskB;
  t->prompt = StringListGet(0);
  t->caption = OpenCaption(main, t->prompt);
  t->window = WindowCreate(main, "Title", kTitleFlags);
  const int16_t w = maskA->width, h = maskA->height;
  t->largerSide = std::max(w, h);
  t->colour = PortPixelDepth() >= PrefSplashDepth(PrefsRecord()->splashColours);
  PortState saved;
  PortSaveState(&saved);
  if (t->colour) {
    t->scheme = TitleSchemeForHour(CurrentHour());
    TitleSchemeParse(StringGet1400(static_cast<uint16_t>(t->scheme - 1400)), t->gradients);
    // Kept apart because the rotation overwrites gradients[0].
    t->background = t->gradients[0];
    SetUpColour(t);
  } else {
    SetUpMono(t);
  }
  PortRestoreState(&saved);
  SetHandler(t->window, WindowSlotDraw, TitleDraw);
  SetHandler(t->window, WindowSlotMouseDown, TitleMouseDown);
  SetHandler(t->window, WindowSlotKeyDown, TitleKeyDown);
  SetHandler(t->window, WindowSlotClosing, TitleClosing);
  WindowSetMinSize(t->window, 1, 1);
  const WinGeometry& m = reinterpret_cast<const MainPort*>(main)->geometry;
  WindowRecord* c = t->caption;
  const int32_t captionHeight = c->geometry.frameHeight;
  const int32_t x = m.contentX + (m.contentWidth - w) / 2;
  // A third of the spare height goes above the picture: with 700 of content, 300 of picture, a
  // caption 40 high and no insets, (700 - 340) / 3 = 120.
  const int32_t y = m.contentY + (m.contentHeight - t->window->geometry.insetTop - h -
                                  t->window->geometry.insetBottom - captionHeight) / 3 + t->window->geometry.insetTop;
  WindowPlace(t->window, static_cast<int16_t>(x), static_cast<int16_t>(y), w, h, true);
  const int32_t cx = m.contentX + (m.contentWidth - c->geometry.contentWidth) / 2;
  const int32_t cy = y + h + t->window->geometry.insetBottom + 15 + c->geometry.insetTop;
  WindowPlace(c, static_cast<int16_t>(cx), static_cast<int16_t>(cy), c->geometry.contentWidth,
              c->geometry.contentHeight, true);
  // The handlers ignore a window that gTitle does not name, so it is set before anything is shown.
  gTitle = t;
  WindowShow(t->window);
  WindowShow(c);
  CaptionRepaint(t);
}

TitleWindow* TitleWindowCurrent() { return gTitle; }

void TitleWindowTickNow(int16_t restartLevel) {
  TitleWindow* t = gTitle;
  if (!t || t->finished) return;
  // With a value outside 0 to 6, such as -1, the reveal goes on from where it is.
  if (restartLevel >= 0 && restartLevel <= kFirstLevel) {
    t->level = restartLevel;
    StartLevel(t);
  }
  if (t->level < 0) return;
  // RevealTick schedules its own successor, so a pending timer is cancelled to keep a single
  // chain.
  t->timer = TimerCancelIfSet(t->timer);
  RevealTick(t);
}
void TitleSetStartup(bool on) { gStartup = on; }
bool TitleIsStartup() { return gStartup; }
void TitleSetHourForTest(int16_t hour) { gHourForTest = hour; }
void TitleSetKeyRouteForTest(TitleKeyRouteFn fn) { gRouteKey = fn ? fn : WindowRouteKeyDown; }
