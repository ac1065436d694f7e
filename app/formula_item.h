// The formula item: a typeset formula from its key-stroke text (a new item shows "x^2"), centred in its rect
// on white unless transparent, drawn directly at the canvas zoom or through a one-bit bitmap at a fixed
// resolution. Transparency, bitmap and resolution are not saved: a read formula takes the defaults of the moment.
#pragma once
#include <cstdint>

#include "app/formula_window.h"
#include "app/item_canvas.h"

constexpr uint16_t FormulaItemDefaultSize = 24;
constexpr int32_t FormulaBitmapMostPixels = 16 * 1024 * 1024;  // a larger formula is drawn without its bitmap

struct FormulaItemData {
  Rect16 rect;  // page units
  uint16_t fontSize;
  uint8_t transparent;
  char* keyText;  // null for a new item
  uint8_t useBitmap;
  uint16_t resolution;  // 0-4: 36, 72, 144, 300, 600 dpi
};

extern ItemKind FormulaItemKind;

FormulaItemData* FormulaItemDefaults();
// The preferences' bitmap flag and resolution index for new (and read) formulas.
void FormulaItemSetBitmapDefaults(bool useBitmap, uint16_t resolution);
void FormulaItemSetText(ItemCanvas* canvas, CanvasItem* item, uint16_t fontSize, const char* keyText);
void FormulaItemDropIfEmpty(ItemCanvas* canvas, CanvasItem* item);
void FormulaItemFit(ItemCanvas* canvas, CanvasItem* item);
// A new formula at the page point, sized to its text, grown by indent on every side.
CanvasItem* FormulaItemPlace(ItemCanvas* canvas, Point16 pagePoint, uint16_t fontSize, int16_t indent,
                             const char* keyText);
// The typeset size of the formula at a scale (width and height in pixels).
void FormulaItemMeasure(const FormulaItemData* data, double scale, int16_t* width, int16_t* height);
void FormulaItemSetFontSize(ItemCanvas* canvas, CanvasItem* item, uint16_t size);  // below 6 ignored
void FormulaItemSetTransparent(ItemCanvas* canvas, CanvasItem* item, bool transparent);
void FormulaItemSetUseBitmap(ItemCanvas* canvas, CanvasItem* item, bool useBitmap);
void FormulaItemSetResolution(ItemCanvas* canvas, CanvasItem* item, uint16_t resolution);
