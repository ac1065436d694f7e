/*
 * Builds and runs a graph view's window: a picture pane with optional scroll bars, beside it a
 * column with the panel pop-up and the current panel. The scheduler calls ViewSliceTick, which
 * runs the tasks of the view's status; changes go to the shown panel through its forwarders and to
 * the graph through a delayed notice. Overlays, sorted by level, draw around the canvas on screen
 * and in exported pictures. The drawn area is the union of the picture and its elements, and its
 * size drives the pane, the bars and the window. The graph operations, preferences and maximum
 * pane size are shared by the views.
 */
#include "graphing/view/view_window.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "controls/busy_cursor.h"
#include "controls/check_box.h"
#include "controls/ctl_add_basic.h"
#include "controls/popup_menu.h"
#include "controls/scroll_bar.h"
#include "controls/control.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "graphing/graph_scheduler.h"
#include "graphing/graph_task.h"
#include "graphing/pass_kind.h"
#include "graphing/view/colour_panel.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_panel_forwarders.h"
#include "graphing/view/draw_panel.h"
#include "graphing/view/one_point_panel.h"
#include "graphing/view/tick_instance.h"
#include "graphing/view/ticks_panel.h"
#include "graphing/view/two_point_panel.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/zoom_panel.h"
#include "graphing/view_reexpress.h"
#include "platform/events/timer_queue.h"
#include "graphing/work_area.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/port_blit.h"
#include "platform/menus/edit_menu.h"
#include "platform/pictures/clipboard.h"
#include "platform/pictures/picture.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"
#include "relations/expr/expr_node.h"

namespace {

constexpr uint16_t kUntitled = 10;  // "Untitled"
constexpr uint32_t kViewWindowFlags = 9;
constexpr uint16_t kViewIcon = 201;
constexpr int16_t kPaneInset = 2;
constexpr int16_t kContentMargin = 4;
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

constexpr Color16 kBlack{0, 0, 0};
constexpr uint16_t kPanelNameFirst = 78;  // "General" .. "Two Point"
constexpr int16_t kScrollBarSide = 16;
constexpr int16_t kWindowExtraWidth = 400, kWindowExtraHeight = 50;
// Page placement: the picture and the equations in a frame of 1000 x 1000 mapped onto the layout rectangle.
constexpr Rect16 kPageFrame{0, 0, 1000, 1000};
// Rect16 runs top, left, bottom, right, so the picture takes rows 60 to 746 and the equations 766
// to 1000, both at full width. On a layout 500 high starting at 0 that gives 30 to 373 and 383 to
// 500.
constexpr Rect16 kPagePicture{60, 0, 746, 1000};
constexpr Rect16 kPageEquations{766, 0, 1000, 1000};

ViewGraphOps gOps;
ViewPreferences gPrefs = ViewPreferencesDefaults();
// The largest int16_t: until a maximum is set, no picture side can exceed it and no scroll bar is
// made.
int16_t gMaxWidth = 32767, gMaxHeight = 32767;
void (*gDrawLayerShow)(ViewWindow* view) = nullptr;

// Brings int arithmetic back to the 16-bit coordinates. Nothing is clamped, so the value has to
// fit.
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

void SendEvent(ViewWindow* view, int16_t code) {
  // During destruction the graph hears nothing, so it is never called back with a half-dismantled
  // view.
  if (view->destroying || !gOps.event) return;
  gOps.event(view->graph, view, code);
}

int32_t IndexOf(ViewWindow* view, Relation* relation) {
  // Without the operation each relation counts as index 0, and ViewAddRelation then appends in the
  // order of the calls.
  return gOps.relationIndex ? gOps.relationIndex(view->graph, relation) : 0;
}

int32_t EntryOf(const ViewWindow* view, Relation* relation) {
  // The result is a position in the view's own list, not the graph's index that IndexOf gives; -1
  // means the view has no task for the relation.
  for (uint32_t i = 0; i < view->relationCount; ++i)
    if (view->relations[i]->relation == relation) return static_cast<int32_t>(i);
  return -1;
}

ViewWindow* ViewOfWindow(WindowRecord* w) { return static_cast<ViewWindow*>(w->userData); }

// --- Overlays drawn through the canvas's hooks ---

void RunOverlays(ViewWindow* view, const LayerDrawRecord* record, bool before, uint16_t fromLevel) {
  // Entries may be added or removed by a drawing call: walk a snapshot of the count and re-check.
  for (uint32_t i = 0; i < view->overlayCount; ++i) {
    // Copied by value: a drawing call that adds an overlay reallocates the array, and a reference
    // into it would dangle.
    OverlayEntry entry = view->overlays[i];
    if (entry.level < fromLevel) continue;
    // The last value is the scale: 1.0 on screen, while ViewDrawPictureInto works out its own for
    // exports.
    OverlayDrawRecord draw{*record, static_cast<uint8_t>(before ? 1 : 0), entry.owner, 1.0};
    entry.drawScreen(view, &draw);
  }
}

// Outside a canvas paint the overlays are held to the pane (a scrolled picture reaches beyond it).
void RunOverlaysInPane(ViewWindow* view, const LayerDrawRecord* record, uint16_t fromLevel) {
  Rect16 bounds;
  ControlBounds(view->pane, &bounds);
  // Narrows the clip already in force instead of replacing it. The saved clip must go back through
  // PortClipRestore once the overlays have drawn.
  SavedClip* saved = PortClipIntersect(bounds);
  RunOverlays(view, record, false, fromLevel);
  PortClipRestore(saved);
}

void HookBefore(LayerCanvas*, const LayerDrawRecord* record, void* data) {
  RunOverlays(static_cast<ViewWindow*>(data), record, true, 0);
}

void HookAfter(LayerCanvas*, const LayerDrawRecord* record, void* data) {
  RunOverlays(static_cast<ViewWindow*>(data), record, false, 0);
}

// The canvas paints only inside the picture: where the drawn area reaches beyond it (labels, the rest of a
// picture view's bitmap) the pane's paint runs the overlays' after-call once more over the whole area.
void PaneAfterDraw(ControlRecord* pane) {
  auto* view = static_cast<ViewWindow*>(pane->userData);
  // With nothing beyond the picture, the canvas's own after-hook has covered the whole area and a
  // second run would only repeat it.
  if (!view || !view->canvas || RectEqual(view->drawnArea, view->pictureRect)) return;
  LayerDrawRecord record;
  LayerCanvasDrawRecordGet(view->canvas, &record);
  RunOverlaysInPane(view, &record, 0);
}

void InstallHooks(ViewWindow* view, bool on) {
  if (!view->canvas) return;
  // The hooks sit on one particular canvas and carry the view as their data. They go in with the
  // first overlay, come out with the last, and have to be installed again when ViewSetGeometry
  // replaces the canvas.
  LayerCanvasSetHooks(view->canvas, LayerHookBefore, on ? HookBefore : nullptr, nullptr, view);
  LayerCanvasSetHooks(view->canvas, LayerHookAfter, on ? HookAfter : nullptr, nullptr, view);
}

// --- Timers ---

void ChangeNoticeFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  // Cleared before the event: the fired timer must not be cancelled later, and a handler that
  // changes the picture again can then schedule a new notice.
  view->changeNotice = nullptr;
  SendEvent(view, GraphEventViewPictureChanged);
}

// --- The Edit menu: Copy only ---

void EditCommand(void* data, uint16_t operation) {
  auto* view = static_cast<ViewWindow*>(data);
  if (operation == EditBecameCurrent) EditMenuEnable(EditCopy);
  if (operation == EditCopy) ViewCopyPicture(view);
}

void InstallEdit(ViewWindow* view) {
  const EditHandler handler{EditCommand, view};
  EditMenuSetHandler(&handler, nullptr);
  view->editInstalled = 1;
}

// Another window's handler, installed since, stays.
void RemoveEdit(ViewWindow* view) {
  if (!view->editInstalled) return;
  view->editInstalled = 0;
  // The current handler is found out by taking it away. If its data is another view, that window
  // became active in the meantime and its handler is put straight back; if it is this view, the
  // menu stays without one.
  EditHandler old{};
  EditMenuSetHandler(nullptr, &old);
  if (old.data != view) EditMenuSetHandler(&old, nullptr);
}

// --- Window handlers ---

