/*
 * Shows memory figures in one small window, as one or two segmented bars or as lines of text, and
 * keeps them current with a timer that Refresh sets again after each pass. Refresh reads the
 * figures, adjusts them, compares them with gMon.shown and draws when they differ; a paint request
 * draws gMon.shown again without a new reading. The state sits in gMon, where a null window means
 * closed. EffectiveOptions has to run before the layout, and the layout's size has to be settled
 * before its origin. Closing records the window's size and place for the next opening.
 */
#include "app/memory_monitor.h"

#include <algorithm>

#include "app/pref_values.h"
#include "app/preferences_record.h"
#include "platform/events/timer_queue.h"
#include "platform/fonts/text_draw.h"
#include "platform/fonts/text_measure.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory_status.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/size_text.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kWindowFlags = 0x209;  // no minimise box, erased
constexpr int32_t kBar = 15;              // the bar's thickness
constexpr uint32_t kPatternFree = 20, kPatternRest = 14, kPatternAvail = 28, kPatternUsed = 26;

// The corner of the main window's content area that the layout puts the monitor in: bottom right
// for text, bottom left for a horizontal bar, top right for a vertical one.
enum class Corner : uint8_t { BottomRight, BottomLeft, TopRight };

struct MonitorState {
  WindowRecord* window = nullptr;
  TimerEntry* timer = nullptr;
  // Holds the figures after Refresh has adjusted them, so a new reading must go through the same
  // steps before it is compared with these.
  MemoryStatus shown{};
  bool drawNext = false;  // the next refresh draws whatever the figures
  uint32_t heldBack = 0;
  // In milliseconds, read when Refresh schedules its next pass; a timer already pending keeps the
  // delay it was given.
  int32_t interval = 3000;
  int16_t width = 0, height = 0, x = 0, y = 0;
  bool placeFromLayout = true;  // the origin is still the layout's corner (computed with the window's insets)
  Corner corner = Corner::BottomRight;
  int16_t labelColumn = 0;
  uint8_t stack = 0, resources = 0;  // the options as far as the figures exist
  uint32_t draws = 0;
  void (*source)(MemoryStatus* out) = nullptr;
  MonitorShellHooks hooks{nullptr, nullptr};
};

MonitorState gMon;

const PreferencesRecord& Prefs() { return *PrefsRecord(); }

void GetStatus(MemoryStatus* out) {
  if (gMon.source) gMon.source(out);
  else MemGetStatus(out);
}

struct Metrics {
  int16_t w1, w2, ascent, descent, line;
};

// Draw calls this with the monitor's window as the current port, so the port and style changed
// here are saved and put back. The line height comes from the first string alone.
Metrics Measure() {
  PortState saved;
  PortSaveState(&saved);
  PortSetMain(nullptr);
  PortUseStyle(StyleStandard);
  TextExtent a, b;
  TextMeasure(StringListGet(565), &a);
  TextMeasure(StringListGet(566), &b);
  PortRestoreState(&saved);
  return Metrics{a.advance, b.advance, a.ascent, a.descent, static_cast<int16_t>(a.ascent + a.descent)};
}

bool SecondBar() { return gMon.resources != 0; }

// The layout's size and corner; the origin follows from the corner with the window's insets.
void LayoutSize(const WinGeometry& insets) {
  const Metrics m = Measure();
  const PreferencesRecord& p = Prefs();
  const WinGeometry& main = MainPortGet()->geometry;
  const bool labels = p.monitorLabels, numbers = p.monitorNumbers;
  int32_t w = 0, h = 0;
  // Text mode: with a line height of 13 the merged form is 2 * 13 + 10 = 36 high, the full one 3 *
  // 13 + 14 = 53, and the resource lines add 2 * 13 + 8 = 34.
  if (!p.monitorBars) {
    gMon.labelColumn = static_cast<int16_t>(m.w1 + 5);
    w = m.w1 + m.w2 + 10;
    h = p.monitorAmalgamate ? 2 * m.line + 10 : 3 * m.line + 14;
    if (gMon.resources) h += 2 * m.line + 8;
    gMon.corner = Corner::BottomRight;
  } else if (p.monitorHorizontal) {
    // With a line height of 13, labels, numbers and a second bar give 30 + 13 + 13 + 20 = 76.
    h = 30 + (labels ? m.line : 0) + (numbers ? m.line : 0) + (SecondBar() && (labels || numbers) ? 20 : 0);
    // The 10 pixels are the gap of 5 at either end that LayoutOrigin leaves, so the frame fits as
    // well as the content.
    w = main.contentWidth - insets.insetLeft - insets.insetRight - 10;
    gMon.corner = Corner::BottomLeft;
  } else {
    w = 20 + (labels ? m.w1 + 22 : 0) + (numbers ? m.w2 + 2 : 0) + (SecondBar() && (labels || numbers) ? 10 : 0);
    h = main.contentHeight - insets.insetTop - insets.insetBottom - 10;
    gMon.corner = Corner::TopRight;
  }
  gMon.width = static_cast<int16_t>(std::max(w, 1));
  gMon.height = static_cast<int16_t>(std::max(h, 1));
}

