/*
 * Animates a small strip by erasing and redrawing only the moving mark. Restart derives the frame,
 * track and starting position from the control's bounds; Step then advances that state without a
 * full redraw. The mark's coordinates are absolute, so Move has to shift them along with the
 * control.
 */
#include "controls/busy_indicator.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

ControlOps* BusyIndicator = nullptr;

namespace {

BusyIndicatorData* Data(ControlRecord* c) { return static_cast<BusyIndicatorData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

void Restart(ControlRecord* c) {
  BusyIndicatorData* d = Data(c);
  d->frame = Rect16{S(c->y + 3), S(c->x + 3), S(c->y + c->height - 3), S(c->x + c->width - 3)};
  d->track = Rect16{S(c->y + 4), S(c->x + 4), S(c->y + c->height - 5), S(c->x + c->width - 5)};
  d->barPos = 0;
  // At the default width of 28 the range is 20, so the bar takes the columns from x + 4 to x + 23,
  // the track's right edge.
  d->barRange = S(c->width - 8);
  const Rect16& t = d->track;
  if (d->style == 2) {
    // The two segments start as the track's two diagonals. The second begins at the bottom left,
    // so it sets off up the left edge (3) while the first sets off along the top (0).
    d->a = BusySegment{t.left, t.top, t.right, t.bottom, 0};
    d->b = BusySegment{t.left, t.bottom, t.right, t.top, 3};
  } else if (d->style == 3) {
    d->a = BusySegment{d->frame.left, d->frame.top, d->frame.right, d->frame.bottom, 0};
  }
}

// One pixel round the track: the first end clockwise, the second mirrored; an edge is turned on reaching or
// passing it.
void Walk(BusySegment* s, const Rect16& t) {
  // Only the first end is tested. The second moves by the opposite amount, so x1 + x2 and y1 + y2
  // stay constant and it reaches the facing edge at the matching moment.
  switch (s->edge) {
    case 0:
      ++s->x1, --s->x2;
      if (s->x1 >= t.right) s->edge = 1;
      break;
    case 1:
      ++s->y1, --s->y2;
      if (s->y1 >= t.bottom) s->edge = 2;
      break;
    case 2:
      --s->x1, ++s->x2;
      if (s->x1 <= t.left) s->edge = 3;
      break;
    default:
      --s->y1, ++s->y2;
      if (s->y1 <= t.top) s->edge = 0;
      break;
  }
}

// Draws the mark in the given style, so the same code erases it (StyleCaption, the fill inside the
// frame) and shows it (StyleCaptionText).
void DrawIndicator(ControlRecord* c, DrawStyle* ink) {
  BusyIndicatorData* d = Data(c);
  PortUseStyle(ink);
  if (d->style == 1) {
    const int16_t x = S(d->frame.left + d->barPos + 1);
    DrawVLine(x, S(d->frame.top + 1), S(d->frame.bottom - 2));
    return;
  }
  DrawLineXY(d->a.x1, d->a.y1, d->a.x2, d->a.y2);
  if (d->style == 2) DrawLineXY(d->b.x1, d->b.y1, d->b.x2, d->b.y2);
}

void Draw(ControlRecord* c) {
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleButtonFace);
  DrawRectFillFrame(bounds, StyleOutline);
  PortUseStyle(StyleCaption);
  DrawRectFillFrame(Data(c)->frame, StyleFrame);
  DrawIndicator(c, StyleCaptionText);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  if (h == 0) h = 7;
  if (w == 0) w = S(4 * h);
  if (w == c->width && h == c->height) return;
  // Invalidated before and after the change, so that both the old and the new area are repainted.
  // Restart also sends the animation back to its start.
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  Restart(c);
  ControlInvalidate(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<BusyIndicatorData*>(MemAlloc(sizeof(BusyIndicatorData)));
  *d = BusyIndicatorData{};
  d->style = 1;
  c->classData = d;
  // Needed before Resize, which returns early if the control already has the default 28 x 7 and
  // would then leave the frame and track unset.
  Restart(c);
  Resize(c, 0, 0);
}

void Dispose(ControlRecord* c) {
  MemFree(c->classData);
  c->classData = nullptr;
}

void Shift(BusySegment* s, int16_t dx, int16_t dy) {
  s->x1 = S(s->x1 + dx), s->x2 = S(s->x2 + dx), s->y1 = S(s->y1 + dy), s->y2 = S(s->y2 + dy);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  BusyIndicatorData* d = Data(c);
  // Taken before ControlOpMove, while c->x and c->y are still the old position. Shifting instead
  // of restarting keeps the animation where it was; barPos is relative to the frame and needs no
  // change.
  const int16_t dx = S(x - c->x), dy = S(y - c->y);
  ControlOpMove(c, x, y);
  RectOffset(d->frame, dx, dy, &d->frame);
  RectOffset(d->track, dx, dy, &d->track);
  Shift(&d->a, dx, dy);
  Shift(&d->b, dx, dy);
}

}  // namespace

void BusyIndicatorInitClass() {
  ControlOpsOnce(&BusyIndicator);
  BusyIndicator->create = Create;
  BusyIndicator->dispose = Dispose;
  BusyIndicator->draw = Draw;
  BusyIndicator->resize = Resize;
  BusyIndicator->move = Move;
}

void BusyIndicatorSetStyle(ControlRecord* c, int16_t style) {
  Data(c)->style = style;
  Restart(c);
  ControlInvalidate(c);
}

void BusyIndicatorStep(ControlRecord* c) {
  if (!(c->flags & ControlVisible)) return;
  BusyIndicatorData* d = Data(c);
  ControlEnsurePort(c);
  // The old mark has to be erased before the state advances, as its position is known only from
  // that state. A hidden control returns earlier and does not advance.
  DrawIndicator(c, StyleCaption);
  if (d->style == 1) {
    // Wraps to 0 on reaching barRange: with a range of 20, position 19 is followed by 0.
    if (++d->barPos >= d->barRange) d->barPos = 0;
  } else {
    Walk(&d->a, d->track);
    if (d->style == 2) Walk(&d->b, d->track);
  }
  DrawIndicator(c, StyleCaptionText);
}
