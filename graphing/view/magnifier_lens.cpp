/*
 * Shows the screen pixels around the pointer in a small control, by way of an offscreen bitmap.
 * Recompute derives the rectangles, the bitmap and the marker geometry from the lens's size,
 * position and magnification code, so it has to run after a change to any of them. Two
 * self-renewing timers then drive the lens. One copies the screen into the bitmap when the pointer
 * or the clock calls for it, the other advances the cross-hair's phase, and both end in Paint,
 * which blits the bitmap and draws the markers on top.
 */
#include "graphing/view/magnifier_lens.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/events/clock_time.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"
#include "platform/windows/window_record.h"

ControlOps* MagnifierLens = nullptr;

namespace {

constexpr int16_t kDefaultSide = 64;
constexpr int16_t kMarkersPerArm = 4;
constexpr Color16 kBlack{0, 0, 0};
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

MagnifierLensData* Data(ControlRecord* c) { return static_cast<MagnifierLensData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
int16_t Width(Rect16 r) { return S(r.right - r.left); }
int16_t Height(Rect16 r) { return S(r.bottom - r.top); }

// The source, image and destination rectangles for the lens's size and code, the bitmap when its size
// changed, and the markers' geometry.
void Recompute(ControlRecord* c) {
  MagnifierLensData* d = Data(c);
  // The interior inside a one-pixel frame: a lens of 100 by 100 leaves 98 by 98 for the image.
  const int16_t g = S(c->width - 2), f = S(c->height - 2);
  const int16_t m = d->magnification;
  int16_t imageW = 0, imageH = 0;
  if (m > 0) {
    // Enlarging keeps the bitmap at source size and leaves the stretching to Paint. With 98
    // interior pixels and code 3, 98 / 6 is 16, so the source runs from -15 to 16, 31 pixels wide,
    // and the image is 93 wide.
    d->source = Rect16{S(1 - f / (2 * m)), S(1 - g / (2 * m)), S(f / (2 * m)), S(g / (2 * m))};
    imageW = S(Width(d->source) * m);
    imageH = S(Height(d->source) * m);
    d->bitmapRect = Rect16{0, 0, Height(d->source), Width(d->source)};
  } else {
    // Code -2 gives half = 1: the source runs from -97 to 98, 195 pixels, and the image is 195 / 2
    // = 97. Here the bitmap already has the image's size, so the shrinking happens in CopyScreen.
    // Code 0 also ends up with half = 1.
    const int16_t half = S(-m / 2 < 1 ? 1 : -m / 2);
    d->source = Rect16{S(1 - f * half), S(1 - g * half), S(f * half), S(g * half)};
    imageW = S(Width(d->source) / (2 * half));
    imageH = S(Height(d->source) / (2 * half));
    d->bitmapRect = Rect16{0, 0, imageH, imageW};
  }
  // Whole multiples rarely fill the interior, so the rest is split: 98 - 93 leaves 5, and the
  // image starts 2 pixels inside the frame.
  const int16_t spareW = S(g - imageW), spareH = S(f - imageH);
  const int16_t left = S(c->x + 1 + spareW / 2), top = S(c->y + 1 + spareH / 2);
  d->destination = Rect16{top, left, S(top + imageH), S(left + imageW)};

  Rect16 old{0, 0, 0, 0};
  if (d->bitmap) BmpBounds(d->bitmap, &old);
  // A move or a change that keeps the bitmap's size reuses it.
  if (!d->bitmap || Width(old) != Width(d->bitmapRect) || Height(old) != Height(d->bitmapRect)) {
    if (d->bitmap) BmpFree(d->bitmap);
    d->bitmap = nullptr;
    const int16_t bw = Width(d->bitmapRect), bh = Height(d->bitmapRect);
    // A lens too small for a single source pixel gets no bitmap; Paint and MagnifierLensRefresh
    // return early on the null.
    if (bw > 0 && bh > 0) d->bitmap = ScreenIsColour() ? BmpNew(bw, bh, true) : BmpNewMono(bw, bh);
  }

  const int16_t side = std::min(c->width, c->height);
  d->dashLength = S(side / 8);
  d->centreH = S(c->x + c->width / 2 - 1);
  d->centreV = S(c->y + c->height / 2 - 1);
  // Half the lens's shorter side, centred; DrawMarkers clips to it, which cuts the outer dashes
  // off at a fixed edge while they march.
  const int16_t square = S(side / 2);
  const int16_t sx = S(c->x + (c->width - square) / 2), sy = S(c->y + (c->height - square) / 2);
  d->markerSquare = Rect16{sy, sx, S(sy + square), S(sx + square)};
  d->markersPerArm = kMarkersPerArm;
  d->phase = 0;
  d->colourOrder = 1;
  d->lastH = d->lastV = -1;
}

void Dash(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { DrawLineXY(x1, y1, x2, y2); }

// One colour's dashes: the centre dash (when this colour has it) and then dashes of length b along the four
// arms, alternating with the other colour's.
void DrawMarkersIn(MagnifierLensData* d, Color16 colour, bool centreDash) {
  PortSetForeColor(colour);
  const int16_t a = d->phase, b = d->dashLength, cx = d->centreH, cy = d->centreV;
  int16_t offset = 0, count = 1;
  if (centreDash) {
    Dash(S(cx - a), cy, S(cx + a + 1), cy);
    Dash(cx, S(cy - a), cx, S(cy + a + 1));
    offset = b;
    count = 2;
  }
  // With phase 3 and dash length 12, the colour with the centre dash covers -3 to 3 and then
  // starts at 15 and 39, while the other colour starts at 3 and 27. The gaps of one fill with the
  // dashes of the other.
  offset = S(offset + a);
  for (; count <= d->markersPerArm; count = S(count + 2)) {
    Dash(S(cx - offset), cy, S(cx - offset - b), cy);
    Dash(S(cx + offset), cy, S(cx + offset + b), cy);
    Dash(cx, S(cy - offset), cx, S(cy - offset - b));
    Dash(cx, S(cy + offset), cx, S(cy + offset + b));
    offset = S(offset + 2 * b);
  }
}

void DrawMarkers(ControlRecord* c) {
  // Holding Control leaves the bare image, because Paint has already blitted over the previous
  // markers.
  if (EventGetModifiers() & KeyModCtrl) return;
  MagnifierLensData* d = Data(c);
  SavedClip* clip = PortClipIntersect(d->markerSquare);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  // The two conditions are opposites, so exactly one colour draws the centre dash.
  DrawMarkersIn(d, kBlack, d->colourOrder != 1);
  DrawMarkersIn(d, kWhite, d->colourOrder == 1);
  PortClipRestore(clip);
}

// The bitmap into the destination (stretched when enlarging), then the markers, in the lens's window.
void Paint(ControlRecord* c) {
  MagnifierLensData* d = Data(c);
  if (!d->bitmap) return;
  // CopyScreen puts the earlier port back, so the lens's own window has to be selected before
  // drawing.
  ControlSelectPort(c);
  PortBlit(&d->bitmap->port, d->bitmapRect, d->destination, TransferCopy);
  DrawMarkers(c);
}

// The screen around the pointer into the bitmap: the part outside the main window stays black.
void CopyScreen(MagnifierLensData* d, int16_t h, int16_t v) {
  Rect16 source;
  RectOffset(d->source, h, v, &source);
  Rect16 screen;
  MainWinFrameRect(&screen);
  PortState state;
  PortSaveState(&state);
  PortSetBitmap(d->bitmap);
  // With the whole source on the screen, one blit overwrites the complete bitmap and no black fill
  // is needed.
  if (RectInside(source, screen)) {
    PortBlit(&MainPortGet()->port, source, d->bitmapRect, TransferCopy);
    PortRestoreState(&state);
    return;
  }
  PortUseStyle(StyleScratchA);
  PortSetForeColor(kBlack);
  PortSetPattern(1);
  DrawRectFill(d->bitmapRect);
  Rect16 inside;
  RectIntersect(source, screen, &inside);
  if (inside.left < inside.right && inside.top < inside.bottom) {
    // The visible part keeps its place: bitmap pixels per source pixel on each axis.
    const double sx = static_cast<double>(Width(d->bitmapRect)) / Width(source);
    const double sy = static_cast<double>(Height(d->bitmapRect)) / Height(source);
    // If 50 of 195 source pixels lie left of the screen and the bitmap is 97 wide, the visible
    // part starts at 50 * 97 / 195, cut to 24.
    Rect16 to{S((inside.top - source.top) * sy), S((inside.left - source.left) * sx),
              S((inside.bottom - source.top) * sy), S((inside.right - source.left) * sx)};
    PortBlit(&MainPortGet()->port, inside, to, TransferCopy);
  }
  PortRestoreState(&state);
}

void RefreshFired(void* data);
void PhaseFired(void* data);

void RefreshFired(void* data) {
  auto* c = static_cast<ControlRecord*>(data);
  MagnifierLensData* d = Data(c);
  // This entry has fired; the handle is cleared until a new one is scheduled below.
  d->refreshTimer = nullptr;
  const int16_t lastH = d->lastH, lastV = d->lastV;
  MagnifierLensRefresh(c);
  // The refresh stores the pointer it used, so a difference means movement and the next run
  // follows without delay.
  const bool moved = d->lastH != lastH || d->lastV != lastV;
  d->refreshTimer = TimerSchedule(RefreshFired, c, moved ? MagnifierRefreshMovingMs : MagnifierRefreshRestingMs);
}

void PhaseFired(void* data) {
  auto* c = static_cast<ControlRecord*>(data);
  Data(c)->phaseTimer = TimerSchedule(PhaseFired, c, MagnifierPhaseMs);
  MagnifierLensPhaseStep(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<MagnifierLensData*>(MemAlloc(sizeof(MagnifierLensData)));
  *d = MagnifierLensData{};
  d->magnification = 1;
  d->lastH = d->lastV = -1;
  c->classData = d;
  d->refreshTimer = TimerSchedule(RefreshFired, c, 0);
  d->phaseTimer = TimerSchedule(PhaseFired, c, 0);
  // A zero size differs from the default, so the resize below gets past its equality test and runs
  // Recompute, which needs the magnification and classData set above.
  c->width = c->height = 0;
  c->cls->resize(c, kDefaultSide, kDefaultSide);
}

void Dispose(ControlRecord* c) {
  MagnifierLensData* d = Data(c);
  if (d->bitmap) BmpFree(d->bitmap);
  // Both timers carry the control as their data and would read the record freed below.
  TimerCancelIfSet(d->refreshTimer);
  TimerCancelIfSet(d->phaseTimer);
  MemFree(d);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  MagnifierLensData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kWhite);
  DrawRectFill(bounds);
  Rect16 frame;
  RectGrow(d->destination, 1, 1, &frame);
  PortSetForeColor(kBlack);
  DrawRectFrame(frame);
  // The white fill has just erased the image, so the refresh must not skip its work because the
  // pointer is at rest.
  d->lastH = d->lastV = -1;
  MagnifierLensRefresh(c);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  if (w == 0) w = kDefaultSide;
  if (h == 0) h = kDefaultSide;
  if (w == c->width && h == c->height) return;
  // Invalidated before and after the change, so that both the old and the new area are repainted.
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  Recompute(c);
  ControlInvalidate(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  ControlOpMove(c, x, y);
  // The destination, the centre and the marker square are window coordinates and go stale when the
  // lens moves.
  Recompute(c);
}

}  // namespace

void MagnifierLensInitClass() {
  if (MagnifierLens) return;
  ControlOpsOnce(&MagnifierLens);
  MagnifierLens->create = Create;
  MagnifierLens->dispose = Dispose;
  MagnifierLens->draw = Draw;
  MagnifierLens->resize = Resize;
  MagnifierLens->move = Move;
}

void MagnifierLensSetMagnification(ControlRecord* lens, int16_t code) {
  Data(lens)->magnification = code;
  Recompute(lens);
  ControlInvalidate(lens);
}

int16_t MagnifierLensMagnification(ControlRecord* lens) { return Data(lens)->magnification; }

void MagnifierLensRefresh(ControlRecord* lens) {
  MagnifierLensData* d = Data(lens);
  if (!d->bitmap) return;
  // The pointer in the main window's frame coordinates, which its drawing port (the screen) shares.
  int16_t h = 0, v = 0;
  CursorGetPos(&h, &v);
  const int32_t now = static_cast<int32_t>(TimeNowMillis());
  // Even under a resting pointer the image is renewed after a second, so changes on the screen
  // itself show up.
  if (h == d->lastH && v == d->lastV && now - d->lastRefresh < MagnifierForcedRefreshMs) return;
  d->lastH = h;
  d->lastV = v;
  d->lastRefresh = now;
  CopyScreen(d, h, v);
  Paint(lens);
}

void MagnifierLensPhaseStep(ControlRecord* lens) {
  // Holding Shift freezes the march at its current phase.
  if (EventGetModifiers() & KeyModShift) return;
  MagnifierLensData* d = Data(lens);
  d->phase = S(d->phase + 2);
  if (d->phase >= d->dashLength) {
    // With dash length 12 the phase climbs in steps of 2 until it reaches 12 or 13. By then the
    // centre dash has grown to a full dash, so the colours swap and a new one starts from phase 1
    // in the other colour.
    d->colourOrder = d->colourOrder ? 0 : 1;
    d->phase = 1;
  }
  Paint(lens);
}
