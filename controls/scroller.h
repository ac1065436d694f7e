// The scroller: the scroll state of a visible area over larger content, driving a window's own scroll bars or
// two scroll-bar controls. It computes the ranges from the sizes (overflow plus margin), answers line (a tenth
// of the view), page (nine tenths), end and thumb requests, and tells its owner after the user moved it.
// Positions are always clamped to 0 .. range, and stay 0 in a direction that does not scroll.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

struct WindowRecord;
struct Scroller;

using ScrollerNotifyFn = void (*)(Scroller* s);
using ScrollerScrollableFn = void (*)(Scroller* s, uint8_t h, uint8_t v);

struct Scroller {
  int16_t viewWidth;
  int16_t viewHeight;
  WindowRecord* window;
  ControlRecord* hBar;
  ControlRecord* vBar;
  int16_t hPos;
  int16_t vPos;
  int16_t hRange;
  int16_t vRange;
  uint8_t vScrollable;
  uint8_t hScrollable;
  int16_t contentWidth;
  int16_t contentHeight;
  int16_t hMargin;
  int16_t vMargin;
  ScrollerNotifyFn onScroll;
  ScrollerScrollableFn onScrollable;
  uint8_t vCentred;
  uint8_t hCentred;
};

void ScrollerInitWindow(Scroller* s, WindowRecord* window);
void ScrollerInitBars(Scroller* s, ControlRecord* hBar, ControlRecord* vBar);
void ScrollerSetOnScroll(Scroller* s, ScrollerNotifyFn fn);
void ScrollerSetOnScrollable(Scroller* s, ScrollerScrollableFn fn);
void ScrollerSetMargins(Scroller* s, int16_t h, int16_t v);
void ScrollerSetViewSize(Scroller* s, int16_t width, int16_t height);
void ScrollerSetContentSize(Scroller* s, int16_t width, int16_t height);
void ScrollerSetPos(Scroller* s, int32_t h, int32_t v, bool notify);
void ScrollerScrollBy(Scroller* s, int32_t dx, int32_t dy);
int16_t ScrollerOffsetX(const Scroller* s);
int16_t ScrollerOffsetY(const Scroller* s);
// A user request in one direction: part 0 line, 1 page, 2 end, 3 thumb, with its value; always notifies.
void ScrollerRequest(Scroller* s, bool vertical, uint16_t part, int16_t value);
Scroller* ScrollerOfWindow(const WindowRecord* window);
