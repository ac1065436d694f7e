/*
 * Turns presses into either a new selection or a drag of the selected item, whose own kind does
 * the dragging. The canvas's dragPart carries the state from press to release: a negative part
 * means that a drag runs.
 */
#include "app/item_select_tool.h"

#include "app/item_common.h"

namespace {

void MouseDown(ItemCanvas* canvas, Point16 p) {
  int16_t part;
  CanvasItem* hit = CanvasHitTest(canvas, p, &part);
  // Only an item selected by an earlier press can be dragged, so the first press on another item
  // just selects it.
  if (hit && hit == canvas->selection && part < 0) {
    canvas->dragPart = part;
    if (hit->kind->beginDrag) hit->kind->beginDrag(canvas, hit, part, p);
    return;
  }
  CanvasSelectItem(canvas, hit);
}

void MouseDrag(ItemCanvas* canvas, CanvasItem*, Point16 p) {
  CanvasItem* selected = canvas->selection;
  if (selected && canvas->dragPart < 0 && selected->kind->drag) selected->kind->drag(canvas, selected, canvas->dragPart, p);
}

void MouseUp(ItemCanvas* canvas, CanvasItem*) { ItemEndSelectionDrag(canvas); }

void ShowSettings(ItemCanvas* canvas, CanvasItem* item) {
  if (item && item->kind->showSettings) item->kind->showSettings(canvas, item);
}

void HideSettings(ItemCanvas* canvas) { CanvasDropSelection(canvas); }

}  // namespace

ItemKind SelectToolKind = {
    .hover = ItemSelectHover,
    .mouseDown = MouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = MouseUp,
    .key = ItemCommonKey,
    .showSettings = ShowSettings,
    .hideSettings = HideSettings,
};
