/*
 * Runs an open graph document: its relations, view windows, custom tick sets and pages, the menu
 * that lists them, and the listeners told about view changes. Windows call back through the
 * function tables that GraphInstallOps fills, so a change made in one window reaches a graph
 * function, which updates the shared record and passes the change on to the views. A relation's
 * text must be parsed into a tree, through its open window, before it can be graphed, and dropping
 * that tree also takes the relation out of the views. Lists are searched by pointer, and the graph
 * closes once nothing of it is open and no hold is in force.
 */
#include "app/graph.h"

#include <algorithm>
#include <vector>

#include "app/app_shell.h"
#include "app/pref_values.h"
#include "app/doc_commands.h"
#include "app/page_window.h"
#include "app/preferences_record.h"
#include "controls/alert.h"
#include "controls/busy_cursor.h"
#include "controls/window_helpers.h"
#include "graphing/graph_status.h"
#include "graphing/layer_canvas.h"
#include "graphing/pass_kind.h"
#include "graphing/view/create_view_dialog.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/custom_ticks_window.h"
#include "graphing/view/tick_instance.h"
#include "platform/events/key_events.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/menus/menu_from_list.h"
#include "platform/menus/menu_model.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/eq_list_parse.h"
#include "relations/boxes/relation_window.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/expr_canonical.h"
#include "relations/expr/expr_node.h"