// Needs the final width, height and corner in gMon. The result is the content's origin, so the
// frame's insets are taken off too: a main width of 800 from 0, a monitor 200 wide and a right
// inset of 4 give x = 800 - 200 - 4 - 5 = 591, and the frame ends at 795.
void LayoutOrigin(const WinGeometry& insets) {
  const WinGeometry& main = MainPortGet()->geometry;
  const int32_t right = main.contentX + main.contentWidth - gMon.width - insets.insetRight - 5;
  const int32_t bottom = main.contentY + main.contentHeight - gMon.height - insets.insetBottom - 5;
  const int32_t left = main.contentX + insets.insetLeft + 5, top = main.contentY + insets.insetTop + 5;
  gMon.x = static_cast<int16_t>(gMon.corner == Corner::BottomLeft ? left : right);
  gMon.y = static_cast<int16_t>(gMon.corner == Corner::TopRight ? top : bottom);
}

// ---- Drawing ----

struct Bar {
  bool horizontal;
  int32_t start, length;  // along the bar
  int32_t top, bottom;    // across it (exclusive bottom)
};

// Centres the bar, then moves it 11 pixels away from the side that carries text when there is text
// on one side only. For a size of 43 the top is 14; with numbers alone it is 3, with labels alone
// 25.
int32_t Across(int32_t size, bool labels, bool numbers) {
  int32_t top = (size - kBar) / 2;
  if (numbers && !labels) top -= 11;
  if (labels && !numbers) top += 11;
  return top;
}

void DrawText(const char* text, int32_t x, int32_t baseline) {
  PortUseStyle(StyleStandard);
  DrawStringAt(static_cast<int16_t>(x), static_cast<int16_t>(baseline), text);
}

int16_t TextWidth(const char* text) {
  TextExtent e;
  PortUseStyle(StyleStandard);
  TextMeasure(text, &e);
  return e.advance;
}

struct Painter {
  Metrics m;
  int32_t contentWidth, contentHeight;
  bool bars, labels, numbers;
  int32_t line;  // text mode: the lines drawn so far
  Bar bar;
};

// Beside the bar: labels on one side, numbers on the other, centred on the segment's middle.
void DrawBeside(const Painter& p, const char* label, const char* number, int32_t first, int32_t last) {
  const int32_t middle = (first + last) / 2;
  const Bar& b = p.bar;
  if (b.horizontal) {
    auto at = [&](const char* text) {
      const int32_t w = TextWidth(text);
      // The inner max keeps the upper bound from falling below the lower one, which std::clamp
      // does not allow, when the text is wider than the window. A text 40 wide around pixel 10
      // would start at -10 and is moved to 2.
      return std::clamp<int32_t>(middle - w / 2, 2, std::max<int32_t>(2, p.contentWidth - w - 2));
    };
    if (p.labels && label) DrawText(label, at(label), b.top - 4 - p.m.descent);
    if (p.numbers && number) DrawText(number, at(number), b.bottom + 3 + p.m.ascent);
  } else {
    const int32_t baseline = std::clamp<int32_t>(middle + (p.m.ascent - p.m.descent) / 2, p.m.ascent,
                                                 std::max<int32_t>(p.m.ascent, p.contentHeight - p.m.descent));
    if (p.labels && label) DrawText(label, b.top - 3 - TextWidth(label), baseline);
    if (p.numbers && number) DrawText(number, b.bottom + 3, baseline);
  }
}

