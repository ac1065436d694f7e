/*
 * Wraps a native scroll bar window as a control class. The range, position and orientation are
 * kept in the control's own data, so the native window can be destroyed and built again from them
 * when a resize turns the bar. Native scroll codes are translated into a part and a value and
 * passed to the owner's handlers; the bar moves only when ScrollBarSetPos or a lowered maximum
 * moves it. ScrollBarInitClass has to run before a bar is created, since it fills the class table.
 */
#include "controls/scroll_bar.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/memory/memory.h"
#include "platform/windows/native_window.h"
#include "platform/windows/window_proc.h"

ControlOps* ScrollBar = nullptr;

namespace {

// Positions reach the handlers as int16_t, so the maximum is held to what that type can carry.
constexpr uint16_t kMaxPos = 0x7fff;

ScrollBarData* Data(ControlRecord* c) { return static_cast<ScrollBarData*>(c->classData); }
// Looked up at each use because Resize can replace the native window.
HostWindow* Native(ControlRecord* c) { return Data(c)->link.native; }

// Serves both creation and a change of orientation, so it carries over range, position, visibility
// and enabled state from the record. The data must already be attached to the control.
void MakeNative(ControlRecord* c) {
  ScrollBarData* d = Data(c);
  NativeCreate(c, &d->link, "scrollbar", NativeWsChild | (d->horizontal ? 0u : static_cast<uint32_t>(NativeSbsVert)));
  NativeScrollSetRange(d->link.native, d->max, false);
  NativeScrollSetPos(d->link.native, d->pos, false);
  if (c->flags & ControlVisible) NativeShow(d->link.native);
  if (!(c->flags & ControlEnabled)) NativeDisable(d->link.native);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<ScrollBarData*>(MemAlloc(sizeof(ScrollBarData)));
  *d = ScrollBarData{};
  d->max = 4;
  d->horizontal = 1;
  c->classData = d;
  MakeNative(c);
}

void Dispose(ControlRecord* c) {
  ScrollBarData* d = Data(c);
  NativeReleaseFont(&d->link);
  NativeDestroy(c, &d->link);
  MemFree(d);
  c->classData = nullptr;
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  // A missing width follows the height: 0 by 200 becomes 21 by 200, a vertical bar, while 0 by 0
  // becomes 50 by 21, a horizontal one.
  if (w == 0) w = h ? 21 : 50;
  if (h == 0) h = 21;
  if (w == c->width && h == c->height) return;
  ScrollBarData* d = Data(c);
  // A square bar counts as horizontal.
  const uint8_t horizontal = w >= h ? 1 : 0;
  if (horizontal != d->horizontal) {
    // The native bar has one orientation for its life: it is made again.
    NativeReleaseFont(&d->link);
    NativeDestroy(c, &d->link);
    d->horizontal = horizontal;
    MakeNative(c);
  }
  NativeResize(c, Native(c), w, h);
}

void Move(ControlRecord* c, int16_t x, int16_t y) { NativeMove(c, Native(c), x, y); }
void Show(ControlRecord* c) { NativeShow(Native(c)); }
void Hide(ControlRecord* c) { NativeHide(Native(c)); }
void Enable(ControlRecord* c) { NativeEnable(Native(c)); }
void Disable(ControlRecord* c) { NativeDisable(Native(c)); }
HostWindow* Handle(ControlRecord* c) { return Native(c); }
void SetStyle(ControlRecord* c, DrawStyle* style) { NativeSetStyle(c, &Data(c)->link, style, false); }

void Notify(ControlRecord* c, uint16_t code, uint16_t position) {
  // Part 4 has no handler, so a code that leaves it unchanged is dropped.
  uint16_t part = 4;
  int16_t value = 0;
  ScrollCodeToPart(code, static_cast<int16_t>(position), &part, &value);
  ScrollBarData* d = Data(c);
  // The order must match the part numbers 0 to 3.
  const ScrollBarHandlerFn handlers[4] = {d->lineHandler, d->pageHandler, d->endHandler, d->thumbHandler};
  if (part < 4 && handlers[part]) handlers[part](c, part, value);
}

}  // namespace

void ScrollBarInitClass() {
  ControlOpsOnce(&ScrollBar);
  ScrollBar->create = Create;
  ScrollBar->dispose = Dispose;
  ScrollBar->setStyle = SetStyle;
  ScrollBar->resize = Resize;
  ScrollBar->move = Move;
  ScrollBar->show = Show;
  ScrollBar->hide = Hide;
  ScrollBar->enable = Enable;
  ScrollBar->disable = Disable;
  ScrollBar->nativeHandle = Handle;
  ScrollBar->nativeScroll = Notify;
}

void ScrollBarSetHandlers(ControlRecord* c, ScrollBarHandlerFn line, ScrollBarHandlerFn page, ScrollBarHandlerFn end,
                          ScrollBarHandlerFn thumb) {
  ScrollBarData* d = Data(c);
  d->lineHandler = line;
  d->pageHandler = page;
  d->endHandler = end;
  d->thumbHandler = thumb;
}

// Lowering the maximum from 100 to 40 with the position at 60 moves the position to 40 first. Just
// one of the two native calls gets true: the position's when it was lowered, otherwise the
// range's.
void ScrollBarSetMax(ControlRecord* c, int32_t max) {
  ScrollBarData* d = Data(c);
  d->max = static_cast<uint16_t>(std::clamp<int32_t>(max, 0, kMaxPos));
  const bool lowered = d->pos > d->max;
  if (lowered) {
    d->pos = d->max;
    NativeScrollSetPos(Native(c), d->pos, true);
  }
  NativeScrollSetRange(Native(c), d->max, !lowered);
}

// Calls no handler, so a handler can use it to move the thumb.
void ScrollBarSetPos(ControlRecord* c, int32_t pos) {
  ScrollBarData* d = Data(c);
  d->pos = static_cast<uint16_t>(std::clamp<int32_t>(pos, 0, d->max));
  NativeScrollSetPos(Native(c), d->pos, true);
}

uint16_t ScrollBarPos(ControlRecord* c) { return Data(c)->pos; }
uint16_t ScrollBarMax(ControlRecord* c) { return Data(c)->max; }
