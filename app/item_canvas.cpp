/*
 * Keeps a list of items in page coordinates and routes pointer, key and palette input to the
 * current tool's function table, while drawing, hit testing and moving go through the item's own
 * kind. The list runs from back to front, with the pinned items as one block at its end. Selecting
 * a tool or an item drops the old selection, swaps the settings panel and repaints. Changed areas
 * are converted to window coordinates, collected as one union and handed to the owner by
 * CanvasFlushMarks. The item list belongs to the owner, not to the canvas.
 */
#include "app/item_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/item_kinds.h"
#include "controls/control.h"
#include "controls/icon_grid.h"
#include "platform/containers/dyn_array.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

namespace {

// --- The item list -------------------------------------------------------------------------------------------

void ListInsert(CanvasItemList* list, uint16_t index, CanvasItem* item) {
  // The array grows by one slot per insert and is not shrunk on removal; index may equal count,
  // which appends.
  list->items = static_cast<CanvasItem**>(
      MemRealloc(list->items, static_cast<int32_t>((list->count + 1) * sizeof(CanvasItem*))));
  std::memmove(list->items + index + 1, list->items + index, (list->count - index) * sizeof(CanvasItem*));
  list->items[index] = item;
  list->count++;
}

void ListRemoveAt(CanvasItemList* list, uint16_t index) {
  std::memmove(list->items + index, list->items + index + 1, (list->count - index - 1) * sizeof(CanvasItem*));
  list->count--;
}

// Moves the item at from to index to (both within the list).
void ListMove(CanvasItemList* list, uint16_t from, uint16_t to) {
  CanvasItem* item = list->items[from];
  ListRemoveAt(list, from);
  // The removal has just left one slot spare at the end, so no reallocation is needed. The target
  // index counts in the finished list: moving 0 to 2 in A B C gives B C A.
  std::memmove(list->items + to + 1, list->items + to, (list->count - to) * sizeof(CanvasItem*));
  list->items[to] = item;
  list->count++;
}

void ItemDispose(CanvasItemList* list, CanvasItem* item) {
  // The kind releases what the item holds before the item itself goes, because its dispose still
  // reads the item.
  if (item->kind && item->kind->dispose) item->kind->dispose(list, item);
  MemFree(item);
}

// --- Palette -------------------------------------------------------------------------------------------------

const void* PaletteCanvasKey() {
  // Only the address of this static serves as the property key, so it cannot collide with
  // SettingsCanvasKey, which has a static of its own.
  static const char key = 0;
  return &key;
}

void PaletteSelected(ControlRecord* grid, int16_t index) {
  auto* canvas = reinterpret_cast<ItemCanvas*>(ControlGetProperty(grid, PaletteCanvasKey()));
  // The grid may report a cell outside the tool table, or have no canvas attached; both are
  // ignored.
  if (!canvas || index < 0 || index >= canvas->config.toolCount) return;
  CanvasSelectTool(canvas, static_cast<uint16_t>(canvas->config.toolTypes[index]));
}

void Changed(ItemCanvas* canvas) {
  if (canvas->config.onChanged) canvas->config.onChanged(canvas);
}

// --- Settings listeners --------------------------------------------------------------------------------------

struct SettingsListener {
  SettingsRefreshFn fn;
  ItemCanvas* canvas;
};

// Shared by all canvases and null until the first listener is added. CanvasDestroy takes out the
// pairs of its canvas, so that no callback receives a freed one.
DynArray* gSettingsListeners = nullptr;

const void* SettingsCanvasKey() {
  static const char key = 0;
  return &key;
}

int16_t Trunc16(double x) {
  // Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2, and clamps first because converting an
  // out-of-range double to int16_t is undefined.
  double t = std::trunc(x);
  return static_cast<int16_t>(std::clamp(t, -32768.0, 32767.0));
}

}  // namespace

CanvasItemList* CanvasItemListNew() {
  auto* list = static_cast<CanvasItemList*>(MemAlloc(sizeof(CanvasItemList)));
  *list = CanvasItemList{};
  return list;
}

void CanvasItemListClear(CanvasItemList* list) {
  // Disposed front to back; each Dispose sees the list without the items already gone.
  while (list->count > 0) {
    CanvasItem* item = list->items[list->count - 1];
    if (item->pinned && list->pinnedCount > 0) list->pinnedCount--;
    list->count--;
    ItemDispose(list, item);
  }
  MemFree(list->items);
  // Leaves the list as empty as a new one, so it can be filled again after a clear.
  list->items = nullptr;
  list->pinnedCount = 0;
}

void CanvasItemListFree(CanvasItemList* list) {
  if (!list) return;
  CanvasItemListClear(list);
  MemFree(list);
}

