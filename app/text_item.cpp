/*
 * Implements the text item: TextItemKind at the end lists the functions the canvas calls, and each
 * item's data is a TextItemData. MouseDown makes an item with null text and opens the text window;
 * the first TextItemSetText fits the rectangle to the text and selects the item, and
 * TextItemDropIfEmpty deletes an item that never got one. The text block and its height are
 * derived from text, font, style, justification and rectangle width, so a change to these must be
 * followed by TextItemLayout. The item's bounds are a copy of the rectangle and must be set again
 * when it changes.
 */
#include "app/text_item.h"

#include <utility>

#include "app/doc_context.h"
#include "app/doc_encoding.h"
#include "app/item_common.h"
#include "app/text_formula_panels.h"
#include "app/item_text_style.h"
#include "app/text_window.h"
#include "controls/text_block.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/cursor_state.h"
#include "platform/fonts/font_face.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

constexpr const char* kDefaultFace = "Times";

TextItemData gDefaults;
TextWindowOpenFn gOpener = nullptr;
int16_t gWindowWidth = 300;
int16_t gWindowHeight = 200;

TextItemData* Text(CanvasItem* item) { return static_cast<TextItemData*>(item->data); }

int16_t Half(int32_t v) { return static_cast<int16_t>(v / 2); }

void SetBounds(CanvasItem* item) { item->bounds = Text(item)->rect; }

void FreeBlock(TextItemData* d) {
  TextBlockFree(d->block);
  d->block = nullptr;
  d->textHeight = 0;
}

// An opaque item fills its rectangle in both passes, so the mask pass needs no text; a transparent
// one puts its text into the mask instead. The style current at the start is put back at the end.
void Draw(ItemCanvas* canvas, CanvasItem* item, uint8_t maskPass) {
  TextItemData* d = Text(item);
  DrawStyle* previous = PortCurrentStyle();
  if (!d->transparent) {
    PortUseStyle(maskPass ? StyleStandard : StyleInverse);
    CanvasFillRect(canvas, d->rect);
  }
  if (d->block && (!maskPass || d->transparent)) {
    Rect16 window = CanvasRectToWindow(canvas, d->rect);
    // Edges are inclusive, hence the + 1. A rectangle from 0 to 99 is 100 high; with text 60 high,
    // 40 are left and the text starts 20 lower, or 40 in the window at zoom 2. Text taller than
    // the rectangle starts at its top.
    int32_t extra = (d->rect.bottom - d->rect.top + 1) - d->textHeight;
    if (extra > 0) window.top = static_cast<int16_t>(window.top + static_cast<int32_t>(extra / 2 * canvas->zoom));
    PortUseStyle(StyleStandard);
    ItemTextStyle style(d->face, ItemScaledFontSize(d->fontSize, canvas->zoom), d->style);
    TextBlockDraw(d->block, window, canvas->zoom);
  }
  if (item == canvas->selection) CanvasDrawHandles(canvas, d->rect, maskPass);
  if (previous) PortUseStyle(previous);
}

void Dispose(CanvasItemList*, CanvasItem* item) {
  TextItemData* d = Text(item);
  FreeBlock(d);
  StrFree(d->text);
  MemFree(d);
  item->data = nullptr;
}

void Init(ItemCanvas*, CanvasItem* item, Point16 p) {
  auto* d = static_cast<TextItemData*>(MemAlloc(sizeof(TextItemData)));
  *d = gDefaults;
  d->rect = Rect16{static_cast<int16_t>(p.v - 10), static_cast<int16_t>(p.h - 10), static_cast<int16_t>(p.v + 10),
                   static_cast<int16_t>(p.h + 10)};
  // The item must not share pointers with the defaults. Null text marks an item that has not been
  // given any yet, unlike an empty string.
  d->text = nullptr;
  d->block = nullptr;
  d->textHeight = 0;
  item->data = d;
  SetBounds(item);
}

// The width stays the same, so the text block remains valid and is not rebuilt.
void Offset(ItemCanvas*, CanvasItem* item, Point16 delta) {
  RectOffset(Text(item)->rect, delta.h, delta.v, &Text(item)->rect);
  SetBounds(item);
}

int16_t HitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p) { return ItemRectHitTest(canvas, item, Text(item)->rect, p); }

void RefreshBounds(ItemCanvas*, CanvasItem* item) { SetBounds(item); }

void AddHandleRects(ItemCanvas* canvas, CanvasItem* item, Rect16* windowRect) {
  CanvasAddHandleRects(canvas, windowRect, Text(item)->rect);
}

void Relayout(CanvasItem* item) {
  TextItemLayout(item);
  SetBounds(item);
}

void Drag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 p) {
  ItemRectDrag(canvas, item, part, p, &Text(item)->rect, Relayout);
}

void EndDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part) {
  // A press inside without movement is a click and opens the text. This is worked out before
  // ItemMoveEndDrag, while the move record can still tell it.
  bool clicked = part == PartMoveInside && canvas->move && !static_cast<MoveRecord*>(canvas->move)->moved;
  ItemMoveEndDrag(canvas, item, part);
  if (clicked) TextWindowOpen(canvas, item, Text(item)->text);
}

