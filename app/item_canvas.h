// The item canvas: a small object-graphics editor over a z-ordered item list, with tools (each an ItemKind
// table), an optional tool palette and the current tool's settings panel. Items stand back to front and the
// pinned ones are always the last entries. Coordinates: items live in page units; the owner feeds window
// pixels, which map to page units through the canvas's zoom and origin; hit-test distances are page units.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct ControlRecord;
struct KeyRecord;
struct DocumentWriter;
struct DocumentReader;
struct ItemCanvas;
struct ItemKind;

struct CanvasItem {
  ItemKind* kind;
  Rect16 bounds;  // page units, kept by the kind (line width included)
  void* data;     // the kind's record, owned by the item
  uint8_t pinned;
};

// Owned by the page or view: items[0] is drawn first; the last pinnedCount entries are the pinned items.
struct CanvasItemList {
  uint16_t count;
  CanvasItem** items;
  uint16_t pinnedCount;
};

// Tool types.
enum ItemToolType : uint16_t {
  ToolSelect = 0,
  ToolLine = 1,
  ToolText = 2,
  ToolArrow = 3,
  ToolBox = 4,
  ToolFormula = 5,
  ToolMargins = 6,
  ToolViewPicture = 7,
  ToolPageSize = 8,
  ToolResolution = 9,
  ToolTypeCount = 10,
};

// Part codes of HitTest: 0 and above a distance in pixels; -1..-8 handles (-1, -2 the ends of a line).
constexpr int16_t PartMoveInside = -999;  // the inside of a selected rectangular item
constexpr int16_t PartMoveNear = -998;    // within 5 pixels of a selected line or arrow
constexpr int16_t PartNone = 0x7FFF;

struct ItemKind {
  // Item operations.
  void (*draw)(ItemCanvas* canvas, CanvasItem* item, uint8_t maskPass) = nullptr;
  void (*dispose)(CanvasItemList* list, CanvasItem* item) = nullptr;
  void (*init)(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint) = nullptr;
  void (*offset)(ItemCanvas* canvas, CanvasItem* item, Point16 delta) = nullptr;
  int16_t (*hitTest)(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint) = nullptr;
  void (*selected)(ItemCanvas* canvas, CanvasItem* item) = nullptr;
  void (*deselected)(ItemCanvas* canvas, CanvasItem* item) = nullptr;
  void (*addHandleRects)(ItemCanvas* canvas, CanvasItem* item, Rect16* windowRect) = nullptr;
  void (*beginDrag)(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 pagePoint) = nullptr;
  void (*drag)(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 pagePoint) = nullptr;
  void (*endDrag)(ItemCanvas* canvas, CanvasItem* item, int16_t part) = nullptr;
  uint8_t worksWithoutItem = 0;  // MouseDrag and MouseUp run also without a current item
  // Tool operations.
  void (*hover)(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint) = nullptr;
  void (*mouseDown)(ItemCanvas* canvas, Point16 pagePoint) = nullptr;
  void (*mouseDrag)(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint) = nullptr;
  void (*mouseUp)(ItemCanvas* canvas, CanvasItem* item) = nullptr;
  void (*key)(ItemCanvas* canvas, CanvasItem* item, const KeyRecord* key, Point16 pagePoint) = nullptr;
  void (*showSettings)(ItemCanvas* canvas, CanvasItem* item) = nullptr;  // item may be null (the defaults)
  void (*hideSettings)(ItemCanvas* canvas) = nullptr;
  void (*activate)(ItemCanvas* canvas, uint8_t on) = nullptr;
  void (*writeItem)(ItemCanvas* canvas, CanvasItem* item, DocumentWriter* writer) = nullptr;
  // False when the record is damaged (the document read stops).
  bool (*readItem)(ItemCanvas* canvas, CanvasItem* item, DocumentReader* reader) = nullptr;
  void (*classInit)() = nullptr;
};

using CanvasChangedFn = void (*)(ItemCanvas* canvas);
using CanvasItemFn = void (*)(ItemCanvas* canvas, CanvasItem* item);
using CanvasInvalidateFn = void (*)(ItemCanvas* canvas, Rect16 windowRect);

