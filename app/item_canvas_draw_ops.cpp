/*
 * Wraps each canvas in a larger record that also holds the view's callbacks and a copy of the tool
 * types, and gives the view a table of functions taking the plain canvas pointer. Canvas events
 * travel back through the config's callbacks, which cast to the record and call the view where it
 * set a handler. A canvas made here must be freed through the same table.
 */
#include "app/item_canvas_draw_ops.h"

#include "app/item_canvas.h"
#include "graphing/view/draw_canvas_ops.h"
#include "platform/memory/memory.h"

namespace {

// A view's canvas: the canvas first, so that the canvas pointer is the record's.
struct ViewCanvas {
  ItemCanvas canvas;
  DrawCanvasOwner owner;
  int16_t* toolTypes;
};

// Valid only for canvases made by New or DrawingNew; no other ItemCanvas has these fields behind
// it.
ViewCanvas* Of(ItemCanvas* canvas) { return reinterpret_cast<ViewCanvas*>(canvas); }

void OnChanged(ItemCanvas* canvas) {
  if (Of(canvas)->owner.changed) Of(canvas)->owner.changed(Of(canvas)->owner.owner);
}

void OnAdded(ItemCanvas* canvas, CanvasItem*) {
  if (Of(canvas)->owner.itemAdded) Of(canvas)->owner.itemAdded(Of(canvas)->owner.owner, canvas->config.items->count);
}

// Called after the item left the list: the count is the one after.
void OnRemoved(ItemCanvas* canvas, CanvasItem*) {
  if (Of(canvas)->owner.itemRemoved)
    Of(canvas)->owner.itemRemoved(Of(canvas)->owner.owner, canvas->config.items->count);
}

void OnInvalidate(ItemCanvas* canvas, Rect16 r) {
  if (Of(canvas)->owner.invalidate) Of(canvas)->owner.invalidate(Of(canvas)->owner.owner, r);
}

uint16_t ListCount(const CanvasItemList* list) { return list ? list->count : 0; }

ItemCanvas* New(uint16_t toolCount, uint16_t columns, const int16_t* toolTypes, ControlRecord* paletteParent,
                ControlRecord* panelParent, CanvasItemList* items, const DrawCanvasOwner* owner) {
  auto* v = static_cast<ViewCanvas*>(MemAlloc(sizeof(ViewCanvas)));
  // The extra 2 bytes keep the request above zero: no tools ask for 2 bytes, 3 tools for 8.
  v->toolTypes = static_cast<int16_t*>(MemAlloc(toolCount * static_cast<int32_t>(sizeof(int16_t)) + 2));
  for (uint16_t i = 0; i < toolCount; ++i) v->toolTypes[i] = toolTypes[i];
  // Filled before CanvasInit, because the callbacks in the config read it.
  v->owner = owner ? *owner : DrawCanvasOwner{};
  CanvasConfig config{toolCount, columns,   v->toolTypes, nullptr,   paletteParent, panelParent,
                      items,     OnChanged, OnAdded,      OnRemoved, OnInvalidate};
  CanvasInit(&v->canvas, &config);
  v->canvas.owner = v->owner.owner;
  return &v->canvas;
}

ItemCanvas* DrawingNew(CanvasItemList* items, double zoom, Point16 origin) {
  auto* v = static_cast<ViewCanvas*>(MemAlloc(sizeof(ViewCanvas)));
  v->toolTypes = nullptr;
  v->owner = DrawCanvasOwner{};
  CanvasConfig config{};
  config.items = items;
  CanvasInit(&v->canvas, &config);
  CanvasSetZoom(&v->canvas, zoom);
  CanvasSetOrigin(&v->canvas, origin);
  return &v->canvas;
}

void Free(ItemCanvas* canvas) {
  if (!canvas) return;
  // Destroyed first, while the tool types its config points to still exist.
  CanvasDestroy(canvas);
  MemFree(Of(canvas)->toolTypes);
  MemFree(Of(canvas));
}

// Borrows a temporary canvas without callbacks, so no view is told of the shift.
void OffsetList(CanvasItemList* items, Point16 delta) {
  ItemCanvas* canvas = DrawingNew(items, 1.0, Point16{0, 0});
  CanvasOffsetAll(canvas, delta);
  Free(canvas);
}

// Entries match by position: those with one signature, such as CanvasDrawRect and
// CanvasDrawRectMask, could be swapped without a compile error.
const DrawCanvasOps kOps = {
    CanvasItemListNew,
    CanvasItemListFree,
    ListCount,
    New,
    DrawingNew,
    Free,
    CanvasSetZoom,
    CanvasSetOrigin,
    CanvasSetPaletteShown,
    CanvasMouseButton,
    CanvasMouseMoved,
    CanvasKey,
    CanvasActivate,
    CanvasDrawRect,
    CanvasDrawRectMask,
    CanvasOffsetAll,
    OffsetList,
};

}  // namespace

void ItemCanvasRegisterDrawOps() { DrawCanvasSetOps(&kOps); }