// Inclusive along the bar, inside its outline across it.
void FillAlong(const Bar& b, int32_t from, int32_t to) {
  if (b.horizontal) DrawRectFillXY(static_cast<int16_t>(from), static_cast<int16_t>(b.top + 1), static_cast<int16_t>(to + 1),
                                   static_cast<int16_t>(b.bottom - 1));
  else DrawRectFillXY(static_cast<int16_t>(b.top + 1), static_cast<int16_t>(from), static_cast<int16_t>(b.bottom - 1),
                      static_cast<int16_t>(to + 1));
}

// The bar's outline, so that an unfilled (free) segment still shows.
void FrameBar(const Bar& b) {
  PortUseStyle(StyleStandard);
  // One past the outline's last pixel. A bar from 15 with length 100 is framed on pixels 15 and
  // 115, and its segments fill 16 to 114 between them.
  const int32_t end = b.start + b.length + 1;
  if (b.horizontal) DrawRectFrameXY(static_cast<int16_t>(b.start), static_cast<int16_t>(b.top), static_cast<int16_t>(end),
                                    static_cast<int16_t>(b.bottom));
  else DrawRectFrameXY(static_cast<int16_t>(b.top), static_cast<int16_t>(b.start), static_cast<int16_t>(b.bottom),
                       static_cast<int16_t>(end));
}

void Separator(const Bar& b, int32_t at) {
  PortUseStyle(StyleStandard);
  if (b.horizontal) DrawVLine(static_cast<int16_t>(at), static_cast<int16_t>(b.top), static_cast<int16_t>(b.bottom - 1));
  else DrawHLine(static_cast<int16_t>(b.top), static_cast<int16_t>(at), static_cast<int16_t>(b.bottom - 1));
}

// Draws the part from d to e of a total t. In text mode an empty part takes up no line, the label
// ends 3 pixels left of the column at w1 + 5 and the number starts 3 pixels right of it. The line
// count moves on with the number, so a label without one would share its line with the next
// segment.
void Segment(Painter& p, uint32_t t, uint32_t d, uint32_t e, const char* label, const char* number, uint32_t pattern) {
  if (!p.bars) {
    if (d == e) return;
    const int32_t y = (p.m.line + 2) * p.line + p.m.ascent + 4;
    if (label) DrawText(label, p.m.w1 + 5 - 3 - TextWidth(label), y);
    if (number) {
      DrawText(number, p.m.w1 + 5 + 3, y);
      ++p.line;
    }
    return;
  }
  int32_t first, last;
  MonitorSegmentPixels(t, d, e, p.bar.start, p.bar.length, &first, &last);
  if (first > last) return;
  DrawBeside(p, label, number, first, last);
  // At the bar's ends these two lines fall on the outline. Between neighbours, this one covers the
  // last pixel of the segment before, and the next segment's fill covers the one drawn after this
  // segment.
  Separator(p.bar, first - 1);
  Separator(p.bar, last + 1);
  if (pattern != 0) {
    PortUseStyle(StyleScratchB);
    PortSetForeColor(Color16{0, 0, 0});
    PortSetBackColor(Color16{0xFFFF, 0xFFFF, 0xFFFF});
    PortSetPattern(pattern);
    FillAlong(p.bar, first, last);
  }
}

void SetBar(Painter& p, int32_t from, int32_t to) {
  const bool horizontal = Prefs().monitorHorizontal;
  p.bar.horizontal = horizontal;
  p.bar.start = from;
  p.bar.length = to - from;
  // The content size and the label and number flags must already be set in the painter, since they
  // decide where the bar lies across the window.
  p.bar.top = Across(horizontal ? p.contentHeight : p.contentWidth, p.labels, p.numbers);
  p.bar.bottom = p.bar.top + kBar;
}

