/*
 * Changes the range, position and visibility of a window's two scroll bars. A Bar points at one
 * direction's fields in the record, so the same helpers serve both directions. Values are kept in
 * the record while a bar is hidden and handed to the native bar when it is shown.
 */
#include "platform/windows/window_scroll.h"

#include <algorithm>

#include "host/window/scroll_bar.h"
#include "platform/windows/window_place.h"

namespace {

struct Bar {
  int32_t id;
  uint8_t* shown;
  int16_t* max;
  int16_t* pos;
};

Bar Vertical(WindowRecord* w) { return Bar{HostSbVert, &w->vScrollShown, &w->vScrollMax, &w->vScrollPos}; }
Bar Horizontal(WindowRecord* w) { return Bar{HostSbHorz, &w->hScrollShown, &w->hScrollMax, &w->hScrollPos}; }

// Runs a change of the bar and then gives the window its content size back.
template <typename Fn>
void KeepingContent(WindowRecord* w, Fn change) {
  // Read before the change, because a bar that appears takes its width from the client area:
  // content 300 wide may drop to 283 and is then set back to 300.
  const int16_t width = w->geometry.contentWidth, height = w->geometry.contentHeight;
  WindowSizeCountRaise();
  change();
  WindowSizeCountLower();
  if (w->geometry.contentWidth != width || w->geometry.contentHeight != height) WindowSetSize(w, width, height);
}

void SetMax(WindowRecord* w, const Bar& b, int16_t value) {
  KeepingContent(w, [&] {
    *b.max = std::max<int16_t>(0, value);
    if (*b.shown) HostSetScrollRange(w->window, b.id, 0, *b.max, true);
  });
}

void SetPos(WindowRecord* w, const Bar& b, int16_t value) {
  KeepingContent(w, [&] {
    *b.pos = std::clamp<int16_t>(value, 0, *b.max);
    if (*b.shown) HostSetScrollPos(w->window, b.id, *b.pos, true);
  });
}

void Show(WindowRecord* w, const Bar& b, bool show) {
  if (static_cast<bool>(*b.shown) == show) return;
  KeepingContent(w, [&] {
    *b.shown = show ? 1 : 0;
    if (show) {
      // The range goes first, since the native bar holds a position to the range it has.
      HostSetScrollRange(w->window, b.id, 0, *b.max, true);
      HostSetScrollPos(w->window, b.id, *b.pos, true);
    } else {
      // An empty range makes the system hide the bar; the maximum in the record stays for the next
      // showing.
      HostSetScrollRange(w->window, b.id, 0, 0, true);
    }
  });
}

}  // namespace

void WindowSetVScrollMax(WindowRecord* w, int16_t value) { SetMax(w, Vertical(w), value); }
void WindowSetVScrollPos(WindowRecord* w, int16_t value) { SetPos(w, Vertical(w), value); }
void WindowShowVScroll(WindowRecord* w, bool show) { Show(w, Vertical(w), show); }
void WindowSetHScrollMax(WindowRecord* w, int16_t value) { SetMax(w, Horizontal(w), value); }
void WindowSetHScrollPos(WindowRecord* w, int16_t value) { SetPos(w, Horizontal(w), value); }
void WindowShowHScroll(WindowRecord* w, bool show) { Show(w, Horizontal(w), show); }
