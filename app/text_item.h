// The text item: a block of text wrapped by words in its rect, in its own face, size, style and justification,
// vertically centred, on white unless transparent. Edited in the Text window; a new item lives as the canvas's
// current item while its window is open and is dropped when that window is cancelled with no text.
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

struct FontFace;
struct TextBlock;

constexpr uint16_t TextItemDefaultSize = 14;
constexpr uint16_t ItemFontSizeMin = 6;
constexpr uint16_t ItemFontSizeMax = 999;

struct TextItemData {
  Rect16 rect;  // page units
  uint16_t fontSize;
  FontFace* face;
  uint16_t style;          // 4 bold, 1 italic, 2 outline
  uint16_t justification;  // 0 left, 1 centre, 2 right
  char* text;              // null for a new, still empty item
  TextBlock* block;
  int16_t textHeight;
  uint8_t transparent;
};

extern ItemKind TextItemKind;

TextItemData* TextItemDefaults();
void TextItemSetText(ItemCanvas* canvas, CanvasItem* item, const char* text);
void TextItemDropIfEmpty(ItemCanvas* canvas, CanvasItem* item);
void TextItemFit(ItemCanvas* canvas, CanvasItem* item);
void TextItemLayout(CanvasItem* item);
// Settings (item null: the defaults, and every canvas showing them refreshes). A size below 6 is ignored.
void TextItemSetFontSize(ItemCanvas* canvas, CanvasItem* item, uint16_t size);
void TextItemSetFace(ItemCanvas* canvas, CanvasItem* item, FontFace* face);
void TextItemSetStyle(ItemCanvas* canvas, CanvasItem* item, uint16_t style);
void TextItemSetJustification(ItemCanvas* canvas, CanvasItem* item, uint16_t justification);
void TextItemSetTransparent(ItemCanvas* canvas, CanvasItem* item, bool transparent);

// The window that edits a text item's text: Ok sets it (TextItemSetText), Cancel drops an empty item. The
// opener is replaceable so that tools can be driven headless; null restores the window.
using TextWindowOpenFn = void (*)(ItemCanvas* canvas, CanvasItem* item, const char* text);
void TextWindowOpen(ItemCanvas* canvas, CanvasItem* item, const char* text);
void TextWindowSetOpenerForTest(TextWindowOpenFn fn);
void TextWindowSetSize(int16_t width, int16_t height);
void TextWindowSize(int16_t* width, int16_t* height);