// White around the bar (the whole content in text mode) and the bar's outline.
void FillAround(const Painter& p) {
  PortUseStyle(StyleInverse);
  if (!p.bars) {
    DrawRectFillXY(0, 0, static_cast<int16_t>(p.contentWidth), static_cast<int16_t>(p.contentHeight));
    return;
  }
  const Bar& b = p.bar;
  const int32_t across = b.horizontal ? p.contentHeight : p.contentWidth;
  const int32_t along = b.horizontal ? p.contentWidth : p.contentHeight;
  auto fill = [&](int32_t a0, int32_t a1, int32_t c0, int32_t c1) {
    if (b.horizontal) DrawRectFillXY(static_cast<int16_t>(a0), static_cast<int16_t>(c0), static_cast<int16_t>(a1), static_cast<int16_t>(c1));
    else DrawRectFillXY(static_cast<int16_t>(c0), static_cast<int16_t>(a0), static_cast<int16_t>(c1), static_cast<int16_t>(a1));
  };
  fill(0, along, 0, b.top);
  fill(0, along, b.bottom, across);
}

// Serves both as the window's draw handler and as the drawing step of Refresh. It works from
// gMon.shown, which is all zero until the first Refresh; a total of 0 gives empty segments.
void Draw(WindowRecord* w) {
  if (w != gMon.window) return;
  ++gMon.draws;
  const PreferencesRecord& prefs = Prefs();
  Painter p{};
  p.m = Measure();
  p.contentWidth = w->geometry.contentWidth;
  p.contentHeight = w->geometry.contentHeight;
  p.bars = prefs.monitorBars;
  p.labels = prefs.monitorLabels;
  p.numbers = prefs.monitorNumbers;
  const int32_t along = prefs.monitorHorizontal ? p.contentWidth : p.contentHeight;
  // With a second bar the first takes about three quarters. For 200 pixels it runs from 15 to (600
  // - 15) / 4 = 146 and the second from 161 to 186; alone, the first runs to 185.
  const int32_t firstEnd = SecondBar() ? (3 * along - 15) / 4 : along - 15;
  SetBar(p, 15, firstEnd);
  PortUseStyle(StyleInverse);
  DrawRectFillXY(0, 0, static_cast<int16_t>(p.contentWidth), static_cast<int16_t>(p.contentHeight));
  FillAround(p);
  if (p.bars) FrameBar(p.bar);
  const MemoryStatus& s = gMon.shown;
  char size[32];
  const uint32_t t = s.total;
  if (prefs.monitorLargest) {
    Segment(p, t, 0, s.largestFree, StringListGet(297), FmtByteSize(s.largestFree, size, sizeof size), kPatternFree);
    // Refresh keeps largestFree at or below free, so this unsigned subtraction cannot wrap. One
    // buffer serves the successive sizes because Segment draws its number before the next is
    // formatted.
    Segment(p, t, s.largestFree, s.free, StringListGet(248), FmtByteSize(s.free - s.largestFree, size, sizeof size),
            kPatternRest);
  } else {
    Segment(p, t, 0, s.free, StringListGet(248), FmtByteSize(s.free, size, sizeof size), kPatternFree);
  }
  // The parts lie end to end: with a total of 100, free 30 and avail 20, they cover 0 to 30, 30 to
  // 50 and 50 to 100. The last takes its length from the total, while its number is the used
  // figure.
  Segment(p, t, s.free, s.free + s.avail, StringListGet(247), FmtByteSize(s.avail, size, sizeof size), kPatternAvail);
  Segment(p, t, s.free + s.avail, t, StringListGet(246), FmtByteSize(s.used, size, sizeof size), kPatternUsed);
  if (!SecondBar()) return;
  SetBar(p, firstEnd + 15, along - 14);
  if (p.bars) {
    const Bar& b = p.bar;
    FrameBar(b);
    const char* heading = StringListGet(569);
    if (p.labels || p.numbers) {
      if (b.horizontal) DrawText(heading, b.start, b.top - 4 - p.m.descent);
      else DrawText(heading, std::max(2, b.top - 3 - TextWidth(heading)), b.start - 4 - p.m.descent);
    }
  }
  const char* format = StringListGet(572);
  const uint8_t freePct = s.resourcesFreePct;
  // The resources are percentages, hence a total of 100. In text mode the heading becomes this
  // line's label; in bar mode it was drawn beside the bar above.
  Segment(p, 100, 0, freePct, p.bars ? nullptr : StringListGet(569), FormatTempString(format, freePct), kPatternFree);
  Segment(p, 100, freePct, 100, nullptr, FormatTempString(format, s.resourcesUsedPct), kPatternUsed);
}

