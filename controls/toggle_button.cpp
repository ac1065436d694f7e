/*
 * Implements the toggle button as a control class whose function table is filled in by
 * ToggleButtonInitClass. A press sets the tracking and inside flags, moves update inside, and
 * Release turns a press that ends inside into a new state and a call of the action. Draw derives
 * the face from those flags and the state, then lets the owner's content function paint over it.
 * The flags live in a ToggleButtonData that Create allocates and Dispose frees.
 */
#include "controls/toggle_button.h"

#include "controls/bevel.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

ControlOps* ToggleButton = nullptr;

namespace {

constexpr uint32_t kPatternPressed = 55, kPatternOn = 56;

// Read only when a button is created, so changing the default leaves existing buttons as they are.
KitLook gDefaultLook{0};

ToggleButtonData* Data(ControlRecord* c) { return static_cast<ToggleButtonData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
// A framed button keeps 5 pixels around its content in 3-D and 2 when flat; an unframed one keeps
// none.
int16_t MarginFor(const ToggleButtonData* d) { return d->framed ? S(d->look3D ? 5 : 2) : 0; }

// A width or height of 0 asks for the natural size. With content 20 wide and a margin of 5, width
// 0 becomes 30. The control is invalidated before and after the change so that both the old and
// the new area are repainted.
void Resize(ControlRecord* c, int16_t w, int16_t h) {
  ToggleButtonData* d = Data(c);
  ControlInvalidate(c);
  if (w == 0 || h == 0) {
    int16_t cw, ch;
    KitContentSize(c, d->naturalSize, d->user, &cw, &ch);
    if (w == 0) w = S(cw + 2 * d->margin);
    if (h == 0) h = S(ch + 2 * d->margin);
  }
  c->width = w;
  c->height = h;
  ControlInvalidate(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<ToggleButtonData*>(MemAlloc(sizeof(ToggleButtonData)));
  *d = ToggleButtonData{};
  d->clickable = 1;
  d->framed = 1;
  d->look3D = gDefaultLook.look3D;
  d->margin = MarginFor(d);
  // Must be set before Resize, which reads the margin and content functions through it.
  c->classData = d;
  Resize(c, 0, 0);
}

void Dispose(ControlRecord* c) {
  MemFree(c->classData);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  ToggleButtonData* d = Data(c);
  const bool pressed = d->inside && d->tracking;
  // The press inverts what is shown: an off button looks on while held and an on button looks off.
  // Dragging out clears inside and brings back the real state.
  const bool shownOn = (d->state != 0) != pressed;
  Rect16 bounds, content;
  ControlBounds(c, &bounds);
  RectGrow(bounds, S(-d->margin), S(-d->margin), &content);
  DrawStyle* ink = StyleStandard;
  if (d->look3D) {
    DrawBevelRect(S(bounds.left + 2), S(bounds.top + 2), S(bounds.right - 2), S(bounds.bottom - 2), !pressed);
    if (shownOn) {
      PortUseStyle(StyleScratchB);
      PortSetForeColor(Color16{0, 0, 0});
      PortSetBackColor(ColorUiFace);
      PortSetPattern(pressed ? kPatternPressed : kPatternOn);
      DrawRectFillXY(S(bounds.left + 3), S(bounds.top + 3), S(bounds.right - 3), S(bounds.bottom - 3));
      // Puts pattern and background back to plain values, so the patterned fill does not carry
      // over into later drawing with this style.
      PortSetPattern(1);
      PortSetBackColor(Color16{0xFFFF, 0xFFFF, 0xFFFF});
    }
    if (pressed) content = KitPressedContent(content);
  } else if (shownOn) {
    PortUseStyle(StyleStandard);
    DrawRectFill(bounds);
    // The face is now filled in the standard style, so the content needs the inverse one to stand
    // out.
    ink = StyleInverse;
  } else {
    PortUseStyle(StyleInverse);
    DrawRectFill(bounds);
    PortUseStyle(StyleStandard);
    if (d->framed) DrawRectFrame(bounds);
  }
  PortUseStyle(ink);
  if (d->drawContent) d->drawContent(c, d->user, content, shownOn);
}

// The release step: flips the state when the press ended over the button.
void Release(ControlRecord* c) {
  ToggleButtonData* d = Data(c);
  if (!d->tracking) return;
  // Cleared before the action runs, so the button no longer draws as pressed and a second release
  // does nothing.
  d->tracking = 0;
  // No redraw is needed here, because MouseMove already drew the unpressed face when the pointer
  // left.
  if (!d->inside) return;
  d->state = d->state ? 0 : 1;
  // Read before the action, which may dispose the control and with it the data.
  const bool look3D = d->look3D != 0;
  if (d->action) d->action(c, d->state != 0);
  if (ControlIsDisposed(c)) return;
  // A flat button looks the same held as it does in its new state, so only the 3-D face, which
  // also shows the press itself, needs redrawing.
  if (look3D) KitRedraw(c);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t, int16_t) {
  ToggleButtonData* d = Data(c);
  if (!d->clickable) return;
  d->tracking = 1;
  d->inside = 1;
  KitRedraw(c);
  // Release clears tracking, so the mouse-up that follows finds nothing left to do.
  if (d->actOnPress) Release(c);
}

void MouseMove(ControlRecord* c, int16_t x, int16_t y) {
  ToggleButtonData* d = Data(c);
  if (!d->tracking) return;
  const uint8_t inside = ControlHitBounds(c, x, y) ? 1 : 0;
  // Redraws only when the pointer crosses the edge, not on each move.
  if (inside == d->inside) return;
  d->inside = inside;
  KitRedraw(c);
}

void MouseUp(ControlRecord* c, uint16_t, int16_t, int16_t) { Release(c); }

}  // namespace

// ToggleButton is null until this has run, so it must come before the first button is created.
void ToggleButtonInitClass() {
  ControlOpsOnce(&ToggleButton);
  ToggleButton->create = Create;
  ToggleButton->dispose = Dispose;
  ToggleButton->draw = Draw;
  ToggleButton->resize = Resize;
  ToggleButton->move = ControlOpMove;
  ToggleButton->mouseDown = MouseDown;
  ToggleButton->mouseMove = MouseMove;
  ToggleButton->mouseUp = MouseUp;
}

void ToggleButtonSetAction(ControlRecord* c, ToggleActionFn action) { Data(c)->action = action; }
void ToggleButtonSetClickable(ControlRecord* c, bool clickable) { Data(c)->clickable = clickable ? 1 : 0; }
void ToggleButtonSetActOnPress(ControlRecord* c, bool actOnPress) { Data(c)->actOnPress = actOnPress ? 1 : 0; }

void ToggleButtonSetState(ControlRecord* c, bool state) {
  ToggleButtonData* d = Data(c);
  if ((d->state != 0) == state) return;
  d->state = state ? 1 : 0;
  ControlInvalidate(c);
}

bool ToggleButtonState(ControlRecord* c) { return Data(c)->state != 0; }

// Only repaints. The size is not fitted to the new content until the control is resized with a 0.
void ToggleButtonSetContent(ControlRecord* c, KitContentFn draw, KitNaturalSizeFn size, int32_t user) {
  ToggleButtonData* d = Data(c);
  d->drawContent = draw;
  d->naturalSize = size;
  d->user = user;
  ControlInvalidate(c);
}

int32_t ToggleButtonUserValue(ControlRecord* c) { return Data(c)->user; }

// The frame changes the margin but not the control's size, so the content area grows or shrinks
// inside the same bounds.
void ToggleButtonSetFramed(ControlRecord* c, bool framed) {
  ToggleButtonData* d = Data(c);
  d->framed = framed ? 1 : 0;
  d->margin = MarginFor(d);
  ControlInvalidate(c);
}

void ToggleButtonSet3D(ControlRecord* c, bool look3D) { Data(c)->look3D = look3D ? 1 : 0; }
void ToggleButtonGet3D(ControlRecord* c, bool* out) { *out = Data(c)->look3D != 0; }
void ToggleButtonSetDefaultLook(const KitLook* look) { gDefaultLook = *look; }