namespace {

// String-list entries.
constexpr uint16_t kGraphMenu = 42;
constexpr uint16_t kNewRelation = 43;
constexpr uint16_t kNewView = 44;
constexpr uint16_t kNewPage = 45;
constexpr uint16_t kRelationName = 46;
constexpr uint16_t kViewName = 47;
constexpr uint16_t kPageName = 48;
constexpr uint16_t kNewCustomTicks = 316;
constexpr uint16_t kTicksName = 317;
constexpr int16_t kActivateTicksAction = 458;
constexpr uint16_t kRelationLimit = 364;
constexpr uint16_t kOk = 396;
constexpr int16_t kNewViewAction = 419;  // "create a new view."
constexpr uint16_t kNoPages = 432;
constexpr uint16_t kManyPages = 448;

constexpr uint8_t kKeyReturn = 13;
// The Return code with the high bit set: 13 + 128 = 141. It is above 127, so GraphReturnKey reads
// the key character as unsigned before comparing it.
constexpr uint8_t kKeyCtrlReturn = 141;
// Space kept between a newly placed frame and its neighbour, and between the first frame and the
// edges of the content area.
constexpr int16_t kPlaceGap = 5;

// The array holds untyped pointers, so T must match what was appended, and the index must be below
// the array's count: neither is checked here.
template <typename T>
T* At(const PtrArray& array, uint32_t index) {
  return static_cast<T*>(array.items[index]);
}

Relation* RelationAt(const Graph* graph, uint32_t index) { return At<Relation>(graph->relations, index); }
ViewWindow* ViewAt(const Graph* graph, uint32_t index) { return At<ViewWindow>(graph->views, index); }
CustomTicks* TicksAt(const Graph* graph, uint32_t index) { return At<CustomTicks>(graph->customTicks, index); }
// The views as the tick sets' graph-wide operations take them.
std::vector<ViewWindow*> ViewsOf(const Graph* graph) {
  // A snapshot of pointers. The views stay owned by the graph, so the vector is good only until a
  // view is added or deleted.
  std::vector<ViewWindow*> views;
  for (uint32_t i = 0; i < graph->views.count; ++i) views.push_back(ViewAt(graph, i));
  return views;
}
RelationWindow* WindowAt(const Graph* graph, uint32_t index) {
  return At<RelationWindow>(graph->relationWindows, index);
}

// The count is read afresh on every pass, so fn must not delete a view: the one after it would
// slide into its place and be skipped.
template <typename Fn>
void ForEachView(Graph* graph, Fn fn) {
  for (uint32_t i = 0; i < graph->views.count; ++i) fn(ViewAt(graph, i));
}

// --- Listeners over the platform's callback list ---

// The list holds listeners as hook functions; a function pointer converted to another type and back is the
// same function (the plain type between marks the conversion as intended).
using AnyFn = void (*)();
HookFn AsHook(GraphListenerFn fn) { return reinterpret_cast<HookFn>(reinterpret_cast<AnyFn>(fn)); }
GraphListenerFn AsListener(HookFn fn) { return reinterpret_cast<GraphListenerFn>(reinterpret_cast<AnyFn>(fn)); }

// Packs the arguments of one notification, because the list visitor hands its callback a single
// context pointer.
struct EventCall {
  Graph* graph;
  int16_t event;
  ViewWindow* view;
};

// Turns the stored hook back into its real type before calling it; calling it through the wrong
// type would be undefined. Events about the graph as a whole carry a null view, and the listener
// then gets a null window too.
void CallListener(const CallbackPair* pair, void* context) {
  const auto* call = static_cast<const EventCall*>(context);
  AsListener(pair->fn)(call->graph, call->event, call->view, call->view ? call->view->window : nullptr, pair->data);
}

// --- The Graph menu in sections: relations, views, custom tick sets, pages ---

enum Section { kRelations, kViews, kTicks, kPages, kSectionCount };

// Views are counted by their menu items. viewItems runs parallel to views, with the same index for
// a view and its item.
uint32_t SectionCount(const Graph* graph, int section) {
  switch (section) {
    case kRelations: return graph->relations.count;
    case kViews: return graph->viewItems.count;
    case kTicks: return graph->customTicks.count;
    default: return graph->pages.count;
  }
}

// The section number is the index here, so this order must follow the Section enum.
MenuItem* SectionSeparator(const Graph* graph, int section) {
  const MenuItem* const separators[kSectionCount] = {graph->relationSeparator, graph->viewSeparator,
                                                     graph->ticksSeparator, graph->pageSeparator};
  return const_cast<MenuItem*>(separators[section]);
}

// A new item goes before the separator of the first later section that has items, else at the end; the
// section's separator comes with its first item.
void MenuSectionInsert(Graph* graph, int section, MenuItem* item, bool first) {
  // Stays null when no later section has items, which means append. With relations and one page
  // but no views or tick sets, a first view finds tick sets at 0 and pages at 1, so the view
  // separator and then the item go in before the page separator.
  MenuItem* before = nullptr;
  for (int later = section + 1; later < kSectionCount && !before; ++later)
    if (SectionCount(graph, later) > 0) before = SectionSeparator(graph, later);
  auto insert = [&](MenuItem* it) {
    if (before) MenuInsertItemBefore(graph->menu, before, it);
    else MenuAppendItem(graph->menu, it);
  };
  // Callers append to their own array first and pass count == 1 as first, so a separator goes in
  // when its section stops being empty. The four separators are made once and reused after a
  // section has emptied.
  if (first) insert(SectionSeparator(graph, section));
  insert(item);
}

// While a picture-only view exists, the items for new relations and tick sets are off, and a new
// view needs at least one relation. Call this after either count crosses between zero and one, or
// the items show the old state.
void MenuUpdateEnabled(Graph* graph) {
  const bool graphable = graph->pictureOnlyViews == 0;
  MenuItemEnable(graph->newRelationItem, graphable);
  MenuItemEnable(graph->newViewItem, graph->relations.count > 0);
  MenuItemEnable(graph->newTicksItem, graphable);
  MenuItemEnable(graph->newPageItem, true);
}

void NewRelationChosen(void* data) { GraphNewRelation(static_cast<Graph*>(data)); }
void NewViewChosen(void* data) { GraphNewViewDialog(static_cast<Graph*>(data)); }
void NewTicksChosen(void* data) { GraphNewCustomTicks(static_cast<Graph*>(data)); }
void NewPageChosen(void* data) { GraphNewPage(static_cast<Graph*>(data), 1); }
void PageItemChosen(void* data) { PageWindowShow(static_cast<PageWindow*>(data)); }
void TicksItemChosen(void* data) { CustomTicksShowWindow(static_cast<CustomTicks*>(data)); }

void RelationItemChosen(void* data) {
  auto* relation = static_cast<Relation*>(data);
  GraphOpenRelationWindow(relation->graph, relation);
}

void ViewItemChosen(void* data) { WindowSelect(static_cast<ViewWindow*>(data)->window); }

MenuItem* CommandItem(Menu* menu, uint16_t k, MenuHandlerFn handler, void* data) {
  MenuItem* item = MenuItemFromList(k);
  if (handler) MenuItemSetHandler(item, handler, data);
  MenuAppendItem(menu, item);
  return item;
}

void BuildMenu(Graph* graph) {
  graph->menu = MenuFromList(kGraphMenu);
  graph->newRelationItem = CommandItem(graph->menu, kNewRelation, NewRelationChosen, graph);
  graph->newViewItem = CommandItem(graph->menu, kNewView, NewViewChosen, graph);
  graph->newTicksItem = CommandItem(graph->menu, kNewCustomTicks, NewTicksChosen, graph);
  graph->newPageItem = CommandItem(graph->menu, kNewPage, NewPageChosen, graph);
  // The separators start outside the menu; MenuSectionInsert puts each one in with the first item
  // of its section.
  graph->ticksSeparator = MenuItemNewSeparator();
  graph->pageSeparator = MenuItemNewSeparator();
  graph->relationSeparator = MenuItemNewSeparator();
  graph->viewSeparator = MenuItemNewSeparator();
  MenuUpdateEnabled(graph);
}

void FreeMenu(Graph* graph) {
  // A section that never had an item has its separator outside the menu, so the separators are
  // freed through the graph's own pointers rather than left to MenuFree.
  for (MenuItem* item : {graph->ticksSeparator, graph->pageSeparator, graph->relationSeparator,
                         graph->viewSeparator})
    MenuItemFree(item);
  MenuFree(graph->menu);  // with the command items
  graph->menu = nullptr;
}

// --- Relations ---

int32_t IndexIn(const PtrArray& array, const void* item) { return PtrArrayIndexOf(&array, item); }

// The preference colours repeat every seven relations: index 6 takes the last one, and index 7
// takes the first again. Without a colour screen each relation starts black.
ColorStyle DefaultStyle(uint32_t index) {
  const Color16 black{0, 0, 0};
  const Color16 colour = AppScreenColour ? PrefsRecord()->layerColours[index % 7] : black;
  return ColorStyle{colour, 1, {0, 0}};
}

// The variables of a tree, counted, by an explicit walk (trees may be deep).
void TallyVariables(const ExprNode* root, VariableList* list) {
  CountedBuffer stack{0, nullptr};
  uint32_t depth = 0;
  auto push = [&](const ExprNode* node) {
    // Asks for 16 slots on the first push and for twice the present capacity whenever the stack is
    // full, so deep trees cost few reallocations.
    if (depth + 1 > stack.maximum) CountedArrayReserve(&stack, sizeof(ExprNode*), std::max(16u, 2 * stack.maximum));
    static_cast<const ExprNode**>(stack.data)[depth++] = node;
  };
  if (root) push(root);
  // A node is popped before its children are pushed, so the stack holds just the nodes still to be
  // visited. A null root leaves it empty and the loop does not run.
  while (depth > 0) {
    const ExprNode* node = static_cast<const ExprNode**>(stack.data)[--depth];
    if (node->kind == ExprKindVariable) VarListTally(list, node->variable);
    for (int32_t i = 0; i < node->childCount; ++i) push(node->children[i]);
  }
  MemFree(stack.data);
}

// The relation owns its tree, saved keys, menu item and name. Its window and the views refer to it
// by pointer, so they must be gone before this is called, as GraphFree arranges.
void FreeRelation(Relation* relation) {
  if (relation->tree) ExprFree(relation->tree);
  StrFree(relation->savedKeys);
  MenuItemFree(relation->menuItem);
  StrFree(relation->name);
  MemFree(relation);
}

// --- Views ---

bool IsPictureOnly(const ViewWindow* view) { return !view->graphsRelations; }

// The common end of the three ways to make a view. The view is listed, named and given its menu
// item, then brought level with the graph's relations and active tick sets, and only then
// announced to the listeners, who thus find it complete.
ViewWindow* RegisterView(Graph* graph, ViewWindow* view) {
  PtrArrayAppend(&graph->views, view);
  // Names are numbered by this counter and not by the count of views. After views 1, 2 and 3 with
  // view 2 deleted, the next is 4; the counter returns to 0 when the last view goes.
  ++graph->viewCounter;
  char* name = FormatNewString(StringListGet(kViewName), static_cast<int32_t>(graph->viewCounter));
  ViewSetName(view, graph->name, name);
  MenuItem* item = MenuItemNew(name);
  StrFree(name);
  MenuItemSetHandler(item, ViewItemChosen, view);
  PtrArrayAppend(&graph->viewItems, item);
  MenuSectionInsert(graph, kViews, item, graph->viewItems.count == 1);
  for (uint32_t i = 0; i < graph->relations.count; ++i) {
    Relation* relation = RelationAt(graph, i);
    // An unparsed relation has no tree to give the view. It arrives later, when GraphParseRelation
    // adds it to all views.
    if (!relation->parsed) continue;
    // Keep the order add, style, activate. It is the order an existing view sees when
    // GraphParseRelation is followed by GraphRelationOn.
    ViewAddRelation(view, relation);
    ViewSetRelationStyle(view, relation, relation->style);
    if (relation->on) ViewActivateRelation(view, relation);
  }
  for (uint32_t i = 0; i < graph->customTicks.count; ++i)
    if (TicksAt(graph, i)->active) ViewAddCustomTicks(view, TicksAt(graph, i));
  if (view->canvas) LayerCanvasRecomposeRect(view->canvas, view->canvas->bounds);
  GraphNotify(graph, GraphEventViewAdded, view);
  // The count rises just for picture-only views, because && stops before the increment for others.
  // Going from 0 to 1 changes the menu and is announced; going from 1 to 2 changes nothing.
  if (IsPictureOnly(view) && ++graph->pictureOnlyViews == 1) {
    MenuUpdateEnabled(graph);
    GraphNotify(graph, GraphEventFirstPictureOnlyView, nullptr);
  }
  // Shown last, after relations, tick sets and listeners have had their turn, so the window does
  // not appear half filled.
  ViewShowWindow(view);
  return view;
}

// --- The operations tables ---

bool CompiledOf(Graph*, Relation* relation) { return relation->parsed != 0; }
int32_t PictureOnlyOf(Graph* graph) { return graph->pictureOnlyViews; }
int32_t ColourViewsOf(Graph* graph) {
  int32_t mono = 0, colour = 0;
  GraphCountViewsByColor(graph, &mono, &colour);
  return colour;
}
int32_t MonoViewsOf(Graph* graph) {
  int32_t mono = 0, colour = 0;
  GraphCountViewsByColor(graph, &mono, &colour);
  return mono;
}
bool ColourDisplay() { return AppColourDisplay != 0; }
int32_t IndexOfRelation(Graph*, Relation* relation) { return RelationIndex(relation); }
const ExprNode* TreeOf(Graph*, Relation* relation) { return relation->parsed ? relation->tree : nullptr; }
void DeleteViewOp(Graph*, ViewWindow* view) { GraphDeleteView(view); }
void ViewEventOp(Graph*, ViewWindow* view, int16_t code) { ViewNotifyGraph(view, code); }
const char* GraphNameOf(Graph* graph) { return graph->name; }
void PlaceWindowOp(Graph* graph, WindowRecord* window) {
  int16_t x = 0, y = 0;
  GraphPlaceWindow(graph, window, &x, &y);
  WindowMoveInside(window, x, y);
}
void CountTicksWindowOp(Graph* graph, int16_t delta) {
  // The sum is worked out as int, so a count of 0 with a delta of -1 gives -1 and is clamped to 0;
  // cast directly it would become 65535 and keep GraphCloseIfUnused from closing the graph.
  graph->openTicksWindows = static_cast<uint16_t>(std::max(0, graph->openTicksWindows + delta));
}

// --- Print commands ---

// The graph's single page, or null after the alert for none or for several.
PageWindow* SinglePage(Graph* graph) {
  if (graph->pages.count == 1) return static_cast<PageWindow*>(graph->pages.items[0]);
  AlertShow(nullptr, AlertStop, StringListGet(graph->pages.count == 0 ? kNoPages : kManyPages),
            StringListGet(kOk), nullptr, nullptr, nullptr);
  return nullptr;
}

void PageSetupChosen(void* data) {
  if (PageWindow* page = SinglePage(static_cast<Graph*>(data))) PageSetupCommand(&page->canvas);
}

void PrintChosen(void* data) {
  if (PageWindow* page = SinglePage(static_cast<Graph*>(data))) PagePrintCommand(&page->canvas);
}

void RegisterPagePlacementOp(ViewWindow* view) { PageRegisterViewPlacement(view); }

// Both edges belong to the span, hence the + 1: 10 to 19 is 10 long.
int16_t Extent(int32_t low, int32_t high) { return static_cast<int16_t>(high - low + 1); }

// Halves towards minus infinity, where plain division goes towards zero. For -3 it gives -((3 + 1)
// / 2) = -2 instead of -1, and for -4 it gives -(5 / 2) = -2.
int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

void OpenRelationWindowOp(Graph* graph, Relation* relation) { GraphOpenRelationWindow(graph, relation); }

// An active view is saved as a picture; when it stops being active the current graph is the target again.
void ViewSaveTargetOp(ViewWindow* view) {
  if (view) {
    SaveTargetSet(SaveKindPicture, view, view->pictureFile);
    return;
  }
  // Something other than a picture has already become the target, so the view losing its active
  // state must not overwrite it.
  if (SaveTargetGet()->kind != SaveKindPicture) return;
  if (Graph* graph = AppCurrentGraph())
    SaveTargetSet(static_cast<uint16_t>(graph->documentKind), graph, graph->file);
  else
    SaveTargetSet(SaveKindFull, nullptr, nullptr);
}

uint32_t TickSetCountOp(Graph* graph) { return graph->customTicks.count; }
CustomTicks* TickSetAtOp(Graph* graph, uint32_t index) { return TicksAt(graph, index); }

}  // namespace

