/*
 * Implements the canvas item that shows a typeset formula, from the mouse press that makes it to
 * its record in a document. The canvas calls in through the FormulaItemKind table; an item's data
 * is a heap struct that starts as a copy of the shared gDefaults. The item's bounds mirror its
 * rectangle, so code that changes the rectangle must refresh them. An item made with the mouse has
 * no text until FormulaItemSetText gives it some, and FormulaItemDropIfEmpty removes one that
 * never got any.
 */
#include "app/formula_item.h"

#include <algorithm>
#include <utility>

#include "app/doc_context.h"
#include "app/doc_encoding.h"
#include "app/item_common.h"
#include "app/text_formula_panels.h"
#include "app/pref_values.h"
#include "app/text_item.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "relations/field/eq_field.h"

namespace {

// Stands in while an item has no text. An empty string counts as text and is not replaced.
constexpr const char* kNewFormula = "x^2";

// Copied into each new item and changed by the setters when they are called without an item. It
// owns its key text.
FormulaItemData gDefaults;

FormulaItemData* Formula(CanvasItem* item) { return static_cast<FormulaItemData*>(item->data); }

void SetBounds(CanvasItem* item) { item->bounds = Formula(item)->rect; }

// Used as a divisor when drawing and fitting, so it must not be zero.
double Factor(const FormulaItemData* d) { return PrefResolutionFactor(d->resolution); }

// A typeset formula at a scale; the field is the caller's to free.
LayoutBox Typeset(const FormulaItemData* d, double scale, EquationField* field) {
  EqFieldInit(field, EqFieldModeRelation);
  EqFieldApplyKeys(field, d->keyText ? d->keyText : kNewFormula, true);
  // The clamp keeps the value within what the cast can hold and never below one point: size 12 at
  // scale 0.05 is 0.6 and becomes 1, while 12 at 1.3 is 15.6 and is cut to 15.
  double points = std::clamp(d->fontSize * scale, 1.0, 32767.0);
  EqFieldSetSize(field, static_cast<uint16_t>(points));
  return EqFieldMeasure(field);
}

void RestorePort(GraphicsPort* target) {
  // A metafile port is made current by its own call, so the kind decides before the pointer is
  // cast.
  if (target && target->kind == PortKindMetafile)
    PortSetMetafile(reinterpret_cast<MetafilePort*>(target));
  else if (target)
    PortMakeCurrent(target);
  else
    PortSetNone();
}

void DrawDirect(const FormulaItemData* d, Rect16 window, double zoom) {
  EquationField field;
  LayoutBox box = Typeset(d, zoom, &field);
  // The offset turns negative when the formula is wider than its window: 140 in 100 starts 20 to
  // the left and sticks out equally on both sides, where the clip cuts it off.
  int32_t x = window.left + ((window.right - window.left) - box.width) / 2;
  int32_t y = window.top + ((window.bottom - window.top) - box.height) / 2;
  SavedClip* clip = PortClipIntersect(window);
  EqFieldDraw(&field, static_cast<int16_t>(x), static_cast<int16_t>(y));
  PortClipRestore(clip);
  EqFieldFree(&field);
}

// Through a one-bit bitmap of the formula's size at the resolution factor; false when it is too large.
bool DrawThroughBitmap(const FormulaItemData* d, Rect16 window, double zoom) {
  EquationField field;
  double factor = Factor(d);
  LayoutBox box = Typeset(d, factor, &field);
  // An empty layout is refused as well as one that is too large; for both, and when no bitmap can
  // be made, Draw falls back to DrawDirect.
  bool fits = box.width > 0 && box.height > 0 &&
              static_cast<int64_t>(box.width) * box.height <= FormulaBitmapMostPixels;
  BitmapPort* bits = fits ? BmpNewMono(box.width, box.height) : nullptr;
  if (!bits) {
    EqFieldFree(&field);
    return false;
  }
  // The port and style are noted first, because the drawing below goes to the bitmap and must
  // afterwards return to where the caller was drawing.
  GraphicsPort* target = PortCurrent();
  DrawStyle* previous = PortCurrentStyle();
  PortSetBitmap(bits);
  PortUseStyle(StyleInverse);
  // The whole bitmap gets its background before the formula is drawn on it.
  DrawRectFill(Rect16{0, 0, box.height, box.width});
  PortUseStyle(StyleStandard);
  EqFieldDraw(&field, 0, 0);
  EqFieldFree(&field);
  // The target must be current again before the clip and the blit, which act on it.
  RestorePort(target);
  if (previous) PortUseStyle(previous);
  // The bitmap was typeset at the resolution factor and is shown at the zoom: with factor 4 and
  // zoom 2, a width of 400 becomes 200.
  double s = zoom / factor;
  auto w = static_cast<int32_t>(box.width * s);
  auto h = static_cast<int32_t>(box.height * s);
  int32_t x = window.left + ((window.right - window.left) - w) / 2;
  int32_t y = window.top + ((window.bottom - window.top) - h) / 2;
  // A side that the scaling cuts to 0 still gets one pixel, so the target rectangle is never
  // empty.
  Rect16 dst{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + std::max(h, 1)),
             static_cast<int16_t>(x + std::max(w, 1))};
  SavedClip* clip = PortClipIntersect(window);
  PortBlit(&bits->port, Rect16{0, 0, box.height, box.width}, dst, d->transparent ? TransferAnd : TransferCopy);
  PortClipRestore(clip);
  BmpFree(bits);
  return true;
}

