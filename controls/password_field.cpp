/*
 * Collects typed characters in a private buffer and draws only their count. KeyDown edits the
 * buffer, reports the new text through onChange and then asks for a redraw. The buffer stays
 * zero-filled past the text, so strlen gives the length and an appended character is already
 * terminated. The hovering and hidCursor flags record what the field did to the shared cursor, so
 * that leaving, moving or disposing can undo it.
 */
#include "controls/password_field.h"

#include <algorithm>
#include <cstring>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/text_block.h"
#include "platform/events/cursor_state.h"
#include "platform/events/event_step.h"
#include "platform/events/key_events.h"
#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_measure.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/text/formatter.h"

ControlOps* PasswordField = nullptr;

namespace {

PasswordFieldData* Data(ControlRecord* c) { return static_cast<PasswordFieldData*>(c->classData); }

// Writing through a volatile pointer keeps the compiler from dropping the stores as useless just
// before the buffer is freed.
void Wipe(char* buffer, int32_t size) {
  volatile char* p = buffer;
  for (int32_t i = 0; i < size; ++i) p[i] = 0;
}

char* NewBuffer(int16_t maxLength) {
  auto* b = static_cast<char*>(MemAlloc(maxLength + 1));
  std::memset(b, 0, static_cast<size_t>(maxLength) + 1);
  return b;
}

// Shows the cursor only if this field hid it, so each CursorHide in KeyDown is matched by one
// CursorShow.
void ShowCursorAgain(PasswordFieldData* d) {
  if (!d->hidCursor) return;
  d->hidCursor = 0;
  CursorShow();
}

void Create(ControlRecord* c) {
  auto* d = static_cast<PasswordFieldData*>(MemAlloc(sizeof(PasswordFieldData)));
  *d = PasswordFieldData{};
  d->maxLength = 8;
  d->text = NewBuffer(d->maxLength);
  c->classData = d;
  c->style = StyleStandard;
}

void Dispose(ControlRecord* c) {
  PasswordFieldData* d = Data(c);
  // The cursor is put back first, while the flags that record its state still exist.
  ShowCursorAgain(d);
  if (d->hovering) CursorSetKind(CursorArrow);
  Wipe(d->text, d->maxLength + 1);
  MemFree(d->text);
  MemFree(d);
  c->classData = nullptr;
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  if (w == 0 || h == 0) {
    ControlSelectPort(c);
    PortUseStyle(c->style);
    TextExtent e{};
    TextMeasure("(99)", &e);
    FontHeights f{};
    FontCurrentMetrics(&f);
    // Twice the width of the sample plus 6: an advance of 20 gives 46.
    if (w == 0) w = static_cast<int16_t>(2 * e.advance + 6);
    if (h == 0) h = static_cast<int16_t>(f.ascent + f.descent + 6);
  }
  ControlOpResize(c, w, h);
}

void Draw(ControlRecord* c) {
  Rect16 r;
  ControlBounds(c, &r);
  PortUseStyle(StyleInverse);
  DrawRectFill(r);
  PortUseStyle(StyleStandard);
  DrawRectFrame(r);
  PortUseStyle(c->style);
  char* text = FormatTempString("(%dl%)", static_cast<int32_t>(std::strlen(Data(c)->text)));
  TextDrawInRectNormal(r, text, TextAlignCentre, TextWrapWords);
}

void MouseEnter(ControlRecord* c) {
  CursorSetKind(CursorIBeam);
  Data(c)->hovering = 1;
}

void MouseLeave(ControlRecord* c) {
  CursorSetKind(CursorArrow);
  ShowCursorAgain(Data(c));
  Data(c)->hovering = 0;
}

void MouseMove(ControlRecord* c, int16_t, int16_t) { ShowCursorAgain(Data(c)); }

bool IsControlKey(uint8_t ch) { return ch < 0x20 || ch == 127; }

void KeyDown(ControlRecord* c, KeyRecord* key, int16_t, int16_t) {
  PasswordFieldData* d = Data(c);
  if (d->hovering && !d->hidCursor && CursorIsShown()) {
    CursorHide();
    d->hidCursor = 1;
  }
  const size_t length = std::strlen(d->text);
  if (key->ch == 8 || key->ch == 127) {
    if (key->modifiers & (KeyModShift | KeyModCtrl)) {
      // Clearing the whole field works on an empty one too: there is no beep and onChange still
      // runs.
      Wipe(d->text, d->maxLength + 1);
    } else if (length == 0) {
      PlayBeep();
      return;
    } else {
      d->text[length - 1] = 0;
    }
  } else if (IsControlKey(key->ch)) {
    return;
  } else if (length < static_cast<size_t>(d->maxLength)) {
    // Only reached with length below maxLength, so the last byte of the buffer stays zero. With a
    // maximum of 8, the eighth character goes to index 7 and index 8 ends the text.
    d->text[length] = static_cast<char>(key->ch);
  } else {
    PlayBeep();
    return;
  }
  if (d->onChange) d->onChange(c, d->text);
  // The callback may have disposed the control, after which neither c nor d may be used.
  if (ControlIsDisposed(c)) return;
  ControlInvalidate(c);
}

void KeyUp(ControlRecord*, KeyRecord*, int16_t, int16_t) {}

}  // namespace

void PasswordFieldInitClass() {
  ControlOps* ops = ControlOpsOnce(&PasswordField);
  ops->create = Create;
  ops->dispose = Dispose;
  ops->draw = Draw;
  ops->resize = Resize;
  ops->mouseEnter = MouseEnter;
  ops->mouseLeave = MouseLeave;
  ops->mouseMove = MouseMove;
  ops->keyDown = KeyDown;
  ops->keyUp = KeyUp;
}

void PasswordFieldSetCallback(ControlRecord* c, PasswordChangeFn fn) { Data(c)->onChange = fn; }

void PasswordFieldSetMaxLength(ControlRecord* c, int16_t n) {
  PasswordFieldData* d = Data(c);
  n = std::max<int16_t>(n, 0);
  char* grown = NewBuffer(n);
  // Copies at most n characters; the zeroed new buffer supplies the terminator. Cutting "abcdef"
  // to 4 leaves "abcd". Pointers from PasswordFieldText are invalid once the old buffer is freed,
  // and onChange is not called.
  std::memcpy(grown, d->text, std::min<size_t>(std::strlen(d->text), static_cast<size_t>(n)));
  Wipe(d->text, d->maxLength + 1);
  MemFree(d->text);
  d->text = grown;
  d->maxLength = n;
  ControlInvalidate(c);
}

const char* PasswordFieldText(ControlRecord* c) { return Data(c)->text; }