void OnActivate(WindowRecord* w) {
  ViewWindow* view = ViewOfWindow(w);
  // Every operation may be absent, so each pointer is tested. OnDeactivate undoes these steps one
  // for one, and a registration added here needs its counterpart there.
  if (gOps.setCurrentGraph) gOps.setCurrentGraph(view->graph);
  if (gOps.bindPrintMenu) gOps.bindPrintMenu(view->graph);
  if (gOps.setSaveTarget) gOps.setSaveTarget(view);
  InstallEdit(view);
  if (gOps.registerPagePlacement) gOps.registerPagePlacement(view);
}

void OnDeactivate(WindowRecord* w) {
  // Also called directly by ViewDestroy for the front window, so that the graph side does not keep
  // a pointer to a view about to be freed.
  ViewWindow* view = ViewOfWindow(w);
  if (gOps.setCurrentGraph) gOps.setCurrentGraph(nullptr);
  if (gOps.bindPrintMenu) gOps.bindPrintMenu(nullptr);
  if (gOps.setSaveTarget) gOps.setSaveTarget(nullptr);
  RemoveEdit(view);
  if (gOps.registerPagePlacement) gOps.registerPagePlacement(nullptr);
}

// The graph is read before the view that points to it is deleted.
void OnClosing(WindowRecord* w) {
  ViewWindow* view = ViewOfWindow(w);
  Graph* graph = view->graph;
  if (gOps.deleteView) {
    // The graph side is left to get rid of the view; without that operation it is destroyed here.
    // Neither the view nor its window record may be used after this point.
    gOps.deleteView(graph, view);
  } else {
    ViewDestroy(view);
  }
  if (gOps.closeIfUnused) gOps.closeIfUnused(graph);
  CursorSetKind(CursorArrow);
}

void OnKeyDown(WindowRecord* w, KeyRecord* key, int16_t x, int16_t y) {
  ViewWindow* view = ViewOfWindow(w);
  // Keys go to the pane, whose current tool decides what they do; ViewSwitchPanel sets that tool
  // for each panel.
  if (view->pane) ControlDispatchKeyDown(view->pane, key, x, y);
}

void InstallHandlers(WindowRecord* w) {
  // The casts silence the compiler, so each function's real parameters must match by hand what its
  // slot passes.
  WindowSetHandler(w, WindowSlotActivate, reinterpret_cast<WindowHandlerFn>(OnActivate));
  WindowSetHandler(w, WindowSlotDeactivate, reinterpret_cast<WindowHandlerFn>(OnDeactivate));
  WindowSetHandler(w, WindowSlotClosing, reinterpret_cast<WindowHandlerFn>(OnClosing));
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(OnKeyDown));
}

// A missing control counts as 0 and so drops out of the maxima in RelayoutWindow.
int16_t Right(const ControlRecord* c) { return c ? S(c->x + c->width) : 0; }
int16_t Bottom(const ControlRecord* c) { return c ? S(c->y + c->height) : 0; }

// The pane with its scroll bars on the left, the side column beside them; the window fits both.
void RelayoutWindow(ViewWindow* view) {
  // Worked through: a pane of 300 x 200 at (2, 2) without bars ends at 302 and 202. A side column
  // 120 wide goes to 304 and ends at 424, and the window becomes 426 wide and, if the column is no
  // taller, 204 high.
  int16_t width = std::max({Right(view->pane), Right(view->vScroll), Right(view->hScroll)});
  int16_t height = std::max({Bottom(view->pane), Bottom(view->vScroll), Bottom(view->hScroll)});
  if (view->sideColumn) {
    // The column is measured before anything uses its width. A panel narrower than the column,
    // when the pop-up is the wider one, is then stretched to fill it.
    ControlSizeToFit(view->sideColumn);
    if (view->panelContainer && view->panelContainer->width < view->sideColumn->width)
      ControlResize(view->panelContainer, view->sideColumn->width, view->panelContainer->height);
    ControlMove(view->sideColumn, S(width + kPaneInset), kPaneInset);
    width = Right(view->sideColumn);
    height = std::max(height, Bottom(view->sideColumn));
  }
  WindowSetSize(view->window, S(width + kContentMargin - kPaneInset), S(height + kContentMargin - kPaneInset));
}

// The result is a new string that the caller frees with StrFree.
char* WindowTitle(const ViewWindow* view) { return StrJoinWithColon(view->graphName, view->viewName); }

// --- Scroll bars ---

ViewWindow* ViewOfBar(ControlRecord* bar) { return static_cast<ViewWindow*>(bar->userData); }

void ScrollPaneToBars(ViewWindow* view) {
  // Scrolling forward moves the picture the other way: a bar at 70 puts the picture at -70. A side
  // without a bar stays at 0.
  const int16_t x = view->hScroll ? S(-ScrollBarPos(view->hScroll)) : 0;
  const int16_t y = view->vScroll ? S(-ScrollBarPos(view->vScroll)) : 0;
  PicturePaneScrollTo(view->pane, x, y);
}

void BarMoveBy(ControlRecord* bar, int32_t by) {
  // The pane takes its place from the bar's position afterwards, not from the requested one, so
  // the two agree whatever limit the bar applies.
  ScrollBarSetPos(bar, ScrollBarPos(bar) + by);
  ScrollPaneToBars(ViewOfBar(bar));
}

// The sign of value gives the direction, so the same handler serves both arrows.
void BarLine(ControlRecord* bar, uint16_t, int16_t value) { BarMoveBy(bar, value * ViewScrollLine); }
void BarPage(ControlRecord* bar, uint16_t, int16_t value) { BarMoveBy(bar, value * ViewScrollPage); }
void BarEnd(ControlRecord* bar, uint16_t, int16_t value) {
  ScrollBarSetPos(bar, value < 0 ? 0 : ScrollBarMax(bar));
  ScrollPaneToBars(ViewOfBar(bar));
}
void BarThumb(ControlRecord* bar, uint16_t, int16_t value) {
  ScrollBarSetPos(bar, value);
  ScrollPaneToBars(ViewOfBar(bar));
}

// The bar kept (or made) when the picture side exceeds the visible side, else disposed; null when none.
ControlRecord* KeepBar(ViewWindow* view, ControlRecord* bar, bool needed) {
  if (!needed) {
    // The callers store the returned null over the old pointer; a bar that has been disposed must
    // not stay reachable through the view.
    if (bar) ControlDispose(bar);
    return nullptr;
  }
  if (bar) return bar;
  ScrollBarInitClass();
  // Made at (0, 0) without a size, since ViewSizePane places it straight afterwards. The handlers
  // find the view through userData, so that is set before the bar can be used.
  bar = ControlCreate(ScrollBar, view->window, 0, 0);
  bar->userData = view;
  ScrollBarSetHandlers(bar, BarLine, BarPage, BarEnd, BarThumb);
  ControlShow(bar);
  return bar;
}

// --- The picture of a picture view (level 16, drawn after the canvas) ---

void PictureScreen(ViewWindow* view, OverlayDrawRecord* record) {
  if (record->before || !view->pictureBitmap) return;
  Rect16 element, src;
  // Element 2 is the bitmap's place. ViewNewPicture adds this overlay before it sets the element,
  // and until then there is nothing to draw. The rectangle comes back in window coordinates,
  // scrolling included.
  if (!ViewElementRect(view, 2, &element)) return;
  BmpBounds(view->pictureBitmap, &src);
  PortBlit(&view->pictureBitmap->port, src, element, TransferPlainCopy);
}

void PictureExport(ViewWindow* view, OverlayDrawRecord* record) {
  if (record->before || !view->pictureBitmap) return;
  Rect16 src, mapped;
  BmpBounds(view->pictureBitmap, &src);
  // update: the area at (0, 0); picture: the destination.
  Rect16 element;
  // Elements are measured from the picture's top left corner, and the export's source area starts
  // at (0, 0). With a drawn area starting at -50, an element at -50 moves to 0, and the mapping
  // then scales it to the destination.
  RectOffset(view->elements[2], S(-view->drawnArea.left), S(-view->drawnArea.top), &element);
  RectMap(record->record.update, element, record->record.picture, &mapped);
  PortBlit(&view->pictureBitmap->port, src, mapped, TransferPlainCopy);
}

}  // namespace