int32_t CanvasItemListIndexOf(const CanvasItemList* list, const CanvasItem* item) {
  for (int32_t i = 0; i < list->count; ++i)
    if (list->items[i] == item) return i;
  return -1;
}

// --- Set-up --------------------------------------------------------------------------------------------------

void CanvasInit(ItemCanvas* canvas, const CanvasConfig* config) {
  *canvas = ItemCanvas{};
  canvas->previousTool = ToolText;
  canvas->zoom = 1.0;
  canvas->inverseZoom = 1.0;
  canvas->config = *config;
  // The copied pointer is dropped at once: the canvas owns the array it builds below, and
  // CanvasDestroy must not free the caller's.
  canvas->config.iconIds = nullptr;
  if (config->toolCount > 0) {
    canvas->config.iconIds = static_cast<int16_t*>(MemAlloc(config->toolCount * static_cast<int32_t>(sizeof(int16_t))));
    for (uint16_t i = 0; i < config->toolCount; ++i)
      canvas->config.iconIds[i] = ItemToolIcon(static_cast<uint16_t>(config->toolTypes[i]));
  }
}

void CanvasDestroy(ItemCanvas* canvas) {
  if (canvas->palette) {
    // The selection goes first, because dropping it can call the tool's showSettings with no item
    // and so bring up a panel, which the next two steps then remove.
    CanvasDropSelection(canvas);
    if (canvas->tool && canvas->tool->hideSettings) canvas->tool->hideSettings(canvas);
    CanvasHideSettingsPanel(canvas);
  }
  if (canvas->move) {
    MemFree(canvas->move);
    canvas->move = nullptr;
  }
  if (gSettingsListeners) {
    // Walks backwards, since a removal shifts the later pairs down and a forward walk would skip
    // one.
    for (int32_t i = static_cast<int32_t>(gSettingsListeners->count) - 1; i >= 0; --i) {
      auto* pair = static_cast<SettingsListener*>(DynArrayItem(gSettingsListeners, static_cast<uint32_t>(i)));
      if (pair->canvas == canvas) DynArrayRemoveAt(gSettingsListeners, static_cast<uint32_t>(i));
    }
  }
  MemFree(canvas->config.iconIds);
  canvas->config.iconIds = nullptr;
}

void CanvasCopyForDrawing(const ItemCanvas* canvas, ItemCanvas* out) {
  *out = ItemCanvas{};
  // The copy shares the item list but has no selection, tool or callbacks, so items get no handle
  // area in it and it owns nothing that needs CanvasDestroy.
  out->zoom = canvas->zoom;
  out->inverseZoom = canvas->inverseZoom;
  out->originX = canvas->originX;
  out->originY = canvas->originY;
  out->previousTool = ToolText;
  out->config.items = canvas->config.items;
  out->owner = canvas->owner;
}

void CanvasSetZoom(ItemCanvas* canvas, double zoom) {
  canvas->zoom = zoom;
  // Both factors must change together, as CanvasWindowToPage multiplies by the inverse. The zoom
  // must not be 0. Nothing is repainted here.
  canvas->inverseZoom = 1.0 / zoom;
}

void CanvasSetOrigin(ItemCanvas* canvas, Point16 origin) {
  canvas->originX = origin.h;
  canvas->originY = origin.v;
}

void CanvasShowPalette(ItemCanvas* canvas, bool on) {
  if (on) {
    if (!canvas->palette && canvas->config.paletteParent && canvas->config.toolCount > 0) {
      canvas->palette = CtlAddIconGrid(canvas->config.paletteParent, canvas->config.toolCount,
                                       static_cast<int16_t>(canvas->config.paletteColumns), canvas->config.iconIds,
                                       PaletteSelected);
      // Attached before a cell is selected, because PaletteSelected finds its canvas through this
      // property alone.
      ControlSetProperty(canvas->palette, PaletteCanvasKey(), reinterpret_cast<intptr_t>(canvas));
      IconGridSelect(canvas->palette, 0);
    }
    CanvasSelectTool(canvas, ToolSelect);
  } else {
    CanvasDropSelection(canvas);
    if (canvas->tool && canvas->tool->hideSettings) canvas->tool->hideSettings(canvas);
    CanvasHideSettingsPanel(canvas);
    if (canvas->palette) {
      ControlDispose(canvas->palette);
      canvas->palette = nullptr;
    }
  }
  Changed(canvas);
}

void CanvasSetPaletteShown(ItemCanvas* canvas, bool on) {
  canvas->paletteShown = on ? 1 : 0;
  CanvasShowPalette(canvas, on);
}

void CanvasSetKind(ItemCanvas* canvas, uint16_t type) {
  canvas->toolType = type;
  // A type without a kind leaves the tool null while toolType still records it; the event
  // functions test for that and do nothing.
  canvas->tool = ItemKindForTool(type);
  if (!canvas->tool) return;
  if (canvas->tool->showSettings) canvas->tool->showSettings(canvas, nullptr);
  Changed(canvas);
}

