#include "graphing/view/view_window.h"

#include <cctype>

#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "graphing/graph_scheduler.h"
#include "graphing/view/picture_pane.h"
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
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"
#include "platform/windows/window_create.h"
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

ViewGraphOps gOps;

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

void SendEvent(ViewWindow* view, int16_t code) {
  if (view->destroying || !gOps.event) return;
  gOps.event(view->graph, view, code);
}

int32_t IndexOf(ViewWindow* view, Relation* relation) {
  return gOps.relationIndex ? gOps.relationIndex(view->graph, relation) : 0;
}

int32_t EntryOf(const ViewWindow* view, Relation* relation) {
  for (uint32_t i = 0; i < view->relationCount; ++i)
    if (view->relations[i]->relation == relation) return static_cast<int32_t>(i);
  return -1;
}

ViewWindow* ViewOfWindow(WindowRecord* w) { return static_cast<ViewWindow*>(w->userData); }

// --- Overlays drawn through the canvas's hooks ---

void RunOverlays(ViewWindow* view, const LayerDrawRecord* record, bool before, uint16_t fromLevel) {
  // Entries may be added or removed by a drawing call: walk a snapshot of the count and re-check.
  for (uint32_t i = 0; i < view->overlayCount; ++i) {
    OverlayEntry entry = view->overlays[i];
    if (entry.level < fromLevel) continue;
    OverlayDrawRecord draw{*record, static_cast<uint8_t>(before ? 1 : 0), entry.owner, 1.0};
    entry.drawScreen(view, &draw);
  }
}

void HookBefore(LayerCanvas*, const LayerDrawRecord* record, void* data) {
  RunOverlays(static_cast<ViewWindow*>(data), record, true, 0);
}

void HookAfter(LayerCanvas*, const LayerDrawRecord* record, void* data) {
  RunOverlays(static_cast<ViewWindow*>(data), record, false, 0);
}

void InstallHooks(ViewWindow* view, bool on) {
  if (!view->canvas) return;
  LayerCanvasSetHooks(view->canvas, LayerHookBefore, on ? HookBefore : nullptr, nullptr, view);
  LayerCanvasSetHooks(view->canvas, LayerHookAfter, on ? HookAfter : nullptr, nullptr, view);
}

// --- Timers ---

void ChangeNoticeFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  view->changeNotice = nullptr;
  SendEvent(view, GraphEventViewPictureChanged);
}

// --- Window handlers ---

void OnActivate(WindowRecord* w) {
  if (gOps.setCurrentGraph) gOps.setCurrentGraph(ViewOfWindow(w)->graph);
}

void OnDeactivate(WindowRecord*) {
  if (gOps.setCurrentGraph) gOps.setCurrentGraph(nullptr);
}

// The graph is read before the view that points to it is deleted.
void OnClosing(WindowRecord* w) {
  ViewWindow* view = ViewOfWindow(w);
  Graph* graph = view->graph;
  if (gOps.deleteView) {
    gOps.deleteView(graph, view);
  } else {
    ViewDestroy(view);
  }
  if (gOps.closeIfUnused) gOps.closeIfUnused(graph);
}

void OnKeyDown(WindowRecord* w, KeyRecord* key, int16_t x, int16_t y) {
  ViewWindow* view = ViewOfWindow(w);
  if (view->pane) ControlDispatchKeyDown(view->pane, key, x, y);
}

void InstallHandlers(WindowRecord* w) {
  WindowSetHandler(w, WindowSlotActivate, reinterpret_cast<WindowHandlerFn>(OnActivate));
  WindowSetHandler(w, WindowSlotDeactivate, reinterpret_cast<WindowHandlerFn>(OnDeactivate));
  WindowSetHandler(w, WindowSlotClosing, reinterpret_cast<WindowHandlerFn>(OnClosing));
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(OnKeyDown));
}

void RelayoutWindow(ViewWindow* view) {
  int16_t width = S(view->pane->x + view->pane->width);
  int16_t height = S(view->pane->y + view->pane->height);
  if (view->sideColumn) {
    ControlSizeToFit(view->sideColumn);
    ControlMove(view->sideColumn, S(width + kPaneInset), kPaneInset);
    width = S(view->sideColumn->x + view->sideColumn->width);
    if (view->sideColumn->y + view->sideColumn->height > height)
      height = S(view->sideColumn->y + view->sideColumn->height);
  }
  WindowSetSize(view->window, S(width + kContentMargin - kPaneInset), S(height + kContentMargin - kPaneInset));
}

char* WindowTitle(const ViewWindow* view) { return StrJoinWithColon(view->graphName, view->viewName); }

}  // namespace