// The operations are copied, so the caller's table need not outlive the call. Null clears them
// all, which the calls here allow for by testing each pointer.
void ViewSetGraphOps(const ViewGraphOps* ops) { gOps = ops ? *ops : ViewGraphOps{}; }
const ViewGraphOps* ViewGraphOpsGet() { return &gOps; }

ViewPreferences ViewPreferencesDefaults() {
  // This also runs before main, to initialise gPrefs, so neither it nor ViewTickSettingsDefaults
  // may rely on globals that other files set up.
  ViewPreferences p{};
  p.tickDelayCode = ViewTimerNone;
  p.maxPaneWidth = p.maxPaneHeight = 32767;
  p.offerStopAfterPass = p.offerAbort = 1;
  p.screenHasColours = 1;
  p.infoReadouts = 0x7F;
  p.infoWorkAreas = p.infoPictureSize = p.infoCpuTime = 1;
  p.infoRefreshMs = 500;
  p.defaultTicks = ViewTickSettingsDefaults();
  p.workAreaColours[0] = kBlack;
  p.workAreaColours[1] = kWhite;
  p.verifyAllowed = 1;
  return p;
}

void ViewSetPreferences(const ViewPreferences* prefs) {
  gPrefs = prefs ? *prefs : ViewPreferencesDefaults();
  // Parts of the preferences live in other modules and are passed on here, so changing gPrefs
  // alone would leave those behind. Open views are not resized: the new maximum counts the next
  // time ViewSizePane runs.
  ViewSetMaxSize(gPrefs.maxPaneWidth, gPrefs.maxPaneHeight);
  ViewSetDefaultTickSettings(&gPrefs.defaultTicks);
  WorkAreaSetDefaults(gPrefs.workAreaColours[0], gPrefs.workAreaColours[1], gPrefs.screenHasColours != 0);
  GraphTaskSetVerifyAllowed(gPrefs.verifyAllowed != 0);
}

const ViewPreferences* ViewPreferencesGet() { return &gPrefs; }

void ViewSetMaxSize(int16_t width, int16_t height) {
  // At least 1, so that limiting a picture never yields a pane with an empty or negative side.
  gMaxWidth = std::max<int16_t>(width, 1);
  gMaxHeight = std::max<int16_t>(height, 1);
}

void ViewSetDrawLayerShow(void (*show)(ViewWindow* view)) { gDrawLayerShow = show; }

void PanelKindListAdd(PanelKindList* list, int16_t kind) {
  // A kind already listed and a full list are both ignored without a report, which keeps the fixed
  // array from overrunning. The order of adding is the order in the pop-up.
  if (PanelKindListHas(list, kind) || list->count >= ViewPanelKindCount) return;
  list->kinds[list->count++] = kind;
}

void PanelKindListRemove(PanelKindList* list, int16_t kind) {
  // Closes the gap in place and keeps the order; out never runs ahead of i, so no kind is
  // overwritten before it is read.
  int16_t out = 0;
  for (int16_t i = 0; i < list->count; ++i)
    if (list->kinds[i] != kind) list->kinds[out++] = list->kinds[i];
  list->count = out;
}

bool PanelKindListHas(const PanelKindList* list, int16_t kind) {
  for (int16_t i = 0; i < list->count; ++i)
    if (list->kinds[i] == kind) return true;
  return false;
}

namespace {

// The numbers index kPanels. A bare picture offers Information only; a picture with geometry gets
// everything but Colour and Ticks (2 and 3).
constexpr int16_t kNormalKinds[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int16_t kPictureOnlyKinds[] = {1};
constexpr int16_t kPictureGeometryKinds[] = {0, 1, 4, 5, 6, 7};

void PanelChosen(ControlRecord* popup, int16_t index) {
  auto* view = static_cast<ViewWindow*>(popup->userData);
  // The index is a position in this view's list, not a kind: with the list 0, 1, 4, 5, 6, 7,
  // choosing index 2 opens kind 4, Zoom.
  if (index >= 0 && index < view->panelKinds.count) ViewSwitchPanel(view, view->panelKinds.kinds[index]);
}

// The window, the pane of w x h and the side column with the pop-up of the kinds; no panel yet.
ViewWindow* ViewCreate(Graph* graph, const ViewGeometry* geometry, int16_t w, int16_t h,
                       std::span<const int16_t> kinds) {
  // MemAlloc runs no constructor, so the assignment that follows gives each field its start value.
  // ViewDestroy likewise frees the memory without a destructor, and whatever the view owns has to
  // be freed there by hand.
  auto* view = static_cast<ViewWindow*>(MemAlloc(sizeof(ViewWindow)));
  *view = ViewWindow{};
  view->graph = graph;
  if (geometry) view->geometry = *geometry;
  view->hasGeometry = geometry ? 1 : 0;
  view->panelKind = ViewPanelNone;
  view->background[0] = view->background[1] = kWhite;
  view->blend = gPrefs.defaultBlend ? 1 : 0;
  view->ticksDelay = view->drawLayerDelay = ViewTimerNone;
  // Both names are the view's own copies, because ViewSetName and ViewDestroy free them.
  view->graphName = StrDuplicate(StringListGet(kUntitled));
  view->viewName = StrDuplicate(StringListGet(kUntitled));
  // Rect16 takes bottom before right, hence h before w. Until an element is set, the drawn area is
  // just the picture.
  view->pictureRect = Rect16{0, 0, h, w};
  view->drawnArea = view->pictureRect;
  view->ticks = *ViewDefaultTickSettings();
  for (int16_t kind : kinds) PanelKindListAdd(&view->panelKinds, kind);
  // Comes after the geometry and the picture rectangle, from which the Two Point panel's starting
  // points are taken.
  ViewPanelStateInit(view);

  char* title = WindowTitle(view);
  view->window = WindowCreateAt(nullptr, title, kViewWindowFlags, 0, 0, S(w + 2 * kContentMargin),
                                S(h + 2 * kContentMargin));
  StrFree(title);
  // Has to be set before the handlers go in: they read the view from here and use it without a
  // null test.
  view->window->userData = view;
  if (const MainPort* main = MainPortPeek())
    WindowSetMaxSize(view->window, S(main->geometry.contentWidth + kWindowExtraWidth),
                     S(main->geometry.contentHeight + kWindowExtraHeight));
  WindowSetIcon(view->window, kViewIcon);
  InstallHandlers(view->window);

  PicturePaneInitClass();
  view->pane = ControlCreate(PicturePane, view->window, kPaneInset, kPaneInset);
  view->pane->userData = view;
  PicturePaneSetAfterDraw(view->pane, PaneAfterDraw);
  PicturePaneInit(view->pane, geometry ? geometry->colourView : 1, w, h);
  ControlShow(view->pane);
  // The canvas is fetched after PicturePaneInit, which makes it for the given size. The view only
  // borrows the pointer; the pane is what gets disposed.
  view->canvas = PicturePaneCanvas(view->pane);
  if (view->blend) LayerCanvasSetBlend(view->canvas, 1);

  view->sideColumn = ControlCreate(StackBox, view->window, S(w + 2 * kPaneInset), kPaneInset);
  StackBoxSetLayout(view->sideColumn, false, 0);
  StackBoxSetPacked(view->sideColumn, true);
  ControlShow(view->sideColumn);
  const char* names[ViewPanelKindCount];
  const int16_t count = ViewPanelNames(view, names);
  // The pop-up lists the kinds in the order of panelKinds, which PanelChosen relies on to turn a
  // position back into a kind.
  view->panelPopup = CtlAddPopupMenu(view->sideColumn, count, names, 0, PanelChosen, view);
  ViewSizePane(view, w, h);
  return view;
}

// The first offered panel and the ticks timer from the preferences.
void ViewFinish(ViewWindow* view) {
  if (view->panelKinds.count > 0) ViewSwitchPanel(view, view->panelKinds.kinds[0]);
  ViewSetTicksDelay(view, gPrefs.tickDelayCode);
}

ViewWindow* ViewNewPicture(Graph* graph, const ViewGeometry* geometry, BitmapPort* bitmap, Rect16 plot,
                           std::span<const int16_t> kinds) {
  ViewWindow* view = ViewCreate(graph, geometry, S(plot.right - plot.left), S(plot.bottom - plot.top), kinds);
  view->pictureView = 1;
  // The view owns the bitmap from here on, and ViewDestroy frees it.
  view->pictureBitmap = bitmap;
  Rect16 bounds, element;
  BmpBounds(bitmap, &bounds);
  // Places the whole bitmap relative to the plot. For a bitmap of 400 x 300 with the plot from
  // (50, 20) to (350, 270), the picture is 300 x 250 and the element runs from (-50, -20) to (350,
  // 280), so the drawn area is the full 400 x 300 again.
  RectOffset(bounds, S(-plot.left), S(-plot.top), &element);
  ViewAddOverlay(view, PictureScreen, PictureExport, ViewOverlayPicture, nullptr);
  LayerCanvasActivate(view->canvas, false);
  ViewSetElementRect(view, 2, element);
  ViewFinish(view);
  ViewRelayout(view);
  return view;
}

void TicksFired(void* data);
void DrawLayerFired(void* data);

void ShowDecorations(ViewWindow* view) { ViewShowDecorations(view, true); }

// Shows once graphing reached the code's state (codes below 6 wait only for the delay), else polls again.
void TimerFired(ViewWindow* view, TimerEntry** timer, int16_t* code, void (*fired)(void*),
                void (*show)(ViewWindow*)) {
  *timer = nullptr;
  // A view without a status never graphs, so it counts as finished and its timers do not wait for
  // a pass.
  const int16_t level = view->status ? view->status->highestLevel : PassLevelFinished;
  const bool reached =
      *code < 6 || (gPrefs.tickStateReached && gPrefs.tickStateReached(level, static_cast<uint16_t>(*code)));
  // The code is kept while polling and the same callback comes round again. Only a timer that has
  // done its work resets the code to ViewTimerNone.
  if (!reached) {
    *timer = TimerSchedule(fired, view, ViewTimerPollMs);
    return;
  }
  *code = ViewTimerNone;
  // The drawing layer's function comes from ViewSetDrawLayerShow and is null when none was set.
  if (show) show(view);
}

void TicksFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  TimerFired(view, &view->ticksTimer, &view->ticksDelay, TicksFired, ShowDecorations);
}

void DrawLayerFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  TimerFired(view, &view->drawLayerTimer, &view->drawLayerDelay, DrawLayerFired, gDrawLayerShow);
}