// Draws the item or, in the mask pass, its silhouette. An opaque item's mask is its filled
// rectangle, so the formula is left out; a transparent one has no fill, and the formula itself is
// the mask.
void Draw(ItemCanvas* canvas, CanvasItem* item, uint8_t maskPass) {
  FormulaItemData* d = Formula(item);
  DrawStyle* previous = PortCurrentStyle();
  if (!d->transparent) {
    PortUseStyle(maskPass ? StyleStandard : StyleInverse);
    CanvasFillRect(canvas, d->rect);
  }
  if (!maskPass || d->transparent) {
    PortUseStyle(StyleStandard);
    Rect16 window = CanvasRectToWindow(canvas, d->rect);
    if (!d->useBitmap || !DrawThroughBitmap(d, window, canvas->zoom)) DrawDirect(d, window, canvas->zoom);
  }
  if (item == canvas->selection) CanvasDrawHandles(canvas, d->rect, maskPass);
  if (previous) PortUseStyle(previous);
}

void Dispose(CanvasItemList*, CanvasItem* item) {
  // The text goes first, while the struct that points to it still exists.
  StrFree(Formula(item)->keyText);
  MemFree(item->data);
  item->data = nullptr;
}

void Init(ItemCanvas*, CanvasItem* item, Point16 p) {
  auto* d = static_cast<FormulaItemData*>(MemAlloc(sizeof(FormulaItemData)));
  *d = gDefaults;
  // The struct copy shares the pointer with gDefaults; the item needs a string of its own because
  // Dispose frees it.
  d->keyText = gDefaults.keyText ? StrDuplicate(gDefaults.keyText) : nullptr;
  // Starts as a 20 by 20 square around the click: h 100 and v 50 give left 90, right 110, top 40
  // and bottom 60. FormulaItemFit later keeps that centre.
  d->rect = Rect16{static_cast<int16_t>(p.v - 10), static_cast<int16_t>(p.h - 10), static_cast<int16_t>(p.v + 10),
                   static_cast<int16_t>(p.h + 10)};
  item->data = d;
  SetBounds(item);
}

void Offset(ItemCanvas*, CanvasItem* item, Point16 delta) {
  RectOffset(Formula(item)->rect, delta.h, delta.v, &Formula(item)->rect);
  SetBounds(item);
}

int16_t HitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p) {
  return ItemRectHitTest(canvas, item, Formula(item)->rect, p);
}

void RefreshBounds(ItemCanvas*, CanvasItem* item) { SetBounds(item); }

void AddHandleRects(ItemCanvas* canvas, CanvasItem* item, Rect16* windowRect) {
  CanvasAddHandleRects(canvas, windowRect, Formula(item)->rect);
}

void Drag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 p) {
  ItemRectDrag(canvas, item, part, p, &Formula(item)->rect, SetBounds);
}

void EndDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part) {
  // Read before ItemMoveEndDrag finishes the move. A press inside the item that did not move it
  // counts as a click and opens the formula window.
  bool clicked = part == PartMoveInside && canvas->move && !static_cast<MoveRecord*>(canvas->move)->moved;
  ItemMoveEndDrag(canvas, item, part);
  FormulaItemData* d = Formula(item);
  if (clicked) FormulaWindowOpen(canvas, item, d->fontSize, d->keyText, nullptr);
}

// Makes the item at once, still without text of the user's, and opens the window to ask for it.
// MouseUp then clears the canvas's current item but leaves the item in place.
void MouseDown(ItemCanvas* canvas, Point16 p) {
  CanvasDropSelection(canvas);
  CanvasItem* item = CanvasNewItem(canvas, &FormulaItemKind, p);
  canvas->current = item;
  FormulaWindowOpen(canvas, item, Formula(item)->fontSize, nullptr, nullptr);
}

void MouseUp(ItemCanvas* canvas, CanvasItem*) { canvas->current = nullptr; }

void Activate(ItemCanvas*, uint8_t on) { CursorSetKind(on ? CursorIBeam : CursorArrow); }

