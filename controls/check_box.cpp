/*
 * Two control classes share one set of operations; they differ only in the box size given at
 * creation and in the drawing routine picked by class. A press sets pressedInside and tracking,
 * moves keep pressedInside in step with the pointer, and a release flips the value if
 * pressedInside still holds. The mouse handlers redraw the box at once, while a value set from
 * code invalidates the whole control. The label text is owned by the control data and is measured
 * in Resize, which also stores the label's offsets for Draw.
 */
#include "controls/check_box.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/text_block.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

ControlOps* CheckBox = nullptr;
ControlOps* RadioButton = nullptr;

namespace {

CheckBoxData* Data(ControlRecord* c) { return static_cast<CheckBoxData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

Rect16 Inset(Rect16 r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  return Rect16{S(r.top + top), S(r.left + left), S(r.bottom - bottom), S(r.right - right)};
}

void DrawCheckBoxBox(ControlRecord* c, bool erase) {
  CheckBoxData* d = Data(c);
  Rect16 r = ToggleBoxRect(c);
  // A redraw of the box alone has to paint over the old mark and inner frame first; Draw passes
  // false.
  if (erase) {
    PortUseStyle(StyleInverse);
    DrawRectFill(r);
  }
  PortUseStyle(c->style);
  DrawRectFrame(r);
  // A second frame one pixel further in thickens the border while pressed. r stays shrunk, so the
  // X below gets smaller too.
  if (d->pressedInside) {
    r = Inset(r, 1, 1, 1, 1);
    DrawRectFrame(r);
  }
  if (d->value == 1) {
    // Right and bottom are exclusive in a rectangle, so they come in by 2. A 15-pixel box at 0
    // gives an X with corners at 1 and 13, between the frame lines at 0 and 14.
    r = Inset(r, 1, 1, 2, 2);
    DrawLineXY(r.left, r.top, r.right, r.bottom);
    DrawLineXY(r.left, r.bottom, r.right, r.top);
  }
}

// A disc in the rectangle (exclusive right and bottom).
void Disc(Rect16 r) { DrawPieFillXY(r.left, r.top, S(r.right - 1), S(r.bottom - 1), 0, 0); }

void DrawRadioBox(ControlRecord* c, bool erase) {
  CheckBoxData* d = Data(c);
  const Rect16 r = ToggleBoxRect(c);
  if (erase) {
    PortUseStyle(StyleInverse);
    DrawRectFill(r);
  }
  PortUseStyle(c->style);
  // The pressed ring is a full disc with a disc 2 pixels smaller on each side cut out in the
  // inverse style. The control's own style must then come back for the dot.
  if (d->pressedInside) {
    Disc(r);
    PortUseStyle(StyleInverse);
    Disc(Inset(r, 2, 2, 2, 2));
    PortUseStyle(c->style);
  } else {
    DrawArcFrameXY(r.left, r.top, S(r.right - 1), S(r.bottom - 1), 0, 0);
  }
  // In a 14-pixel circle the dot's rectangle is 14 - 4 - 4 = 6 pixels wide while pressed and 14 -
  // 4 - 3 = 7 otherwise.
  if (d->value == 1) Disc(d->pressedInside ? Inset(r, 4, 4, 4, 4) : Inset(r, 4, 4, 3, 3));
}

using BoxFn = void (*)(ControlRecord* c, bool erase);
BoxFn BoxOf(ControlRecord* c) { return c->cls == RadioButton ? DrawRadioBox : DrawCheckBoxBox; }

// Draws immediately instead of invalidating, so it has to check visibility and set the port
// itself.
void RedrawBox(ControlRecord* c) {
  if (!(c->flags & ControlVisible)) return;
  ControlEnsurePort(c);
  BoxOf(c)(c, true);
}

void Draw(ControlRecord* c) {
  CheckBoxData* d = Data(c);
  if (*d->label) {
    const Rect16 box = ToggleBoxRect(c);
    // Rect16 takes top, left, bottom, right. With the control at x 0, a 15-pixel box spans 2 to 17
    // and a labelX of 4 starts the text at 21.
    const Rect16 label{S(c->y + d->labelY), S(box.right + d->labelX), S(c->y + c->height), S(c->x + c->width)};
    PortUseStyle(c->style);
    TextDrawInRect(label, d->label, TextAlignLeft, TextWrapLineFeeds, !(c->flags & ControlEnabled));
  }
  BoxOf(c)(c, false);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  CheckBoxData* d = Data(c);
  ControlSelectPort(c);
  int16_t labelW = 0, labelH = 0;
  TextMeasureWrapped(d->label, TextAlignLeft, TextWrapLineFeeds, 0x7fff, &labelW, &labelH);
  const bool empty = !*d->label;
  // For a 15-pixel box and a label 40 wide and 12 high, the chosen size is 15 + 4 + 44 = 63 by 15
  // + 4 = 19, and labelY becomes (19 - 12) / 2 = 3. Without a label it is 19 by 19.
  if (w == 0) w = S(d->boxSize + 4 + (empty ? 0 : labelW + 4));
  if (h == 0) h = S((empty ? d->boxSize : std::max(labelH, d->boxSize)) + 4);
  if (w == c->width && h == c->height) return;
  d->labelX = 4;
  d->labelY = S((h - labelH) / 2);
  // Invalidated before and after the change so that both the old and the new area are repainted.
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  ControlInvalidate(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  if (x == c->x && y == c->y) return;
  ControlOpMove(c, x, y);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t, int16_t) {
  if (!(c->flags & ControlEnabled)) return;
  Data(c)->pressedInside = 1;
  Data(c)->tracking = 1;
  RedrawBox(c);
}

void MouseMove(ControlRecord* c, int16_t x, int16_t y) {
  CheckBoxData* d = Data(c);
  // Moves also arrive with no button held, as when ContainerMouseMove passes them to a hovered
  // child; tracking tells a drag from hovering.
  if (!(c->flags & ControlEnabled) || !d->tracking) return;
  const uint8_t inside = ControlHitBounds(c, x, y) ? 1 : 0;
  if (inside == d->pressedInside) return;
  d->pressedInside = inside;
  RedrawBox(c);
}

void MouseUp(ControlRecord* c, uint16_t, int16_t, int16_t) {
  CheckBoxData* d = Data(c);
  if (!(c->flags & ControlEnabled)) return;
  d->tracking = 0;
  if (d->pressedInside) {
    d->value = static_cast<uint8_t>(1 - d->value);
    // The new value is stored first, so the callback can read it back. The callback may dispose of
    // the control, which frees d, so nothing may touch d before the check below.
    if (d->onChange) d->onChange(c, d->value);
    if (ControlIsDisposed(c)) return;
  }
  d->pressedInside = 0;
  RedrawBox(c);
}

void Create(ControlRecord* c, int16_t boxSize) {
  auto* d = static_cast<CheckBoxData*>(MemAlloc(sizeof(CheckBoxData)));
  *d = CheckBoxData{};
  // The empty label is a heap copy like any other, so SetText and Dispose can free it without a
  // special case.
  d->label = StrDuplicate("");
  d->boxSize = boxSize;
  c->classData = d;
  c->style = StyleStandard;
  c->width = c->height = 16;
}

void Dispose(ControlRecord* c) {
  StrFree(Data(c)->label);
  MemFree(c->classData);
  c->classData = nullptr;
}

// Fills one class table; create is the only operation that differs. Enabling and disabling
// invalidate because the label is dimmed when disabled.
void MakeClass(ControlOps** table, void (*create)(ControlRecord*)) {
  ControlOps* ops = ControlOpsOnce(table);
  ops->create = create;
  ops->dispose = Dispose;
  ops->draw = Draw;
  ops->resize = Resize;
  ops->move = Move;
  ops->mouseDown = MouseDown;
  ops->mouseMove = MouseMove;
  ops->mouseUp = MouseUp;
  ops->enable = ControlOpInvalidate;
  ops->disable = ControlOpInvalidate;
}

void SetText(ControlRecord* c, const char* text) {
  StrFree(Data(c)->label);
  Data(c)->label = StrDuplicate(text ? text : "");
}

// Setting the current value again does nothing and runs no callback. With notify false the value
// changes silently, so a callback can switch other buttons off without setting off their
// callbacks. Only the value 1 draws a mark.
void SetValue(ControlRecord* c, uint8_t value, bool notify) {
  CheckBoxData* d = Data(c);
  if (d->value == value) return;
  d->value = value;
  ControlInvalidate(c);
  if (notify && d->onChange) d->onChange(c, value);
}

}  // namespace

Rect16 ToggleBoxRect(ControlRecord* c) {
  const int16_t size = Data(c)->boxSize;
  // Both halves round down: a 15-pixel box in a control 19 high at y 0 gets top 9 - 7 = 2 and
  // bottom 17.
  const int16_t left = S(c->x + 2), top = S(c->y + c->height / 2 - size / 2);
  return Rect16{top, left, S(top + size), S(left + size)};
}

void CheckBoxInitClass() { MakeClass(&CheckBox, [](ControlRecord* c) { Create(c, 15); }); }
void RadioButtonInitClass() { MakeClass(&RadioButton, [](ControlRecord* c) { Create(c, 14); }); }

void CheckBoxSetText(ControlRecord* c, const char* text) { SetText(c, text); }
void CheckBoxSetValue(ControlRecord* c, uint8_t value, bool notify) { SetValue(c, value, notify); }
uint8_t CheckBoxValue(ControlRecord* c) { return Data(c)->value; }
void CheckBoxSetCallback(ControlRecord* c, ToggleChangeFn onChange) { Data(c)->onChange = onChange; }
void RadioButtonSetText(ControlRecord* c, const char* text) { SetText(c, text); }
void RadioButtonSetValue(ControlRecord* c, uint8_t value, bool notify) { SetValue(c, value, notify); }
uint8_t RadioButtonValue(ControlRecord* c) { return Data(c)->value; }
void RadioButtonSetCallback(ControlRecord* c, ToggleChangeFn onChange) { Data(c)->onChange = onChange; }