// Cancelling the old timer first means a view has at most one pending per purpose. The code is
// stored even when no timer starts, so it always shows the last request. ViewTimerNone simply
// stops the timer.
void SetDelay(ViewWindow* view, TimerEntry** timer, int16_t* stored, int16_t code, void (*fired)(void*)) {
  *timer = TimerCancelIfSet(*timer);
  *stored = code;
  if (code == ViewTimerNone || !gPrefs.tickDelayMs) return;
  const int32_t ms = gPrefs.tickDelayMs(static_cast<uint16_t>(code));
  if (ms < 0) return;  // never
  *timer = TimerSchedule(fired, view, ms);
}

}  // namespace

ViewWindow* ViewNew(Graph* graph, const ViewGeometry* geometry) {
  // Geometry is required here, unlike in ViewCreate, which accepts null for bare pictures.
  const int16_t w = geometry->pictureWidth, h = geometry->pictureHeight;
  ViewWindow* view = ViewCreate(graph, geometry, w, h, kNormalKinds);
  view->graphsRelations = 1;
  // The status needs the canvas and is therefore made after ViewCreate, but before ViewFinish,
  // whose first panel may already ask for it.
  view->status = GraphStatusNew(view, view->canvas, geometry->pictureXLow, geometry->pictureXHigh,
                                geometry->pictureYLow, geometry->pictureYHigh, geometry->refineLevels);
  LayerCanvasActivate(view->canvas, false);
  ViewFinish(view);
  GeneralPanelRefreshStatus(view);
  view->general.relayoutTimer = TimerCancelIfSet(view->general.relayoutTimer);  // laid out now
  ViewRelayout(view);
  return view;
}

ViewWindow* ViewNewPictureOnly(Graph* graph, BitmapPort* bitmap) {
  Rect16 bounds;
  BmpBounds(bitmap, &bounds);
  // With the bitmap's own bounds as the plot, the element falls exactly on the picture, so the
  // drawn area does not grow and PaneAfterDraw has nothing to add.
  return ViewNewPicture(graph, nullptr, bitmap, bounds, kPictureOnlyKinds);
}

ViewWindow* ViewNewPictureWithGeometry(Graph* graph, const ViewGeometry* geometry, BitmapPort* bitmap, Rect16 plot) {
  return ViewNewPicture(graph, geometry, bitmap, plot, kPictureGeometryKinds);
}

// The scheduler is left before the status it runs is freed, and nothing sends the graph an event.
void ViewDestroy(ViewWindow* view) {
  // Set before everything else: from here on SendEvent, ViewScheduleChangeNotice and
  // ViewRedrawOverlaysFrom return at once, so the steps below can use the ordinary functions.
  view->destroying = 1;
  if (WindowFrontmost(nullptr) == view->window) OnDeactivate(view->window);
  // For a window that is not in front but still has its handler installed. After OnDeactivate this
  // does nothing, since editInstalled is already 0.
  RemoveEdit(view);
  if (view->pictureView) ViewRemoveOverlay(view, ViewOverlayPicture, nullptr);
  if (view->pictureBitmap) BmpFree(view->pictureBitmap);
  view->pictureBitmap = nullptr;
  // Closes the panel while the pane, the relations and the status it may refer to still exist.
  ViewSwitchPanel(view, ViewPanelNone);
  ViewPanelStateFree(view);
  ViewDecorationsFree(view);
  if (view->active) GraphSchedulerRemoveView(view);
  view->active = 0;
  if (view->canvas) LayerCanvasSetInactive(view->canvas);
  while (view->relationCount > 0) ViewRemoveRelation(view, view->relations[view->relationCount - 1]->relation);
  // Only after the loop, because ViewRemoveRelation hands each task back to the status.
  if (view->status) GraphStatusFree(view->status);
  view->status = nullptr;
  view->overlayCount = 0;
  // Takes the view's pointer out of the canvas before the pane is disposed, so that no late paint
  // runs overlays of a view being freed.
  InstallHooks(view, false);
  if (view->pane) ControlDispose(view->pane);
  view->pane = nullptr;
  view->canvas = nullptr;
  StrFree(view->viewName);
  StrFree(view->graphName);
  WindowClose(view->window);  // marks it closing, so a close in progress does not destroy it again
  MemFree(view->overlays);
  // These three timers carry the view as their data; one left pending would run on freed memory.
  view->changeNotice = TimerCancelIfSet(view->changeNotice);
  view->ticksTimer = TimerCancelIfSet(view->ticksTimer);
  view->drawLayerTimer = TimerCancelIfSet(view->drawLayerTimer);
  FileSpecFree(view->pictureFile);
  MemFree(view->relations);
  MemFree(view);
}

// The pane gets a new canvas of the new size (the overlay hooks move to it), the status is made for the new
// picture and the decorations are planned again.
void ViewSetGeometry(ViewWindow* view, const ViewGeometry* geometry) {
  // Relations hold tasks of the status that is about to be freed, so they have to be removed
  // before the geometry can change.
  if (!view->hasGeometry || view->relationCount > 0) return;
  const bool wasActive = view->active != 0;
  // The scheduler must not run a slice on a status that is being replaced. The view is added again
  // at the end if it was active.
  if (wasActive) GraphSchedulerRemoveView(view);
  view->active = 0;
  InstallHooks(view, false);
  if (view->status) GraphStatusFree(view->status);
  view->status = nullptr;
  view->geometry = *geometry;
  const int16_t w = geometry->pictureWidth, h = geometry->pictureHeight;
  const Color16 background = ViewCurrentColor(view);
  PicturePaneInit(view->pane, geometry->colourView, w, h);
  // The earlier canvas pointer is stale once the pane has been initialised again. Blend and
  // overlay hooks belonged to the old canvas and are set anew.
  view->canvas = PicturePaneCanvas(view->pane);
  if (view->blend) LayerCanvasSetBlend(view->canvas, 1);
  PicturePaneSetBackground(view->pane, background);
  view->pictureRect = Rect16{0, 0, h, w};
  // Element 1 described the old picture and would otherwise still stretch the drawn area computed
  // below.
  view->elementSet[1] = 0;
  if (view->overlayCount > 0) InstallHooks(view, true);
  if (view->graphsRelations) {
    view->status = GraphStatusNew(view, view->canvas, geometry->pictureXLow, geometry->pictureXHigh,
                                  geometry->pictureYLow, geometry->pictureYHigh, geometry->refineLevels);
    LayerCanvasActivate(view->canvas, false);
  }
  view->drawnArea = Rect16{};  // the new area always goes through
  ViewSetElementRect(view, 0, view->pictureRect);
  ViewDecorationsUpdate(view);
  // Works because active was cleared above; with it still set, ViewSetActive would see no change
  // and never tell the scheduler.
  if (wasActive) ViewSetActive(view, true);
  GeneralPanelRefreshStatus(view);
}