void ViewSetGraphOps(const ViewGraphOps* ops) { gOps = ops ? *ops : ViewGraphOps{}; }
const ViewGraphOps* ViewGraphOpsGet() { return &gOps; }

ViewWindow* ViewNew(Graph* graph, const ViewGeometry* geometry) {
  auto* view = static_cast<ViewWindow*>(MemAlloc(sizeof(ViewWindow)));
  *view = ViewWindow{};
  view->graph = graph;
  view->geometry = *geometry;
  view->hasGeometry = 1;
  view->graphsRelations = 1;
  view->panelKind = ViewPanelNone;
  view->background[0] = view->background[1] = kWhite;
  view->graphName = StrDuplicate(StringListGet(kUntitled));
  view->viewName = StrDuplicate(StringListGet(kUntitled));
  const int16_t w = geometry->pictureWidth, h = geometry->pictureHeight;
  view->pictureRect = Rect16{0, 0, h, w};
  view->drawnArea = view->pictureRect;
  view->ticks = *ViewDefaultTickSettings();
  ViewPanelStateInit(view);

  char* title = WindowTitle(view);
  view->window = WindowCreateAt(nullptr, title, kViewWindowFlags, 0, 0, S(w + 2 * kContentMargin),
                                S(h + 2 * kContentMargin));
  StrFree(title);
  view->window->userData = view;
  WindowSetIcon(view->window, kViewIcon);
  InstallHandlers(view->window);

  PicturePaneInitClass();
  view->pane = ControlCreate(PicturePane, view->window, kPaneInset, kPaneInset);
  view->pane->userData = view;
  PicturePaneInit(view->pane, geometry->colourView, w, h);
  ControlResize(view->pane, w, h);
  ControlShow(view->pane);
  view->canvas = PicturePaneCanvas(view->pane);
  if (view->blend) LayerCanvasSetBlend(view->canvas, 1);

  view->sideColumn = ControlCreate(StackBox, view->window, S(w + 2 * kPaneInset), kPaneInset);
  StackBoxSetLayout(view->sideColumn, false, 0);
  StackBoxSetPacked(view->sideColumn, true);
  ControlShow(view->sideColumn);
  ViewSwitchPanel(view, ViewPanelGeneral);

  view->status = GraphStatusNew(view, view->canvas, geometry->pictureXLow, geometry->pictureXHigh,
                                geometry->pictureYLow, geometry->pictureYHigh, geometry->refineLevels);
  LayerCanvasActivate(view->canvas, false);
  GeneralPanelRefreshStatus(view);
  view->general.relayoutTimer = TimerCancelIfSet(view->general.relayoutTimer);  // laid out now
  ViewRelayout(view);
  return view;
}

// The scheduler is left before the status it runs is freed, and nothing sends the graph an event.
void ViewDestroy(ViewWindow* view) {
  view->destroying = 1;
  if (WindowFrontmost(nullptr) == view->window) OnDeactivate(view->window);
  ViewSwitchPanel(view, ViewPanelNone);
  ViewPanelStateFree(view);
  ViewDecorationsFree(view);
  if (view->active) GraphSchedulerRemoveView(view);
  view->active = 0;
  if (view->canvas) LayerCanvasSetInactive(view->canvas);
  while (view->relationCount > 0) ViewRemoveRelation(view, view->relations[view->relationCount - 1]->relation);
  if (view->status) GraphStatusFree(view->status);
  view->status = nullptr;
  view->overlayCount = 0;
  InstallHooks(view, false);
  if (view->pane) ControlDispose(view->pane);
  view->pane = nullptr;
  view->canvas = nullptr;
  StrFree(view->viewName);
  StrFree(view->graphName);
  WindowDestroy(view->window);
  MemFree(view->overlays);
  view->changeNotice = TimerCancelIfSet(view->changeNotice);
  MemFree(view->relations);
  MemFree(view);
}

// --- Relations ---

void ViewAddRelation(ViewWindow* view, Relation* relation) {
  if (!view->graphsRelations || !view->status || EntryOf(view, relation) >= 0) return;
  const int32_t index = IndexOf(view, relation);
  uint32_t at = 0;
  while (at < view->relationCount && IndexOf(view, view->relations[at]->relation) <= index) ++at;
  const ExprNode* canonical = gOps.relationTree ? gOps.relationTree(view->graph, relation) : nullptr;
  int16_t horizontal = 0, vertical = 0;
  ExprNode* tree = canonical ? ViewReexpressRelation(canonical, &view->geometry, &horizontal, &vertical) : nullptr;
  GraphTask* task = tree ? GraphStatusAddTask(view->status, static_cast<uint16_t>(at), tree, horizontal, vertical)
                         : nullptr;
  if (tree) ExprFree(tree);
  if (!task) return;
  auto* entry = static_cast<ViewRelationEntry*>(MemAlloc(sizeof(ViewRelationEntry)));
  *entry = ViewRelationEntry{relation, task};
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
  --view->relationCount;
  GraphStatusRemoveTask(view->status, entry->task);
  MemFree(entry);
  ViewPictureChanged(view);
}