struct CanvasConfig {
  uint16_t toolCount;
  uint16_t paletteColumns;
  const int16_t* toolTypes;  // the tool type of each palette cell
  int16_t* iconIds;          // made by CanvasInit from the tool types; freed by CanvasDestroy
  ControlRecord* paletteParent;
  ControlRecord* panelParent;
  CanvasItemList* items;
  CanvasChangedFn onChanged;
  CanvasItemFn onItemAdded;
  CanvasItemFn onItemRemoved;  // before the item is disposed
  CanvasInvalidateFn onInvalidate;
};

struct MoveRecord {
  Point16 last;
  uint8_t moved;
};

struct ItemCanvas {
  Point16 pointer;  // last pointer position, page units
  ControlRecord* palette;
  ControlRecord* settingsPanel;
  uint16_t toolType;
  int16_t previousTool;  // the last tool other than Select
  ItemKind* tool;
  uint8_t buttonDown;
  uint8_t active;
  CanvasItem* current;
  CanvasItem* selection;
  int16_t dragPart;
  void* move;  // a MoveRecord while an item moves; the page tools keep their PageDrag here
  double zoom;
  double inverseZoom;
  int16_t originX;
  int16_t originY;
  uint8_t paletteShown;
  CanvasConfig config;
  void* owner;  // the page window of a page canvas, the view of a drawing layer; set by the owner
  // Pending invalidation (window coordinates); markPending false when empty.
  Rect16 marks;
  uint8_t markPending;
};

// The item lists.
CanvasItemList* CanvasItemListNew();
void CanvasItemListFree(CanvasItemList* list);   // each item's Dispose, then the array and the list
void CanvasItemListClear(CanvasItemList* list);  // each item's Dispose; the list stays, empty
int32_t CanvasItemListIndexOf(const CanvasItemList* list, const CanvasItem* item);  // -1 when absent

void CanvasInit(ItemCanvas* canvas, const CanvasConfig* config);
void CanvasDestroy(ItemCanvas* canvas);
// A copy for printing or export: no palette, panel, tool, selection, current item or icon ids.
void CanvasCopyForDrawing(const ItemCanvas* canvas, ItemCanvas* out);
void CanvasSetZoom(ItemCanvas* canvas, double zoom);
void CanvasSetOrigin(ItemCanvas* canvas, Point16 origin);
void CanvasSetPaletteShown(ItemCanvas* canvas, bool on);
void CanvasShowPalette(ItemCanvas* canvas, bool on);
void CanvasSelectTool(ItemCanvas* canvas, uint16_t type);
void CanvasSetKind(ItemCanvas* canvas, uint16_t type);

CanvasItem* CanvasNewItem(ItemCanvas* canvas, ItemKind* kind, Point16 pagePoint);
void CanvasDeleteItem(ItemCanvas* canvas, CanvasItem* item);
void CanvasPinItem(ItemCanvas* canvas, CanvasItem* item);  // behind the other pinned items
// For readers of item lists (written back to front): pinned in front of every item, so that the pinned items
// keep their saved order.
void CanvasPinItemAtFront(ItemCanvas* canvas, CanvasItem* item);
void CanvasBringToFront(ItemCanvas* canvas, CanvasItem* item);
void CanvasSendToBack(ItemCanvas* canvas, CanvasItem* item);
void CanvasSelectItem(ItemCanvas* canvas, CanvasItem* item);
void CanvasPickItem(ItemCanvas* canvas, CanvasItem* item, bool switchToSelect);
void CanvasDropSelection(ItemCanvas* canvas);
void CanvasMoveItemTo(ItemCanvas* canvas, CanvasItem* item, Point16 pagePoint);
void CanvasOffsetAll(ItemCanvas* canvas, Point16 delta);
void CanvasOffsetPinned(ItemCanvas* canvas, Point16 delta);

// Draws every item whose window area meets the rect, back to front, in the current port; mask pass 1 draws
// the items' footprints for the owner's mask.
void CanvasDrawRect(ItemCanvas* canvas, Rect16 windowRect);
void CanvasDrawRectMask(ItemCanvas* canvas, Rect16 windowRect);

