/*
 * Gives the canvas a framed box: drawing it, testing and dragging it, saving it, and changing its
 * settings. The canvas reaches these functions through the table at the end. The frame is worked
 * out from the item's rect and thickness, and the item's bounds are a stored copy of its outer
 * edge, so a change to either must be followed by SetBounds. ClassInit has to fill the shared
 * defaults before Init copies them into a new box.
 */
#include "app/box_item.h"

#include <utility>

#include "app/doc_context.h"
#include "app/doc_encoding.h"
#include "app/item_common.h"
#include "app/line_item.h"
#include "app/line_item_panels.h"
#include "platform/containers/byte_stream.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

namespace {

// The settings a new box starts with. Change writes here when no item is given, so a later Init
// picks them up.
BoxItemData gDefaults;

BoxItemData* Box(CanvasItem* item) { return static_cast<BoxItemData*>(item->data); }

// The frame reaches one thickness outside the rect: a side at 10 with thickness 2 puts the bounds
// at 8.
void SetBounds(CanvasItem* item) {
  BoxItemData* d = Box(item);
  auto t = static_cast<int16_t>(d->thickness);
  RectGrow(d->rect, t, t, &item->bounds);
}

// Widens a short span evenly about its middle: 4 to 10 has length 6, grows by 7 on each side and
// becomes -3 to 17. The halving is in whole units, so a length of 7 grows by 6 on each side, to
// 19.
void GrowTo20(int16_t* lo, int16_t* hi) {
  int16_t d = static_cast<int16_t>(*hi - *lo);
  if (d >= 20) return;
  int16_t grow = static_cast<int16_t>((20 - d) / 2);
  *lo = static_cast<int16_t>(*lo - grow);
  *hi = static_cast<int16_t>(*hi + grow);
}

// Inclusive page rects to the exclusive form of RectSubtract and back.
Rect16 Exclusive(Rect16 r) { return Rect16{r.top, r.left, static_cast<int16_t>(r.bottom + 1), static_cast<int16_t>(r.right + 1)}; }
Rect16 Inclusive(Rect16 r) { return Rect16{r.top, r.left, static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - 1)}; }

// The frame as up to four inclusive rectangles; the inner rect (empty when the frame covers it all).
int32_t Frame(const BoxItemData* d, Rect16 pieces[4], Rect16* inner, bool* hasInner) {
  auto t = static_cast<int16_t>(d->thickness);
  Rect16 outer;
  RectGrow(d->rect, t, t, &outer);
  // A rect from 10 to 50 with thickness 2 has its outer edge at 8 to 52 and its inner at 12 to 48,
  // so the left bar covers 8 to 11. A rect only 3 wide, 0 to 3, gives an inner of 2 to 1, which
  // counts as empty.
  RectGrow(d->rect, static_cast<int16_t>(-t), static_cast<int16_t>(-t), inner);
  *hasInner = inner->left <= inner->right && inner->top <= inner->bottom;
  if (!*hasInner) {
    pieces[0] = outer;
    return 1;
  }
  Rect16 ex[4];
  // Without the added 1 on the far sides, the subtraction would treat the last row and column as
  // lying outside the rectangles.
  int32_t n = RectSubtract(Exclusive(outer), Exclusive(*inner), ex);
  for (int32_t i = 0; i < n; ++i) pieces[i] = Inclusive(ex[i]);
  return n;
}

void Draw(ItemCanvas* canvas, CanvasItem* item, uint8_t maskPass) {
  BoxItemData* d = Box(item);
  Rect16 pieces[4], inner;
  bool hasInner;
  int32_t n = Frame(d, pieces, &inner, &hasInner);
  DrawStyle* previous = PortCurrentStyle();
  // The mask pass marks what the box covers: just the frame when transparent, otherwise everything
  // up to the outer edge, so that the inside hides what lies beneath.
  if (maskPass) {
    if (d->transparent) {
      for (int32_t i = 0; i < n; ++i) CanvasFillRect(canvas, pieces[i]);
    } else {
      CanvasFillRect(canvas, item->bounds);
    }
  } else {
    if (!d->transparent && hasInner) {
      PortUseStyle(StyleInverse);
      CanvasFillRect(canvas, inner);
    }
    PortUseStyle(StyleStandard);
    for (int32_t i = 0; i < n; ++i) CanvasFillRect(canvas, pieces[i]);
  }
  // Handles are drawn in both passes, so a selected box has them in its mask as well.
  if (item == canvas->selection) CanvasDrawHandles(canvas, d->rect, maskPass);
  // The caller's style is put back, since both style changes above act on the shared port.
  if (previous) PortUseStyle(previous);
}

void Dispose(CanvasItemList*, CanvasItem* item) {
  MemFree(item->data);
  item->data = nullptr;
}

void Init(ItemCanvas*, CanvasItem* item, Point16 p) {
  auto* d = static_cast<BoxItemData*>(MemAlloc(sizeof(BoxItemData)));
  *d = gDefaults;
  // The anchor and rect copied from the defaults are replaced at once. With both corners at p the
  // span has length 0 and grows to 10 on each side of it.
  d->anchor = p;
  d->rect = BoxItemSpan(p, p);
  item->data = d;
  SetBounds(item);
}