// Both tables start out zeroed, so an entry not assigned here stays null. A member added to either
// structure needs its line here before a window can call it.
void GraphInstallOps() {
  RelationGraphOps relations{};
  relations.relationOn = GraphRelationOn;
  relations.relationOff = GraphRelationOff;
  relations.dropCompiled = GraphDropCompiled;
  relations.returnKey = GraphReturnKey;
  relations.relationValidity = GraphRelationValidity;
  relations.renameRelation = GraphRenameRelation;
  relations.setRelationStyle = GraphSetRelationStyle;
  relations.closeRelationWindow = GraphCloseRelationWindow;
  relations.closeIfUnused = GraphCloseIfUnused;
  relations.setCurrentGraph = AppSetCurrentGraph;
  relations.bindPrintMenu = GraphBindPrintMenu;
  relations.addListener = GraphAddListener;
  relations.removeListener = GraphRemoveListener;
  relations.relationCompiled = CompiledOf;
  relations.relationIsOn = GraphRelationIsOn;
  relations.relationStyle = GraphRelationStyle;
  relations.pictureOnlyViews = PictureOnlyOf;
  relations.colourViews = ColourViewsOf;
  relations.monoViews = MonoViewsOf;
  relations.colourDisplay = ColourDisplay;
  RelationWindowSetGraphOps(&relations);

  ViewGraphOps views{};
  views.relationIndex = IndexOfRelation;
  views.relationTree = TreeOf;
  views.deleteView = DeleteViewOp;
  views.closeIfUnused = GraphCloseIfUnused;
  views.event = ViewEventOp;
  views.setCurrentGraph = AppSetCurrentGraph;
  views.renameView = GraphRenameView;
  views.bindPrintMenu = GraphBindPrintMenu;
  views.registerPagePlacement = RegisterPagePlacementOp;
  views.setSaveTarget = ViewSaveTargetOp;
  views.newView = GraphNewView;
  views.openRelationWindow = OpenRelationWindowOp;
  views.relationGraphable = GraphRelationGraphable;
  views.relationOn = GraphRelationOn;
  views.relationOff = GraphRelationOff;
  views.setRelationStyle = GraphSetRelationStyle;
  views.relationCount = GraphRelationCount;
  views.relationAt = GraphRelationAt;
  views.relationName = GraphRelationName;
  views.relationStyle = GraphRelationStyle;
  views.relationIsOn = GraphRelationIsOn;
  views.activateCustomTicks = CustomTicksActivate;
  views.deactivateCustomTicks = CustomTicksDeactivate;
  views.applyTicksChange = CustomTicksApplyChange;
  views.setTicksValidAll = CustomTicksSetValidAll;
  views.tickStateReached = GraphTickStateReached;
  views.graphName = GraphNameOf;
  views.renameCustomTicks = GraphRenameCustomTicks;
  views.closeCustomTicks = GraphCloseCustomTicks;
  views.placeWindow = PlaceWindowOp;
  views.countTicksWindow = CountTicksWindowOp;
  views.tickSetCount = TickSetCountOp;
  views.tickSetAt = TickSetAtOp;
  views.openTicksWindow = CustomTicksShowWindow;
  ViewSetGraphOps(&views);
  PageWindowInstallOps();
}

// --- Creation and lifetime ---

// The graph's File-menu item arranges its windows: vertically, or side by side with Ctrl held.
static void GraphFileItemChosen(void* graph) {
  const bool horizontal = (EventGetModifiers() & KeyModCtrl) != 0;
  GraphArrangeWindows(static_cast<Graph*>(graph), horizontal);
}

Graph* GraphCreate(const char* name) {
  // MemAlloc returns a plain block, so the assignment below gives the members their starting
  // values: empty arrays, zero counters and no holds. No destructor runs either, which is why
  // GraphFree releases the members by hand.
  auto* graph = static_cast<Graph*>(MemAlloc(sizeof(Graph)));
  *graph = Graph{};
  graph->name = StrDuplicate(name);
  graph->fileItem = MenuItemNew(name);  // the shell places it in the File menu
  MenuItemSetHandler(graph->fileItem, GraphFileItemChosen, graph);
  // The counts are still zero at this point, so the menu starts with the new view item disabled
  // until the first relation arrives.
  BuildMenu(graph);
  AppAddGraphItem(graph);
  return graph;
}