GraphTask* ViewTaskForRelation(ViewWindow* view, Relation* relation) {
  const int32_t at = EntryOf(view, relation);
  return at < 0 ? nullptr : view->relations[at]->task;
}

GraphTask* ViewTaskForRelationIndex(ViewWindow* view, int32_t index) {
  for (uint32_t i = 0; i < view->relationCount; ++i)
    if (IndexOf(view, view->relations[i]->relation) == index) return view->relations[i]->task;
  return nullptr;
}

void ViewActivateRelation(ViewWindow* view, Relation* relation) {
  GraphTask* task = ViewTaskForRelation(view, relation);
  if (!task) return;
  RelationLayerToFront(task->layer);
  RelationLayerShow(task->layer);
  GraphStatusActivateTask(view->status, task);
  ViewScheduleChangeNotice(view);
}

void ViewRelationOff(ViewWindow* view, Relation* relation) {
  GraphTask* task = ViewTaskForRelation(view, relation);
  if (!task) return;
  GraphStatusDeactivateTask(view->status, task);
  ViewScheduleChangeNotice(view);
}

void ViewSetRelationStyle(ViewWindow* view, Relation* relation, ColorStyle style) {
  GraphTask* task = ViewTaskForRelation(view, relation);
  if (!task) return;
  RelationLayerSetStyle(task->layer, style);
  ViewScheduleChangeNotice(view);
}

// --- Graphing ---

void ViewSetActive(ViewWindow* view, bool on) {
  if (!view->status || (view->active != 0) == on) return;
  view->active = on ? 1 : 0;
  if (on) {
    GraphSchedulerAddView(view);
  } else {
    GraphSchedulerRemoveView(view);
  }
  GraphStatusText(view->status);
  if (view->panelKind == ViewPanelGeneral && view->general.activeBox)
    CheckBoxSetValue(view->general.activeBox, view->active, false);
  GeneralPanelRefreshStatus(view);
}

void ViewStartGraphing(ViewWindow* view) { ViewSetActive(view, true); }
void ViewHaltGraphing(ViewWindow* view) { ViewSetActive(view, false); }

void ViewGraphSlice(ViewWindow* view, SliceParams* slice) {
  const uint8_t running = view->status->running;
  const int32_t code = GraphStatusCode(view->status);
  GraphStatusRunTick(view->status, slice);
  if (running != view->status->running || code != GraphStatusCode(view->status)) GeneralPanelRefreshStatus(view);
  ViewScheduleChangeNotice(view);
}

void ViewSliceTick(ViewWindow* view, SliceParams* slice) {
  if (!view->graphsRelations || !view->status) return;
  const int32_t levelBefore = view->status->highestLevel;
  const int32_t spentBefore = slice->totalMs;
  if (GraphStatusHasWork(view->status)) ViewGraphSlice(view, slice);
  GeneralPanelSliceTick(view, slice->totalMs - spentBefore);
  if (view->status && view->status->highestLevel != levelBefore && view->stopAfterPass) ViewSetActive(view, false);
}

// --- Naming, colours ---

void ViewSetName(ViewWindow* view, const char* graphName, const char* viewName) {
  StrFree(view->graphName);
  StrFree(view->viewName);
  view->graphName = StrDuplicate(graphName);
  view->viewName = StrDuplicate(viewName);
  char* title = WindowTitle(view);
  WindowSetTitle(view->window, title);
  StrFree(title);
}

void ViewShowWindow(ViewWindow* view) {
  WindowCenter(view->window);
  WindowShowFront(view->window);
}

uint8_t ViewColorMode(const ViewWindow* view) { return view->canvas ? view->canvas->colorMode : 1; }

