// STAND-IN until the kit's scroller lands: the scroll state of a view over larger content, driving a window's own
// scroll bars. Only what the equation list pane calls; the bar-control form and the user's requests are absent.
#pragma once
#include <cstdint>

struct WindowRecord;
struct ControlRecord;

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
  void (*onScroll)(Scroller* scroller);
  void (*onScrollable)(Scroller* scroller, uint8_t h, uint8_t v);
  uint8_t vCentred;
  uint8_t hCentred;
};

void ScrollerInitWindow(Scroller* scroller, WindowRecord* window);
void ScrollerSetOnScroll(Scroller* scroller, void (*fn)(Scroller* scroller));
void ScrollerSetMargins(Scroller* scroller, int16_t h, int16_t v);
void ScrollerSetViewSize(Scroller* scroller, int16_t width, int16_t height);
void ScrollerSetContentSize(Scroller* scroller, int16_t width, int16_t height);
void ScrollerSetPos(Scroller* scroller, int16_t h, int16_t v, bool notify);
void ScrollerScrollBy(Scroller* scroller, int16_t dx, int16_t dy);
int16_t ScrollerOffsetX(const Scroller* scroller);
int16_t ScrollerOffsetY(const Scroller* scroller);
