// The graph document: up to seven relations with their windows, the views, the custom tick sets, the Graph
// menu in sections and the listeners that hear about the views. Every change to a relation goes through here and is forwarded to its
// window and to every view. A graph is freed only by the shell (AppCloseGraph); while it is held (being freed,
// or built by the document reader) GraphCloseIfUnused leaves it alone, so a window closed on the way cannot
// free it a second time.
// Decisions: a relation whose boxes give no tree stays unparsed (switching it on does nothing); the graph's
// own windows are freed by GraphFree without keeping their key text; listeners get the view's window as the
// window argument (null with no view).
#pragma once
#include <cstdint>

#include "graphing/view/view_window.h"
#include "graphing/view_geometry.h"
#include "platform/containers/counted_array.h"
#include "platform/events/object_hooks.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/rect16.h"
#include "relations/boxes/relation_graph_ops.h"

struct BitmapPort;
struct CustomTicks;
struct CustomTicksWindow;
struct TickSettingsChange;
struct ExprNode;
struct FileSpec;
struct KeyRecord;
struct Menu;
struct MenuItem;
struct RelationWindow;
struct ViewWindow;
struct WindowRecord;

constexpr uint16_t GraphRelationsMost = 7;

// Events the graph sends its listeners besides those named with the listener type (1, 6, 7) and the view's
// own (4, 5, 8, sent through ViewNotifyGraph).
constexpr int16_t GraphEventViewRenamed = 0;
constexpr int16_t GraphEventViewRemoving = 2;
constexpr int16_t GraphEventViewRemoved = 3;  // the view argument is null

struct Relation {
  ExprNode* tree;  // canonical; meaningful while parsed
  char* name;
  ColorStyle style;
  uint8_t parsed;
  uint8_t on;  // graphed in the views; implies parsed
  MenuItem* menuItem;
  char* savedKeys;  // the window's key text while no window is open; null otherwise
  Graph* graph;
};

struct Graph {
  char* name;
  PtrArray relationWindows;  // RelationWindow*
  PtrArray views;            // ViewWindow*
  PtrArray viewItems;        // MenuItem*, the views' Graph-menu items in the views' order
  CallbackList listeners;    // GraphListenerFn pairs, called newest first
  int16_t viewCounter;       // back to 0 when the last view goes
  PtrArray relations;        // Relation*, at most seven
  PtrArray pages;            // PageWindow*, in order of creation
  MenuItem* fileItem;        // titled with the name; AppAddGraphItem puts it in the File menu
  Menu* menu;
  MenuItem* newRelationItem;
  MenuItem* newViewItem;
  MenuItem* newTicksItem;
  MenuItem* ticksSeparator;
  MenuItem* newPageItem;
  MenuItem* pageSeparator;
  MenuItem* relationSeparator;
  MenuItem* viewSeparator;
  uint16_t openTicksWindows;
  PtrArray customTicks;  // CustomTicks*, freed only with the graph
  int16_t ticksCounter;  // never reset
  FileSpec* file;        // null until opened or saved
  int16_t documentKind;
  uint16_t pictureOnlyViews;
  uint16_t holds;  // while above 0, GraphCloseIfUnused does nothing
};

// The graph's operations for the relation windows and the views (RelationWindowSetGraphOps, ViewSetGraphOps).
// The application installs them once at start-up; idempotent.
void GraphInstallOps();

// Creation and lifetime.
Graph* GraphCreate(const char* name);  // adds its File-menu item (AppAddGraphItem)
void GraphFree(Graph* graph);          // called by AppCloseGraph only
void GraphRename(Graph* graph, const char* name);
void GraphCloseIfUnused(Graph* graph);  // AppCloseGraph when no window of it is left and it is not held
// The hold: the document reader holds the graph it builds; GraphFree holds the graph it frees.
void GraphHold(Graph* graph);
void GraphRelease(Graph* graph);
bool GraphIsHeld(const Graph* graph);
void GraphInstallMenu(Graph* graph);  // called by AppSetCurrentGraph
void GraphRemoveMenu(Graph* graph);

// Listeners (the pair identifies one); GraphNotify calls them newest first.
void GraphAddListener(Graph* graph, GraphListenerFn fn, void* data);
void GraphRemoveListener(Graph* graph, GraphListenerFn fn, void* data);
void GraphNotify(Graph* graph, int16_t event, ViewWindow* view);
void ViewNotifyGraph(ViewWindow* view, int16_t event);