void Offset(ItemCanvas*, CanvasItem* item, Point16 delta) {
  BoxItemData* d = Box(item);
  RectOffset(d->rect, delta.h, delta.v, &d->rect);
  // The anchor moves along with the rect; otherwise a later Follow would stretch the box back to
  // the old starting point.
  PtOffset(d->anchor, delta.h, delta.v, &d->anchor);
  SetBounds(item);
}

int16_t HitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p) { return ItemRectHitTest(canvas, item, Box(item)->rect, p); }

void RefreshBounds(ItemCanvas*, CanvasItem* item) { SetBounds(item); }

void AddHandleRects(ItemCanvas* canvas, CanvasItem* item, Rect16* windowRect) {
  CanvasAddHandleRects(canvas, windowRect, Box(item)->rect);
}

void Drag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 p) {
  // SetBounds is handed over as the callback that brings the bounds up to date with the rect being
  // dragged.
  ItemRectDrag(canvas, item, part, p, &Box(item)->rect, SetBounds);
}

void Follow(ItemCanvas*, CanvasItem* item, Point16 p) {
  BoxItemData* d = Box(item);
  // Rebuilt from the anchor and not from the last rect, so the box can shrink again or flip over
  // when the pointer crosses its starting point.
  d->rect = BoxItemSpan(d->anchor, p);
  SetBounds(item);
}

void MouseDrag(ItemCanvas* canvas, CanvasItem* item, Point16 p) { ItemDrawingMouseDrag(canvas, item, p, Follow); }

void Write(ItemCanvas*, CanvasItem* item, DocumentWriter* writer) {
  // Counted before the test below, because the counting pass runs with writing off and no header
  // stream, and must leave here before touching it.
  DocCountProgress(writer, 11);
  if (!writer->writing) return;
  BoxItemData* d = Box(item);
  StreamWriteRect(writer->header, d->rect);
  ByteStreamWriteU16(writer->header, d->thickness);
  ByteStreamWriteI8(writer->header, static_cast<int8_t>(d->transparent));
}

bool Read(ItemCanvas*, CanvasItem* item, DocumentReader* reader) {
  // The item must already hold its data. The fields are read in the order Write puts them.
  BoxItemData* d = Box(item);
  ByteStream* in = reader->header;
  Rect16 r = StreamReadRect(in);
  // A rect with its sides crossed is taken by its corners.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  d->rect = r;
  d->anchor = Point16{r.left, r.top};
  uint16_t t = ByteStreamReadU16(in);
  // A thickness outside the range becomes 1 and is not treated as damage.
  d->thickness = t >= LineThicknessMin && t <= LineThicknessMax ? t : 1;
  d->transparent = ByteStreamReadI8(in) != 0 ? 1 : 0;
  SetBounds(item);
  DocReportStreamProgress(reader);
  // The fields are set even when the stream ran short; this result is what tells the caller not to
  // rely on them.
  return !ByteStreamFailed(in);
}

void ClassInit() { gDefaults = BoxItemData{{0, 0}, {0, 0, 0, 0}, 1, 0}; }

}  // namespace

BoxItemData* BoxItemDefaults() { return &gDefaults; }

Rect16 BoxItemSpan(Point16 a, Point16 b) {
  Rect16 r;
  RectFromPoints(a, b, &r);
  GrowTo20(&r.left, &r.right);
  GrowTo20(&r.top, &r.bottom);
  return r;
}

namespace {

void Change(ItemCanvas* canvas, CanvasItem* item, void (*apply)(BoxItemData*, uint16_t), uint16_t value) {
  if (!item) {
    apply(&gDefaults, value);
    SettingsListenersCall(LineItemPanelsRefresh);
    return;
  }
  // Marked before and after the change because the bounds can move. Going from thickness 4 to 1
  // pulls each edge in by 3, and only the first mark covers the strip left behind.
  CanvasMarkItem(canvas, item);
  apply(Box(item), value);
  SetBounds(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

}  // namespace

void BoxItemSetThickness(ItemCanvas* canvas, CanvasItem* item, uint16_t thickness) {
  // A value out of range is ignored: neither the box nor the defaults change.
  if (thickness < LineThicknessMin || thickness > LineThicknessMax) return;
  Change(canvas, item, [](BoxItemData* d, uint16_t v) { d->thickness = v; }, thickness);
}

void BoxItemSetTransparent(ItemCanvas* canvas, CanvasItem* item, bool transparent) {
  Change(canvas, item, [](BoxItemData* d, uint16_t v) { d->transparent = static_cast<uint8_t>(v); }, transparent ? 1 : 0);
}

ItemKind BoxItemKind = {
    .draw = Draw,
    .dispose = Dispose,
    .init = Init,
    .offset = Offset,
    .hitTest = HitTest,
    .selected = RefreshBounds,
    .deselected = RefreshBounds,
    .addHandleRects = AddHandleRects,
    .beginDrag = ItemMoveBeginDrag,
    .drag = Drag,
    .endDrag = ItemMoveEndDrag,
    .worksWithoutItem = 0,
    .hover = ItemDrawingHover,
    .mouseDown = ItemDrawingMouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = ItemDrawingMouseUp,
    .key = ItemCommonKey,
    .showSettings = BoxItemShowSettings,
    .hideSettings = LineItemHideSettings,
    .activate = ItemDrawingActivate,
    .writeItem = Write,
    .readItem = Read,
    .classInit = ClassInit,
};