void Write(ItemCanvas*, CanvasItem* item, DocumentWriter* writer) {
  // Counted in both passes; the counting pass returns before the stream is touched.
  DocCountProgress(writer, 40);
  if (!writer->writing) return;
  FormulaItemData* d = Formula(item);
  StreamWriteRect(writer->header, d->rect);
  ByteStreamWriteU16(writer->header, d->fontSize);
  // Missing and empty text both store a length of 0, and Read turns that into no text.
  uint32_t length = d->keyText ? StrLength(d->keyText) : 0;
  ByteStreamWriteU32(writer->header, length);
  if (length) ByteStreamWriteBytes(writer->header, d->keyText, length);
}

bool Read(ItemCanvas*, CanvasItem* item, DocumentReader* reader) {
  FormulaItemData* d = Formula(item);
  ByteStream* in = reader->header;
  Rect16 r = StreamReadRect(in);
  // Crossed sides are put in order rather than refused: left 80 and right 20 become 20 and 80.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  d->rect = r;
  uint16_t size = ByteStreamReadU16(in);
  // The bitmap grows with the size: a size no menu offers takes the default.
  d->fontSize = size >= ItemFontSizeMin && size <= ItemFontSizeMax ? size : FormulaItemDefaultSize;
  // These three settings are not in the record, so a loaded item takes the current defaults.
  d->transparent = gDefaults.transparent;
  d->useBitmap = gDefaults.useBitmap;
  d->resolution = gDefaults.resolution;
  uint32_t length = ByteStreamReadU32(in);
  SetBounds(item);
  // Tested before the allocation: a length that passes is backed by bytes in the stream, and
  // adding 1 for the terminator cannot wrap to 0.
  if (ByteStreamFailed(in) || length > ByteStreamBytesLeft(in)) {
    StreamMarkDamaged(in);
    return false;
  }
  // The item may already hold a copy of the default text from Init.
  StrFree(d->keyText);
  d->keyText = nullptr;
  if (length) {
    d->keyText = static_cast<char*>(MemAlloc(length + 1));
    ByteStreamReadBytes(in, d->keyText, length);
    d->keyText[length] = 0;
  }
  DocReportStreamProgress(reader);
  return !ByteStreamFailed(in);
}

// Resets the defaults but carries the bitmap flag and the resolution across. The text is freed
// before the assignment overwrites its pointer.
void ClassInit() {
  bool useBitmap = gDefaults.useBitmap != 0;
  uint16_t resolution = gDefaults.resolution;
  StrFree(gDefaults.keyText);
  gDefaults = FormulaItemData{};
  gDefaults.fontSize = FormulaItemDefaultSize;
  gDefaults.useBitmap = useBitmap ? 1 : 0;
  gDefaults.resolution = resolution;
}