void ViewSetColor(ViewWindow* view, uint8_t colourMode, Color16 color) {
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

// --- Overlays ---

void ViewAddOverlay(ViewWindow* view, OverlayDrawFn drawScreen, OverlayDrawFn drawPicture, uint16_t level,
                    void* owner) {
  uint32_t at = 0;
  while (at < view->overlayCount && view->overlays[at].level <= level) ++at;
  view->overlays = static_cast<OverlayEntry*>(
      MemRealloc(view->overlays, static_cast<int32_t>((view->overlayCount + 1) * sizeof(OverlayEntry))));
  for (uint32_t i = view->overlayCount; i > at; --i) view->overlays[i] = view->overlays[i - 1];
  view->overlays[at] = OverlayEntry{drawScreen, drawPicture, level, owner};
  if (++view->overlayCount == 1) InstallHooks(view, true);
}

void ViewRemoveOverlay(ViewWindow* view, uint16_t level, void* owner) {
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
  PortMakeCurrent(&view->window->port);
  LayerDrawRecord record;
  LayerCanvasDrawRecordGet(view->canvas, &record);
  RunOverlays(view, &record, false, level);
}

void ViewInvalidatePicture(ViewWindow* view) {
  if (view->pane) ControlInvalidate(view->pane);
}

void ViewPictureChanged(ViewWindow* view) {
  ViewInvalidatePicture(view);
  ViewScheduleChangeNotice(view);
}

void ViewScheduleChangeNotice(ViewWindow* view) {
  if (view->changeNotice || view->destroying) return;
  view->changeNotice = TimerSchedule(ChangeNoticeFired, view, ViewChangeNoticeMs);
}

// --- Elements of the drawn area ---

void ViewSetElementRect(ViewWindow* view, int16_t id, Rect16 rect) {
  if (id < 0 || id >= ViewWindow::ElementCount) return;
  view->elements[id] = rect;
  view->elementSet[id] = 1;
  Rect16 area = view->pictureRect;
  for (int i = 0; i < ViewWindow::ElementCount; ++i)
    if (view->elementSet[i]) RectUnion(area, view->elements[i], &area);
  const Rect16& old = view->drawnArea;
  if (area.top == old.top && area.left == old.left && area.bottom == old.bottom && area.right == old.right) return;
  view->drawnArea = area;
  PicturePaneSetOrigin(view->pane, S(-area.left), S(-area.top));
  ControlResize(view->pane, S(area.right - area.left), S(area.bottom - area.top));
  ViewRelayout(view);
  if (view->customTicks) ViewTicksPictureMoved(view->customTicks);
  SendEvent(view, GraphEventViewResized);
}

void ViewPictureSize(const ViewWindow* view, int16_t* width, int16_t* height) {
  if (width) *width = S(view->drawnArea.right - view->drawnArea.left);
  if (height) *height = S(view->drawnArea.bottom - view->drawnArea.top);
}

// --- Panels ---

namespace {

constexpr int16_t kNormalKinds[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr char kPanelKeys[] = "GICTZD12";

}  // namespace

bool ViewPanelKindAllowed(const ViewWindow* view, int16_t kind) {
  if (!view->graphsRelations) return false;
  for (int16_t k : kNormalKinds)
    if (k == kind) return true;
  return false;
}

void ViewSwitchPanel(ViewWindow* view, int16_t kind) {
  if (kind == view->panelKind) return;
  if (view->panelContainer) ControlHide(view->panelContainer);
  if (view->panelClose) view->panelClose(view);
  view->panelClose = nullptr;
  if (view->panelContainer) ControlDispose(view->panelContainer);
  view->panelContainer = nullptr;
  view->panelKind = kind;
  if (kind == ViewPanelNone || !view->sideColumn) return;
  view->panelContainer = ControlCreateIn(StackBox, view->sideColumn);
  StackBoxSetLayout(view->panelContainer, false, 0);
  if (kind == ViewPanelGeneral) GeneralPanel(view);
  if (kind == ViewPanelTicks) TicksPanel(view);
  if (kind == ViewPanelZoom) ZoomPanel(view);
  if (kind == ViewPanelDraw) DrawPanel(view);
  if (kind == ViewPanelOnePoint) OnePointPanel(view);
  if (kind == ViewPanelTwoPoint) TwoPointPanel(view);
  ControlShow(view->panelContainer);
  ViewRelayout(view);
}

void ViewRelayout(ViewWindow* view) {
  if (view->panelContainer) ControlSizeToFit(view->panelContainer);
  RelayoutWindow(view);
}

bool ViewPanelSwitchByKey(ViewWindow* view, uint8_t character) {
  const char upper = static_cast<char>(std::toupper(character));
  for (int16_t kind = 0; kind < 8; ++kind) {
    if (kPanelKeys[kind] != upper || !ViewPanelKindAllowed(view, kind)) continue;
    bool inside = view->pane && PicturePanePointerInside(view->pane);
    if (inside) PicturePaneSuspendTool(view->pane);
    ViewSwitchPanel(view, kind);
    if (inside) PicturePaneResumeTool(view->pane);
    return true;
  }
  return false;
}
