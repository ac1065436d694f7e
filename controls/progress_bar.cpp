/*
 * Keeps a bar's painted pixels in step with an unsigned value while doing as little work as
 * possible. ProgressBarLayout derives the inner rectangle from the control's bounds, and Recompute
 * turns value and max into the filled pixel count and the value at which the next pixel is due.
 * ProgressBarSetValue compares against that threshold first and paints only the columns that
 * changed, whereas Draw repaints the frame and both parts from the stored count. Whatever changes
 * the size or the maximum must therefore run the layout again before the next paint.
 */
#include "controls/progress_bar.h"

#include <algorithm>
#include <limits>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/windows/window_record.h"

ControlOps* ProgressBar = nullptr;

namespace {

constexpr int32_t kNever = std::numeric_limits<int32_t>::max();

ProgressBarData* Data(ControlRecord* c) { return static_cast<ProgressBarData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// filled = floor(value x pixelsPerValue) and nextStep = ceil((filled + 1) x valuePerPixel), in exact integer
// arithmetic; an empty bar without a maximum or an inner width.
void Recompute(ProgressBarData* d) {
  // This test also guards the two divisions below against a zero divisor.
  if (d->max == 0 || d->innerWidth <= 0) {
    d->filled = 0;
    d->nextStep = kNever;
    return;
  }
  const int64_t width = d->innerWidth, max = d->max;
  d->filled = S(std::min<int64_t>(width, d->value * width / max));
  // Adding width - 1 rounds the division up. With max 100 and width 30, value 10 fills 3 pixels
  // and the next step is (400 + 29) / 30 = 14, since 13 still gives 3. On a full bar the result
  // lies above max, so no capped value reaches it.
  const int64_t next = ((d->filled + 1) * max + width - 1) / width;
  d->nextStep = static_cast<int32_t>(std::min<int64_t>(next, kNever));
}

bool Shown(ControlRecord* c) { return (c->flags & ControlVisible) && c->window && c->window->showCount > 0; }

// Paints inner columns [from, to) done or remaining.
void PaintStrip(ControlRecord* c, int16_t from, int16_t to, bool done) {
  // A hidden bar only skips the painting: its filled count is already updated, and Draw uses that
  // later.
  if (from >= to || !Shown(c)) return;
  const ProgressBarData* d = Data(c);
  ControlEnsurePort(c);
  PortUseStyle(done ? StyleCaptionText : StyleCaption);
  DrawRectFillXY(S(d->inner.left + from), d->inner.top, S(d->inner.left + to), d->inner.bottom);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<ProgressBarData*>(MemAlloc(sizeof(ProgressBarData)));
  *d = ProgressBarData{};
  d->max = 100;
  // The layout reads the data through classData, so the pointer has to be stored first.
  c->classData = d;
  ProgressBarLayout(c);
}

void Dispose(ControlRecord* c) {
  MemFree(c->classData);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  const ProgressBarData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleButtonShadow);
  DrawRectFrame(bounds);
  if (d->innerWidth <= 0) return;
  PortUseStyle(StyleCaptionText);
  DrawRectFillXY(d->inner.left, d->inner.top, S(d->inner.left + d->filled), d->inner.bottom);
  PortUseStyle(StyleCaption);
  DrawRectFillXY(S(d->inner.left + d->filled), d->inner.top, d->inner.right, d->inner.bottom);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  // The height is settled first because a missing width derives from it: 0 by 0 becomes 28 by 7.
  if (h == 0) h = 7;
  if (w == 0) w = S(4 * h);
  if (w == c->width && h == c->height) return;
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  ProgressBarLayout(c);
  ControlInvalidate(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  if (x == c->x && y == c->y) return;
  ProgressBarData* d = Data(c);
  // The offsets are taken while the record still holds the old position. The size is unchanged, so
  // filled and nextStep stay valid.
  const int16_t dx = S(x - c->x), dy = S(y - c->y);
  ControlOpMove(c, x, y);
  RectOffset(d->inner, dx, dy, &d->inner);
}

}  // namespace

void ProgressBarInitClass() {
  ControlOpsOnce(&ProgressBar);
  ProgressBar->create = Create;
  ProgressBar->dispose = Dispose;
  ProgressBar->draw = Draw;
  ProgressBar->resize = Resize;
  ProgressBar->move = Move;
}

void ProgressBarLayout(ControlRecord* c) {
  ProgressBarData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  RectGrow(bounds, -1, -1, &d->inner);
  d->innerWidth = S(d->inner.right - d->inner.left);
  const bool drawable = d->max > 0 && d->innerWidth > 0;
  d->valuePerPixel = drawable ? static_cast<double>(d->max) / d->innerWidth : 0;
  d->pixelsPerValue = drawable ? static_cast<double>(d->innerWidth) / d->max : 0;
  Recompute(d);
}

void ProgressBarSetMax(ControlRecord* c, uint32_t max) {
  Data(c)->max = max;
  ProgressBarLayout(c);
  ControlInvalidate(c);
}

void ProgressBarSetValue(ControlRecord* c, uint32_t v) {
  ProgressBarData* d = Data(c);
  const int16_t before = d->filled;
  if (v < d->value) {
    d->value = v;
    Recompute(d);
    PaintStrip(c, d->filled, before, false);
    return;
  }
  // Capping at max keeps filled within the inner width.
  d->value = std::min(v, d->max);
  if (static_cast<int64_t>(d->value) < d->nextStep) return;
  Recompute(d);
  PaintStrip(c, before, d->filled, true);
}

void ProgressBarAdvance(ControlRecord* c, uint32_t delta) {
  const uint32_t value = Data(c)->value;
  // The sum saturates, because a wrapped one would look like a smaller value and shrink the bar.
  ProgressBarSetValue(c, delta > UINT32_MAX - value ? UINT32_MAX : value + delta);
}

void ProgressBarReset(ControlRecord* c) { ProgressBarSetValue(c, 0); }
uint32_t ProgressBarValue(ControlRecord* c) { return Data(c)->value; }
uint32_t ProgressBarMax(ControlRecord* c) { return Data(c)->max; }