// The shared path of the four setters. Without an item it changes the defaults and repaints
// nothing. With one, it marks the item before and after the change, so that both the old and the
// new area are redrawn by the flush.
void Change(ItemCanvas* canvas, CanvasItem* item, void (*apply)(FormulaItemData*, uint16_t), uint16_t value,
            bool refit) {
  if (!item) {
    apply(&gDefaults, value);
    return;
  }
  CanvasMarkItem(canvas, item);
  apply(Formula(item), value);
  if (refit) FormulaItemFit(canvas, item);
  SetBounds(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

}  // namespace

FormulaItemData* FormulaItemDefaults() { return &gDefaults; }

void FormulaItemSetBitmapDefaults(bool useBitmap, uint16_t resolution) {
  gDefaults.useBitmap = useBitmap ? 1 : 0;
  // A resolution above 4 falls back to 1 here, whereas FormulaItemSetResolution ignores such a
  // value.
  gDefaults.resolution = resolution <= 4 ? resolution : 1;
}

// The result is in scaled units, so a caller that wants canvas units divides by the same scale.
void FormulaItemMeasure(const FormulaItemData* d, double scale, int16_t* width, int16_t* height) {
  EquationField field;
  LayoutBox box = Typeset(d, scale, &field);
  EqFieldFree(&field);
  *width = box.width;
  *height = box.height;
}

void FormulaItemFit(ItemCanvas*, CanvasItem* item) {
  FormulaItemData* d = Formula(item);
  double factor = d->useBitmap ? Factor(d) : 1.0;
  int16_t w, h;
  FormulaItemMeasure(d, factor, &w, &h);
  // Measured at the bitmap's factor and divided back, plus a margin of 10 a side: a width of 240
  // at factor 2 gives 120 / 2 + 10 = 70, a rectangle 140 wide.
  auto halfW = static_cast<int32_t>(w / 2 / factor) + 10;
  auto halfH = static_cast<int32_t>(h / 2 / factor) + 10;
  // The centre stays put, so the rectangle grows or shrinks on both sides.
  int32_t cx = (d->rect.left + d->rect.right) / 2;
  int32_t cy = (d->rect.top + d->rect.bottom) / 2;
  d->rect = Rect16{static_cast<int16_t>(cy - halfH), static_cast<int16_t>(cx - halfW),
                   static_cast<int16_t>(cy + halfH), static_cast<int16_t>(cx + halfW)};
  SetBounds(item);
}

void FormulaItemSetText(ItemCanvas* canvas, CanvasItem* item, uint16_t fontSize, const char* keyText) {
  FormulaItemData* d = Formula(item);
  // Tells the first text of a new item from a later edit: the first one ends with the item picked
  // and repainted, an edit with the old and new areas marked and flushed.
  bool hadText = d->keyText != nullptr;
  CanvasMarkItem(canvas, item);
  StrFree(d->keyText);
  // Null is stored as an empty string, so FormulaItemDropIfEmpty will leave the item alone from
  // here on.
  d->keyText = StrDuplicate(keyText ? keyText : "");
  // A size outside the range leaves the item's present one in force.
  if (fontSize >= ItemFontSizeMin && fontSize <= ItemFontSizeMax) d->fontSize = fontSize;
  FormulaItemFit(canvas, item);
  if (hadText) {
    CanvasMarkItem(canvas, item);
    CanvasFlushMarks(canvas);
    return;
  }
  CanvasPickItem(canvas, item, true);
  CanvasRepaintItem(canvas, item);
}

void FormulaItemDropIfEmpty(ItemCanvas* canvas, CanvasItem* item) {
  // The list is asked first, because the item may already be gone and its data must not be read
  // then.
  if (CanvasItemListIndexOf(canvas->config.items, item) < 0 || Formula(item)->keyText) return;
  // The canvas must not keep pointing at an item that is about to be deleted.
  if (canvas->current == item) canvas->current = nullptr;
  CanvasDeleteItem(canvas, item);
}

CanvasItem* FormulaItemPlace(ItemCanvas* canvas, Point16 p, uint16_t fontSize, int16_t indent, const char* keyText) {
  CanvasItem* item = CanvasNewItem(canvas, &FormulaItemKind, p);
  FormulaItemData* d = Formula(item);
  d->keyText = StrDuplicate(keyText ? keyText : "");
  d->fontSize = fontSize;
  FormulaItemFit(canvas, item);
  // The indent is applied after the fit, which works out the rectangle afresh and would lose it.
  // The item is neither picked nor repainted here.
  RectGrow(d->rect, indent, indent, &d->rect);
  SetBounds(item);
  return item;
}

void FormulaItemSetFontSize(ItemCanvas* canvas, CanvasItem* item, uint16_t size) {
  if (size < ItemFontSizeMin || size > ItemFontSizeMax) return;
  // The lambda captures nothing, as Change takes a plain function pointer; the value travels as an
  // argument instead.
  Change(canvas, item, [](FormulaItemData* d, uint16_t v) { d->fontSize = v; }, size, true);
}

void FormulaItemSetTransparent(ItemCanvas* canvas, CanvasItem* item, bool transparent) {
  // No refit: transparency does not alter the measured size.
  Change(canvas, item, [](FormulaItemData* d, uint16_t v) { d->transparent = static_cast<uint8_t>(v); },
         transparent ? 1 : 0, false);
}

void FormulaItemSetUseBitmap(ItemCanvas* canvas, CanvasItem* item, bool useBitmap) {
  // Refits because the formula is measured at the resolution factor with a bitmap and at 1
  // without, and rounding can make the two differ.
  Change(canvas, item, [](FormulaItemData* d, uint16_t v) { d->useBitmap = static_cast<uint8_t>(v); },
         useBitmap ? 1 : 0, true);
}

void FormulaItemSetResolution(ItemCanvas* canvas, CanvasItem* item, uint16_t resolution) {
  if (resolution > 4) return;
  Change(canvas, item, [](FormulaItemData* d, uint16_t v) { d->resolution = v; }, resolution, true);
}

// The table through which the canvas drives the item. Designated initialisers must follow the
// order in which ItemKind declares its members. Picking and dropping an item both just refresh its
// bounds.
ItemKind FormulaItemKind = {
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
    .endDrag = EndDrag,
    .worksWithoutItem = 0,
    .hover = nullptr,
    .mouseDown = MouseDown,
    .mouseDrag = nullptr,
    .mouseUp = MouseUp,
    .key = ItemCommonKey,
    .showSettings = FormulaItemShowSettings,
    .hideSettings = TextFormulaHideSettings,
    .activate = Activate,
    .writeItem = Write,
    .readItem = Read,
    .classInit = ClassInit,
};