void MouseDown(ItemCanvas* canvas, Point16 p) {
  CanvasDropSelection(canvas);
  CanvasItem* item = CanvasNewItem(canvas, &TextItemKind, p);
  // Set before the window opens, so that TextItemDropIfEmpty can clear it if the item is dropped.
  canvas->current = item;
  TextWindowOpen(canvas, item, nullptr);
}

void MouseUp(ItemCanvas* canvas, CanvasItem*) { canvas->current = nullptr; }

void Activate(ItemCanvas*, uint8_t on) { CursorSetKind(on ? CursorIBeam : CursorArrow); }

void Write(ItemCanvas*, CanvasItem* item, DocumentWriter* writer) {
  DocCountProgress(writer, 50);
  if (!writer->writing) return;
  TextItemData* d = Text(item);
  ByteStream* out = writer->header;
  // Read takes the fields in this same order and in the same widths, so the two must change
  // together.
  StreamWriteRect(out, d->rect);
  ByteStreamWriteU16(out, d->fontSize);
  ByteStreamWriteU16(out, d->style);
  ByteStreamWriteU16(out, d->justification);
  ByteStreamWriteI8(out, static_cast<int8_t>(d->transparent));
  StreamWriteString16(out, d->face ? d->face->name : kDefaultFace);
  // The length goes before the bytes and no terminator is written; null text is stored as length
  // 0.
  uint32_t length = d->text ? StrLength(d->text) : 0;
  ByteStreamWriteU32(out, length);
  if (length) ByteStreamWriteBytes(out, d->text, length);
}

// Values out of range fall back to ones the rest of the code accepts, while a damaged stream
// returns false; the bounds are set on each way out.
bool Read(ItemCanvas*, CanvasItem* item, DocumentReader* reader) {
  TextItemData* d = Text(item);
  ByteStream* in = reader->header;
  Rect16 r = StreamReadRect(in);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  d->rect = r;
  uint16_t size = ByteStreamReadU16(in);
  d->fontSize = size >= ItemFontSizeMin && size <= ItemFontSizeMax ? size : TextItemDefaultSize;
  uint16_t style = ByteStreamReadU16(in);
  // Unknown bits discard the whole style: 5 is kept, 9 becomes 0.
  d->style = (style & ~7u) == 0 ? style : 0;
  uint16_t justification = ByteStreamReadU16(in);
  d->justification = justification <= 2 ? justification : 0;
  d->transparent = ByteStreamReadI8(in) != 0 ? 1 : 0;
  char* faceName = StreamReadString16(in);
  if (!faceName || ByteStreamFailed(in)) {
    StrFree(faceName);
    SetBounds(item);
    return false;
  }
  FontFace* face = FontFaceFind(faceName);
  StrFree(faceName);
  d->face = face ? face : gDefaults.face;
  uint32_t length = ByteStreamReadU32(in);
  // A length past the stream is damage: nothing is allocated for it.
  if (ByteStreamFailed(in) || length > ByteStreamBytesLeft(in)) {
    StreamMarkDamaged(in);
    SetBounds(item);
    return false;
  }
  StrFree(d->text);
  // One byte more for the terminator. Length 0 yields an empty string, not null, so the item
  // counts as having text.
  d->text = static_cast<char*>(MemAlloc(length + 1));
  ByteStreamReadBytes(in, d->text, length);
  d->text[length] = 0;
  TextItemLayout(item);
  SetBounds(item);
  DocReportStreamProgress(reader);
  return !ByteStreamFailed(in);
}

void ClassInit() {
  gDefaults = TextItemData{};
  gDefaults.fontSize = TextItemDefaultSize;
  gDefaults.face = FontFaceFind(kDefaultFace);
}