void ViewSetTicksDelay(ViewWindow* view, int16_t code) {
  SetDelay(view, &view->ticksTimer, &view->ticksDelay, code, TicksFired);
}

void ViewSetDrawLayerDelay(ViewWindow* view, int16_t code) {
  SetDelay(view, &view->drawLayerTimer, &view->drawLayerDelay, code, DrawLayerFired);
}

// --- Relations ---

namespace {

void ForwardOnOff(ViewWindow* view, Relation* relation, bool on);
void ForwardStyle(ViewWindow* view, Relation* relation, ColorStyle style);
void ForwardRenamed(ViewWindow* view);

}  // namespace

void ViewAddRelation(ViewWindow* view, Relation* relation) {
  // A view of a finished picture takes no relations, and adding one twice changes nothing.
  if (!view->graphsRelations || !view->status || EntryOf(view, relation) >= 0) return;
  const int32_t index = IndexOf(view, relation);
  // Keeps the list in the order of the graph's indexes: with indexes 1 and 3 listed, a relation of
  // index 2 goes to position 1. The same position is given to the status, so its tasks line up
  // with this list.
  uint32_t at = 0;
  while (at < view->relationCount && IndexOf(view, view->relations[at]->relation) <= index) ++at;
  const ExprNode* canonical = gOps.relationTree ? gOps.relationTree(view->graph, relation) : nullptr;
  int16_t horizontal = 0, vertical = 0;
  // A relation without a tree, or one that cannot be expressed in this view's geometry, gets no
  // task and so no entry. ViewTaskForRelation then returns null, which later calls for the
  // relation treat as nothing to do.
  ExprNode* tree = canonical ? ViewReexpressRelation(canonical, &view->geometry, &horizontal, &vertical) : nullptr;
  GraphTask* task = tree ? GraphStatusAddTask(view->status, static_cast<uint16_t>(at), tree, horizontal, vertical)
                         : nullptr;
  // The re-expressed tree is freed here whether or not a task came of it; the canonical one
  // belongs to the graph.
  if (tree) ExprFree(tree);
  // Nothing in the view's list has changed yet, so a failure leaves it as it was.
  if (!task) return;
  auto* entry = static_cast<ViewRelationEntry*>(MemAlloc(sizeof(ViewRelationEntry)));
  *entry = ViewRelationEntry{relation, task};
  // Only the array of pointers moves when it grows. The entries are allocated one by one, so a
  // pointer to an entry stays good until its removal.
  view->relations = static_cast<ViewRelationEntry**>(
      MemRealloc(view->relations, static_cast<int32_t>((view->relationCount + 1) * sizeof(ViewRelationEntry*))));
  for (uint32_t i = view->relationCount; i > at; --i) view->relations[i] = view->relations[i - 1];
  view->relations[at] = entry;
  ++view->relationCount;
}

void ViewRemoveRelation(ViewWindow* view, Relation* relation) {
  const int32_t at = EntryOf(view, relation);
  if (at < 0) return;
  ViewRelationEntry* entry = view->relations[at];
  for (uint32_t i = static_cast<uint32_t>(at); i + 1 < view->relationCount; ++i)
    view->relations[i] = view->relations[i + 1];
  // The entry leaves the list before its task is removed, so nothing called from here on can look
  // up a task that is going away.
  --view->relationCount;
  GraphStatusRemoveTask(view->status, entry->task);
  MemFree(entry);
  // While the view is being destroyed its panel is already closed, so there is nothing to bring up
  // to date.
  if (!view->destroying) {
    ForwardOnOff(view, relation, false);
    GeneralPanelRefreshStatus(view);
  }
  ViewPictureChanged(view);
}

GraphTask* ViewTaskForRelation(ViewWindow* view, Relation* relation) {
  const int32_t at = EntryOf(view, relation);
  return at < 0 ? nullptr : view->relations[at]->task;
}

GraphTask* ViewTaskForRelationIndex(ViewWindow* view, int32_t index) {
  // Searches by the graph's index, which can differ from the position in this list when some
  // relations got no task here.
  for (uint32_t i = 0; i < view->relationCount; ++i)
    if (IndexOf(view, view->relations[i]->relation) == index) return view->relations[i]->task;
  return nullptr;
}

void ViewActivateRelation(ViewWindow* view, Relation* relation) {
  GraphTask* task = ViewTaskForRelation(view, relation);
  if (!task) return;
  // Adding a relation only makes its task; this is what shows the layer, on top of the others, and
  // sets the task going.
  RelationLayerToFront(task->layer);
  RelationLayerShow(task->layer);
  GraphStatusActivateTask(view->status, task);
  ForwardOnOff(view, relation, true);
  GeneralPanelRefreshStatus(view);
  ViewScheduleChangeNotice(view);
}

void ViewRelationOff(ViewWindow* view, Relation* relation) {
  GraphTask* task = ViewTaskForRelation(view, relation);
  if (!task) return;
  // The entry and its task stay, so ViewActivateRelation can switch the relation on again;
  // ViewRemoveRelation is what discards them.
  GraphStatusDeactivateTask(view->status, task);
  ForwardOnOff(view, relation, false);
  GeneralPanelRefreshStatus(view);
  ViewScheduleChangeNotice(view);
}

void ViewSetRelationStyle(ViewWindow* view, Relation* relation, ColorStyle style) {
  GraphTask* task = ViewTaskForRelation(view, relation);
  if (!task) return;
  // Only the layer's style changes; the task is left alone.
  RelationLayerSetStyle(task->layer, style);
  ForwardStyle(view, relation, style);
  ViewScheduleChangeNotice(view);
}

// --- Graphing ---

void ViewSetActive(ViewWindow* view, bool on) {
  // The early return keeps the scheduler's add and remove calls strictly paired: apart from the
  // moments of switching, the view is registered exactly while active is 1.
  if (!view->status || (view->active != 0) == on) return;
  view->active = on ? 1 : 0;
  if (on) {
    GraphSchedulerAddView(view);
  } else {
    GraphSchedulerRemoveView(view);
  }
  GraphStatusText(view->status);
  // The state can change without a click on the box, for instance through stopAfterPass, so the
  // box is made to follow.
  if (view->panelKind == ViewPanelGeneral && view->general.activeBox)
    CheckBoxSetValue(view->general.activeBox, view->active, false);
  GeneralPanelRefreshStatus(view);
}

void ViewStartGraphing(ViewWindow* view) { ViewSetActive(view, true); }
void ViewHaltGraphing(ViewWindow* view) { ViewSetActive(view, false); }

void ViewGraphSlice(ViewWindow* view, SliceParams* slice) {
  // Noted before the tick and compared after it: slices come often, and the panel's text is redone
  // only when the status changed.
  const uint8_t running = view->status->running;
  const int32_t code = GraphStatusCode(view->status);
  GraphStatusRunTick(view->status, slice);
  if (running != view->status->running || code != GraphStatusCode(view->status)) GeneralPanelRefreshStatus(view);
  // Asked for after each slice, but slices that fall within one waiting period share a single
  // event.
  ViewScheduleChangeNotice(view);
}

