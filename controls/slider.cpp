/*
 * Implements a vertical slider whose knob picks a step from 0 to a maximum. Layout derives the
 * geometry in absolute coordinates from the control's bounds, and drawing, hit testing and the
 * step conversions read the result, so it runs again after a move, a resize or a change of steps
 * or ticks. During a drag the knob follows the pointer and onDrag reports step changes, but the
 * stored value changes only on release. Raised knobs are drawn once into bitmaps, which sliders of
 * equal size share through a cache.
 */
#include "controls/slider.h"

#include <algorithm>
#include <cmath>

#include "controls/bevel.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/picture_cache.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"

ControlOps* Slider = nullptr;
PictureCache* SliderKnobCache = nullptr;

namespace {

// Copied into a slider when it is created, so a later change leaves existing sliders as they are.
KitLook gDefaultLook{1};

SliderData* Data(ControlRecord* c) { return static_cast<SliderData*>(c->classData); }
// Narrows without clamping; values must already fit.
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
// The knob is 2 * radius + 1 high, so this is its exact middle row.
int16_t Centre(const SliderData* d) { return S(d->knobY + d->knobRadius); }

// Leaves a border of 2 pixels around the knob, which DrawKnob subtracts again when it places the
// picture. The port state is saved because drawing is redirected to the bitmap.
BitmapPort* MakeKnobPicture(const SliderData* d) {
  BitmapPort* b = BmpNew(S(d->knobWidth + 4), S(d->knobHeight + 4), true);
  if (!b) return nullptr;
  PortState saved;
  PortSaveState(&saved);
  PortSetBitmap(b);
  PortUseStyle(StyleButtonFace);
  DrawRectFillXY(0, 0, b->width, b->height);
  DrawBevelRoundRect(2, 2, S(2 + d->knobWidth - 1), S(2 + d->knobHeight - 1), d->knobRadius, d->knobRadius, true);
  PortRestoreState(&saved);
  return b;
}

void ReleaseKnob(SliderData* d) {
  if (!d->knobPicture) return;
  PictureCacheRelease(SliderKnobCache, d->knobKey);
  d->knobPicture = nullptr;
}

// Releases the old picture before taking another, and keeps it when the size is unchanged, so a
// slider holds one at a time. If no bitmap can be made, knobPicture stays null and DrawKnob draws
// the knob directly.
void TakeKnob(ControlRecord* c) {
  SliderData* d = Data(c);
  // Width goes in the high half and height in the low: 21 by 63 gives 0x0015003F. The casts
  // through uint16_t keep a sign from spreading into the other half.
  const uint32_t key = static_cast<uint32_t>(static_cast<uint16_t>(c->width)) << 16 | static_cast<uint16_t>(c->height);
  if (d->knobPicture && d->knobKey == key) return;
  ReleaseKnob(d);
  if (!SliderKnobCache) SliderKnobCache = PictureCacheNew();
  BitmapPort* b = PictureCacheGet(SliderKnobCache, key);
  if (!b) {
    b = MakeKnobPicture(d);
    if (!b) return;
    PictureCacheAdd(SliderKnobCache, key, b);
  }
  d->knobPicture = b;
  d->knobKey = key;
}

// Needs the track limits, so Layout calls it after setting them.
void PlaceKnob(ControlRecord* c) {
  SliderData* d = Data(c);
  d->knobY = S(SliderStepToY(c, d->value) - d->knobRadius);
}

// A 3D slider of 21 by 63 at y 0 gets bodyRadius 4, knobRadius 3, and a track from 11 to 51. The
// knob is 15 wide and starts 3 from the left, which centres it.
void Layout(ControlRecord* c) {
  SliderData* d = Data(c);
  const int16_t e = S(c->width - 8);
  d->bodyRadius = S(e / 3);
  d->knobRadius = S(e / 4);
  const int16_t r = d->knobRadius;
  d->trackInset = S(d->bodyRadius + 3 - (d->look3D ? 0 : 2));
  // trackTop and trackBottom limit the knob's centre, not its edges; the groove that TrackRect
  // gives reaches further both ways.
  d->trackTop = S(c->y + 3 * r - 1 + (d->look3D ? 3 : 0));
  d->trackBottom = S(c->y + c->height - 3 * r - (d->look3D ? 3 : 0));
  d->knobX = S(c->x + d->bodyRadius - r + 2);
  d->knobWidth = S(c->width + 2 * r - 2 * d->bodyRadius - 4);
  d->knobHeight = S(2 * r + 1);
  PlaceKnob(c);
  const int32_t track = d->trackBottom - d->trackTop;
  // Ticks need at least 3 pixels between them: a track of 40 with 3 steps has 13.
  d->ticksShown = (!d->noTicks && d->steps > 0 && track / d->steps > 2) ? 1 : 0;
  d->tickHalf = 0;
  if (d->ticksShown) {
    const int32_t spacing = track / d->steps;
    // How many steps on each side of the knob's own may have a tick crossing it; the added 1
    // allows for rounding.
    d->tickHalf = S((d->look3D ? d->knobHeight + 4 : d->knobHeight) / spacing / 2 + 1);
  }
  if (d->look3D) TakeKnob(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<SliderData*>(MemAlloc(sizeof(SliderData)));
  *d = SliderData{};
  d->steps = 3;
  d->look3D = gDefaultLook.look3D;
  // -1 means that no step has been reported in this drag.
  d->lastStep = -1;
  c->classData = d;
  c->style = StyleStandard;
}

void Dispose(ControlRecord* c) {
  ReleaseKnob(Data(c));
  MemFree(c->classData);
  c->classData = nullptr;
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  SliderData* d = Data(c);
  if (w == 0) w = d->look3D ? 21 : 16;
  if (h == 0) h = S(3 * w);
  // Invalidated before and after the change so that both the old and the new area are repainted.
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  Layout(c);
  ControlInvalidate(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  ControlOpMove(c, x, y);
  // The geometry is absolute, so it has to be computed again from the new origin.
  Layout(c);
}

Rect16 TrackRect(ControlRecord* c) {
  const SliderData* d = Data(c);
  return Rect16{S(c->y + d->knobRadius), S(c->x + d->trackInset), S(c->y + c->height - d->knobRadius),
                S(c->x + c->width - d->trackInset)};
}

void DrawTick(ControlRecord* c, int16_t y) {
  const SliderData* d = Data(c);
  const Rect16 t = TrackRect(c);
  if (d->look3D) {
    PortUseStyle(StyleStandard);
    DrawHLine(t.left, y, S(t.right - 1));
    PortUseStyle(StyleScratchA);
    PortSetForeColor(ColorUiShadow);
    DrawHLine(t.left, S(y + 1), S(t.right - 1));
  } else {
    PortUseStyle(StyleCaptionText);
    DrawHLine(t.left, y, S(t.right - 1));
  }
}

void DrawBodyAndTrack(ControlRecord* c) {
  const SliderData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleButtonFace);
  DrawRoundRectFill(bounds, d->bodyRadius, d->bodyRadius);
  PortUseStyle(StyleOutline);
  DrawRoundRectFrame(bounds, d->bodyRadius, d->bodyRadius);
  const Rect16 t = TrackRect(c);
  if (d->look3D) {
    DrawBevelRoundRect(t.left, t.top, S(t.right - 1), S(t.bottom - 1), d->knobRadius, d->knobRadius, false);
  } else {
    PortUseStyle(StyleCaption);
    DrawRoundRectFill(t, d->knobRadius, d->knobRadius);
    PortUseStyle(StyleFrame);
    DrawRoundRectFrame(t, d->knobRadius, d->knobRadius);
  }
  if (d->ticksShown)
    for (int16_t s = 0; s <= d->steps; ++s) DrawTick(c, SliderStepToY(c, s));
}

void DrawKnob(ControlRecord* c) {
  SliderData* d = Data(c);
  const Rect16 knob{d->knobY, d->knobX, S(d->knobY + d->knobHeight), S(d->knobX + d->knobWidth)};
  if (d->look3D && d->knobPicture && BmpIsLive(d->knobPicture)) {
    Rect16 src;
    BmpBounds(d->knobPicture, &src);
    const Rect16 dst{S(knob.top - 2), S(knob.left - 2), S(knob.top - 2 + src.bottom), S(knob.left - 2 + src.right)};
    PortBlit(&d->knobPicture->port, src, dst, TransferCopy);
  } else if (d->look3D) {
    DrawBevelRoundRect(knob.left, knob.top, S(knob.right - 1), S(knob.bottom - 1), d->knobRadius, d->knobRadius,
                       true);
  } else {
    PortUseStyle(StyleCaption);
    DrawRoundRectFill(knob, d->knobRadius, d->knobRadius);
    PortUseStyle(StyleFrame);
    DrawRoundRectFrame(knob, d->knobRadius, d->knobRadius);
  }
  if (!d->ticksShown) return;
  // The ticks near the knob cross it as chords of its round end.
  const int16_t centre = Centre(d), r = d->knobRadius;
  const int16_t mid = S(d->knobX + d->knobWidth / 2);
  const int16_t step = SliderYToStep(c, centre);
  for (int32_t s = std::max(0, step - d->tickHalf); s <= std::min<int32_t>(d->steps, step + d->tickHalf); ++s) {
    const int16_t y = SliderStepToY(c, S(s));
    const int32_t dy = y - centre;
    if (dy * dy > r * r) continue;
    // Half the chord at this height: radius 5 and a distance of 3 give 4.
    const int16_t half = S(std::lround(std::sqrt(static_cast<double>(r * r - dy * dy))));
    PortUseStyle(d->look3D ? StyleStandard : StyleCaptionText);
    DrawHLine(S(mid - half), y, S(mid + half));
  }
}

void Draw(ControlRecord* c) {
  DrawBodyAndTrack(c);
  DrawKnob(c);
}

// Paints the knob's old and new places: body, track and ticks behind it, then the knob.
void RedrawAround(ControlRecord* c, int16_t oldY) {
  if (!(c->flags & ControlVisible)) return;
  SliderData* d = Data(c);
  ControlEnsurePort(c);
  const int16_t top = S(std::min(oldY, d->knobY) - 2), bottom = S(std::max(oldY, d->knobY) + d->knobHeight + 2);
  SavedClip* saved = PortClipIntersect(Rect16{top, c->x, bottom, S(c->x + c->width)});
  Draw(c);
  PortClipRestore(saved);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t x, int16_t y) {
  SliderData* d = Data(c);
  if (!(c->flags & ControlEnabled) || SliderPartAt(c, x, y) != 1) return;
  d->dragging = 1;
  d->lastStep = -1;
  // Keeps the distance from the knob's centre to the pointer, so the knob does not jump when
  // grabbed. A press at 32 on a centre of 30 stores 2, and a pointer at 40 then puts the centre at
  // 38.
  d->grabOffset = S(y - d->knobY - d->knobRadius);
}

// The step the knob at its centre lies in, snapped as a drop snaps it when ticks show (a tie stays on the lower
// step), so that a drag shows what the drop will give.
int16_t StepAtKnob(ControlRecord* c) {
  const SliderData* d = Data(c);
  const int16_t centre = Centre(d);
  int16_t step = SliderYToStep(c, S(centre - 1));
  // The next tick wins only when it is nearer by more than one pixel. With ticks at 11 and 24, a
  // centre of 18 stays on step 0 and 19 goes to step 1.
  if (d->ticksShown && step < d->steps &&
      SliderStepToY(c, S(step + 1)) - centre < centre - SliderStepToY(c, step) - 1)
    ++step;
  return step;
}

void MouseMove(ControlRecord* c, int16_t, int16_t y) {
  SliderData* d = Data(c);
  if (!d->dragging) return;
  const int16_t centre = std::clamp<int16_t>(S(y - d->grabOffset), d->trackTop, d->trackBottom);
  if (centre == Centre(d)) return;
  const int16_t oldY = d->knobY;
  d->knobY = S(centre - d->knobRadius);
  RedrawAround(c, oldY);
  const int16_t step = StepAtKnob(c);
  // Moves within the same step repaint the knob but do not call onDrag again.
  if (step == d->lastStep) return;
  d->lastStep = step;
  if (d->onDrag) d->onDrag(c, step);
}

void MouseUp(ControlRecord* c, uint16_t, int16_t, int16_t) {
  SliderData* d = Data(c);
  if (!d->dragging) return;
  d->dragging = 0;
  const int16_t step = StepAtKnob(c);
  // With ticks the knob snaps to its step; without them it stays where it was dropped.
  if (d->ticksShown) {
    const int16_t oldY = d->knobY;
    d->knobY = S(SliderStepToY(c, step) - d->knobRadius);
    if (oldY != d->knobY) RedrawAround(c, oldY);
  }
  const int16_t previous = d->value;
  // Stored before onRelease, so the callback reads the new step from SliderValue. Dropping on the
  // old step calls nothing.
  d->value = step;
  if (step != previous && d->onRelease) d->onRelease(c, step);
}

}  // namespace

void SliderInitClass() {
  ControlOps* ops = ControlOpsOnce(&Slider);
  ops->create = Create;
  ops->dispose = Dispose;
  ops->draw = Draw;
  ops->mouseDown = MouseDown;
  ops->mouseMove = MouseMove;
  ops->mouseUp = MouseUp;
  ops->resize = Resize;
  ops->move = Move;
}

// Multiplies before dividing so that the last step lands exactly on trackBottom: a track from 11
// to 51 with 3 steps gives 11, 24, 37 and 51.
int16_t SliderStepToY(ControlRecord* c, int16_t step) {
  const SliderData* d = Data(c);
  if (d->steps <= 0) return d->trackTop;
  return S(d->trackTop + (d->trackBottom - d->trackTop) * step / d->steps);
}

// Rounds down, so it is not an exact inverse of SliderStepToY: on that track step 2 is drawn at
// 37, yet 37 gives 26 * 3 / 40 = 1. StepAtKnob therefore also compares the next step.
int16_t SliderYToStep(ControlRecord* c, int16_t y) {
  const SliderData* d = Data(c);
  const int32_t track = d->trackBottom - d->trackTop;
  if (d->steps <= 0 || track <= 0) return 0;
  return S(std::clamp<int32_t>((y - d->trackTop) * d->steps / track, 0, d->steps));
}

// Tests the knob's bounding rectangle, right and bottom edges excluded; the corners outside its
// rounding count as knob.
int16_t SliderPartAt(ControlRecord* c, int16_t x, int16_t y) {
  const SliderData* d = Data(c);
  return (x >= d->knobX && x < d->knobX + d->knobWidth && y >= d->knobY && y < d->knobY + d->knobHeight) ? 1 : 0;
}

// Limits the step to the range and moves the knob without calling onDrag or onRelease.
void SliderSetValue(ControlRecord* c, int16_t step) {
  SliderData* d = Data(c);
  ControlInvalidate(c);
  d->value = std::clamp<int16_t>(step, 0, std::max<int16_t>(d->steps, 0));
  PlaceKnob(c);
}

int16_t SliderValue(ControlRecord* c) { return Data(c)->value; }

void SliderSetMax(ControlRecord* c, int16_t steps) {
  SliderData* d = Data(c);
  ControlInvalidate(c);
  d->steps = std::max<int16_t>(steps, 0);
  // The value is brought within the new maximum before Layout, which places the knob from it.
  d->value = std::clamp<int16_t>(d->value, 0, d->steps);
  Layout(c);
}

void SliderSetTicks(ControlRecord* c, bool show) {
  ControlInvalidate(c);
  // Only the wish is stored; Layout still hides ticks that would be too close together.
  Data(c)->noTicks = show ? 0 : 1;
  Layout(c);
}

void SliderSetOnRelease(ControlRecord* c, SliderStepFn fn) { Data(c)->onRelease = fn; }
void SliderSetOnDrag(ControlRecord* c, SliderStepFn fn) { Data(c)->onDrag = fn; }
void SliderSetDefaultLook(const KitLook* look) { gDefaultLook = *look; }
