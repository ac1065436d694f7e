// The box item: a rectangular frame 2 x thickness wide centred on its rect, filled white inside unless
// transparent. Drawn by dragging from an anchor (at least 20 x 20); resized by its eight handles (at least 10).
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

struct BoxItemData {
  Point16 anchor;  // where the drawing began; not saved
  Rect16 rect;     // page units, edges inclusive
  uint16_t thickness;  // 1 to 4
  uint8_t transparent;
};

extern ItemKind BoxItemKind;

BoxItemData* BoxItemDefaults();
// The rect spanning a and b, each dimension d below 20 grown by (20 - d) / 2 on each side.
Rect16 BoxItemSpan(Point16 a, Point16 b);
void BoxItemSetThickness(ItemCanvas* canvas, CanvasItem* item, uint16_t thickness);
void BoxItemSetTransparent(ItemCanvas* canvas, CanvasItem* item, bool transparent);