// Event entry points (window coordinates).
void CanvasMouseButton(ItemCanvas* canvas, bool down);
void CanvasMouseMoved(ItemCanvas* canvas, int16_t windowX, int16_t windowY);
void CanvasKey(ItemCanvas* canvas, const KeyRecord* key);
void CanvasActivate(ItemCanvas* canvas, bool on);
void CanvasTrack(ItemCanvas* canvas);

// The front-most unpinned item nearest the point, with its part in *part (the best value, also when no item).
CanvasItem* CanvasHitTest(ItemCanvas* canvas, Point16 pagePoint, int16_t* part);

// Coordinates.
Rect16 CanvasRectToWindow(const ItemCanvas* canvas, Rect16 pageRect);
Point16 CanvasPointToWindow(const ItemCanvas* canvas, Point16 pagePoint);
void CanvasPointsToWindow(const ItemCanvas* canvas, int32_t count, const Point16* pagePoints, Point16* out);
Point16 CanvasWindowToPage(const ItemCanvas* canvas, Point16 windowPoint);
// Fills in the current style (non-zero winding for the polygon: outlines may overlap themselves).
void CanvasFillPolygon(ItemCanvas* canvas, int32_t count, const Point16* pagePoints);
void CanvasFillRect(ItemCanvas* canvas, Rect16 pageRect);

// Handles (window coordinates unless a canvas converts).
Rect16 HandleRect(Point16 windowPoint);
void HandleDraw(Point16 windowPoint, uint8_t maskPass);
void HandleDrawAt(ItemCanvas* canvas, Point16 pagePoint, uint8_t maskPass);
void HandlePoints(Rect16 rect, Point16 out[8]);
void CanvasDrawHandles(ItemCanvas* canvas, Rect16 pageRect, uint8_t maskPass);
void CanvasAddHandleRects(ItemCanvas* canvas, Rect16* windowRect, Rect16 pageRect);
int16_t CanvasHandleAt(ItemCanvas* canvas, Rect16 pageRect, Point16 pagePoint);  // 7 down to 0, else -1
void CanvasAddPointHandle(ItemCanvas* canvas, Rect16* windowRect, Point16 pagePoint);
bool CanvasPointNearHandle(ItemCanvas* canvas, Point16 handlePoint, Point16 pagePoint);

// Resizes by handle k (never narrower or lower than 10).
void CanvasResize(Rect16* rect, int16_t handle, Point16 pagePoint);
// Keeping width : height = a : b; true when the result is more than 9 in the dimension of the larger ratio.
bool CanvasResizeKeepingAspect(Rect16 rect, int16_t a, int16_t b, int16_t handle, Point16 pagePoint, Rect16* out);

// Invalidation.
void CanvasMarkItem(ItemCanvas* canvas, CanvasItem* item);
void CanvasMarkWindowRect(ItemCanvas* canvas, Rect16 windowRect);
void CanvasFlushMarks(ItemCanvas* canvas);
void CanvasRepaintItem(ItemCanvas* canvas, CanvasItem* item);
// The item's window area, handles included when it is the selection.
Rect16 CanvasItemWindowArea(ItemCanvas* canvas, CanvasItem* item);

// The canvas a settings control belongs to (kept in the settings panel's user data).
ItemCanvas* CanvasSettingsCanvas(ControlRecord* control);
void CanvasShowSettingsPanel(ItemCanvas* canvas, ControlRecord* panel);  // the panel shown, onChanged
void CanvasHideSettingsPanel(ItemCanvas* canvas);                       // the panel disposed

// Settings listeners: a kind's ShowSettings registers its refresh; SettingsListenersCall runs every pair
// holding the callback, newest first.
using SettingsRefreshFn = void (*)(ItemCanvas* canvas);
void SettingsListenersInit();
void SettingsListenersAdd(SettingsRefreshFn fn, ItemCanvas* canvas);
void SettingsListenersRemove(SettingsRefreshFn fn, ItemCanvas* canvas);
void SettingsListenersCall(SettingsRefreshFn fn);
