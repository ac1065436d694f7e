/*
 * Keeps the scroll state of a view over larger content and mirrors it into a window's scroll bars
 * or into separate bar controls. A new view or content size recomputes the ranges, updates the
 * bars and clamps the positions again without notifying. User input arrives through window slots
 * or bar handlers, becomes a target position in ScrollerRequest, and ends in ScrollerSetPos, which
 * then notifies the owner. The init functions clear the whole state, so callbacks, margins and
 * sizes are set after them.
 */
#include "controls/scroller.h"

#include <initializer_list>

#include "controls/scroll_bar.h"
#include "controls/window_helpers.h"
#include "platform/numbers/num_range.h"
#include "platform/windows/window_scroll.h"

namespace {

// Saturates instead of wrapping, so an oversized range stays at the int16_t limit.
int16_t S(int32_t v) { return static_cast<int16_t>(NumClamp(-32768, v, 32767)); }

void Clear(Scroller* s) {
  *s = Scroller{};
  s->hCentred = 1;
}

// Content 500 in a view of 300 with margin 20 overflows by 200, so it scrolls with range 220.
// Content that just fits does not scroll, even though its range is then the margin.
void Recompute(Scroller* s) {
  const int32_t hOverflow = s->contentWidth - s->viewWidth, vOverflow = s->contentHeight - s->viewHeight;
  const uint8_t h = hOverflow > 0 ? 1 : 0, v = vOverflow > 0 ? 1 : 0;
  const bool changed = h != s->hScrollable || v != s->vScrollable;
  s->hScrollable = h;
  s->vScrollable = v;
  s->hRange = S(hOverflow + s->hMargin);
  s->vRange = S(vOverflow + s->vMargin);
  if (s->window) {
    WindowShowHScroll(s->window, h);
    WindowSetHScrollMax(s->window, s->hRange);
    WindowShowVScroll(s->window, v);
    WindowSetVScrollMax(s->window, s->vRange);
  } else {
    if (s->hBar) ScrollBarSetMax(s->hBar, s->hRange);
    if (s->vBar) ScrollBarSetMax(s->vBar, s->vRange);
    // Only the bar form reports a change of scrollability. Flags and ranges are already stored
    // here, so a view size set by the callback is respected by the clamp below.
    if (changed && s->onScrollable) s->onScrollable(s, h, v);
  }
  // The positions stay within the new ranges.
  ScrollerSetPos(s, s->hPos, s->vPos, false);
}

void SetOne(Scroller* s, bool vertical, int32_t value) {
  const bool scrollable = vertical ? s->vScrollable : s->hScrollable;
  const int16_t range = vertical ? s->vRange : s->hRange;
  int16_t& pos = vertical ? s->vPos : s->hPos;
  // A negative range, from content smaller than the view, is treated as 0 to keep the bounds in
  // order.
  const int16_t to = S(NumClamp(0, scrollable ? value : 0, range < 0 ? 0 : range));
  if (to == pos) return;
  if (s->window) {
    if (vertical) WindowSetVScrollPos(s->window, to);
    else WindowSetHScrollPos(s->window, to);
  } else if (ControlRecord* bar = vertical ? s->vBar : s->hBar) {
    ScrollBarSetPos(bar, to);
  }
  pos = to;
}

FnPropKey Key() { return reinterpret_cast<FnPropKey>(&ScrollerInitWindow); }

void WindowH(WindowRecord* w, uint16_t part, int16_t value) {
  if (Scroller* s = ScrollerOfWindow(w)) ScrollerRequest(s, false, part, value);
}
void WindowV(WindowRecord* w, uint16_t part, int16_t value) {
  if (Scroller* s = ScrollerOfWindow(w)) ScrollerRequest(s, true, part, value);
}

void BarPart(ControlRecord* bar, uint16_t part, int16_t value) {
  auto* s = static_cast<Scroller*>(bar->userData);
  // The bar's identity gives the direction, as both bars share this handler.
  ScrollerRequest(s, bar == s->vBar, part, value);
}

void SetSlot(WindowRecord* w, uint16_t slot, WindowScrollFn fn) {
  WindowSetHandler(w, slot, reinterpret_cast<WindowHandlerFn>(fn));
}

}  // namespace