void CanvasSelectTool(ItemCanvas* canvas, uint16_t type) {
  // Remembers the last tool other than ToolSelect, so the caller can go back to it.
  if (type != ToolSelect) canvas->previousTool = static_cast<int16_t>(type);
  // Done while the old tool is still in place, so it can finish with its item before it is
  // deactivated and its settings are hidden.
  CanvasDropSelection(canvas);
  bool wasActive = canvas->active != 0;
  ItemKind* old = canvas->tool;
  if (wasActive && old && old->activate) old->activate(canvas, 0);
  if (old && old->hideSettings) old->hideSettings(canvas);
  Changed(canvas);
  CanvasSetKind(canvas, type);
  if (canvas->palette) {
    int16_t cell = 0;
    // Searches from the last cell down to 1 and falls back to cell 0 when no other cell has the
    // type, so the palette still shows a selected cell.
    for (int16_t i = static_cast<int16_t>(canvas->config.toolCount - 1); i >= 1; --i)
      if (canvas->config.toolTypes[i] == static_cast<int16_t>(type)) {
        cell = i;
        break;
      }
    IconGridSelect(canvas->palette, cell);
  }
  if (wasActive) {
    if (canvas->tool && canvas->tool->activate) canvas->tool->activate(canvas, 1);
    // Passes the last pointer position to the new tool at once, so its feedback does not wait for
    // the next mouse move.
    CanvasTrack(canvas);
  }
}

// --- Items ---------------------------------------------------------------------------------------------------

CanvasItem* CanvasNewItem(ItemCanvas* canvas, ItemKind* kind, Point16 pagePoint) {
  auto* item = static_cast<CanvasItem*>(MemAlloc(sizeof(CanvasItem)));
  *item = CanvasItem{};
  item->kind = kind;
  // Runs before the item joins the list, so init cannot find it there; the area marked below uses
  // the bounds that init has set.
  if (kind->init) kind->init(canvas, item, pagePoint);
  CanvasItemList* list = canvas->config.items;
  // New items go directly below the pinned block: with 5 items, 2 of them pinned, the new one gets
  // index 3 and the pinned ones move to 4 and 5.
  ListInsert(list, static_cast<uint16_t>(list->count - list->pinnedCount), item);
  if (canvas->config.onItemAdded) canvas->config.onItemAdded(canvas, item);
  CanvasRepaintItem(canvas, item);
  return item;
}

void CanvasDeleteItem(ItemCanvas* canvas, CanvasItem* item) {
  CanvasItemList* list = canvas->config.items;
  int32_t index = CanvasItemListIndexOf(list, item);
  if (index < 0) return;
  // Marked while it may still be selected, so that the area to repaint includes its handles.
  CanvasMarkItem(canvas, item);
  if (canvas->selection == item && canvas->move) {
    MemFree(canvas->move);
    canvas->move = nullptr;
  }
  if (canvas->current == item) {
    // Through the selection path, so that the settings panel stops editing the item.
    CanvasSelectItem(canvas, nullptr);
  } else if (canvas->selection == item) {
    canvas->selection = nullptr;
    if (item->kind->deselected) item->kind->deselected(canvas, item);
  }
  canvas->dragPart = canvas->selection ? canvas->dragPart : 0;
  // Looked up again because the callbacks above may have changed the list; if the item has already
  // gone, it must not be touched or disposed of again.
  index = CanvasItemListIndexOf(list, item);
  if (index >= 0) {
    if (item->pinned && list->pinnedCount > 0) list->pinnedCount--;
    ListRemoveAt(list, static_cast<uint16_t>(index));
    // The owner hears of the removal when the item is out of the list but its memory is still
    // valid.
    if (canvas->config.onItemRemoved) canvas->config.onItemRemoved(canvas, item);
    ItemDispose(list, item);
  }
  CanvasFlushMarks(canvas);
}

void CanvasPinItem(ItemCanvas* canvas, CanvasItem* item) {
  CanvasItemList* list = canvas->config.items;
  int32_t index = CanvasItemListIndexOf(list, item);
  if (index < 0 || item->pinned) return;
  // Goes to the back of the pinned block. With 5 items and 2 pinned at 3 and 4, the target is 2,
  // and raising the count then makes the block 2 to 4. The target must be computed before the
  // count changes.
  ListMove(list, static_cast<uint16_t>(index), static_cast<uint16_t>(list->count - list->pinnedCount - 1));
  item->pinned = 1;
  list->pinnedCount++;
}

