/*
 * Implements the up/down arrows as a control class. A press records which half was hit and starts
 * a timer; Repeat then calls the action and schedules itself again with a shorter delay until the
 * release cancels it. MouseMove changes only which half is highlighted, and Repeat reads that to
 * decide whether to step. The arrow outlines are kept in the data as ready points and are rebuilt
 * whenever the control moves or changes size.
 */
#include "controls/up_down_arrows.h"

#include <algorithm>

#include "controls/bevel.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

ControlOps* UpDownArrows = nullptr;

namespace {

constexpr uint16_t kFirstDelay = 800;
constexpr uint16_t kFastest = 100;

KitLook gDefaultLook{0};

UpDownArrowsData* Data(ControlRecord* c) { return static_cast<UpDownArrowsData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// The points include the control's position, so they go stale on a move as well as on a resize.
// The lower arrow is built at height 0 and then shifted until its bottom lies 5 above the
// control's bottom edge.
void Outlines(ControlRecord* c) {
  UpDownArrowsData* d = Data(c);
  const int16_t size = S(c->width - 9);
  ArrowPolygon(S(c->x + 4), S(c->y + 5), size, ArrowUp, d->upper);
  ArrowPolygon(S(c->x + 4), 0, size, ArrowDown, d->lower);
  PtsMoveBottomTo(ArrowPointCount, d->lower, S(c->y + c->height - 5), d->lower);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  ControlInvalidate(c);
  // A 0 asks for the default. Width 21 gives height 21 * 11 / 6 = 38 in whole numbers.
  if (w == 0) w = 21;
  if (h == 0) h = S(w * 11 / 6);
  c->width = w;
  c->height = h;
  Outlines(c);
  ControlInvalidate(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<UpDownArrowsData*>(MemAlloc(sizeof(UpDownArrowsData)));
  *d = UpDownArrowsData{};
  d->look3D = gDefaultLook.look3D;
  // Must be set before Resize, because Outlines writes its points into this record.
  c->classData = d;
  Resize(c, 0, 0);
}

void Dispose(ControlRecord* c) {
  UpDownArrowsData* d = Data(c);
  // A timer left running would call Repeat with a control whose data is gone.
  d->timer = TimerCancelIfSet(d->timer);
  MemFree(d);
  c->classData = nullptr;
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  ControlOpMove(c, x, y);
  // Runs after the base move, since it reads the new position.
  Outlines(c);
}

void DrawArrow(ControlRecord* c, int16_t part) {
  UpDownArrowsData* d = Data(c);
  const Point16* points = part == UpDownUpper ? d->upper : d->lower;
  const bool lit = d->highlighted == part;
  if (d->look3D) {
    DrawBevelPolygon(ArrowPointCount, points, !lit, StyleButtonFace->fore);
    return;
  }
  PortUseStyle(lit ? StyleStandard : StyleCaption);
  DrawPolygonFillFrame(ArrowPointCount, points, lit ? StyleStandard : StyleFrame);
}

void Draw(ControlRecord* c) {
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleInverse);
  DrawRectFill(bounds);
  const int16_t l = c->x, t = c->y, r = S(c->x + c->width - 1), b = S(c->y + c->height - 1);
  // For a control 21 by 38, half is 10. The round caps cover rows 0 to 20 and 17 to 37, and the
  // straight middle part runs from row 10 to row 27, overlapping both.
  const int16_t w = c->width, half = S(c->width / 2);
  const int16_t middleTop = S(t + half), middleBottom = S(t + c->height - half - 1);
  PortUseStyle(StyleButtonFace);
  DrawPieFillXY(l, t, r, S(t + w - 1), 6, 2);
  DrawRectFillXY(l, middleTop, S(r + 1), S(middleBottom + 1));
  DrawPieFillXY(l, S(b - w + 1), r, b, 2, 6);
  PortUseStyle(StyleOutline);
  DrawArcFrameXY(l, t, r, S(t + w - 1), 6, 2);
  DrawArcFrameXY(l, S(b - w + 1), r, b, 2, 6);
  DrawVLine(l, middleTop, middleBottom);
  DrawVLine(r, middleTop, middleBottom);
  DrawArrow(c, UpDownUpper);
  DrawArrow(c, UpDownLower);
}

void Repeat(void* data) {
  auto* c = static_cast<ControlRecord*>(data);
  UpDownArrowsData* d = Data(c);
  // This entry has just fired, so the pointer is dropped before the action can lead to a cancel of
  // it.
  d->timer = nullptr;
  uint16_t next = kFirstDelay;
  if (d->highlighted) {
    // Each step cuts the delay by a quarter: 800, 600, 450, 337, 252 and so on, held at 100. The
    // first step comes at once and the second 600 ms later.
    next = static_cast<uint16_t>(std::max<int32_t>(kFastest, d->repeatDelay * 3 / 4));
    if (d->action) d->action(c, d->highlighted == UpDownUpper ? 1 : -1);
    // The action may dispose the control, after which the data must not be touched.
    if (ControlIsDisposed(c)) return;
  }
  d->repeatDelay = next;
  // Rescheduling depends on pressed, not highlighted, so the timer keeps running at the first
  // delay while the pointer is off the half, ready to step again when it returns.
  if (d->pressed) d->timer = TimerSchedule(Repeat, c, next);
}

// Draws straight away instead of invalidating, so it has to check visibility and select the port
// itself.
void RedrawArrows(ControlRecord* c) {
  if (!(c->flags & ControlVisible)) return;
  ControlEnsurePort(c);
  DrawArrow(c, UpDownUpper);
  DrawArrow(c, UpDownLower);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t x, int16_t y) {
  UpDownArrowsData* d = Data(c);
  d->pressed = d->under = d->highlighted = UpDownArrowsPartAt(c, x, y);
  d->repeatDelay = kFirstDelay;
  d->timer = TimerCancelIfSet(d->timer);
  // The delay of 0 leaves the first step to the timer queue, so the action is called from Repeat
  // alone.
  d->timer = TimerSchedule(Repeat, c, 0);
  RedrawArrows(c);
}

void MouseMove(ControlRecord* c, int16_t x, int16_t y) {
  UpDownArrowsData* d = Data(c);
  if (!d->pressed) return;
  const int16_t part = UpDownArrowsPartAt(c, x, y);
  if (part == d->under) return;
  // Only the half where the press began can light up. After a press on the upper half, moving to
  // the lower one gives none, not lower.
  const int16_t lit = part == d->pressed ? d->pressed : static_cast<int16_t>(UpDownNone);
  d->under = part;
  // Moving from outside onto the other half changes under but not the highlight, so there is
  // nothing to redraw.
  if (lit == d->highlighted) return;
  d->highlighted = lit;
  RedrawArrows(c);
}

void MouseUp(ControlRecord* c, uint16_t, int16_t, int16_t) {
  UpDownArrowsData* d = Data(c);
  d->timer = TimerCancelIfSet(d->timer);
  d->highlighted = UpDownNone;
  RedrawArrows(c);
  d->pressed = UpDownNone;
}

}  // namespace

void UpDownArrowsInitClass() {
  ControlOpsOnce(&UpDownArrows);
  UpDownArrows->create = Create;
  UpDownArrows->dispose = Dispose;
  UpDownArrows->draw = Draw;
  UpDownArrows->resize = Resize;
  UpDownArrows->move = Move;
  UpDownArrows->mouseDown = MouseDown;
  UpDownArrows->mouseMove = MouseMove;
  UpDownArrows->mouseUp = MouseUp;
}

void UpDownArrowsSetAction(ControlRecord* c, UpDownActionFn action) { Data(c)->action = action; }
void UpDownArrowsSetDefaultLook(const KitLook* look) { gDefaultLook = *look; }

// The right and bottom edges lie outside. The middle row belongs to the upper half: at height 38,
// row 19 is upper and row 20 lower.
int16_t UpDownArrowsPartAt(ControlRecord* c, int16_t x, int16_t y) {
  if (x < c->x || x >= c->x + c->width || y < c->y || y >= c->y + c->height) return UpDownNone;
  return y > c->y + c->height / 2 ? UpDownLower : UpDownUpper;
}