void GraphFree(Graph* graph) {
  if (!graph) return;
  GraphHold(graph);  // for good: nothing closed from here on may close the graph again
  // The save target and the current graph are cleared first, so neither goes on pointing at a
  // graph that is being taken apart.
  SaveTargetForget(graph);
  if (AppCurrentGraph() == graph) AppSetCurrentGraph(nullptr);
  AppRemoveGraphItem(graph);
  // GraphRemovePage shortens the list, which is what ends this loop, and takes the page out of the
  // menu; PageWindowFree then destroys the window itself. Working from the end means that no other
  // entries have to shift.
  while (graph->pages.count > 0) {
    auto* page = static_cast<PageWindow*>(graph->pages.items[graph->pages.count - 1]);
    GraphRemovePage(graph, page);
    PageWindowFree(page);
  }
  while (graph->views.count > 0) GraphDeleteView(ViewAt(graph, graph->views.count - 1));
  // The window leaves the list before it is freed, so a lookup made while it closes cannot find
  // it. This does not go through GraphCloseRelationWindow, because parsing the text or keeping its
  // keys would be wasted on a relation about to be freed.
  while (graph->relationWindows.count > 0) {
    RelationWindow* win = WindowAt(graph, graph->relationWindows.count - 1);
    PtrArrayRemoveAt(&graph->relationWindows, graph->relationWindows.count - 1);
    RelationWindowFree(win);
  }
  // Every tick set goes with its window (the views holding its instances went first).
  for (uint32_t i = 0; i < graph->customTicks.count; ++i) CustomTicksCloseWindow(TicksAt(graph, i));
  // A window of this graph activated while the others went may have made it current again.
  if (AppCurrentGraph() == graph) AppSetCurrentGraph(nullptr);
  // The sets are freed in a second pass, once all their windows are closed and the current graph
  // has been cleared again.
  for (uint32_t i = 0; i < graph->customTicks.count; ++i) {
    CustomTicks* ticks = TicksAt(graph, i);
    MenuItemFree(static_cast<MenuItem*>(ticks->menuItem));
    CustomTicksFree(ticks);
  }
  // Relations go after the views and relation windows, which point at them.
  for (uint32_t i = 0; i < graph->relations.count; ++i) FreeRelation(RelationAt(graph, i));
  PtrArrayFree(&graph->relations);
  PtrArrayFree(&graph->relationWindows);
  PtrArrayFree(&graph->views);
  PtrArrayFree(&graph->viewItems);
  PtrArrayFree(&graph->pages);
  PtrArrayFree(&graph->customTicks);
  CountedArrayFree(&graph->listeners.pairs);
  FreeMenu(graph);
  MenuItemFree(graph->fileItem);
  FileSpecFree(graph->file);
  StrFree(graph->name);
  MemFree(graph);
}

void GraphRename(Graph* graph, const char* name) {
  // The old text is freed at the very end, so name may be the graph's own name and no title is
  // rebuilt from freed text.
  char* old = graph->name;
  graph->name = StrDuplicate(name);
  for (uint32_t i = 0; i < graph->relationWindows.count; ++i) {
    RelationWindow* win = WindowAt(graph, i);
    RelationWindowSetTitle(win, graph->name, win->relation->name);
  }
  ForEachView(graph, [&](ViewWindow* view) {
    // ViewSetName is given a copy because the text comes from the view's own name field, the one
    // being set.
    char* viewName = StrDuplicate(view->viewName);
    ViewSetName(view, graph->name, viewName);
    StrFree(viewName);
  });
  for (uint32_t i = 0; i < graph->customTicks.count; ++i) CustomTicksWindowSetTitle(TicksAt(graph, i));
  for (uint32_t i = 0; i < graph->pages.count; ++i) {
    auto* page = static_cast<PageWindow*>(graph->pages.items[i]);
    PageWindowRename(page, page->name);  // the title with the graph's new name
  }
  MenuItemSetText(graph->fileItem, graph->name);
  StrFree(old);
}

// Called after something has closed. AppCloseGraph may destroy the graph, so a caller should treat
// its pointer as spent after this returns. A null graph is accepted.
void GraphCloseIfUnused(Graph* graph) {
  if (!graph || GraphIsHeld(graph)) return;
  // Relations and tick sets without an open window do not count: alone they do not keep a graph
  // open.
  if (graph->views.count || graph->relationWindows.count || graph->pages.count || graph->openTicksWindows) return;
  AppCloseGraph(graph);
}

// Holds nest: two calls need two releases before the graph may close. While one is in force,
// closing the last window leaves the graph in place.
void GraphHold(Graph* graph) { ++graph->holds; }
void GraphRelease(Graph* graph) {
  // A release with no hold left does nothing, so the count cannot wrap. Releasing does not close
  // an unused graph; that takes a separate GraphCloseIfUnused.
  if (graph->holds > 0) --graph->holds;
}
bool GraphIsHeld(const Graph* graph) { return graph->holds > 0; }

void GraphInstallMenu(Graph* graph) {
  MenuUpdateEnabled(graph);
  // The menu's own bar pointer tells whether it is installed already, which keeps a second call
  // from appending it twice. Without a current menu bar just the enabled states are refreshed.
  if (MenuBar* bar = MenuBarCurrent(); bar && !graph->menu->bar) MenuBarAppendMenu(bar, graph->menu);
}

void GraphRemoveMenu(Graph* graph) { MenuBarRemoveMenu(graph->menu); }

// --- Listeners ---

void GraphAddListener(Graph* graph, GraphListenerFn fn, void* data) {
  CallbackListAdd(&graph->listeners, AsHook(fn), data);
}

void GraphRemoveListener(Graph* graph, GraphListenerFn fn, void* data) {
  CallbackListRemove(&graph->listeners, AsHook(fn), data);
}

void GraphNotify(Graph* graph, int16_t event, ViewWindow* view) {
  // This record lives on the stack, so a listener may use what it receives but the record itself
  // lasts no longer than the visit.
  EventCall call{graph, event, view};
  CallbackListVisit(&graph->listeners, CallListener, &call);
}

void ViewNotifyGraph(ViewWindow* view, int16_t event) { GraphNotify(view->graph, event, view); }

// --- Relations ---

RelationWindow* GraphNewRelation(Graph* graph) {
  // The limit is tested before anything is allocated, so a refusal leaves the graph as it was.
  // Callers must be ready for null.
  if (graph->relations.count >= GraphRelationsMost) {
    AlertShow(nullptr, AlertStop, StringListGet(kRelationLimit), StringListGet(kOk), nullptr, nullptr, nullptr);
    return nullptr;
  }
  auto* relation = static_cast<Relation*>(MemAlloc(sizeof(Relation)));
  *relation = Relation{};
  // Taken before the relation is appended: the first relation gets index 0, with the first default
  // colour, and the number 1 in its name.
  const uint32_t index = graph->relations.count;
  relation->name = FormatNewString(StringListGet(kRelationName), static_cast<int32_t>(index + 1));
  relation->style = DefaultStyle(index);
  relation->graph = graph;
  PtrArrayAppend(&graph->relations, relation);
  // Only the views' panels learn of the relation now. It has no tree yet, so the views themselves
  // get it from GraphParseRelation.
  ForEachView(graph, [&](ViewWindow* view) { ViewAddRelationToPanels(view, relation); });
  RelationWindow* win = GraphOpenRelationWindow(graph, relation);
  // The item is made after the window has opened, so until here menuItem is null;
  // GraphRenameRelation tests for that.
  relation->menuItem = MenuItemNew(relation->name);
  MenuItemSetHandler(relation->menuItem, RelationItemChosen, relation);
  MenuSectionInsert(graph, kRelations, relation->menuItem, graph->relations.count == 1);
  MenuUpdateEnabled(graph);
  return win;
}

// Null means that the relation's window is closed. There is at most one to find, because
// GraphOpenRelationWindow looks here before it makes another.
RelationWindow* GraphRelationWindowOf(Graph* graph, Relation* relation) {
  for (uint32_t i = 0; i < graph->relationWindows.count; ++i)
    if (WindowAt(graph, i)->relation == relation) return WindowAt(graph, i);
  return nullptr;
}