void CanvasPinItemAtFront(ItemCanvas* canvas, CanvasItem* item) {
  CanvasItemList* list = canvas->config.items;
  int32_t index = CanvasItemListIndexOf(list, item);
  if (index < 0 || item->pinned) return;
  // Goes in front of the items already pinned, which slide down by one and stay contiguous.
  ListMove(list, static_cast<uint16_t>(index), static_cast<uint16_t>(list->count - 1));
  item->pinned = 1;
  list->pinnedCount++;
}

// A pinned item stays among the pinned ones: it goes to their front or back instead.
void CanvasBringToFront(ItemCanvas* canvas, CanvasItem* item) {
  CanvasItemList* list = canvas->config.items;
  int32_t index = CanvasItemListIndexOf(list, item);
  if (index < 0) return;
  // With 5 items and 2 pinned, an unpinned item goes to index 2 and a pinned one to 4, so the two
  // groups do not mix.
  uint16_t to = item->pinned ? static_cast<uint16_t>(list->count - 1)
                             : static_cast<uint16_t>(list->count - list->pinnedCount - 1);
  ListMove(list, static_cast<uint16_t>(index), to);
  CanvasRepaintItem(canvas, item);
}

void CanvasSendToBack(ItemCanvas* canvas, CanvasItem* item) {
  CanvasItemList* list = canvas->config.items;
  int32_t index = CanvasItemListIndexOf(list, item);
  if (index < 0) return;
  uint16_t to = item->pinned ? static_cast<uint16_t>(list->count - list->pinnedCount) : 0;
  ListMove(list, static_cast<uint16_t>(index), to);
  CanvasRepaintItem(canvas, item);
}

void CanvasSelectItem(ItemCanvas* canvas, CanvasItem* item) {
  if (item == canvas->current) return;
  if (CanvasItem* old = canvas->current) {
    // Between items of one kind the panel is kept and showSettings below hands it the new item; it
    // is hidden when the kind differs or nothing is selected.
    if ((!item || item->kind != old->kind) && old->kind->hideSettings) old->kind->hideSettings(canvas);
    // Must precede clearing the selection, or the old handles would stay on screen outside the
    // marked area.
    CanvasMarkItem(canvas, old);
    bool wasSelected = canvas->selection == old;
    // Both pointers are cleared before the callback, so code called from deselected sees no
    // selection and cannot drop the same item twice.
    canvas->current = nullptr;
    canvas->selection = nullptr;
    if (wasSelected && old->kind->deselected) old->kind->deselected(canvas, old);
    CanvasTrack(canvas);
  }
  canvas->current = item;
  // The tool in use is asked, not the item's kind, and it is called with null when the selection
  // is cleared.
  if (canvas->tool && canvas->tool->showSettings) canvas->tool->showSettings(canvas, item);
  Changed(canvas);
  if (item) {
    // Set before the mark, so that the marked area takes in the new handles.
    canvas->selection = item;
    canvas->dragPart = 0;
    if (item->kind->selected) item->kind->selected(canvas, item);
    CanvasMarkItem(canvas, item);
  }
  CanvasFlushMarks(canvas);
}

void CanvasPickItem(ItemCanvas* canvas, CanvasItem* item, bool switchToSelect) {
  if (item == canvas->selection) return;
  // Changing the tool drops the old selection, so it has to come before the new item is selected.
  if (switchToSelect) CanvasSelectTool(canvas, ToolSelect);
  CanvasSelectItem(canvas, item);
}

