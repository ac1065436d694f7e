/*
 * Keeps the range and position of a window's two frame scroll bars in its ServerWindow record and
 * lets a style bit decide whether each bar is part of the frame. Setting a range clamps the
 * position into it and then shows or hides the bar. Calls for HostSbCtl become messages to the
 * control, whose own procedure holds that state.
 */
#include "host/window/scroll_bar.h"

#include <algorithm>

#include "host/window/frame.h"
#include "host/window/window.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

ScrollBarState* StateOf(ServerWindow* w, int32_t bar) {
  if (bar == HostSbVert) return &w->vScroll;
  if (bar == HostSbHorz) return &w->hScroll;
  return nullptr;
}

uint32_t StyleBit(int32_t bar) { return bar == HostSbVert ? HostWsVScroll : HostWsHScroll; }

// The bar appears or goes: the frame changes and the window keeps its rectangle.
void SetShown(HostWindow* h, ServerWindow* w, int32_t bar, bool show) {
  const bool shown = (w->style & StyleBit(bar)) != 0;
  if (shown == show) return;
  if (show) w->style |= StyleBit(bar);
  else w->style &= ~StyleBit(bar);
  HostSetWindowPos(h, nullptr, 0, 0, 0, 0,
                   HostSwpFrameChanged | HostSwpNoMove | HostSwpNoSize | HostSwpNoZOrder | HostSwpNoActivate);
}

}  // namespace

bool HostSetScrollRange(HostWindow* h, int32_t bar, int32_t min, int32_t max, bool redraw) {
  if (bar == HostSbCtl) {
    HostSendMessage(h, redraw ? HostSbmSetRangeRedraw : HostSbmSetRange, static_cast<HostWParam>(min), max);
    return ServerWindowFind(h) != nullptr;
  }
  ServerWindow* w = ServerWindowFind(h);
  ScrollBarState* s = w ? StateOf(w, bar) : nullptr;
  if (!s) return false;
  s->min = min;
  // A maximum below the minimum is raised to it, so the clamp gets ordered bounds: 10 and 5 become
  // the empty range 10..10, which hides the bar.
  s->max = std::max(min, max);
  s->pos = std::clamp(s->pos, s->min, s->max);
  SetShown(h, w, bar, s->max > s->min);
  // Changing the frame sends messages whose handlers may destroy the window, so neither w nor s is
  // used after SetShown without a fresh lookup. The return value tells whether the window
  // survived.
  if (redraw && (w = ServerWindowFind(h))) FrameRedraw(w);
  return ServerWindowFind(h) != nullptr;
}

int32_t HostSetScrollPos(HostWindow* h, int32_t bar, int32_t pos, bool redraw) {
  if (bar == HostSbCtl) return static_cast<int32_t>(HostSendMessage(h, HostSbmSetPos, static_cast<HostWParam>(pos), redraw));
  ServerWindow* w = ServerWindowFind(h);
  ScrollBarState* s = w ? StateOf(w, bar) : nullptr;
  if (!s) return 0;
  const int32_t previous = s->pos;
  s->pos = std::clamp(pos, s->min, s->max);
  if (redraw) FrameRedraw(w);
  return previous;
}

int32_t HostGetScrollPos(HostWindow* h, int32_t bar) {
  if (bar == HostSbCtl) return static_cast<int32_t>(HostSendMessage(h, HostSbmGetPos, 0, 0));
  ServerWindow* w = ServerWindowFind(h);
  ScrollBarState* s = w ? StateOf(w, bar) : nullptr;
  return s ? s->pos : 0;
}

bool HostGetScrollRange(HostWindow* h, int32_t bar, int32_t* min, int32_t* max) {
  if (bar == HostSbCtl) {
    HostSendMessage(h, HostSbmGetRange, reinterpret_cast<HostWParam>(min), reinterpret_cast<HostLParam>(max));
    return ServerWindowFind(h) != nullptr;
  }
  ServerWindow* w = ServerWindowFind(h);
  ScrollBarState* s = w ? StateOf(w, bar) : nullptr;
  if (!s) return false;
  if (min) *min = s->min;
  if (max) *max = s->max;
  return true;
}

bool HostShowScrollBar(HostWindow* h, int32_t bar, bool show) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w || !StateOf(w, bar)) return false;
  // Range and position stay as they were, so the next HostSetScrollRange decides the visibility
  // afresh.
  SetShown(h, w, bar, show);
  return true;
}