RelationWindow* GraphOpenRelationWindow(Graph* graph, Relation* relation) {
  if (RelationWindow* open = GraphRelationWindowOf(graph, relation)) {
    WindowSelect(open->window);
    return open;
  }
  // Quiet mode covers the window's creation and the replay of its stored keys. It must be switched
  // off again on any path added below, and before the active state and validity are set.
  RelationWindowSetQuiet(true);
  RelationWindow* win = nullptr;
  RelationWindowCreate(&win, graph, relation);
  PtrArrayAppend(&graph->relationWindows, win);
  RelationWindowSetTitle(win, graph->name, relation->name);
  int16_t x = 0, y = 0;
  GraphPlaceWindow(graph, win->window, &x, &y);
  RelationWindowMoveShow(win, x, y);
  // Keys kept by GraphCloseRelationWindow rebuild the text. They are used once and then cleared,
  // because from here on the open window holds the current text and old keys would be out of date.
  if (relation->savedKeys) {
    RelationWindowFeedStoredKeys(win, relation->savedKeys);
    StrFree(relation->savedKeys);
    relation->savedKeys = nullptr;
  }
  RelationWindowSetQuiet(false);
  // The on flag lives in the relation and outlasts its window, so a reopened window has to be told
  // about it.
  RelationWindowSetActive(win, relation->on != 0);
  RelationWindowCheckValid(win);
  return win;
}

void GraphCloseRelationWindow(Graph* graph, Relation* relation) {
  RelationWindow* win = GraphRelationWindowOf(graph, relation);
  if (!win) return;
  // Parsing reads the window's boxes, so this is the last chance to do it: once the window is
  // closed, an unparsed relation can't be graphed until it is reopened. A negative result means
  // that no box is invalid. The box is left before the parse for the same reason as in
  // GraphRelationOn.
  if (!relation->parsed && RelationWindowFirstInvalid(win) < 0) {
    RelationWindowLeaveBox(win);
    GraphParseRelation(graph, relation);
  }
  PtrArrayRemove(&graph->relationWindows, win);
  StrFree(relation->savedKeys);
  // The keys are read while the window still exists, and replace any older text.
  // GraphOpenRelationWindow feeds them back when the relation is opened again.
  relation->savedKeys = RelationWindowKeyText(win);
  RelationWindowFree(win);
}

void GraphParseRelation(Graph* graph, Relation* relation) {
  // The boxes are the only source of the text here, so a relation with a closed window keeps
  // whatever state it has. Callers learn the outcome from relation->parsed, as nothing is
  // returned.
  RelationWindow* win = GraphRelationWindowOf(graph, relation);
  if (!win) return;
  ExprNode* tree = EqListParseAll(win->pane, nullptr);
  if (!tree) return;  // a box that gives no tree: the relation stays unparsed
  if (relation->tree) ExprFree(relation->tree);
  relation->tree = ExprCanonicalize(tree);
  // Set together with a tree in place; GraphDropCompiled clears both. Code that wants the tree
  // tests this flag first, so the two must change together.
  relation->parsed = 1;
  // A freshly parsed relation starts switched off. GraphRelationOn sets the flag after this
  // returns, so setting it before the parse would be undone here.
  relation->on = 0;
  ForEachView(graph, [&](ViewWindow* view) {
    ViewAddRelation(view, relation);
    ViewSetRelationStyle(view, relation, relation->style);
  });
}

void GraphRelationOn(Graph* graph, Relation* relation, int16_t) {
  // Each begin needs its end, which is why the early return below has its own BusyCursorEnd.
  BusyCursorBegin();
  RelationWindow* win = GraphRelationWindowOf(graph, relation);
  if (!relation->parsed) {
    // The box is left before the parse: leaving it counts as an edit, which would drop the new tree.
    if (win) RelationWindowLeaveBox(win);
    GraphParseRelation(graph, relation);
  }
  if (!relation->parsed) {  // nothing to graph: the box stays unchecked
    if (win) RelationWindowSetActive(win, false);
    BusyCursorEnd();
    return;
  }
  if (win) RelationWindowSetActive(win, true);
  relation->on = 1;
  // The views know the relation already: GraphParseRelation added it to those open at the time,
  // and RegisterView adds parsed relations to later ones.
  ForEachView(graph, [&](ViewWindow* view) { ViewActivateRelation(view, relation); });
  BusyCursorEnd();
}

// The tree and the views' entries for the relation are kept, so switching it on again needs no new
// parse.
void GraphRelationOff(Graph* graph, Relation* relation) {
  BusyCursorBegin();
  if (RelationWindow* win = GraphRelationWindowOf(graph, relation)) RelationWindowSetActive(win, false);
  relation->on = 0;
  ForEachView(graph, [&](ViewWindow* view) { ViewRelationOff(view, relation); });
  BusyCursorEnd();
}

// Reverses GraphParseRelation. The test on parsed also means the views are not asked to remove a
// relation they were never given. By the time they are called, TreeOf already returns null for it.
void GraphDropCompiled(Graph* graph, Relation* relation) {
  if (!relation->parsed) return;
  ExprFree(relation->tree);
  relation->tree = nullptr;
  relation->parsed = 0;
  relation->on = 0;
  ForEachView(graph, [&](ViewWindow* view) { ViewRemoveRelation(view, relation); });
}

void GraphRelationValidity(Graph* graph, Relation* relation, bool valid) {
  if (RelationWindow* win = GraphRelationWindowOf(graph, relation)) RelationWindowUpdateActive(win);
  ForEachView(graph, [&](ViewWindow* view) { ViewSetRelationValid(view, relation, valid); });
}

// A parsed relation qualifies with its window open or closed. An unparsed one needs an open window
// with no invalid box, because that window is what GraphParseRelation reads.
bool GraphRelationGraphable(Graph* graph, Relation* relation) {
  if (relation->parsed) return true;
  RelationWindow* win = GraphRelationWindowOf(graph, relation);
  return win && RelationWindowFirstInvalid(win) < 0;
}

void GraphSetRelationStyle(Graph* graph, Relation* relation, ColorStyle style) {
  BusyCursorBegin();
  if (RelationWindow* win = GraphRelationWindowOf(graph, relation)) RelationWindowSetStyle(win, style);
  relation->style = style;
  ForEachView(graph, [&](ViewWindow* view) { ViewSetRelationStyle(view, relation, style); });
  BusyCursorEnd();
}

void GraphRenameRelation(Graph* graph, Relation* relation, const char* name) {
  char* old = relation->name;
  relation->name = StrDuplicate(name);  // the text may be the name field's own
  if (RelationWindow* win = GraphRelationWindowOf(graph, relation))
    RelationWindowSetTitle(win, graph->name, relation->name);
  ForEachView(graph, [&](ViewWindow* view) { ViewRenameRelation(view, relation, relation->name); });
  if (relation->menuItem) MenuItemSetText(relation->menuItem, relation->name);
  StrFree(old);
}

// A null relation, one without a graph, and one not in its graph's list all give 0. That is also
// the index of the first relation, so 0 does not prove membership.
int32_t RelationIndex(const Relation* relation) {
  if (!relation || !relation->graph) return 0;
  return std::max(0, IndexIn(relation->graph->relations, relation));
}

uint16_t GraphRelationCount(Graph* graph) { return static_cast<uint16_t>(graph->relations.count); }

Relation* GraphRelationAt(Graph* graph, uint16_t index) {
  return index < graph->relations.count ? RelationAt(graph, index) : nullptr;
}