void CanvasDropSelection(ItemCanvas* canvas) {
  CanvasItem* item = canvas->selection;
  if (!item) return;
  if (item == canvas->current) {
    CanvasSelectItem(canvas, nullptr);
    return;
  }
  // Reached when the selected item is not the current one, so the settings panel is left alone.
  // Marked with its handles here and again after the callback, which may change its bounds.
  CanvasMarkItem(canvas, item);
  canvas->selection = nullptr;
  if (item->kind->deselected) item->kind->deselected(canvas, item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

void CanvasMoveItemTo(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint) {
  // The point is where the top left corner of the bounds should land. The kind's offset moves the
  // item, and marking is left to it or the caller.
  Point16 delta{static_cast<int16_t>(pagePoint.h - item->bounds.left),
                static_cast<int16_t>(pagePoint.v - item->bounds.top)};
  if (item->kind->offset) item->kind->offset(canvas, item, delta);
}

void CanvasOffsetAll(ItemCanvas* canvas, Point16 delta) {
  CanvasItemList* list = canvas->config.items;
  for (uint16_t i = 0; i < list->count; ++i)
    if (list->items[i]->kind->offset) list->items[i]->kind->offset(canvas, list->items[i], delta);
}

void CanvasOffsetPinned(ItemCanvas* canvas, Point16 delta) {
  CanvasItemList* list = canvas->config.items;
  for (uint16_t i = static_cast<uint16_t>(list->count - list->pinnedCount); i < list->count; ++i) {
    CanvasItem* item = list->items[i];
    // Marked at the old place and again at the new one, so that the single flush after the loop
    // repaints both.
    CanvasMarkItem(canvas, item);
    if (item->kind->offset) item->kind->offset(canvas, item, delta);
    CanvasMarkItem(canvas, item);
  }
  CanvasFlushMarks(canvas);
}

// --- Drawing -------------------------------------------------------------------------------------------------

namespace {

void DrawItems(ItemCanvas* canvas, Rect16 windowRect, uint8_t maskPass) {
  CanvasItemList* list = canvas->config.items;
  if (!list) return;
  // Draws from the back, so later items cover earlier ones. The test uses the area with handles,
  // so a selected item is redrawn even if just a handle lies in the rectangle.
  for (uint16_t i = 0; i < list->count; ++i) {
    CanvasItem* item = list->items[i];
    if (!item->kind->draw) continue;
    if (RectsOverlap(CanvasItemWindowArea(canvas, item), windowRect)) item->kind->draw(canvas, item, maskPass);
  }
}

}  // namespace

void CanvasDrawRect(ItemCanvas* canvas, Rect16 windowRect) { DrawItems(canvas, windowRect, 0); }
void CanvasDrawRectMask(ItemCanvas* canvas, Rect16 windowRect) { DrawItems(canvas, windowRect, 1); }

// --- Events --------------------------------------------------------------------------------------------------

void CanvasTrack(ItemCanvas* canvas) {
  ItemKind* tool = canvas->tool;
  if (!canvas->active || !tool) return;
  if (canvas->buttonDown) {
    // A drag needs a current item unless the tool works without one, whereas hover is called
    // either way and must accept null.
    if ((canvas->current || tool->worksWithoutItem) && tool->mouseDrag)
      tool->mouseDrag(canvas, canvas->current, canvas->pointer);
  } else if (tool->hover) {
    tool->hover(canvas, canvas->current, canvas->pointer);
  }
}

void CanvasMouseMoved(ItemCanvas* canvas, int16_t windowX, int16_t windowY) {
  canvas->pointer = CanvasWindowToPage(canvas, Point16{windowX, windowY});
  CanvasTrack(canvas);
}

void CanvasMouseButton(ItemCanvas* canvas, bool down) {
  // Carries no position: the tool gets the pointer last stored by CanvasMouseMoved, so a move has
  // to be delivered before the press.
  canvas->buttonDown = down ? 1 : 0;
  ItemKind* tool = canvas->tool;
  if (!tool) return;
  if (down) {
    if (tool->mouseDown) tool->mouseDown(canvas, canvas->pointer);
  } else if ((canvas->current || tool->worksWithoutItem) && tool->mouseUp) {
    tool->mouseUp(canvas, canvas->current);
  }
}

void CanvasKey(ItemCanvas* canvas, const KeyRecord* key) {
  if (canvas->tool && canvas->tool->key) canvas->tool->key(canvas, canvas->current, key, canvas->pointer);
}

void CanvasActivate(ItemCanvas* canvas, bool on) {
  canvas->active = on ? 1 : 0;
  if (canvas->tool && canvas->tool->activate) canvas->tool->activate(canvas, on ? 1 : 0);
  // The tool's hover may have left another cursor, and an inactive canvas no longer tracks the
  // pointer to change it.
  if (!on) CursorSetKind(CursorArrow);
}

CanvasItem* CanvasHitTest(ItemCanvas* canvas, Point16 pagePoint, int16_t* part) {
  int16_t best = PartNone;
  CanvasItem* bestItem = nullptr;
  CanvasItemList* list = canvas->config.items;
  // Lower part numbers win, and the search from the front stops at a negative one, which nothing
  // can beat.
  for (int32_t i = list->count - 1; i >= 0 && best >= 0; --i) {
    CanvasItem* item = list->items[i];
    if (item->pinned || !item->kind->hitTest) continue;
    int16_t v = item->kind->hitTest(canvas, item, pagePoint);
    bool wins;
    // The first item tested is taken whatever it reports; the last line turns a result above 9
    // into null. On a tie the item in front is kept. PartMoveInside replaces just a best above 4
    // and PartMoveNear one above 1, so moving an item behind does not displace a stronger hit in
    // front.
    if (!bestItem) wins = true;
    else if (v >= best) wins = false;
    else if (v == PartMoveInside) wins = best > 4;
    else if (v == PartMoveNear) wins = best > 1;
    else wins = true;
    if (wins) {
      best = v;
      bestItem = item;
    }
  }
  // Written even when null is returned, so the caller must go by the item.
  if (part) *part = best;
  return best > 9 ? nullptr : bestItem;
}

// --- Coordinates ---------------------------------------------------------------------------------------------

Rect16 CanvasRectToWindow(const ItemCanvas* canvas, Rect16 pageRect) {
  double z = canvas->zoom;
  Rect16 r;
  r.left = Trunc16(z * pageRect.left + canvas->originX);
  r.top = Trunc16(z * pageRect.top + canvas->originY);
  // Page edges are inclusive and window edges exclusive, hence the added 1: at zoom 2 and origin
  // 10, left 5 and right 7 become 20 and 26, three units of two pixels.
  r.right = Trunc16(z * (pageRect.right + 1) + canvas->originX);
  r.bottom = Trunc16(z * (pageRect.bottom + 1) + canvas->originY);
  // At a small zoom both edges can fall on the same pixel; the item still gets one to draw and
  // repaint.
  if (r.right <= r.left) r.right = static_cast<int16_t>(r.left + 1);
  if (r.bottom <= r.top) r.bottom = static_cast<int16_t>(r.top + 1);
  return r;
}

Point16 CanvasPointToWindow(const ItemCanvas* canvas, Point16 pagePoint) {
  return Point16{Trunc16(canvas->zoom * pagePoint.h + canvas->originX),
                 Trunc16(canvas->zoom * pagePoint.v + canvas->originY)};
}

void CanvasPointsToWindow(const ItemCanvas* canvas, int32_t count, const Point16* pagePoints, Point16* out) {
  for (int32_t i = 0; i < count; ++i) out[i] = CanvasPointToWindow(canvas, pagePoints[i]);
}

Point16 CanvasWindowToPage(const ItemCanvas* canvas, Point16 windowPoint) {
  // Truncation makes the way back inexact: at zoom 2 and origin 10, window 25 gives page 7, which
  // maps to window 24.
  return Point16{Trunc16((windowPoint.h - canvas->originX) * canvas->inverseZoom),
                 Trunc16((windowPoint.v - canvas->originY) * canvas->inverseZoom)};
}

void CanvasFillPolygon(ItemCanvas* canvas, int32_t count, const Point16* pagePoints) {
  if (count < 1) return;
  auto* points = static_cast<Point16*>(MemAlloc(count * static_cast<int32_t>(sizeof(Point16))));
  CanvasPointsToWindow(canvas, count, pagePoints, points);
  DrawPolygonFillWinding(count, points);
  MemFree(points);
}

void CanvasFillRect(ItemCanvas* canvas, Rect16 pageRect) { DrawRectFill(CanvasRectToWindow(canvas, pageRect)); }

// --- Handles -------------------------------------------------------------------------------------------------

Rect16 HandleRect(Point16 p) {
  // Seven pixels each way with the point in the middle, at any zoom: a point at 20 gives 17 up to
  // but not including 24.
  return Rect16{static_cast<int16_t>(p.v - 3), static_cast<int16_t>(p.h - 3), static_cast<int16_t>(p.v + 4),
                static_cast<int16_t>(p.h + 4)};
}

void HandleDraw(Point16 windowPoint, uint8_t maskPass) {
  Rect16 r = HandleRect(windowPoint);
  if (maskPass) {
    // The mask needs just the covered area, so the outline and the style changes are skipped.
    DrawRectFill(r);
    return;
  }
  DrawStyle* previous = PortCurrentStyle();
  PortUseStyle(StyleInverse);
  DrawRectFill(r);
  PortUseStyle(StyleStandard);
  DrawRectFrame(r);
  // The caller is in the middle of its own drawing, so its style is put back.
  if (previous) PortUseStyle(previous);
}

void HandleDrawAt(ItemCanvas* canvas, Point16 pagePoint, uint8_t maskPass) {
  HandleDraw(CanvasPointToWindow(canvas, pagePoint), maskPass);
}

void HandlePoints(Rect16 r, Point16 out[8]) {
  // The numbering runs row by row: 0 to 2 on top, 3 and 4 at the sides, 5 to 7 below. kHandleSides
  // and the corner test in CanvasResizeKeepingAspect depend on this order.
  int16_t ch = static_cast<int16_t>((r.left + r.right) / 2), cv = static_cast<int16_t>((r.top + r.bottom) / 2);
  out[0] = {r.left, r.top};
  out[1] = {ch, r.top};
  out[2] = {r.right, r.top};
  out[3] = {r.left, cv};
  out[4] = {r.right, cv};
  out[5] = {r.left, r.bottom};
  out[6] = {ch, r.bottom};
  out[7] = {r.right, r.bottom};
}

void CanvasDrawHandles(ItemCanvas* canvas, Rect16 pageRect, uint8_t maskPass) {
  Point16 points[8];
  HandlePoints(pageRect, points);
  for (int k = 7; k >= 0; --k) HandleDrawAt(canvas, points[k], maskPass);
}

void CanvasAddHandleRects(ItemCanvas* canvas, Rect16* windowRect, Rect16 pageRect) {
  Point16 points[8];
  HandlePoints(pageRect, points);
  for (const Point16& p : points) CanvasAddPointHandle(canvas, windowRect, p);
}

void CanvasAddPointHandle(ItemCanvas* canvas, Rect16* windowRect, Point16 pagePoint) {
  // Extends the rectangle it is given, so the caller must fill it first, as CanvasItemWindowArea
  // does.
  RectUnion(*windowRect, HandleRect(CanvasPointToWindow(canvas, pagePoint)), windowRect);
}

bool CanvasPointNearHandle(ItemCanvas* canvas, Point16 handlePoint, Point16 pagePoint) {
  // Compared in window pixels, so the reach stays the same on screen: one page unit beside the
  // handle hits at zoom 1 but misses at zoom 4.
  Rect16 r = HandleRect(CanvasPointToWindow(canvas, handlePoint));
  Point16 p = CanvasPointToWindow(canvas, pagePoint);
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

int16_t CanvasHandleAt(ItemCanvas* canvas, Rect16 pageRect, Point16 pagePoint) {
  Point16 points[8];
  HandlePoints(pageRect, points);
  // Where handles overlap on a small rectangle the highest number wins, so the bottom right one,
  // 7, can still be taken to enlarge it.
  for (int16_t k = 7; k >= 0; --k)
    if (CanvasPointNearHandle(canvas, points[k], pagePoint)) return k;
  return -1;
}

// --- Resizing ------------------------------------------------------------------------------------------------

namespace {

// Which sides handle k moves: bits 1 top, 2 left, 4 bottom, 8 right.
constexpr uint8_t kHandleSides[8] = {1 | 2, 1, 1 | 8, 2, 8, 4 | 2, 4, 4 | 8};

void ResizeAxis(int16_t* nearSide, int16_t* farSide, int16_t newNear, int16_t newFar) {
  // The sides stay at least 10 apart and do not cross; the side that was not dragged holds. From
  // 20 and 60, dragging the far side to 25 gives 30, and dragging the near side to 58 gives 50.
  if (newFar - newNear > 10) {
    *nearSide = newNear;
    *farSide = newFar;
  } else if (newNear == *nearSide) {
    *farSide = static_cast<int16_t>(newNear + 10);
  } else {
    *nearSide = static_cast<int16_t>(newFar - 10);
  }
}

}  // namespace

void CanvasResize(Rect16* rect, int16_t handle, Point16 p) {
  if (handle < 0 || handle > 7) return;
  uint8_t sides = kHandleSides[handle];
  // A side the handle does not move is passed unchanged, which is how ResizeAxis knows the fixed
  // one. Edge handles touch one axis, corners both.
  if (sides & (2 | 8))
    ResizeAxis(&rect->left, &rect->right, (sides & 2) ? p.h : rect->left, (sides & 8) ? p.h : rect->right);
  if (sides & (1 | 4))
    ResizeAxis(&rect->top, &rect->bottom, (sides & 1) ? p.v : rect->top, (sides & 4) ? p.v : rect->bottom);
}

bool CanvasResizeKeepingAspect(Rect16 rect, int16_t a, int16_t b, int16_t handle, Point16 p, Rect16* out) {
  *out = rect;
  // The ratio is a to b, width to height. On a bad handle or ratio the output is the unchanged
  // rectangle.
  if (handle < 0 || handle > 7 || a <= 0 || b <= 0) return false;
  uint8_t sides = kHandleSides[handle];
  bool corner = handle == 0 || handle == 2 || handle == 5 || handle == 7;
  int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  if (corner) {
    // The opposite corner stays; the rectangle of the ratio fits into the dragged one from there.
    int32_t ox = (sides & 2) ? right : left, oy = (sides & 1) ? bottom : top;
    int32_t w = std::abs(p.h - ox), h = std::abs(p.v - oy);
    int32_t height = w * b / a, width = w;
    // With ratio 2 to 1 and the fixed corner at 0, a pointer at 80, 60 gives 80 by 40. At 80, 30
    // the height of 40 does not fit, so it becomes 60 by 30.
    if (height > h) {
      height = h;
      width = h * a / b;
    }
    // Dragging past the fixed corner turns the rectangle over to the other side of it.
    int32_t sx = p.h < ox ? -1 : 1, sy = p.v < oy ? -1 : 1;
    left = std::min(ox, ox + sx * width);
    right = std::max(ox, ox + sx * width);
    top = std::min(oy, oy + sy * height);
    bottom = std::max(oy, oy + sy * height);
  } else if (sides & (1 | 4)) {
    if (sides & 1) top = p.v;
    else bottom = p.v;
    if (bottom < top) std::swap(top, bottom);
    // The width follows the new height and the change is split about the middle: 100 by 50 at 2 to
    // 1, dragged to height 60, grows by 20, 10 on each side. An odd pixel goes to the right.
    int32_t d = (bottom - top) * a / b - (right - left);
    left -= d / 2;
    right += d - d / 2;
  } else {
    if (sides & 2) left = p.h;
    else right = p.h;
    if (right < left) std::swap(left, right);
    int32_t d = (right - left) * b / a - (bottom - top);
    top -= d / 2;
    bottom += d - d / 2;
  }
  *out = Rect16FromXY(left, top, right, bottom);
  // Reports whether the longer side of the ratio is at least 10, the height when both are equal.
  // The output is written either way, so the caller must check before using it.
  return a > b ? right - left > 9 : bottom - top > 9;
}

// --- Invalidation --------------------------------------------------------------------------------------------

Rect16 CanvasItemWindowArea(ItemCanvas* canvas, CanvasItem* item) {
  Rect16 r = CanvasRectToWindow(canvas, item->bounds);
  // The result depends on the selection, so callers must mark an item before deselecting it and
  // after selecting it.
  if (item == canvas->selection && item->kind->addHandleRects) item->kind->addHandleRects(canvas, item, &r);
  return r;
}

void CanvasMarkWindowRect(ItemCanvas* canvas, Rect16 windowRect) {
  // After a flush the old rectangle is still stored, so the first mark replaces it instead of
  // joining it.
  if (canvas->markPending) RectUnion(canvas->marks, windowRect, &canvas->marks);
  else canvas->marks = windowRect;
  canvas->markPending = 1;
}

void CanvasMarkItem(ItemCanvas* canvas, CanvasItem* item) {
  Rect16 r;
  // One pixel more on each side covers drawing that reaches just past the computed area.
  RectGrow(CanvasItemWindowArea(canvas, item), 1, 1, &r);
  CanvasMarkWindowRect(canvas, r);
}

void CanvasFlushMarks(ItemCanvas* canvas) {
  if (!canvas->markPending) return;
  // Cleared before the callback, so that marks made during it start a new union instead of being
  // lost.
  canvas->markPending = 0;
  if (canvas->config.onInvalidate) canvas->config.onInvalidate(canvas, canvas->marks);
}

void CanvasRepaintItem(ItemCanvas* canvas, CanvasItem* item) {
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

// --- Settings panels and listeners ---------------------------------------------------------------------------

ItemCanvas* CanvasSettingsCanvas(ControlRecord* control) {
  // Climbs from a control inside the panel to the one carrying the property, so panel callbacks
  // can find their canvas at any depth; null outside a panel.
  for (ControlRecord* c = control; c; c = c->parent)
    if (ControlHasProperty(c, SettingsCanvasKey()))
      return reinterpret_cast<ItemCanvas*>(ControlGetProperty(c, SettingsCanvasKey()));
  return nullptr;
}

void CanvasShowSettingsPanel(ItemCanvas* canvas, ControlRecord* panel) {
  // The old panel is disposed of first, so the argument must not be the panel already showing. The
  // canvas owns the new one from here on.
  CanvasHideSettingsPanel(canvas);
  canvas->settingsPanel = panel;
  if (panel) {
    ControlSetProperty(panel, SettingsCanvasKey(), reinterpret_cast<intptr_t>(canvas));
    ControlSizeToFit(panel);
    ControlShow(panel);
  }
  Changed(canvas);
}

void CanvasHideSettingsPanel(ItemCanvas* canvas) {
  if (!canvas->settingsPanel) return;
  ControlDispose(canvas->settingsPanel);
  canvas->settingsPanel = nullptr;
}

void SettingsListenersInit() {
  if (!gSettingsListeners) gSettingsListeners = DynArrayNew(sizeof(SettingsListener), 4);
}

void SettingsListenersAdd(SettingsRefreshFn fn, ItemCanvas* canvas) {
  SettingsListenersInit();
  SettingsListener pair{fn, canvas};
  // There is no check for duplicates here.
  DynArrayAppend(gSettingsListeners, &pair);
}

void SettingsListenersRemove(SettingsRefreshFn fn, ItemCanvas* canvas) {
  if (!gSettingsListeners) return;
  SettingsListener pair{fn, canvas};
  DynArrayRemove(gSettingsListeners, &pair);
}

void SettingsListenersCall(SettingsRefreshFn fn) {
  if (!gSettingsListeners) return;
  for (int32_t i = static_cast<int32_t>(gSettingsListeners->count) - 1; i >= 0; --i) {
    if (static_cast<uint32_t>(i) >= gSettingsListeners->count) continue;  // a callback removed pairs
    SettingsListener pair;
    // Works on a copy, as the callback may remove this pair or make the array move. Pairs
    // registered with another function are passed over.
    DynArrayCopyItem(gSettingsListeners, static_cast<uint32_t>(i), &pair);
    if (pair.fn == fn) pair.fn(pair.canvas);
  }
}