// With no item only the defaults change and nothing is painted. The value travels as uintptr_t, so
// one function serves both numbers and the face pointer.
void Change(ItemCanvas* canvas, CanvasItem* item, void (*apply)(TextItemData*, uintptr_t), uintptr_t value) {
  if (!item) {
    apply(&gDefaults, value);
    return;
  }
  // Marked before and after the change, so both what the item covered and what it covers now are
  // repainted.
  CanvasMarkItem(canvas, item);
  apply(Text(item), value);
  TextItemLayout(item);
  SetBounds(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

void DefaultOpener(ItemCanvas* canvas, CanvasItem* item, const char* text);

}  // namespace

TextItemData* TextItemDefaults() { return &gDefaults; }

void TextItemLayout(CanvasItem* item) {
  TextItemData* d = Text(item);
  FreeBlock(d);
  if (!d->text) return;
  ItemTextStyle style(d->face, static_cast<int16_t>(d->fontSize), d->style);
  d->block = TextBlockNew(d->text, static_cast<int16_t>(d->justification), TextWrapWords,
                          static_cast<int16_t>(d->rect.right - d->rect.left + 1));
  TextBlockMeasure(d->block, nullptr, &d->textHeight);
}

// Takes a first size from TextBlockChooseSize about the old centre, measures the text laid out at
// that width, then corrects the rectangle and lays out again because the width may have changed.
// With w 100 the rectangle is 101 wide; a measured 121 gives dw = 10 for each side.
void TextItemFit(ItemCanvas*, CanvasItem* item) {
  TextItemData* d = Text(item);
  int16_t w = 0, h = 0;
  {
    ItemTextStyle style(d->face, static_cast<int16_t>(d->fontSize), d->style);
    TextBlockChooseSize(d->text ? d->text : "", &w, &h);
  }
  int32_t cx = (d->rect.left + d->rect.right) / 2;
  int32_t cy = (d->rect.top + d->rect.bottom) / 2;
  d->rect = Rect16{static_cast<int16_t>(cy - h / 2), static_cast<int16_t>(cx - w / 2), static_cast<int16_t>(cy + h / 2),
                   static_cast<int16_t>(cx + w / 2)};
  TextItemLayout(item);
  if (!d->block) return;
  int16_t mw = 0, mh = 0;
  TextBlockMeasure(d->block, &mw, &mh);
  int16_t dw = Half(mw - (d->rect.right - d->rect.left + 1));
  int16_t dh = Half(mh - (d->rect.bottom - d->rect.top + 1));
  RectGrow(d->rect, dw, dh, &d->rect);
  TextItemLayout(item);
}

void TextItemSetText(ItemCanvas* canvas, CanvasItem* item, const char* text) {
  TextItemData* d = Text(item);
  bool hadText = d->text != nullptr;
  StrFree(d->text);
  d->text = StrDuplicate(text ? text : "");
  // Later texts keep the rectangle as it is and only wrap anew; the first text goes on below to be
  // fitted and selected.
  if (hadText) {
    CanvasMarkItem(canvas, item);
    TextItemLayout(item);
    SetBounds(item);
    CanvasMarkItem(canvas, item);
    CanvasFlushMarks(canvas);
    return;
  }
  CanvasMarkItem(canvas, item);
  TextItemFit(canvas, item);
  SetBounds(item);
  CanvasPickItem(canvas, item, true);
  CanvasRepaintItem(canvas, item);
}

void TextItemDropIfEmpty(ItemCanvas* canvas, CanvasItem* item) {
  // The list is searched first because the item may already be deleted; its data is read only once
  // it is found.
  if (CanvasItemListIndexOf(canvas->config.items, item) < 0 || Text(item)->text) return;
  if (canvas->current == item) canvas->current = nullptr;
  CanvasDeleteItem(canvas, item);
}

void TextItemSetFontSize(ItemCanvas* canvas, CanvasItem* item, uint16_t size) {
  if (size < ItemFontSizeMin || size > ItemFontSizeMax) return;
  Change(canvas, item, [](TextItemData* d, uintptr_t v) { d->fontSize = static_cast<uint16_t>(v); }, size);
}

void TextItemSetFace(ItemCanvas* canvas, CanvasItem* item, FontFace* face) {
  if (!face) return;
  Change(canvas, item, [](TextItemData* d, uintptr_t v) { d->face = reinterpret_cast<FontFace*>(v); },
         reinterpret_cast<uintptr_t>(face));
}

void TextItemSetStyle(ItemCanvas* canvas, CanvasItem* item, uint16_t style) {
  // Keeps the three known bits: 12 becomes 4, where Read would drop the whole value.
  Change(canvas, item, [](TextItemData* d, uintptr_t v) { d->style = static_cast<uint16_t>(v); }, style & 7u);
}

void TextItemSetJustification(ItemCanvas* canvas, CanvasItem* item, uint16_t justification) {
  if (justification > 2) return;
  Change(canvas, item, [](TextItemData* d, uintptr_t v) { d->justification = static_cast<uint16_t>(v); },
         justification);
}

void TextItemSetTransparent(ItemCanvas* canvas, CanvasItem* item, bool transparent) {
  Change(canvas, item, [](TextItemData* d, uintptr_t v) { d->transparent = static_cast<uint8_t>(v); },
         transparent ? 1 : 0);
}

void TextWindowOpen(ItemCanvas* canvas, CanvasItem* item, const char* text) {
  (gOpener ? gOpener : DefaultOpener)(canvas, item, text);
}

void TextWindowSetOpenerForTest(TextWindowOpenFn fn) { gOpener = fn; }

void TextWindowSetSize(int16_t width, int16_t height) {
  gWindowWidth = width;
  gWindowHeight = height;
}

void TextWindowSize(int16_t* width, int16_t* height) {
  *width = gWindowWidth;
  *height = gWindowHeight;
}

namespace {

void DefaultOpener(ItemCanvas* canvas, CanvasItem* item, const char* text) { TextWindowShow(canvas, item, text); }

}  // namespace

// There is no mouseDrag: MouseDown has already opened the text window, and a new item gets its
// size from its text, not from the drag.
ItemKind TextItemKind = {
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
    .showSettings = TextItemShowSettings,
    .hideSettings = TextFormulaHideSettings,
    .activate = Activate,
    .writeItem = Write,
    .readItem = Read,
    .classInit = ClassInit,
};