const char* GraphRelationName(Graph*, Relation* relation) { return relation->name; }
ColorStyle GraphRelationStyle(Graph*, Relation* relation) { return relation->style; }
bool GraphRelationIsOn(Graph*, Relation* relation) { return relation->on != 0; }

// Handles the first key and returns where the rest of the text begins. The same pointer means the
// key was not used up, which is also the answer for Return; Ctrl+Return uses its key even when no
// relation can be made.
const char* GraphReturnKey(Graph* graph, WindowRecord*, const char* keys) {
  switch (static_cast<uint8_t>(keys[0])) {
    case kKeyReturn:
      // Every open relation window must pass before a view is brought up. The first that reports
      // an invalid box ends the search, so one keystroke raises no second alert.
      for (uint32_t i = 0; i < graph->relationWindows.count; ++i)
        if (!RelationWindowAlertInvalid(WindowAt(graph, i))) return keys;
      if (graph->views.count > 0) GraphBringActiveView(graph);
      else GraphNewViewDialog(graph);
      return keys;
    case kKeyCtrlReturn:
      // The keys after Ctrl+Return go to the new relation's window, so one text can create a
      // relation and type into it. A null window means the limit was reached, and the remaining
      // keys go back to the caller.
      if (RelationWindow* win = GraphNewRelation(graph)) return RelationWindowFeedKeys(win, keys + 1);
      return keys + 1;
    default: return keys;
  }
}

// --- Views ---

ViewWindow* GraphNewView(Graph* graph, const ViewGeometry* geometry) {
  // The on flags are 0 or 1, so their sum is the number of relations to be graphed, which the
  // bitmap estimate takes along with the picture size.
  uint16_t on = 0;
  for (uint32_t i = 0; i < graph->relations.count; ++i) on = static_cast<uint16_t>(on + RelationAt(graph, i)->on);
  int32_t bytes = 0, peak = 0;
  LayerBitmapEstimate(geometry->pictureWidth, geometry->pictureHeight, on, &bytes, &peak);
  // Memory is checked before ViewNew, so a refusal returns null with nothing created, listed or
  // announced.
  if (!MemCheckFor(static_cast<uint32_t>(bytes), static_cast<uint32_t>(peak), kNewViewAction)) return nullptr;
  return RegisterView(graph, ViewNew(graph, geometry));
}

ViewWindow* GraphNewPictureView(Graph* graph, BitmapPort* picture) {
  return RegisterView(graph, ViewNewPictureOnly(graph, picture));
}

ViewWindow* GraphNewPictureViewWithGeometry(Graph* graph, const ViewGeometry* geometry, BitmapPort* picture,
                                            Rect16 plot) {
  return RegisterView(graph, ViewNewPictureWithGeometry(graph, geometry, picture, plot));
}

void GraphNewViewDialog(Graph* graph) {
  auto* variables = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *variables = VariableList{};
  // Counts down with an unsigned index: the test comes before the decrement, so three relations
  // give 2, 1, 0 and none gives no pass at all. Unparsed relations have no tree to tally, and with
  // none parsed the coordinates are chosen from an empty list.
  for (uint32_t i = graph->relations.count; i-- > 0;) {
    const Relation* relation = RelationAt(graph, i);
    if (relation->parsed) TallyVariables(relation->tree, variables);
  }
  ViewGeometry geometry{};
  ViewChooseCoordinates(variables, &geometry);
  CreateViewDialog(graph, variables, &geometry);
}

void GraphDeleteView(ViewWindow* view) {
  Graph* graph = view->graph;
  const int32_t at = IndexIn(graph->views, view);
  // A view no longer in the list is ignored, so a second call made while the first is still under
  // way does nothing.
  if (at < 0) return;
  // Listeners hear of the removal twice: here with the view still listed and usable, and below
  // with a null view once the list and menu are up to date.
  GraphNotify(graph, GraphEventViewRemoving, view);
  SaveTargetForget(view);
  PtrArrayRemoveAt(&graph->views, static_cast<uint32_t>(at));
  // The menu item sits at the same index as its view, so both entries must go before anything else
  // looks at either array.
  MenuItem* item = At<MenuItem>(graph->viewItems, static_cast<uint32_t>(at));
  PtrArrayRemoveAt(&graph->viewItems, static_cast<uint32_t>(at));
  MenuItemFree(item);
  // The separator leaves with the last item, and RegisterView puts it back with the next first
  // view. Numbering starts again at 1.
  if (graph->viewItems.count == 0) {
    MenuRemoveItem(graph->viewSeparator);
    graph->viewCounter = 0;
  }
  GraphNotify(graph, GraphEventViewRemoved, nullptr);
  // The mirror of the test in RegisterView: just the step from 1 to 0 turns the menu items back on
  // and is announced.
  if (IsPictureOnly(view) && --graph->pictureOnlyViews == 0) {
    MenuUpdateEnabled(graph);
    GraphNotify(graph, GraphEventNoPictureOnlyView, nullptr);
  }
  // Destroyed last, because the lines above still read the view.
  ViewDestroy(view);
}

void GraphRenameView(Graph* graph, ViewWindow* view, const char* name) {
  // Works from a copy because name may be the view's own text, which ViewSetName replaces before
  // the menu item is set.
  char* copy = StrDuplicate(name);
  ViewSetName(view, graph->name, copy);
  const int32_t at = IndexIn(graph->views, view);
  if (at >= 0) MenuItemSetText(At<MenuItem>(graph->viewItems, static_cast<uint32_t>(at)), copy);
  StrFree(copy);
  GraphNotify(graph, GraphEventViewRenamed, view);
}

int32_t GraphViewIndex(const Graph* graph, const ViewWindow* view) { return IndexIn(graph->views, view); }

void GraphCountViewsByColor(Graph* graph, int32_t* mono, int32_t* colour) {
  *mono = *colour = 0;
  // The conditional picks which counter to raise: a nonzero colour mode counts as colour, zero as
  // mono.
  ForEachView(graph, [&](ViewWindow* view) { ++*(ViewColorMode(view) ? colour : mono); });
}

void GraphHaltAllViews(Graph* graph) {
  ForEachView(graph, [](ViewWindow* view) { ViewHaltGraphing(view); });
}

void GraphSetColorModeAll(Graph* graph) {
  ForEachView(graph, [](ViewWindow* view) { ViewSetColorMode(view, 0); });
}

// Searches from the newest view back for an active one. With views 0, 1 and 2 and just 1 active, 2
// is skipped and 1 is selected. With none active, 2 and 1 are skipped and view 0 is started and
// then selected. Without views nothing happens.
void GraphBringActiveView(Graph* graph) {
  for (uint32_t i = graph->views.count; i-- > 0;) {
    ViewWindow* view = ViewAt(graph, i);
    if (!view->active && i > 0) continue;
    if (!view->active) ViewStartGraphing(view);
    WindowSelect(view->window);
    return;
  }
}

// --- Custom tick sets ---

void GraphAddCustomTicks(Graph* graph, CustomTicks* ticks) {
  // The tick functions below reach the views through this pointer, so it is set before anything
  // else is done with the set.
  ticks->graph = graph;
  PtrArrayAppend(&graph->customTicks, ticks);
  // Numbers the names in place of the array count, as with views.
  ++graph->ticksCounter;
  char* name = FormatNewString(StringListGet(kTicksName), static_cast<int32_t>(graph->ticksCounter));
  CustomTicksSetName(ticks, name);
  StrFree(name);
  auto* item = MenuItemNew(ticks->name);
  MenuItemSetHandler(item, TicksItemChosen, ticks);
  ticks->menuItem = item;
  MenuSectionInsert(graph, kTicks, item, graph->customTicks.count == 1);
  // Only the panels are told, as with a new relation. The views get the set itself when it is
  // activated.
  ForEachView(graph, [&](ViewWindow* view) { ViewAddTicksToPanels(view, ticks); });
}