// The window keeps a pointer to s, so s must stay valid while the window can still send scroll
// events.
void ScrollerInitWindow(Scroller* s, WindowRecord* window) {
  Clear(s);
  s->window = window;
  WindowSetProperty(window, Key(), reinterpret_cast<intptr_t>(s));
  SetSlot(window, WindowSlotVScrollLine, WindowV);
  SetSlot(window, WindowSlotVScrollPage, WindowV);
  SetSlot(window, WindowSlotVScrollThumb, WindowV);
  SetSlot(window, WindowSlotHScrollLine, WindowH);
  SetSlot(window, WindowSlotHScrollPage, WindowH);
  SetSlot(window, WindowSlotHScrollThumb, WindowH);
}

void ScrollerInitBars(Scroller* s, ControlRecord* hBar, ControlRecord* vBar) {
  Clear(s);
  s->hBar = hBar;
  s->vBar = vBar;
  for (ControlRecord* bar : {hBar, vBar}) {
    if (!bar) continue;
    // The scroller takes over the bar's userData; the owner cannot use it for anything else.
    bar->userData = s;
    ScrollBarSetHandlers(bar, BarPart, BarPart, BarPart, BarPart);
  }
}

Scroller* ScrollerOfWindow(const WindowRecord* window) {
  return reinterpret_cast<Scroller*>(WindowGetProperty(window, Key()));
}

void ScrollerSetOnScroll(Scroller* s, ScrollerNotifyFn fn) { s->onScroll = fn; }
void ScrollerSetOnScrollable(Scroller* s, ScrollerScrollableFn fn) { s->onScrollable = fn; }

// Takes effect at the next view or content size, which recomputes the ranges.
void ScrollerSetMargins(Scroller* s, int16_t h, int16_t v) {
  s->hMargin = h;
  s->vMargin = v;
}

void ScrollerSetViewSize(Scroller* s, int16_t width, int16_t height) {
  s->viewWidth = width;
  s->viewHeight = height;
  Recompute(s);
}

void ScrollerSetContentSize(Scroller* s, int16_t width, int16_t height) {
  s->contentWidth = width;
  s->contentHeight = height;
  Recompute(s);
}

// With notify set, onScroll runs even if clamping left both positions unchanged.
void ScrollerSetPos(Scroller* s, int32_t h, int32_t v, bool notify) {
  SetOne(s, false, h);
  SetOne(s, true, v);
  if (notify && s->onScroll) s->onScroll(s);
}

void ScrollerScrollBy(Scroller* s, int32_t dx, int32_t dy) { ScrollerSetPos(s, s->hPos + dx, s->vPos + dy, true); }

// For a view of 300, a line step moves 30 and a page step 270, leaving a tenth of the old view in
// sight. Targets may lie out of range, because SetOne clamps them.
void ScrollerRequest(Scroller* s, bool vertical, uint16_t part, int16_t value) {
  const int32_t pos = vertical ? s->vPos : s->hPos;
  const int32_t view = vertical ? s->viewHeight : s->viewWidth;
  const int32_t range = vertical ? s->vRange : s->hRange;
  int32_t to = pos;
  switch (part) {
    case 0: to = pos + value * view / 10; break;
    case 1: to = pos + value * view * 9 / 10; break;
    case 2: to = value == -1 ? 0 : range; break;
    default: to = value; break;
  }
  if (vertical) ScrollerSetPos(s, s->hPos, to, true);
  else ScrollerSetPos(s, to, s->vPos, true);
}

// Centred content with range 220 goes from offset 110 at position 0 to -110 at the end. Otherwise
// the offset starts at half the margin.
int16_t ScrollerOffsetX(const Scroller* s) {
  if (!s->hScrollable) return 0;
  return S((s->hCentred ? s->hRange : s->hMargin) / 2 - s->hPos);
}

int16_t ScrollerOffsetY(const Scroller* s) {
  if (!s->vScrollable) return 0;
  return S((s->vCentred ? s->vRange : s->vMargin) / 2 - s->vPos);
}