// Relations.
RelationWindow* GraphNewRelation(Graph* graph);  // null, after the limit alert, with seven relations
RelationWindow* GraphOpenRelationWindow(Graph* graph, Relation* relation);
void GraphCloseRelationWindow(Graph* graph, Relation* relation);  // frees the window
RelationWindow* GraphRelationWindowOf(Graph* graph, Relation* relation);  // null when closed
void GraphParseRelation(Graph* graph, Relation* relation);
void GraphRelationOn(Graph* graph, Relation* relation, int16_t flag);
void GraphRelationOff(Graph* graph, Relation* relation);
void GraphDropCompiled(Graph* graph, Relation* relation);
void GraphRelationValidity(Graph* graph, Relation* relation, bool valid);
bool GraphRelationGraphable(Graph* graph, Relation* relation);
void GraphSetRelationStyle(Graph* graph, Relation* relation, ColorStyle style);
void GraphRenameRelation(Graph* graph, Relation* relation, const char* name);
int32_t RelationIndex(const Relation* relation);  // 0 for the first and when absent
// The relations as the views' panels read them, in order.
uint16_t GraphRelationCount(Graph* graph);
Relation* GraphRelationAt(Graph* graph, uint16_t index);  // null past the end
const char* GraphRelationName(Graph* graph, Relation* relation);
ColorStyle GraphRelationStyle(Graph* graph, Relation* relation);
bool GraphRelationIsOn(Graph* graph, Relation* relation);
const char* GraphReturnKey(Graph* graph, WindowRecord* window, const char* keys);  // the rest

// Views.
ViewWindow* GraphNewView(Graph* graph, const ViewGeometry* geometry);  // null, after the memory alert, when short
ViewWindow* GraphNewPictureView(Graph* graph, BitmapPort* picture);     // takes the picture
ViewWindow* GraphNewPictureViewWithGeometry(Graph* graph, const ViewGeometry* geometry, BitmapPort* picture,
                                            Rect16 plot);
void GraphNewViewDialog(Graph* graph);  // the Create View dialog for the parsed relations' variables
void GraphDeleteView(ViewWindow* view);
void GraphRenameView(Graph* graph, ViewWindow* view, const char* name);  // what ViewRename asks of the graph
int32_t GraphViewIndex(const Graph* graph, const ViewWindow* view);  // -1 when absent
void GraphCountViewsByColor(Graph* graph, int32_t* mono, int32_t* colour);
void GraphHaltAllViews(Graph* graph);
void GraphSetColorModeAll(Graph* graph);  // every view to black and white (the screen lost its colours)
void GraphBringActiveView(Graph* graph);

// Custom tick sets. A new set is counted and named "Custom Ticks #n" (the counter is never reset), gets its
// Graph-menu item in the tick-set section and lives until the graph is freed. GraphAddCustomTicks does this for
// a set made elsewhere (the document reader), without opening its window.
CustomTicksWindow* GraphNewCustomTicks(Graph* graph);  // the new set's window
void GraphAddCustomTicks(Graph* graph, CustomTicks* ticks);
void GraphCloseCustomTicks(CustomTicks* ticks);  // its window closed, the boxes kept as its saved key text
void GraphRenameCustomTicks(CustomTicks* ticks, const char* name);  // the set, its window's title, its item
// False, with nothing changed, for a set without a valid formula or when memory for the views' tick pictures
// is short (after the memory alert).
bool CustomTicksActivate(CustomTicks* ticks, uint8_t flag);
void CustomTicksDeactivate(CustomTicks* ticks);
void CustomTicksApplyChange(CustomTicks* ticks, const TickSettingsChange* change);  // the set, then every view
void CustomTicksSetValidAll(CustomTicks* ticks, bool valid);
// Whether a view of the graph has reached the graphing state a tick delay code waits for.
bool GraphTickStateReached(Graph* graph, int16_t code);

// Pages. GraphNewPage makes a page (null without a printer), names it "Page #n", lays it out, shows it when flag
// is set and adds its Graph-menu item; GraphRemovePage forgets a closing page (its item with it).
struct PageWindow;
PageWindow* GraphNewPage(Graph* graph, int16_t flag);
void GraphRemovePage(Graph* graph, PageWindow* page);
void GraphRenamePage(Graph* graph, PageWindow* page, const char* name);  // the page and its menu item

// Print commands: the graph's pages decide what Page Setup... and Print... do (null graph: unbound): none or
// two and more show their alerts, a single page takes the command.
void GraphBindPrintMenu(Graph* graph);

// Windows. GraphPlaceWindow gives the content origin for a new relation or custom-ticks window; GraphArrangeWindows stacks
// the views and the relation windows in the main window, vertically or (horizontal) side by side.
void GraphPlaceWindow(Graph* graph, WindowRecord* window, int16_t* x, int16_t* y);
void GraphArrangeWindows(Graph* graph, bool horizontal);

// The same placing and arranging over given rectangles (main-window frame coordinates). The content rectangle
// is the main window's (MainWinContentRect); frames are the outer rectangles of the other windows.
struct GraphPlaceNew {
  int16_t frameWidth;
  int16_t frameHeight;
  int16_t insetLeft;
  int16_t insetTop;
};
void GraphPlacePosition(Rect16 content, const Rect16* otherFrames, uint32_t count, GraphPlaceNew window,
                        int16_t* x, int16_t* y);

// One window to arrange: its content rectangle (WindowContentRect) and, for views, the picture area's width;
// the plan gives the content origin it moves to.
struct GraphArrangeEntry {
  Rect16 content;
  int16_t pictureAreaWidth;
  int16_t x;
  int16_t y;
};
void GraphArrangePlan(Rect16 area, GraphArrangeEntry* views, uint32_t viewCount, GraphArrangeEntry* relations,
                      uint32_t relationCount, bool horizontal);
