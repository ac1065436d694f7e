/*
 * Scrolls a window's content by keeping positions, ranges and sizes in one Scroller attached to
 * the window as a property. The window's line, page and thumb handlers find that Scroller and turn
 * their input into a relative or absolute move. Moves end in ScrollerSetPos, which clamps both
 * directions, updates the window's bars and can notify the owner. A size change goes through
 * Recompute, which renews the ranges and clamps the old positions without a notification.
 */
#include "controls/scroller_standin.h"

#include <algorithm>

#include "platform/windows/window_record.h"
#include "platform/windows/window_scroll.h"

namespace {

// Content 800 in a view of 500 with margin 40 gives an overflow of 300 and a range of 340. The
// flags depend on the overflow alone, so a margin by itself does not make a direction scroll.
void Recompute(Scroller* s) {
  const int32_t hOver = s->contentWidth - s->viewWidth;
  const int32_t vOver = s->contentHeight - s->viewHeight;
  s->hScrollable = hOver > 0;
  s->vScrollable = vOver > 0;
  s->hRange = static_cast<int16_t>(std::clamp<int32_t>(hOver + s->hMargin, -32768, 32767));
  s->vRange = static_cast<int16_t>(std::clamp<int32_t>(vOver + s->vMargin, -32768, 32767));
  if (s->window) {
    WindowShowHScroll(s->window, s->hScrollable);
    WindowSetHScrollMax(s->window, s->hRange);
    WindowShowVScroll(s->window, s->vScrollable);
    WindowSetVScrollMax(s->window, s->vRange);
  }
  // A range that shrank can leave the old position beyond its end, so both are clamped again.
  ScrollerSetPos(s, s->hPos, s->vPos, false);
}

// A direction that does not scroll gives 0. Raising a negative range to 0 keeps the bounds in the
// order std::clamp requires; with range 340, a value of 400 becomes 340.
int16_t Clamped(int32_t value, bool scrollable, int16_t range) {
  return static_cast<int16_t>(std::clamp<int32_t>(scrollable ? value : 0, 0, std::max<int16_t>(range, 0)));
}

void ThumbV(WindowRecord* w, uint16_t, int16_t value);
void ThumbH(WindowRecord* w, uint16_t, int16_t value);

// Uses the same key as ScrollerInitWindow; the handlers ignore a window that has no scroller
// attached.
Scroller* Of(WindowRecord* w) { return static_cast<Scroller*>(reinterpret_cast<void*>(
    FnPropGet(&w->hooks.properties, reinterpret_cast<FnPropKey>(&ScrollerInitWindow)))); }

void LineV(WindowRecord* w, uint16_t, int16_t value) {
  if (Scroller* s = Of(w)) ScrollerScrollBy(s, 0, static_cast<int16_t>(value * s->viewHeight / 10));
}
// A page is nine tenths of the view: 450 for a height of 500, so 50 of the old content stays
// visible. Multiplying before dividing keeps the fraction from being lost.
void PageV(WindowRecord* w, uint16_t, int16_t value) {
  if (Scroller* s = Of(w)) ScrollerScrollBy(s, 0, static_cast<int16_t>(value * s->viewHeight * 9 / 10));
}
// The value is an absolute position here, unlike the line and page handlers, where it is a
// multiplier.
void ThumbV(WindowRecord* w, uint16_t, int16_t value) {
  if (Scroller* s = Of(w)) ScrollerSetPos(s, s->hPos, value, true);
}
void LineH(WindowRecord* w, uint16_t, int16_t value) {
  if (Scroller* s = Of(w)) ScrollerScrollBy(s, static_cast<int16_t>(value * s->viewWidth / 10), 0);
}
void PageH(WindowRecord* w, uint16_t, int16_t value) {
  if (Scroller* s = Of(w)) ScrollerScrollBy(s, static_cast<int16_t>(value * s->viewWidth * 9 / 10), 0);
}
void ThumbH(WindowRecord* w, uint16_t, int16_t value) {
  if (Scroller* s = Of(w)) ScrollerSetPos(s, value, s->vPos, true);
}

WindowHandlerFn Slot(WindowScrollFn fn) { return reinterpret_cast<WindowHandlerFn>(fn); }

}  // namespace

// Wipes the state first, so the callback, margins and sizes must be set afterwards. The window
// holds a pointer to s, which must remain valid while scroll events can arrive.
void ScrollerInitWindow(Scroller* s, WindowRecord* w) {
  *s = Scroller{};
  s->window = w;
  s->hCentred = 1;
  FnPropSet(&w->hooks.properties, reinterpret_cast<FnPropKey>(&ScrollerInitWindow), reinterpret_cast<intptr_t>(s));
  w->handlers[WindowSlotVScrollLine] = Slot(LineV);
  w->handlers[WindowSlotVScrollPage] = Slot(PageV);
  w->handlers[WindowSlotVScrollThumb] = Slot(ThumbV);
  w->handlers[WindowSlotHScrollLine] = Slot(LineH);
  w->handlers[WindowSlotHScrollPage] = Slot(PageH);
  w->handlers[WindowSlotHScrollThumb] = Slot(ThumbH);
}

void ScrollerSetOnScroll(Scroller* s, void (*fn)(Scroller* scroller)) { s->onScroll = fn; }

// The ranges change only when a size is set next.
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

void ScrollerSetPos(Scroller* s, int16_t h, int16_t v, bool notify) {
  const int16_t nh = Clamped(h, s->hScrollable, s->hRange);
  if (nh != s->hPos) {
    if (s->window) WindowSetHScrollPos(s->window, nh);
    s->hPos = nh;
  }
  const int16_t nv = Clamped(v, s->vScrollable, s->vRange);
  if (nv != s->vPos) {
    if (s->window) WindowSetVScrollPos(s->window, nv);
    s->vPos = nv;
  }
  // Runs after both positions are stored, so the callback sees the finished move, and it runs even
  // when nothing moved.
  if (notify && s->onScroll) s->onScroll(s);
}

void ScrollerScrollBy(Scroller* s, int16_t dx, int16_t dy) {
  ScrollerSetPos(s, static_cast<int16_t>(s->hPos + dx), static_cast<int16_t>(s->vPos + dy), true);
}

// With range 340, centred content is shifted from 170 at position 0 to -170 at the end; with
// margin 40 and no centring the shift runs from 20 to -320.
int16_t ScrollerOffsetX(const Scroller* s) {
  if (!s->hScrollable) return 0;
  return static_cast<int16_t>((s->hCentred ? s->hRange : s->hMargin) / 2 - s->hPos);
}

int16_t ScrollerOffsetY(const Scroller* s) {
  if (!s->vScrollable) return 0;
  return static_cast<int16_t>((s->vCentred ? s->vRange : s->vMargin) / 2 - s->vPos);
}
