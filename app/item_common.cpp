/*
 * Shared behaviour that item kinds plug into their tables: keys, hover cursors, moving, resizing
 * and the press-drag-release cycle of the drawing tools. A press either grabs a part of the
 * selection, kept as a negative dragPart, or creates a new current item. Later drags and the
 * release follow that choice, testing the selection first. Changes made while dragging are marked
 * before and after, then flushed once, so the old and new areas repaint together.
 */
#include "app/item_common.h"

#include "app/item_geometry.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"
#include "platform/memory/memory.h"

void ItemCommonKey(ItemCanvas* canvas, CanvasItem* item, const KeyRecord* key, Point16) {
  switch (key->ch) {
    case KeyCodeBackspace:
    case KeyCodeDelete:
      if (item) CanvasDeleteItem(canvas, item);
      break;
    case KeyCodeReturn:
      CanvasDropSelection(canvas);
      break;
    case KeyCodeUp:
      if (item) CanvasBringToFront(canvas, item);
      break;
    case KeyCodeDown:
      if (item) CanvasSendToBack(canvas, item);
      break;
    case ' ':
      // Space toggles between Select and the last other tool, and returns without the CanvasTrack
      // that follows the item keys.
      CanvasSelectTool(canvas, canvas->toolType == ToolSelect ? static_cast<uint16_t>(canvas->previousTool)
                                                              : static_cast<uint16_t>(ToolSelect));
      return;
    default:
      return;
  }
  CanvasTrack(canvas);
}

bool ItemIsMovePart(int16_t part) { return part == PartMoveInside || part == PartMoveNear; }

void ItemMoveBeginDrag(ItemCanvas* canvas, CanvasItem*, int16_t part, Point16 pagePoint) {
  if (!ItemIsMovePart(part)) return;
  // Frees any record left by a move that never reached its end.
  MemFree(canvas->move);
  auto* move = static_cast<MoveRecord*>(MemAlloc(sizeof(MoveRecord)));
  *move = MoveRecord{pagePoint, 0};
  canvas->move = move;
}

void ItemMoveDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 pagePoint) {
  auto* move = static_cast<MoveRecord*>(canvas->move);
  if (!ItemIsMovePart(part) || !move) return;
  Point16 delta;
  PtSub(pagePoint, move->last, &delta);
  // The delta is the step since the last call, not since the press: from h 100 to 103 to 105 the
  // item shifts by 3, then 2.
  move->last = pagePoint;
  if (delta.h == 0 && delta.v == 0) return;
  move->moved = 1;
  CanvasMarkItem(canvas, item);
  if (item->kind->offset) item->kind->offset(canvas, item, delta);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

void ItemMoveEndDrag(ItemCanvas* canvas, CanvasItem*, int16_t part) {
  if (!ItemIsMovePart(part)) return;
  MemFree(canvas->move);
  canvas->move = nullptr;
}

// Negative results arise only for the selection. Handles are tested before the inside because they
// overlap it, and handle k becomes -(k + 1), so handle 0 gives -1 and stays distinct from the
// direct hit 0.
int16_t ItemRectHitTest(ItemCanvas* canvas, CanvasItem* item, Rect16 rect, Point16 p) {
  bool inRect = p.h >= rect.left && p.h <= rect.right && p.v >= rect.top && p.v <= rect.bottom;
  if (item == canvas->selection) {
    int16_t handle = CanvasHandleAt(canvas, rect, p);
    if (handle >= 0) return static_cast<int16_t>(-(handle + 1));
    if (inRect) return PartMoveInside;
  }
  const Rect16& b = item->bounds;
  if (p.h >= b.left && p.h <= b.right && p.v >= b.top && p.v <= b.bottom) return 0;
  return GeomRectFrameDistance(Point16{rect.left, rect.top}, Point16{rect.right, rect.bottom}, p);
}

namespace {

void Hover(ItemCanvas* canvas, Point16 p, uint16_t nothing, bool showHit) {
  int16_t part;
  CanvasItem* hit = CanvasHitTest(canvas, p, &part);
  // A plain hit changes the cursor only for Select; with a drawing tool a press there starts a new
  // item, so the cross stays.
  if (hit && part < 0) CursorSetKind(ItemIsMovePart(part) ? CursorOpenHand : CursorHollowArrow);
  else if (hit && showHit) CursorSetKind(CursorPointingHand);
  else CursorSetKind(nothing);
}

}  // namespace

void ItemSelectHover(ItemCanvas* canvas, CanvasItem*, Point16 p) { Hover(canvas, p, CursorArrow, true); }
void ItemDrawingHover(ItemCanvas* canvas, CanvasItem*, Point16 p) { Hover(canvas, p, CursorCross, false); }

void ItemDrawingActivate(ItemCanvas*, uint8_t on) { CursorSetKind(on ? CursorCross : CursorArrow); }

void ItemDrawingMouseDown(ItemCanvas* canvas, Point16 p) {
  if (CanvasItem* selected = canvas->selection) {
    // A kind without hitTest counts as 0, so its selected item cannot be grabbed and the press
    // draws a new one.
    int16_t part = selected->kind->hitTest ? selected->kind->hitTest(canvas, selected, p) : 0;
    if (part < 0) {
      canvas->dragPart = part;
      if (selected->kind->beginDrag) selected->kind->beginDrag(canvas, selected, part, p);
      return;
    }
  }
  // The old selection must go before the new item is drawn, as drags look at the selection first.
  CanvasDropSelection(canvas);
  if (!canvas->tool) return;
  canvas->current = CanvasNewItem(canvas, canvas->tool, p);
}

void ItemDrawingMouseDrag(ItemCanvas* canvas, CanvasItem* item, Point16 p, ItemFollowFn follow) {
  if (CanvasItem* selected = canvas->selection; selected && canvas->dragPart < 0) {
    if (selected->kind->drag) selected->kind->drag(canvas, selected, canvas->dragPart, p);
    return;
  }
  if (!item) return;
  CanvasMarkItem(canvas, item);
  follow(canvas, item, p);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

// Returns true when the release ended a drag of the selection, so the caller must not treat it as
// finishing a new item.
bool ItemEndSelectionDrag(ItemCanvas* canvas) {
  CanvasItem* selected = canvas->selection;
  if (!selected || canvas->dragPart >= 0) return false;
  if (selected->kind->endDrag) selected->kind->endDrag(canvas, selected, canvas->dragPart);
  // Covers kinds whose endDrag leaves the record; after ItemMoveEndDrag the pointer is already
  // null.
  MemFree(canvas->move);
  canvas->move = nullptr;
  // Back to 0, or the next drag would still go to the selection.
  canvas->dragPart = 0;
  return true;
}

void ItemDrawingMouseUp(ItemCanvas* canvas, CanvasItem* item) {
  if (ItemEndSelectionDrag(canvas) || !item) return;
  canvas->current = nullptr;
  CanvasPickItem(canvas, item, false);
}

void ItemRectDrag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 pagePoint, Rect16* rect,
                  void (*refit)(CanvasItem* item)) {
  if (ItemIsMovePart(part)) {
    ItemMoveDrag(canvas, item, part, pagePoint);
    return;
  }
  // Only handle parts pass: -1 to -8 become handles 0 to 7 for CanvasResize.
  if (part > -1 || part < -8) return;
  CanvasMarkItem(canvas, item);
  CanvasResize(rect, static_cast<int16_t>(-part - 1), pagePoint);
  // The kind must update its bounds from the new rect here, before the second mark.
  refit(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}
