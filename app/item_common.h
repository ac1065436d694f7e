// The operations that item kinds share: the tools' common keys, moving an item by its move part, the
// rectangular item hit test, the hover of the Select and drawing tools, and the drawing tools' press, drag
// and release around a kind's own "follow the pointer" step.
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

// Backspace or Delete deletes the current item, Return drops the selection, up brings the current item to
// the front, down sends it to the back; a space switches between Select and the previous tool.
void ItemCommonKey(ItemCanvas* canvas, CanvasItem* item, const KeyRecord* key, Point16 pagePoint);

// The move parts (-999, -998): BeginDrag keeps a MoveRecord in the canvas, Drag offsets the item by the
// pointer's travel, EndDrag frees the record. Other parts are the kind's.
void ItemMoveBeginDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 pagePoint);
void ItemMoveDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 pagePoint);
void ItemMoveEndDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part);
bool ItemIsMovePart(int16_t part);
// The drag of a rectangle item: a move part moves it; handles -1 to -8 resize the rectangle, then refit (the
// kind's layout and bounds) runs between the marks of the old and the new place.
void ItemRectDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 pagePoint, Rect16* rect,
                  void (*refit)(CanvasItem* item));

// Handles (-1..-8) and -999 inside the rect when the item is selected; 0 inside its bounds; else the
// distance to the rect's frame.
int16_t ItemRectHitTest(ItemCanvas* canvas, CanvasItem* item, Rect16 rect, Point16 pagePoint);

// The Select tool's hover cursors; the drawing tools' variant shows the cross where Select shows the arrow
// and never the pointing hand.
void ItemSelectHover(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint);
void ItemDrawingHover(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint);
void ItemDrawingActivate(ItemCanvas* canvas, uint8_t on);  // the cross cursor while active

// Drawing tools. MouseDown begins a drag of the selection's handle or body, else drops the selection and
// makes a new item of the tool's kind, which becomes current. MouseDrag runs that drag, else follow(item,
// pointer) on the new item. MouseUp ends a drag, else picks the new item (the tool stays).
using ItemFollowFn = void (*)(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint);
void ItemDrawingMouseDown(ItemCanvas* canvas, Point16 pagePoint);
void ItemDrawingMouseDrag(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint, ItemFollowFn follow);
void ItemDrawingMouseUp(ItemCanvas* canvas, CanvasItem* item);
// The end of a drag of the selection (the kind's EndDrag, the move record freed, no drag part); false when
// no drag was running.
bool ItemEndSelectionDrag(ItemCanvas* canvas);