// The set joins the graph before its window opens, so by then it has its name and GraphPlaceWindow
// counts it when sizing its list of frames.
CustomTicksWindow* GraphNewCustomTicks(Graph* graph) {
  CustomTicks* ticks = nullptr;
  CustomTicksCreate(&ticks, graph);
  GraphAddCustomTicks(graph, ticks);
  CustomTicksShowWindow(ticks);
  return CustomTicksWindowOf(ticks);
}

// Closes just the window. The set stays in the graph and its menu, and TicksItemChosen can show it
// again.
void GraphCloseCustomTicks(CustomTicks* ticks) { CustomTicksCloseWindow(ticks); }

void GraphRenameCustomTicks(CustomTicks* ticks, const char* name) {
  CustomTicksSetName(ticks, name);  // copies first: the text may be the name field's own
  if (ticks->menuItem) MenuItemSetText(static_cast<MenuItem*>(ticks->menuItem), ticks->name);
  ForEachView(ticks->graph, [&](ViewWindow* view) { ViewRenameCustomTicks(view, ticks); });
}

bool CustomTicksActivate(CustomTicks* ticks, uint8_t flag) {
  if (!ticks->valid) return false;  // an active set always has a formula
  const std::vector<ViewWindow*> views = ViewsOf(ticks->graph);
  const int64_t bytes = CustomTicksActivationBytes(views.data(), static_cast<uint32_t>(views.size()));
  // The total over all views is 64 bits wide and is capped, not cut: a need of 4294967396 bytes
  // asks for 4294967295, where a plain cast would ask for 100 and pass the check. A refusal leaves
  // the set inactive.
  const uint32_t asked = static_cast<uint32_t>(std::min<int64_t>(bytes, UINT32_MAX));
  if (!MemCheckFor(asked, 0, kActivateTicksAction)) return false;
  CustomTicksActivateIn(ticks, flag, views.data(), static_cast<uint32_t>(views.size()));
  for (ViewWindow* view : views) ViewSetTicksActive(view, ticks, true);
  return true;
}

void CustomTicksDeactivate(CustomTicks* ticks) {
  const std::vector<ViewWindow*> views = ViewsOf(ticks->graph);
  CustomTicksDeactivateIn(ticks, views.data(), static_cast<uint32_t>(views.size()));
  for (ViewWindow* view : views) ViewSetTicksActive(view, ticks, false);
}

void CustomTicksApplyChange(CustomTicks* ticks, const TickSettingsChange* change) {
  const std::vector<ViewWindow*> views = ViewsOf(ticks->graph);
  CustomTicksApplyChangeIn(ticks, change, views.data(), static_cast<uint32_t>(views.size()));
  // The change has been applied to the set by now, so the views pick up the new style from it.
  // Other changes need no restyling.
  if (change->flags & TickChangeStyle)
    for (ViewWindow* view : views) ViewRestyleTicks(view, ticks);
}

void CustomTicksSetValidAll(CustomTicks* ticks, bool valid) {
  CustomTicksSetValid(ticks, valid);
  // A set that has not joined a graph yet has no views to tell.
  if (ticks->graph) ForEachView(ticks->graph, [&](ViewWindow* view) { ViewSetTicksValid(view, ticks, valid); });
}

bool GraphTickStateReached(Graph* graph, int16_t code) {
  // Must come before the cast below, where -1 would turn into 65535.
  if (code < 0) return false;
  for (uint32_t i = 0; i < graph->views.count; ++i) {
    const GraphStatus* status = ViewAt(graph, i)->status;
    // A view without a status record counts as finished. One view that has reached the state is
    // enough for true; a graph without views gives false.
    const int16_t level = status ? status->highestLevel : PassLevelFinished;
    if (PrefTickStateReached(level, static_cast<uint16_t>(code))) return true;
  }
  return false;
}

// --- Print commands ---

void GraphBindPrintMenu(Graph* graph) {
  // A null graph unbinds both commands. A handler must not stay bound with null data, because
  // SinglePage reads the graph's page count at once.
  AppBindPageSetup(graph ? PageSetupChosen : nullptr, graph);
  AppBindPrint(graph ? PrintChosen : nullptr, graph);
}

// --- Pages ---

PageWindow* GraphNewPage(Graph* graph, int16_t flag) {
  BusyCursorBegin();
  PageWindow* page = PageWindowNew(graph);
  if (!page) {
    BusyCursorEnd();
    return nullptr;
  }
  // Listed before it is named, so the count includes this page and the first one gets the number
  // 1.
  PtrArrayAppend(&graph->pages, page);
  char* name = FormatNewString(StringListGet(kPageName), static_cast<int32_t>(graph->pages.count));
  PageWindowRename(page, name);
  PageWindowFit(page);
  if (flag) PageContentsChanged(page);
  PageWindowShow(page);
  // Made after the page is shown, so menuItem is null until here; GraphRemovePage tests for that.
  page->menuItem = MenuItemNew(name);
  StrFree(name);
  MenuItemSetHandler(page->menuItem, PageItemChosen, page);
  MenuSectionInsert(graph, kPages, page->menuItem, graph->pages.count == 1);
  BusyCursorEnd();
  return page;
}

// Takes the page out of the list and menu but does not destroy it: GraphFree calls PageWindowFree
// right afterwards. A page that isn't listed is ignored. The separator leaves with the last page,
// so that the next first page can insert it again.
void GraphRemovePage(Graph* graph, PageWindow* page) {
  const int32_t at = IndexIn(graph->pages, page);
  if (at < 0) return;
  PtrArrayRemoveAt(&graph->pages, static_cast<uint32_t>(at));
  if (page->menuItem) MenuRemoveItem(page->menuItem);
  if (graph->pages.count == 0) MenuRemoveItem(graph->pageSeparator);
}

void GraphRenamePage(Graph*, PageWindow* page, const char* name) { PageWindowRename(page, name); }

// --- Placing and arranging ---

void GraphPlacePosition(Rect16 content, const Rect16* otherFrames, uint32_t count, GraphPlaceNew window,
                        int16_t* x, int16_t* y) {
  // Finds the lowest frame of the last column: the greatest left wins, and among equal lefts the
  // greatest top.
  const Rect16* rightmost = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    const Rect16& frame = otherFrames[i];
    if (!rightmost || frame.left > rightmost->left || (frame.left == rightmost->left && frame.top > rightmost->top))
      rightmost = &frame;
  }
  // The position for the first window, and also the fallback when there is no room below or beside
  // the others; the new window then lies over whatever is in that corner.
  int32_t left = content.left + kPlaceGap, top = content.top + kPlaceGap;
  if (rightmost) {
    // Tries below the last frame, then a new column. In a content area of 0 to 600 by 0 to 400,
    // take a last frame at left 5, right 204, bottom 154 and a new one 200 by 150: 159 + 150 = 309
    // fits, so it goes to (5, 159). With bottom 308, 313 + 150 = 463 does not fit, but 209 + 200 =
    // 409 does, so it goes to (209, 5). The insets are added afterwards.
    const int32_t below = rightmost->bottom + kPlaceGap;
    const int32_t column = rightmost->right + kPlaceGap;
    if (below + window.frameHeight <= content.bottom) {
      left = rightmost->left;
      top = below;
    } else if (column + window.frameWidth <= content.right) {
      // Just left changes, so the new column begins at the top of the content area.
      left = column;
    }
  }
  *x = static_cast<int16_t>(left + window.insetLeft);
  *y = static_cast<int16_t>(top + window.insetTop);
}

