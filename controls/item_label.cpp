/*
 * Shows one item that a callback table creates, measures, draws and destroys; classData holds the
 * table, the current item and its measured size. A change of text or table destroys the old item
 * with the table that made it, makes and measures a new one, and invalidates the control. The
 * measured size reaches the control's own width and height only through Resize.
 */
#include "controls/item_label.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

ControlOps* ItemLabel = nullptr;

namespace {

ItemLabelData* Data(ControlRecord* c) { return static_cast<ItemLabelData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// Overwrites d->item without destroying it, so a caller replacing an item must destroy the old one
// first. The port is selected before measure runs.
void MakeItem(ControlRecord* c, ItemWord value) {
  ItemLabelData* d = Data(c);
  d->item = d->callbacks.create(c, value);
  d->itemWidth = d->itemHeight = 0;
  ControlSelectPort(c);
  d->callbacks.measure(c, d->item, &d->itemWidth, &d->itemHeight);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<ItemLabelData*>(MemAlloc(sizeof(ItemLabelData)));
  *d = ItemLabelData{};
  d->callbacks = TextListItems;
  d->callbacks.selectable = nullptr;
  d->framed = 1;
  c->classData = d;
  c->style = StyleStandard;
  // A value of 0 is a null text, so the label holds an item from the start and later calls can
  // destroy it without a test.
  MakeItem(c, 0);
}

void Dispose(ControlRecord* c) {
  ItemLabelData* d = Data(c);
  d->callbacks.destroy(c, d->item);
  MemFree(d);
  c->classData = nullptr;
}

// A width or height of 0 asks for the natural one: an item 30 wide gives 34 when framed, 2 for
// each side. The area is invalidated before and after, to cover both the old and the new bounds.
void Resize(ControlRecord* c, int16_t w, int16_t h) {
  ItemLabelData* d = Data(c);
  const int16_t frame = d->framed ? 4 : 0;
  ControlInvalidate(c);
  c->width = w ? w : S(d->itemWidth + frame);
  c->height = h ? h : S(d->itemHeight + frame);
  ControlInvalidate(c);
}

void Draw(ControlRecord* c) {
  ItemLabelData* d = Data(c);
  Rect16 r;
  ControlBounds(c, &r);
  PortUseStyle(StyleInverse);
  DrawRectFill(r);
  if (d->framed) {
    PortUseStyle(StyleStandard);
    DrawRectFrame(r);
    r = Rect16{S(r.top + 2), S(r.left + 2), S(r.bottom - 2), S(r.right - 2)};
  }
  SavedClip* saved = PortClipIntersect(r);
  d->callbacks.draw(c, d->item, r, r, false);
  PortClipRestore(saved);
}

}  // namespace

void ItemLabelInitClass() {
  ControlOps* ops = ControlOpsOnce(&ItemLabel);
  ops->create = Create;
  ops->dispose = Dispose;
  ops->draw = Draw;
  ops->resize = Resize;
  ops->move = ControlOpMove;
  ops->enable = ControlOpInvalidate;
  ops->disable = ControlOpInvalidate;
}

void ItemLabelSetText(ControlRecord* c, ItemWord value) {
  ItemLabelData* d = Data(c);
  d->callbacks.destroy(c, d->item);
  MakeItem(c, value);
  ControlInvalidate(c);
}

ItemWord ItemLabelValue(ControlRecord* c) { return Data(c)->callbacks.value(c, Data(c)->item); }

void ItemLabelSetFramed(ControlRecord* c, bool framed) {
  // Passing the current size back repaints the label without fitting it to the changed frame.
  Data(c)->framed = framed ? 1 : 0;
  c->cls->resize(c, c->width, c->height);
}

void ItemLabelSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks) {
  ItemLabelData* d = Data(c);
  // The old item must go before the table is replaced, because only the table that created it
  // knows how to destroy it.
  d->callbacks.destroy(c, d->item);
  d->callbacks = callbacks;
  d->callbacks.selectable = nullptr;
  MakeItem(c, 0);
  ControlInvalidate(c);
}

void ItemLabelItemSize(ControlRecord* c, int16_t* w, int16_t* h) {
  *w = Data(c)->itemWidth;
  *h = Data(c)->itemHeight;
}