// Draws outside the window's paint handling, so the port has to be set to the window here and the
// caller's port restored afterwards.
void DrawNow() {
  if (!gMon.window) return;
  PortState saved;
  PortSaveState(&saved);
  PortSetWindow(gMon.window);
  Draw(gMon.window);
  PortRestoreState(&saved);
}

void Refresh(void*);

void Schedule() { gMon.timer = TimerSchedule(Refresh, nullptr, gMon.interval); }

void Refresh(void*) {
  // The entry that led here is spent, or was cancelled by the caller, so the pointer is dropped
  // before Schedule stores a new one. With the window closed nothing is scheduled and the cycle
  // ends.
  gMon.timer = nullptr;
  if (!gMon.window) return;
  MemoryStatus now = gMon.shown;  // the stack figures are left as the record held them
  GetStatus(&now);
  // Held-back bytes count as if they did not exist, so they leave both free and total. With a
  // total of 1000, free 300 and 500 held back, 300 are taken off: free becomes 0 and the total
  // 700. The min calls keep the unsigned values from wrapping.
  const uint32_t held = std::min(gMon.heldBack, now.free);
  now.free -= held;
  now.total -= std::min(held, now.total);
  now.largestFree = std::min(now.largestFree, now.free);
  if (Prefs().monitorAmalgamate) {
    now.used += now.avail;
    now.avail = 0;
  }
  const bool same = MemStatusSameMemory(&now, &gMon.shown) && (!gMon.resources || MemStatusSameResources(&now, &gMon.shown));
  if (!same || gMon.drawNext) {
    gMon.drawNext = false;
    gMon.shown = now;
    DrawNow();
  } else {
    // A change in the largest block alone does not cause a redraw; the value is kept for the next
    // time the window is painted.
    gMon.shown.largestFree = now.largestFree;
  }
  Schedule();
}

void Closing(WindowRecord* w) {
  if (w != gMon.window) return;
  gMon.width = w->geometry.contentWidth;
  gMon.height = w->geometry.contentHeight;
  gMon.x = w->geometry.contentX;
  gMon.y = w->geometry.contentY;
  gMon.placeFromLayout = false;
  // Cleared before the hook runs, so that MonitorIsOpen already answers false inside it.
  gMon.window = nullptr;
  gMon.timer = TimerCancelIfSet(gMon.timer);
  if (gMon.hooks.windowClosed) gMon.hooks.windowClosed();
}

// The bar's length and its place across the window both follow the content size, so no part of the
// old picture can be kept.
void Resized(WindowRecord* w) { WinInvalidateAll(w); }

// The cast hides the handler's type from the compiler: fn must have the signature with which the
// slot is called.
template <typename Fn>
void SetHandler(WindowRecord* w, uint16_t slot, Fn fn) {
  w->handlers[slot] = reinterpret_cast<WindowHandlerFn>(fn);
}

void EffectiveOptions() {
  gMon.stack = Prefs().monitorStack && MemHasStackFigures();
  gMon.resources = Prefs().monitorResources && MemHasResourceFigures();
}

// Size applied to the open window, clamped by its limits, and remembered as clamped.
void ApplyLayoutTo(WindowRecord* w) {
  LayoutSize(w->geometry);
  WindowSetSize(w, gMon.width, gMon.height);
  gMon.width = w->geometry.contentWidth;
  gMon.height = w->geometry.contentHeight;
  // Last, because the right and bottom corners are counted back from the size the window really
  // got.
  LayoutOrigin(w->geometry);
}

}  // namespace

void MonitorOpenCommand() {
  if (gMon.window) {
    WindowSelect(gMon.window);
    return;
  }
  EffectiveOptions();
  const uint32_t flags = kWindowFlags | (Prefs().monitorResizable ? uint32_t{WindowFlagResizable} : 0u);
  WindowRecord* w = WindowCreate(nullptr, StringListGet(250), flags);
  SetHandler(w, WindowSlotClosing, Closing);
  SetHandler(w, WindowSlotDraw, Draw);
  SetHandler(w, WindowSlotResized, Resized);
  // Set before the window is sized and shown, because Draw ignores a window that is not the one in
  // gMon.
  gMon.window = w;
  if (gMon.placeFromLayout) ApplyLayoutTo(w);
  WindowSetSize(w, gMon.width, gMon.height);
  WindowMoveInside(w, gMon.x, gMon.y);
  WindowShow(w);
  WindowSelect(w);
  if (gMon.hooks.windowOpened) gMon.hooks.windowOpened();
  // Makes the first pass draw even when the figures equal those left from the previous opening.
  gMon.drawNext = true;
  gMon.timer = TimerCancelIfSet(gMon.timer);
  Refresh(nullptr);
}

