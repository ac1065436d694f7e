// The drawing layer of a view (annotation items over the picture, saved with the view) and the Draw panel that
// edits it with an item canvas reached through the canvas operations table (draw_canvas_ops.h). The layer's
// drawing and mask bitmaps exist only while it has items; they are remade, and the items moved, when the drawn
// area or the picture's place in it changes. Without a registered table the layer stays empty.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct BitmapPort;
struct CanvasItemList;
struct ItemCanvas;
struct ViewWindow;

struct DrawLayer {
  CanvasItemList* items;  // owned, through the table
  uint8_t shown;
  BitmapPort* drawing;  // 1-bit, the drawn area's size, while there are items
  BitmapPort* mask;
  Rect16 area;     // the drawn area the bitmaps were made for
  Point16 offset;  // the picture's offset in it
};

// At view creation: an empty list, no bitmaps, hidden, the area from the view's elements.
void DrawLayerInit(ViewWindow* view);
void DrawLayerFree(ViewWindow* view);
// Shows or hides the layer (overlay level 96); the Draw panel's palette follows.
void ViewSetDrawLayerActive(ViewWindow* view, bool on);

void DrawPanel(ViewWindow* view);  // builder of panel kind 5

constexpr int16_t DrawPanelToolCount = 6;  // Select, Line, Text, Arrow, Box, Formula in 2 columns

struct DrawPanelData {
  ItemCanvas* canvas;
  struct ControlRecord* activeBox;
  int32_t relayouts;
};
DrawPanelData* DrawPanelDataOf(ViewWindow* view);  // null unless the panel is shown
// The canvas's callbacks, as the table's canvases call them (tests call them too).
void DrawLayerItemAdded(ViewWindow* view, uint16_t countAfter);
void DrawLayerItemRemoved(ViewWindow* view, uint16_t countAfter);
void DrawLayerRedrawRect(ViewWindow* view, Rect16 rect, bool toScreen);
// Re-synchronises the bitmaps and items with the view's drawn area (the overlay does it before drawing).
void DrawLayerSync(ViewWindow* view);