void ViewSliceTick(ViewWindow* view, SliceParams* slice) {
  if (!view->graphsRelations || !view->status) return;
  const int32_t levelBefore = view->status->highestLevel;
  // The difference after the slice is the time this view used: 30 before and 42 after tell the
  // General panel 12 ms.
  const int32_t spentBefore = slice->totalMs;
  // Read before the slice runs, so the slice that finishes the last task still counts as work and
  // turns the indicator.
  const bool work = GraphStatusHasWork(view->status);
  if (work) {
    ViewGraphSlice(view, slice);
  } else if (view->status->highestLevel > PassLevelAborted) {
    // The slice that finished the last task left the status at that task's last pass: bring it up to date.
    const int16_t stale = view->status->highestLevel;
    GraphStatusRefresh(view->status);
    if (view->status->highestLevel != stale) GeneralPanelRefreshStatus(view);
  }
  // The busy indicator turns only while there is work: a finished view stays still.
  if (work) GeneralPanelSliceTick(view, slice->totalMs - spentBefore);
  InfoPanelRefresh(view);
  // Done last, after the panels have been told. It takes the view off the scheduler from within
  // the scheduler's own call, so nothing after this line may count on the view being active.
  if (view->status && view->status->highestLevel != levelBefore && view->stopAfterPass) ViewSetActive(view, false);
}

// --- Naming, colours ---

void ViewSetName(ViewWindow* view, const char* graphName, const char* viewName) {
  // Copied before the old names go: a caller may pass the view's own names back.
  char* graph = StrDuplicate(graphName);
  char* name = StrDuplicate(viewName);
  StrFree(view->graphName);
  StrFree(view->viewName);
  view->graphName = graph;
  view->viewName = name;
  char* title = WindowTitle(view);
  WindowSetTitle(view->window, title);
  StrFree(title);
  ForwardRenamed(view);
}

void ViewShowWindow(ViewWindow* view) {
  WindowCenter(view->window);
  WindowShowFront(view->window);
}

// 1 is colour and 0 black and white. A view without a canvas yet, as during ViewCreate, counts as
// colour.
uint8_t ViewColorMode(const ViewWindow* view) { return view->canvas ? view->canvas->colorMode : 1; }

void ViewSetColor(ViewWindow* view, uint8_t colourMode, Color16 color) {
  // Each mode keeps its own background. One set for the mode not showing is only stored, and
  // ViewApplyColorMode puts it on the pane at the next switch.
  view->background[colourMode ? 1 : 0] = color;
  if ((colourMode ? 1 : 0) != ViewColorMode(view)) return;
  if (view->pane) PicturePaneSetBackground(view->pane, color);
  ViewScheduleChangeNotice(view);
}

void ViewSetCurrentColor(ViewWindow* view, Color16 color) { ViewSetColor(view, ViewColorMode(view), color); }

Color16 ViewGetColor(const ViewWindow* view, uint8_t colourMode) { return view->background[colourMode ? 1 : 0]; }
Color16 ViewCurrentColor(const ViewWindow* view) { return ViewGetColor(view, ViewColorMode(view)); }

void ViewSetBlend(ViewWindow* view, bool on) {
  view->blend = on ? 1 : 0;
  if (view->canvas) LayerCanvasSetBlend(view->canvas, view->blend);
  ViewScheduleChangeNotice(view);
}

bool ViewGetBlend(const ViewWindow* view) { return view->blend != 0; }

// --- Overlays ---

void ViewAddOverlay(ViewWindow* view, OverlayDrawFn drawScreen, OverlayDrawFn drawPicture, uint16_t level,
                    void* owner) {
  // Lower levels come first and are drawn underneath. An equal level goes behind its equals: into
  // 8, 16, 16 another 16 goes to position 3 and is drawn last.
  uint32_t at = 0;
  while (at < view->overlayCount && view->overlays[at].level <= level) ++at;
  view->overlays = static_cast<OverlayEntry*>(
      MemRealloc(view->overlays, static_cast<int32_t>((view->overlayCount + 1) * sizeof(OverlayEntry))));
  for (uint32_t i = view->overlayCount; i > at; --i) view->overlays[i] = view->overlays[i - 1];
  view->overlays[at] = OverlayEntry{drawScreen, drawPicture, level, owner};
  // The canvas carries hooks only while there is an overlay to run.
  if (++view->overlayCount == 1) InstallHooks(view, true);
}

void ViewRemoveOverlay(ViewWindow* view, uint16_t level, void* owner) {
  // Searches from the end, so of two equal entries the one added last goes, and one call removes
  // one entry. The test before the decrement keeps the unsigned counter from wrapping.
  for (uint32_t i = view->overlayCount; i-- > 0;) {
    if (view->overlays[i].level != level || view->overlays[i].owner != owner) continue;
    for (uint32_t k = i; k + 1 < view->overlayCount; ++k) view->overlays[k] = view->overlays[k + 1];
    if (--view->overlayCount == 0) InstallHooks(view, false);
    return;
  }
}

bool ViewHasOverlay(const ViewWindow* view, uint16_t level, void* owner) {
  for (uint32_t i = 0; i < view->overlayCount; ++i)
    if (view->overlays[i].level == level && view->overlays[i].owner == owner) return true;
  return false;
}

void ViewRedrawOverlaysFrom(ViewWindow* view, uint16_t level) {
  if (!view->canvas || view->destroying) return;
  // This draws at once, outside a paint, so the window's port has to be made current. Higher
  // levels are drawn again too, because they lie over the one that changed.
  PortMakeCurrent(&view->window->port);
  LayerDrawRecord record;
  LayerCanvasDrawRecordGet(view->canvas, &record);
  RunOverlaysInPane(view, &record, level);
}

void ViewInvalidatePicture(ViewWindow* view) {
  if (view->pane) ControlInvalidate(view->pane);
}

void ViewPictureChanged(ViewWindow* view) {
  ViewInvalidatePicture(view);
  ViewScheduleChangeNotice(view);
}

void ViewScheduleChangeNotice(ViewWindow* view) {
  // One pending notice speaks for all changes until it fires. The delay is not restarted, so
  // steady graphing cannot postpone the event for ever.
  if (view->changeNotice || view->destroying) return;
  view->changeNotice = TimerSchedule(ChangeNoticeFired, view, ViewChangeNoticeMs);
}

// --- Elements of the drawn area ---

void ViewSetElementRect(ViewWindow* view, int16_t id, Rect16 rect) {
  if (id < 0 || id >= ViewWindow::ElementCount) return;
  view->elements[id] = rect;
  view->elementSet[id] = 1;
  // Starts from the picture, so the drawn area contains it even when no element is set.
  Rect16 area = view->pictureRect;
  for (int i = 0; i < ViewWindow::ElementCount; ++i)
    if (view->elementSet[i]) RectUnion(area, view->elements[i], &area);
  // The new rectangle is stored by now, but with the same overall area neither layout nor event is
  // needed.
  if (RectEqual(area, view->drawnArea)) return;
  view->drawnArea = area;
  // Leaves room for elements left of or above the picture: an area starting at -50 puts the
  // picture's left edge 50 pixels into the pane.
  PicturePaneSetOrigin(view->pane, S(-area.left), S(-area.top));
  ViewSizePane(view, S(area.right - area.left), S(area.bottom - area.top));
  ViewRelayout(view);
  if (view->customTicks) ViewTicksPictureMoved(view->customTicks);
  // Sent last, when the pane, the window and the custom ticks all have their new places.
  SendEvent(view, GraphEventViewResized);
}

// Id 0 stands for the picture rectangle when it was never set; -1 is the whole drawn area.
bool ViewElementRect(const ViewWindow* view, int16_t id, Rect16* out) {
  Rect16 r;
  if (id == -1) {
    r = view->drawnArea;
  } else if (id >= 0 && id < ViewWindow::ElementCount && view->elementSet[id]) {
    r = view->elements[id];
  } else if (id == 0) {
    r = view->pictureRect;
  } else {
    return false;
  }
  // Turns picture coordinates into window coordinates with the pane's place and its current
  // offset. With the pane at 2 and an offset of 50, an element starting at -50 comes out at 2.
  int16_t h = 0, v = 0;
  PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
  RectOffset(r, S(view->pane->x + h), S(view->pane->y + v), out);
  return true;
}

void ViewPictureSize(const ViewWindow* view, int16_t* width, int16_t* height) {
  if (width) *width = S(view->drawnArea.right - view->drawnArea.left);
  if (height) *height = S(view->drawnArea.bottom - view->drawnArea.top);
}