void MonitorSetOptions() {
  EffectiveOptions();
  const MemMonitorOptions options{1, gMon.stack, gMon.resources};
  MemSetMonitorOptions(&options);
  gMon.interval = static_cast<int32_t>(PrefIntervalMs(Prefs().monitorEvery));
  // With the window closed, this makes the next opening lay itself out afresh instead of using the
  // remembered size and place.
  gMon.placeFromLayout = true;
  if (gMon.window) {
    ApplyLayoutTo(gMon.window);
    gMon.placeFromLayout = false;
    gMon.drawNext = true;
    MonitorRefreshNow();
  }
}

void MonitorClose() {
  if (gMon.window) WindowRequestClose(gMon.window);
  const MemMonitorOptions options{1, 0, 0};
  MemSetMonitorOptions(&options);
}

void MonitorStop() {
  const MemMonitorOptions options{0, 0, 0};
  MemSetMonitorOptions(&options);
}

// The pending timer goes first: Refresh schedules a new one, and two would otherwise run side by
// side.
void MonitorRefreshNow() {
  gMon.timer = TimerCancelIfSet(gMon.timer);
  Refresh(nullptr);
}

void MonitorInvalidate() {
  if (gMon.window) WinInvalidateAll(gMon.window);
}

bool MonitorIsOpen() { return gMon.window != nullptr; }
void MonitorSetHeldBack(uint32_t bytes) { gMon.heldBack = bytes; }
void MonitorSetInterval(int32_t ms) { gMon.interval = ms; }

uint8_t MemHasStackFigures() {
  MemCapabilities c{};
  MemGetCapabilities(&c);
  return c.stackFigures;
}

uint8_t MemHasResourceFigures() {
  MemCapabilities c{};
  MemGetCapabilities(&c);
  return c.resourceFigures;
}

void MonitorSetShellHooks(const MonitorShellHooks* hooks) { gMon.hooks = hooks ? *hooks : MonitorShellHooks{}; }

void MonitorNextPlace(int16_t* x, int16_t* y, int16_t* width, int16_t* height) {
  *x = gMon.x;
  *y = gMon.y;
  *width = gMon.width;
  *height = gMon.height;
}

void MonitorSetStatusSourceForTest(void (*fn)(MemoryStatus* out)) { gMon.source = fn; }
uint32_t MonitorDrawCount() { return gMon.draws; }
const MemoryStatus* MonitorShown() { return &gMon.shown; }

void MonitorSegmentPixels(uint32_t t, uint32_t d, uint32_t e, int32_t start, int32_t length, int32_t* first,
                          int32_t* last) {
  // Scaled so that d x (L - 1) stays within 32 bits; a total of 0 shows nothing.
  while (t > 0x7FFFF) {
    // A total of 67108864 becomes 1048576 and then 16384. Neither loop takes t below 8192, so the
    // scale stays fine enough for a bar.
    t /= 64;
    d /= 64;
    e /= 64;
  }
  while (t > 0x7FFF) {
    t /= 4;
    d /= 4;
    e /= 4;
  }
  // Caught here because a total of 0 would be a division by zero and a length below 1 would wrap
  // the span.
  if (t == 0 || length < 1) {
    *first = start;
    *last = start - 1;
    return;
  }
  // From 15 with length 101 and a total of 1000, the part 0 to 250 covers pixels 16 to 40 and the
  // part from 250 starts at 41: neighbours meet without overlap. Equal d and e give first = last +
  // 1, the empty range.
  const uint32_t span = static_cast<uint32_t>(length - 1);
  *first = start + static_cast<int32_t>(std::min(d, t) * span / t) + 1;
  *last = start + static_cast<int32_t>(std::min(e, t) * span / t);
}

void MonitorResetForTest() {
  // The timer and window are released first, since assigning a fresh state drops both pointers,
  // along with the hooks and the test source.
  TimerCancelIfSet(gMon.timer);
  if (gMon.window) WindowDestroy(gMon.window);
  gMon = MonitorState{};
}
