/*
 * Shows a private copy of a text, wrapped inside a box with an optional frame. Resize settles the
 * outer size and the inner text area, and Draw relies on that inner area, so a change of frame has
 * to go through Resize while a change of text or alignment only needs a redraw.
 */
#include "controls/caption_box.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/text_block.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

ControlOps* CaptionBox = nullptr;

namespace {

CaptionBoxData* Data(ControlRecord* c) { return static_cast<CaptionBoxData*>(c->classData); }

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  CaptionBoxData* d = Data(c);
  ControlInvalidate(c);
  // A zero in either direction asks for a size chosen from the text. The 4 added for a frame is
  // taken off again below: a chosen 100 x 30 becomes 104 x 34 outside and 100 x 30 inside.
  if (w == 0 || h == 0) {
    ControlSelectPort(c);
    TextBlockChooseSize(d->text, &w, &h);
    if (d->framed) {
      w = static_cast<int16_t>(w + 4);
      h = static_cast<int16_t>(h + 4);
    }
  }
  c->width = w;
  c->height = h;
  const int16_t frame = d->framed ? 4 : 0;
  d->innerWidth = static_cast<int16_t>(w - frame);
  d->innerHeight = static_cast<int16_t>(h - frame);
  ControlInvalidate(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<CaptionBoxData*>(MemAlloc(sizeof(CaptionBoxData)));
  *d = CaptionBoxData{StrDuplicate(""), 1, 0, 0, 0};
  // Set before Resize, which reads the record.
  c->classData = d;
  Resize(c, 0, 0);
}

void Dispose(ControlRecord* c) {
  StrFree(Data(c)->text);
  MemFree(c->classData);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  CaptionBoxData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  // The background is filled first, so that a shorter new text leaves nothing of the old one
  // behind.
  PortUseStyle(StyleInverse);
  DrawRectFill(bounds);
  if (d->framed) {
    PortUseStyle(StyleStandard);
    DrawRectFrame(bounds);
  }
  PortUseStyle(c->style);
  // Half of the 4 that Resize reserves, so the text area has the same margin on all sides.
  const int16_t inset = d->framed ? 2 : 0;
  const int16_t left = static_cast<int16_t>(c->x + inset), top = static_cast<int16_t>(c->y + inset);
  const Rect16 text{top, left, static_cast<int16_t>(top + d->innerHeight), static_cast<int16_t>(left + d->innerWidth)};
  TextDrawInRectNormal(text, d->text, d->align, TextWrapWords);
}

}  // namespace

void CaptionBoxInitClass() {
  ControlOpsOnce(&CaptionBox);
  CaptionBox->create = Create;
  CaptionBox->dispose = Dispose;
  CaptionBox->draw = Draw;
  CaptionBox->resize = Resize;
  CaptionBox->move = ControlOpMove;
}

// The box keeps its size, so a longer text is wrapped into the old area until a resize with a zero
// width or height fits it again. Null counts as empty.
void CaptionBoxSetText(ControlRecord* c, const char* text) {
  CaptionBoxData* d = Data(c);
  StrFree(d->text);
  d->text = StrDuplicate(text ? text : "");
  ControlInvalidate(c);
}

void CaptionBoxSetFramed(ControlRecord* c, bool framed) {
  Data(c)->framed = framed ? 1 : 0;
  // The outer size stays and the inner area is worked out afresh: a 104 x 34 box goes from 100 x
  // 30 inside to 104 x 34 when the frame is removed.
  Resize(c, c->width, c->height);
}

void CaptionBoxSetAlign(ControlRecord* c, int16_t align) {
  Data(c)->align = align;
  ControlInvalidate(c);
}