int16_t ViewPictureAreaWidth(const ViewWindow* view) {
  const int16_t column = view->sideColumn ? view->sideColumn->width : 0;
  return S(view->window->geometry.contentWidth - column - 3);
}

void ViewPictureBitmapBytes(const ViewWindow* view, int32_t* a, int32_t* b) {
  int16_t w = 0, h = 0;
  ViewPictureSize(view, &w, &h);
  // One bit a pixel, without row padding: 400 x 300 gives 15000 bytes. Even 32767 x 32767 fits an
  // int32_t before the division. The result is added to the caller's totals, which must be
  // initialised.
  const int32_t bytes = static_cast<int32_t>(w) * h / 8;
  if (a) *a += bytes;
  if (b) *b += bytes;
}

// The pane shows at most the global maximum of each side; a larger side gets a scroll bar beside the pane.
void ViewSizePane(ViewWindow* view, int16_t width, int16_t height) {
  // Each side is decided on its own. A picture 1000 wide under a maximum of 600 gets a pane of 600
  // and a bar that runs from 0 to 400, the hidden part.
  const bool wide = width > gMaxWidth, tall = height > gMaxHeight;
  const int16_t paneW = wide ? gMaxWidth : width, paneH = tall ? gMaxHeight : height;
  view->hScroll = KeepBar(view, view->hScroll, wide);
  view->vScroll = KeepBar(view, view->vScroll, tall);
  // Comes before the bars are placed, because they are set against the pane's new edges.
  ControlResize(view->pane, paneW, paneH);
  if (view->hScroll) {
    ControlMove(view->hScroll, view->pane->x, S(view->pane->y + paneH + kPaneInset));
    ControlResize(view->hScroll, paneW, kScrollBarSide);
    ScrollBarSetMax(view->hScroll, width - paneW);
    ScrollBarSetPos(view->hScroll, 0);
  }
  if (view->vScroll) {
    ControlMove(view->vScroll, S(view->pane->x + paneW + kPaneInset), view->pane->y);
    ControlResize(view->vScroll, kScrollBarSide, paneH);
    ScrollBarSetMax(view->vScroll, height - paneH);
    ScrollBarSetPos(view->vScroll, 0);
  }
}

// --- Exported pictures ---

namespace {

void RunExport(ViewWindow* view, OverlayDrawRecord* record, bool before) {
  record->before = before ? 1 : 0;
  for (uint32_t i = 0; i < view->overlayCount; ++i) {
    const OverlayEntry entry = view->overlays[i];
    // An overlay without a picture callback is for the screen only; the work areas are added that
    // way.
    if (!entry.drawPicture) continue;
    // One record serves all the callbacks, so the owner is filled in anew for each.
    record->owner = entry.owner;
    entry.drawPicture(view, record);
  }
}

// The destination less the picture's part, in up to four bands.
void FillAround(Rect16 dst, Rect16 inner, Color16 colour) {
  PortUseStyle(StyleScratchA);
  PortSetForeColor(colour);
  PortSetPattern(1);
  // The upper and lower bands span the full width and the side bands only the rows between, so
  // nothing is painted twice. For 400 x 300 with an inner part from (50, 20) to (350, 270), they
  // are 20 and 30 high and 50 wide each. Empty bands are skipped.
  const Rect16 bands[4] = {
      {dst.top, dst.left, inner.top, dst.right},
      {inner.bottom, dst.left, dst.bottom, dst.right},
      {inner.top, dst.left, inner.bottom, inner.left},
      {inner.top, inner.right, inner.bottom, dst.right},
  };
  for (const Rect16& band : bands)
    if (band.bottom > band.top && band.right > band.left) DrawRectFill(band);
}

}  // namespace

void ViewDrawPictureInto(ViewWindow* view, Rect16 destination) {
  const Rect16 area = view->drawnArea;
  Rect16 origin, picture, mapped;
  // Both rectangles are moved so that the drawn area starts at (0, 0); mapped is then the
  // picture's share of the destination. An area 400 wide starting at -50 and drawn 800 wide has a
  // scale of 2.0, and the picture begins at 100.
  RectOffset(area, S(-area.left), S(-area.top), &origin);
  RectOffset(view->pictureRect, S(-area.left), S(-area.top), &picture);
  RectMap(origin, picture, destination, &mapped);
  const int32_t areaWidth = origin.right - origin.left;
  OverlayDrawRecord record{LayerDrawRecord{origin, destination, picture, mapped}, 1, nullptr,
                           areaWidth > 0 ? double(destination.right - destination.left) / areaWidth : 1.0};
  SavedClip* clip = PortClipSave();
  // Holds overlays and canvas to the destination; the caller's clip is put back at the end.
  PortClipSet(destination);
  RunExport(view, &record, true);
  // The canvas draws only into mapped, so the margins that hold the labels get the background
  // colour here, before the after-calls draw on them.
  FillAround(destination, mapped, ViewCurrentColor(view));
  if (view->canvas) LayerCanvasDrawPicture(view->canvas, mapped);
  RunExport(view, &record, false);
  PortClipRestore(clip);
}

// A metafile one pixel larger than the area each way, as the clipboard's picture.
void ViewCopyPicture(ViewWindow* view) {
  int16_t w = 0, h = 0;
  ViewPictureSize(view, &w, &h);
  BusyCursorBegin();
  PortState state;
  // Recording draws into a port of its own, so the caller's drawing state is kept and put back.
  PortSaveState(&state);
  MetafilePort* port = PictBeginRecording(S(w + 1), S(h + 1), 0);
  // The destination has the size of the drawn area, so the copy is made at scale 1.0.
  ViewDrawPictureInto(view, Rect16{0, 0, h, w});
  Picture* picture = PictEndRecording(port);
  PortRestoreState(&state);
  if (picture && ClipOpenForPut()) {
    ClipPutPicture(picture);
    ClipClose();
  }
  // Reached whether or not the clipboard could be opened, so a recorded picture does not leak.
  PictFree(picture);
  BusyCursorEnd();
}

void ViewPlaceOnPage(Rect16 layout, Rect16* picture, Rect16* equations) {
  // Either result may be left out by passing null.
  if (picture) RectMap(kPageFrame, kPagePicture, layout, picture);
  if (equations) RectMap(kPageFrame, kPageEquations, layout, equations);
}

// --- Panels ---

namespace {

// A letter's position is its panel kind: Z stands at 4, the Zoom panel. The order must stay that
// of kPanels.
constexpr char kPanelKeys[] = "GICTZD12";

// A kind's builder and the forwarders of its panel, by kind; a kind without a builder shows an empty panel.
struct ViewPanelEntry {
  ViewPanelBuilder build;
  // Null for a panel that takes no calls about changes; Forward then does nothing.
  const ViewPanelForwarders* forwarders;
};

// Indexed by kind. The string list from kPanelNameFirst on and kPanelKeys use the same numbering,
// so a new kind has to go into all three at the same place.
constexpr ViewPanelEntry kPanels[ViewPanelKindCount] = {
    {GeneralPanel, &GeneralPanelForwarders},  // General
    {InfoPanel, &InfoPanelForwarders},      // Information
    {ColourPanel, &ColourPanelForwarders},  // Colour
    {TicksPanel, nullptr},                  // Ticks
    {ZoomPanel, nullptr},                   // Zoom
    {DrawPanel, nullptr},                   // Draw
    {OnePointPanel, nullptr},               // One Point
    {TwoPointPanel, nullptr},               // Two Point
};

// The shown panel's forwarders, or null.
const ViewPanelForwarders* Shown(const ViewWindow* view) {
  // Keeps a view that shows no panel from indexing the table.
  if (view->panelKind < 0 || view->panelKind >= ViewPanelKindCount) return nullptr;
  return kPanels[view->panelKind].forwarders;
}

// Every panel kind's forwarders (the one concerned acts only while shown, so the call goes to the shown one).
template <typename Fn, typename... Args>
void Forward(ViewWindow* view, Fn ViewPanelForwarders::*slot, Args... args) {
  // A panel that is not shown misses the change, so its builder has to read the current state when
  // it opens.
  const ViewPanelForwarders* f = Shown(view);
  if (f && f->*slot) (f->*slot)(view, args...);
}

void ForwardOnOff(ViewWindow* view, Relation* relation, bool on) {
  Forward(view, &ViewPanelForwarders::relationOnOff, relation, on);
}

void ForwardStyle(ViewWindow* view, Relation* relation, ColorStyle style) {
  Forward(view, &ViewPanelForwarders::relationStyle, relation, style);
}

void ForwardRenamed(ViewWindow* view) { Forward(view, &ViewPanelForwarders::viewRenamed); }

}  // namespace

