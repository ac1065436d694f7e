/*
 * Runs a push button's press tracking and paints its frame, leaving the face to the owner's
 * callbacks. MouseDown starts tracking, MouseMove follows whether the pointer is inside, and
 * MouseUp ends it and runs the action. Draw derives the pressed look from the tracking and inside
 * flags, so the handlers set these before calling KitRedraw. The Kit functions at the end hold the
 * measuring, redraw and pressed-face rules that other drawn buttons use too.
 */
#include "controls/picture_button.h"

#include "controls/bevel.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

ControlOps* PictureButton = nullptr;

namespace {

KitLook gDefaultLook{0};

PictureButtonData* Data(ControlRecord* c) { return static_cast<PictureButtonData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  PictureButtonData* d = Data(c);
  ControlInvalidate(c);
  if (w == 0 || h == 0) {
    int16_t cw, ch;
    KitContentSize(c, d->naturalSize, d->user, &cw, &ch);
    // Room around the face: the margin on both sides, plus one pixel a side for the thick frame.
    // With margin 3, a 16-pixel face gives 22, or 24 with emphasis.
    const int16_t extra = S((d->emphasis ? 2 : 0) + 2 * d->margin);
    if (w == 0) w = S(cw + extra);
    if (h == 0) h = S(ch + extra);
  }
  c->width = w;
  c->height = h;
  ControlInvalidate(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<PictureButtonData*>(MemAlloc(sizeof(PictureButtonData)));
  *d = PictureButtonData{};
  d->look3D = gDefaultLook.look3D;
  d->margin = 3;
  // Create ends with a Resize that reads classData and the margin, so both are set before it.
  d->corner = d->look3D ? 3 : 5;
  c->classData = d;
  Resize(c, 0, 0);
}

void Dispose(ControlRecord* c) {
  MemFree(c->classData);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  PictureButtonData* d = Data(c);
  const bool pressed = d->inside && d->tracking;
  Rect16 bounds, content;
  ControlBounds(c, &bounds);
  RectGrow(bounds, S(-d->margin), S(-d->margin), &content);
  if (d->look3D) {
    if (pressed) {
      PortUseStyle(StyleInverse);
      DrawRectFrame(bounds);
    }
    DrawBevelRect(S(bounds.left + 2), S(bounds.top + 2), S(bounds.right - 2), S(bounds.bottom - 2), !pressed);
    if (pressed) content = KitPressedContent(content);
  } else {
    PortUseStyle(StyleStandard);
    if (pressed) {
      DrawRoundRectFill(bounds, d->corner, d->corner);
    } else {
      PortUseStyle(StyleInverse);
      DrawRoundRectFill(bounds, d->corner, d->corner);
      PortUseStyle(StyleStandard);
      if (d->emphasis) DrawRoundRectThick(bounds, d->corner, d->corner);
      else DrawRoundRectFrame(bounds, d->corner, d->corner);
    }
    // Takes back the pixel a side that Resize added for emphasis, keeping the face clear of the
    // thick frame.
    if (d->emphasis) RectGrow(content, -1, -1, &content);
  }
  PortUseStyle(StyleStandard);
  if (d->drawContent) d->drawContent(c, d->user, content, pressed);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t, int16_t) {
  Data(c)->tracking = 1;
  Data(c)->inside = 1;
  KitRedraw(c);
}

void MouseMove(ControlRecord* c, int16_t x, int16_t y) {
  PictureButtonData* d = Data(c);
  if (!d->tracking) return;
  const uint8_t inside = ControlHitBounds(c, x, y) ? 1 : 0;
  // Redraws only when the pointer crosses the edge, not on every move.
  if (inside == d->inside) return;
  d->inside = inside;
  KitRedraw(c);
}

void MouseUp(ControlRecord* c, uint16_t, int16_t, int16_t) {
  PictureButtonData* d = Data(c);
  // Cleared before the redraw so that Draw shows the button released. If the pointer had left, the
  // move that cleared inside has already drawn it that way.
  d->tracking = 0;
  if (!d->inside) return;
  KitRedraw(c);
  // Comes last, so nothing here touches the control after the owner's action has run.
  if (d->action) d->action(c);
}

}  // namespace

void KitContentSize(ControlRecord* c, KitNaturalSizeFn size, int32_t user, int16_t* w, int16_t* h) {
  *w = *h = 16;
  // The 16 x 16 default is stored first, so it also stands for a dimension the callback leaves
  // alone.
  if (size) size(c, user, w, h);
}

void KitRedraw(ControlRecord* c) { ControlDraw(c); }

Rect16 KitPressedContent(Rect16 r) { return Rect16{S(r.top + 4), S(r.left + 4), r.bottom, r.right}; }

void PictureButtonInitClass() {
  ControlOpsOnce(&PictureButton);
  PictureButton->create = Create;
  PictureButton->dispose = Dispose;
  PictureButton->draw = Draw;
  PictureButton->resize = Resize;
  PictureButton->move = ControlOpMove;
  PictureButton->mouseDown = MouseDown;
  PictureButton->mouseMove = MouseMove;
  PictureButton->mouseUp = MouseUp;
}

void PictureButtonSetAction(ControlRecord* c, KitActionFn action) { Data(c)->action = action; }

void PictureButtonSetContent(ControlRecord* c, KitContentFn draw, KitNaturalSizeFn size, int32_t user) {
  PictureButtonData* d = Data(c);
  d->drawContent = draw;
  d->naturalSize = size;
  d->user = user;
  // The size is not measured again; resize with 0 to fit a new face.
  ControlInvalidate(c);
}

void PictureButtonSetEmphasis(ControlRecord* c, bool emphasis) {
  Data(c)->emphasis = emphasis ? 1 : 0;
  ControlInvalidate(c);
}

int32_t PictureButtonUserValue(ControlRecord* c) { return Data(c)->user; }
void PictureButtonGet3D(ControlRecord* c, bool* out) { *out = Data(c)->look3D != 0; }
// Affects buttons created later; existing ones keep the look copied in Create.
void PictureButtonSetDefaultLook(const KitLook* look) { gDefaultLook = *look; }
