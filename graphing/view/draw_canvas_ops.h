// The item canvas as the views' Draw panel reaches it: a table of canvas operations that the application
// layer registers at start-up (the canvas and its item kinds live above graphing). The records stay opaque
// here; a view keeps its drawing layer as a CanvasItemList made and freed through the table.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct ControlRecord;
struct KeyRecord;
struct ItemCanvas;
struct CanvasItemList;

// What a view hands a canvas it makes: the callbacks receive the view (owner) given at creation.
struct DrawCanvasOwner {
  void* owner;
  void (*changed)(void* owner);                        // tool, palette or settings panel changed
  void (*itemAdded)(void* owner, uint16_t countAfter);  // an item was added
  void (*itemRemoved)(void* owner, uint16_t countAfter);
  void (*invalidate)(void* owner, Rect16 windowRect);  // repaint that area (canvas window coordinates)
};

struct DrawCanvasOps {
  CanvasItemList* (*listNew)();
  void (*listFree)(CanvasItemList* list);  // every item disposed
  uint16_t (*listCount)(const CanvasItemList* list);
  // A canvas with the tool types (palette cells) over the list; the palette and panel go into the parents.
  ItemCanvas* (*canvasNew)(uint16_t toolCount, uint16_t columns, const int16_t* toolTypes,
                           ControlRecord* paletteParent, ControlRecord* panelParent, CanvasItemList* items,
                           const DrawCanvasOwner* owner);
  // A canvas without palette or tools that only draws the list (exports, redraws of the layer bitmaps).
  ItemCanvas* (*drawingCanvasNew)(CanvasItemList* items, double zoom, Point16 origin);
  void (*canvasFree)(ItemCanvas* canvas);
  void (*setZoom)(ItemCanvas* canvas, double zoom);
  void (*setOrigin)(ItemCanvas* canvas, Point16 origin);
  void (*showPalette)(ItemCanvas* canvas, bool on);
  void (*mouseButton)(ItemCanvas* canvas, bool down);
  void (*mouseMoved)(ItemCanvas* canvas, int16_t windowX, int16_t windowY);
  void (*key)(ItemCanvas* canvas, const KeyRecord* key);
  void (*activate)(ItemCanvas* canvas, bool on);
  void (*drawRect)(ItemCanvas* canvas, Rect16 windowRect);      // in the current port
  void (*drawRectMask)(ItemCanvas* canvas, Rect16 windowRect);  // the items' footprints
  void (*offsetAll)(ItemCanvas* canvas, Point16 delta);
  void (*offsetList)(CanvasItemList* items, Point16 delta);  // every item of a list, without a canvas
};

// Null until the application registers its table.
void DrawCanvasSetOps(const DrawCanvasOps* ops);
const DrawCanvasOps* DrawCanvasGetOps();