void GraphPlaceWindow(Graph* graph, WindowRecord* window, int16_t* x, int16_t* y) {
  Rect16 content{};
  MainWinContentRect(&content);
  // An upper bound: closed tick windows and the window itself take no slot. The + 1 keeps the
  // request above zero. Views and pages are not among the frames, so a new window may cover them.
  const uint32_t most = graph->relationWindows.count + graph->customTicks.count + 1;
  auto* frames = static_cast<Rect16*>(MemAlloc(static_cast<int32_t>(sizeof(Rect16) * most)));
  uint32_t count = 0;
  auto add = [&](WindowRecord* other) {
    // The window being placed may be listed already, since GraphOpenRelationWindow appends it
    // first, and it must not be placed next to itself.
    if (other != window) WindowFrameRect(other, &frames[count++]);
  };
  for (uint32_t i = 0; i < graph->relationWindows.count; ++i) add(WindowAt(graph, i)->window);
  for (uint32_t i = 0; i < graph->customTicks.count; ++i)
    if (CustomTicksWindow* win = CustomTicksWindowOf(TicksAt(graph, i))) add(win->window);
  const WinGeometry& g = window->geometry;
  GraphPlacePosition(content, frames, count, GraphPlaceNew{g.frameWidth, g.frameHeight, g.insetLeft, g.insetTop}, x, y);
  MemFree(frames);
}

// Works out positions without moving a window, leaving them in each entry's x and y. Upright,
// relations form a column on the left and views one on the right; horizontally, relations form a
// row at the top and views one at the bottom.
void GraphArrangePlan(Rect16 area, GraphArrangeEntry* views, uint32_t viewCount, GraphArrangeEntry* relations,
                      uint32_t relationCount, bool horizontal) {
  auto width = [](const GraphArrangeEntry& e) { return Extent(e.content.left, e.content.right); };
  auto height = [](const GraphArrangeEntry& e) { return Extent(e.content.top, e.content.bottom); };
  // An empty list measures 0, so a graph without views or without relations leaves more free space
  // to share.
  auto largest = [](const GraphArrangeEntry* list, uint32_t n, auto measure) {
    int32_t most = 0;
    for (uint32_t i = 0; i < n; ++i) most = std::max<int32_t>(most, measure(list[i]));
    return most;
  };
  Rect16 r = area;
  int32_t length = 0;
  if (!horizontal) {
    const int32_t free = r.right - r.left - largest(views, viewCount, [](const GraphArrangeEntry& e) {
                           return static_cast<int32_t>(e.pictureAreaWidth);
                         }) - largest(relations, relationCount, width);
    // A third of the free width goes outside each column and the last third stays between them.
    // For an area from 0 to 900, a widest view of 400 and a widest relation of 200, free is 300
    // and r becomes 100 to 800: relations start at 100 and views at 800 - 400 = 400. With nothing
    // free the columns keep to the edges and may overlap.
    if (free > 0) {
      r.left = static_cast<int16_t>(r.left + free / 3);
      r.right = static_cast<int16_t>(r.right - free / 3);
    }
    length = r.bottom - r.top + 1;
  } else {
    const int32_t free = r.bottom - r.top - largest(views, viewCount, height) - largest(relations, relationCount, height);
    if (free > 0) {
      r.top = static_cast<int16_t>(r.top + free / 3);
      r.bottom = static_cast<int16_t>(r.bottom - free / 3);
    }
    length = r.right - r.left + 1;
  }
  auto extent = [&](const GraphArrangeEntry& e) -> int32_t { return horizontal ? width(e) : height(e); };
  // One list: groups cut in list order; the windows of a group are taken in list order, or in reverse.
  auto arrange = [&](GraphArrangeEntry* list, uint32_t n, bool isView) {
    uint32_t start = 0;
    while (start < n) {
      // A group takes windows while they still fit, and always at least one. With length 100 and
      // extents 40, 50 and 30, the first two make 90 and the third starts a new group, laid over
      // the first in the same column or row.
      int32_t sum = extent(list[start]);
      uint32_t end = start + 1;
      while (end < n && sum + extent(list[end]) <= length) sum += extent(list[end++]);
      // Space is negative just for a single window longer than the area, since further members are
      // added only when the sum still fits.
      const int32_t members = static_cast<int32_t>(end - start), space = length - sum;
      int32_t offset = 0;
      for (uint32_t k = 0; k < end - start; ++k) {
        // Positions are handed out from the bottom or right end backwards. Views go in list order,
        // so the first lies nearest that end; relations go in reverse, so the first ends up at the
        // top or left.
        GraphArrangeEntry& e = list[isView ? start + k : end - 1 - k];
        // Equal gaps, rounded down, go before each window. With edges 0 and 99 and extents 40 and
        // 50, space is 10 and the gap 10 / 3 = 3: the offsets are 43 and 96, giving positions 56
        // and 3. Rounding leaves the odd pixel at the far end.
        offset += space / (members + 1) + extent(e);
        int32_t along = (horizontal ? r.right : r.bottom) - offset;
        // A window too long for the area is centred and sticks out at both ends: with edges 0 and
        // 99 and a height of 121, half of -22 puts it at -11. FloorHalf keeps the rounding in one
        // direction for odd negative sums.
        if (space < 0)
          along = horizontal ? FloorHalf(r.left + r.right - width(e)) : FloorHalf(r.top + r.bottom - height(e));
        // Upright views are lined up by the width of their picture area, the same measure used for
        // the free space above, and not by the full content width.
        const int32_t across = isView ? (horizontal ? r.bottom - height(e) : r.right - e.pictureAreaWidth)
                                      : (horizontal ? r.top : r.left);
        e.x = static_cast<int16_t>(horizontal ? along : across);
        e.y = static_cast<int16_t>(horizontal ? across : along);
      }
      start = end;
    }
  };
  arrange(views, viewCount, true);
  arrange(relations, relationCount, false);
}

void GraphArrangeWindows(Graph* graph, bool horizontal) {
  Rect16 area{};
  MainWinContentRect(&area);
  // Both arrays below hold the views first and then the relation windows, so one index finds a
  // window and its entry. The + 1 in each size keeps the request above zero for a graph with
  // neither. Pages and tick windows stay where they are.
  const uint32_t viewCount = graph->views.count, relationCount = graph->relationWindows.count;
  auto* entries = static_cast<GraphArrangeEntry*>(
      MemAlloc(static_cast<int32_t>(sizeof(GraphArrangeEntry) * (viewCount + relationCount + 1))));
  WindowRecord** windows =
      static_cast<WindowRecord**>(MemAlloc(static_cast<int32_t>(sizeof(WindowRecord*) * (viewCount + relationCount + 1))));
  for (uint32_t i = 0; i < viewCount; ++i) {
    ViewWindow* view = ViewAt(graph, i);
    windows[i] = view->window;
    entries[i] = GraphArrangeEntry{};
    WindowContentRect(view->window, &entries[i].content);
    entries[i].pictureAreaWidth = ViewPictureAreaWidth(view);
  }
  for (uint32_t i = 0; i < relationCount; ++i) {
    windows[viewCount + i] = WindowAt(graph, i)->window;
    entries[viewCount + i] = GraphArrangeEntry{};
    WindowContentRect(windows[viewCount + i], &entries[viewCount + i].content);
  }
  GraphArrangePlan(area, entries, viewCount, entries + viewCount, relationCount, horizontal);
  // Windows are selected in list order, so the last relation window, or the last view if there is
  // none, ends up selected.
  for (uint32_t i = 0; i < viewCount + relationCount; ++i) {
    WindowMoveInside(windows[i], entries[i].x, entries[i].y);
    WindowSelect(windows[i]);
  }
  MemFree(windows);
  MemFree(entries);
}