int16_t ViewPanelNames(const ViewWindow* view, const char* names[ViewPanelKindCount]) {
  // Fits the caller's array, because PanelKindListAdd never lets the list grow beyond
  // ViewPanelKindCount.
  for (int16_t i = 0; i < view->panelKinds.count; ++i)
    names[i] = StringListGet(static_cast<uint16_t>(kPanelNameFirst + view->panelKinds.kinds[i]));
  return view->panelKinds.count;
}

bool ViewPanelKindAllowed(const ViewWindow* view, int16_t kind) { return PanelKindListHas(&view->panelKinds, kind); }

void ViewSwitchPanel(ViewWindow* view, int16_t kind) {
  if (kind == view->panelKind) return;
  // A kind this view does not offer leaves the current panel as it is.
  if (kind != ViewPanelNone && !ViewPanelKindAllowed(view, kind)) return;
  if (view->panelContainer) ControlHide(view->panelContainer);
  // The old panel closes while its data and controls still exist; only then are the pointers
  // cleared and the container disposed.
  if (view->panelClose) view->panelClose(view);
  view->panelClose = nullptr;
  view->panelData = nullptr;
  if (view->panelContainer) ControlDispose(view->panelContainer);
  view->panelContainer = nullptr;
  view->panelKind = kind;
  if (kind == ViewPanelNone || !view->sideColumn) return;
  view->panelContainer = ControlCreateIn(StackBox, view->sideColumn);
  StackBoxSetLayout(view->panelContainer, false, 0);
  // Brings the pop-up into line when the switch came from a key or from ViewFinish. It wants the
  // position in this view's list, not the kind.
  for (int16_t i = 0; i < view->panelKinds.count; ++i)
    if (view->panelKinds.kinds[i] == kind && view->panelPopup) PopupMenuSetCurrent(view->panelPopup, i);
  // Drops the old panel's tool, which would work on data that is gone, and keeps the shared keys.
  // It comes before the builder, which may set a tool of its own.
  if (view->pane) PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, ViewSharedKeyTool);
  if (kPanels[kind].build) kPanels[kind].build(view);
  // Shown only once it is filled, so the half-built panel is not seen.
  ControlShow(view->panelContainer);
  ViewRelayout(view);
}

void ViewRelayout(ViewWindow* view) {
  // The panel comes first: the column is sized to its children, and the window to the column.
  if (view->panelContainer) ControlSizeToFit(view->panelContainer);
  RelayoutWindow(view);
}

bool ViewPanelSwitchByKey(ViewWindow* view, uint8_t character) {
  // The character is an unsigned byte, so toupper never gets a negative value; digits pass through
  // unchanged.
  const char upper = static_cast<char>(std::toupper(character));
  for (int16_t kind = 0; kind < ViewPanelKindCount; ++kind) {
    if (kPanelKeys[kind] != upper || !ViewPanelKindAllowed(view, kind)) continue;
    bool inside = view->pane && PicturePanePointerInside(view->pane);
    // With the pointer already over the pane, the old tool is suspended before it is replaced and
    // the new one resumed, so it takes over without the pointer having to leave and come back.
    if (inside) PicturePaneSuspendTool(view->pane);
    ViewSwitchPanel(view, kind);
    if (inside) PicturePaneResumeTool(view->pane);
    // The key counts as used even when that panel was already showing.
    return true;
  }
  return false;
}

bool ViewSharedKey(ViewWindow* view, const KeyRecord* key) {
  struct Step {
    uint8_t code;
    int16_t dx, dy;
  };
  static constexpr Step kArrows[] = {
      {KeyCodeLeft, -1, 0}, {KeyCodeRight, 1, 0}, {KeyCodeUp, 0, -1}, {KeyCodeDown, 0, 1}};
  for (const Step& step : kArrows) {
    if (key->ch != step.code) continue;
    int16_t h = 0, v = 0;
    // The arrows move the pointer itself by one pixel, which allows finer aiming than the mouse.
    // They do so whatever modifiers are held, since those are tested only afterwards.
    WinCursorLocal(view->window, &h, &v);
    WinMoveCursorTo(view->window, S(h + step.dx), S(v + step.dy));
    return true;
  }
  // Combinations with Alt or Ctrl are reported as unused, so that Ctrl+C, say, does not open the
  // Colour panel.
  if (key->modifiers & (KeyModAlt | KeyModCtrl)) return false;
  return ViewPanelSwitchByKey(view, key->ch);
}

void ViewSharedKeyTool(ControlRecord* pane, KeyRecord* key) {
  if (auto* view = static_cast<ViewWindow*>(pane->userData)) ViewSharedKey(view, key);
}

// --- Forwarders ---

void ViewRenameRelation(ViewWindow* view, Relation* relation, const char* name) {
  Forward(view, &ViewPanelForwarders::relationRenamed, relation, name);
}

void ViewSetRelationValid(ViewWindow* view, Relation* relation, bool valid) {
  Forward(view, &ViewPanelForwarders::relationValid, relation, valid);
}

void ViewAddRelationToPanels(ViewWindow* view, Relation* relation) {
  Forward(view, &ViewPanelForwarders::relationAdded, relation);
  // Unlike a rename or a change of state, a new relation can make the panel larger, so the window
  // is fitted again.
  ViewRelayout(view);
}

void ViewAddTicksToPanels(ViewWindow* view, CustomTicks* ticks) {
  Forward(view, &ViewPanelForwarders::ticksAdded, ticks);
  ViewRelayout(view);
}

void ViewRenameCustomTicks(ViewWindow* view, CustomTicks* ticks) {
  Forward(view, &ViewPanelForwarders::ticksRenamed, ticks);
}

void ViewSetTicksValid(ViewWindow* view, CustomTicks* ticks, bool valid) {
  Forward(view, &ViewPanelForwarders::ticksValid, ticks, valid);
}

void ViewSetTicksActive(ViewWindow* view, CustomTicks* ticks, bool active) {
  Forward(view, &ViewPanelForwarders::ticksActive, ticks, active);
}

void ViewRestyleTicks(ViewWindow* view, CustomTicks* ticks) { Forward(view, &ViewPanelForwarders::ticksStyle, ticks); }

void ViewRename(ViewWindow* view, const char* name) {
  // Only passes the request to the graph; the view's own names and its title change in
  // ViewSetName.
  if (gOps.renameView) gOps.renameView(view->graph, view, name);
}

// --- Colour modes ---

void ViewApplyColorMode(ViewWindow* view, uint8_t colour) {
  // Reduced to 0 or 1 because it indexes the two backgrounds and is compared with the canvas's
  // mode.
  colour = colour ? 1 : 0;
  if (!view->canvas || ViewColorMode(view) == colour) return;
  BusyCursorBegin();
  LayerCanvasSetColorMode(view->canvas, colour);
  // Kept in step with the canvas, so code that reads the geometry sees the mode in use.
  view->geometry.colourView = colour;
  PicturePaneSetBackground(view->pane, view->background[colour]);
  Forward(view, &ViewPanelForwarders::colourMode, colour);
  SendEvent(view, GraphEventViewColourMode);
  ViewInvalidatePicture(view);  // the decorations take the new mode's colours when painted
  BusyCursorEnd();
}

// In black and white the work areas are drawn in black and white.
void ViewSetColorMode(ViewWindow* view, uint8_t colour) {
  const uint8_t before = ViewColorMode(view);
  ViewApplyColorMode(view, colour);
  // Compares the mode before and after, since the switch does nothing without a canvas. Work areas
  // are recoloured only on an actual change to black and white; going back to colour leaves their
  // colours as they are.
  if (before == ViewColorMode(view) || ViewColorMode(view)) return;
  for (uint32_t i = 0; i < view->relationCount; ++i) {
    WorkAreaSetColor(view->relations[i]->task, 0, kBlack);
    WorkAreaSetColor(view->relations[i]->task, 1, kWhite);
  }
}
