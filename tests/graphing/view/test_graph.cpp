/*
 * Backs view tests with a small in-memory graph by filling the operation tables that views and
 * relation windows call. TestGraphInstall registers those tables, and the other entry points then
 * build relations and views and store them in the Graph's lists. Callbacks that receive a graph
 * work on it directly, while those without one record into the shared gCurrent, which is set on
 * opening a relation window, making a view or SetCurrentGraph. TestGraphFree destroys what the
 * lists hold.
 */
#include "graphing/view/test_graph.h"

#include <algorithm>

#include "graphing/view_geometry.h"
#include "platform/memory/memory.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/expr_node.h"
#include "relations/boxes/eq_list_parse.h"
#include "relations/boxes/relation_graph_ops.h"
#include "relations/boxes/relation_window.h"
#include "relations/expr/expr_canonical.h"
#include "relations/expr/expr_parser.h"
#include "platform/windows/window_show.h"

namespace {

int32_t RelationIndex(Graph*, Relation* relation) { return relation->index; }
const ExprNode* RelationTree(Graph*, Relation* relation) { return relation->tree; }

// The view leaves the list before it is destroyed, so a callback that walks graph->views during
// ViewDestroy cannot meet it.
void DeleteView(Graph* graph, ViewWindow* view) {
  graph->views.erase(std::remove(graph->views.begin(), graph->views.end(), view), graph->views.end());
  ViewDestroy(view);
}

void CloseIfUnused(Graph* graph) { ++graph->closeIfUnusedCalls; }
void Event(Graph* graph, ViewWindow* view, int16_t code) { graph->events.emplace_back(view, code); }

Graph* gCurrent = nullptr;  // the graph the test made current last (the views' table has no graph to record in)
// A null graph clears the current field of the last graph but keeps gCurrent, so later callbacks
// still have somewhere to record.
void SetCurrentGraph(Graph* graph) {
  if (graph) gCurrent = graph;
  if (gCurrent) gCurrent->current = graph;
}
void RegisterPlacement(ViewWindow* view) {
  if (gCurrent) gCurrent->placement = view;
}
// Unbinding arrives as a null graph, so the entry goes to gCurrent's log rather than through the
// argument.
void BindPrint(Graph* graph) {
  if (gCurrent) gCurrent->calls.push_back(graph ? "print bound" : "print unbound");
}
void SaveTarget(ViewWindow* view) {
  if (gCurrent) gCurrent->saveTarget = view;
}
void RenameView(Graph* graph, ViewWindow* view, const char* name) { ViewSetName(view, "Graph", name); (void)graph; }

// Relations without a window, such as those from TestGraphAddRelation, are skipped; no match gives
// null.
Relation* RelationOfWindow(Graph* graph, WindowRecord* window) {
  for (Relation* r : graph->relations)
    if (r->window && r->window->window == window) return r;
  return nullptr;
}

// Return: the window's lines into one tree, canonical, offered to every view, the views brought forward.
const char* ReturnKey(Graph* graph, WindowRecord* window, const char* keys) {
  // Each path returns keys + 1, so one key counts as consumed even when nothing parses; keys must
  // therefore hold at least one character.
  Relation* relation = RelationOfWindow(graph, window);
  if (!relation) return keys + 1;
  ExprNode* tree = EqListParseAll(relation->window->pane, nullptr);
  if (!tree) return keys + 1;
  // The old tree is given up only after the new lines have parsed, so a failed parse leaves the
  // relation as it was.
  if (relation->tree) ExprFree(relation->tree);
  relation->tree = ExprCanonicalize(tree);
  for (ViewWindow* view : graph->views) {
    ViewRemoveRelation(view, relation);
    ViewAddRelation(view, relation);
    // The style comes from the relation, so one set earlier through setRelationStyle carries over
    // to the re-added relation.
    ViewSetRelationStyle(view, relation, relation->style);
    ViewActivateRelation(view, relation);
    WindowShowFront(view->window);
  }
  return keys + 1;
}

// The lambdas capture nothing so that they convert to plain function pointers; their state comes
// from the arguments.
RelationGraphOps RelationOps() {
  RelationGraphOps ops{};
  ops.relationOn = [](Graph*, Relation* r, int16_t) {
    r->on = true;
    if (r->window) RelationWindowSetActive(r->window, true);
  };
  ops.relationOff = [](Graph*, Relation* r) {
    r->on = false;
    if (r->window) RelationWindowSetActive(r->window, false);
  };
  ops.dropCompiled = [](Graph*, Relation*) {};
  ops.returnKey = ReturnKey;
  ops.relationValidity = [](Graph*, Relation*, bool) {};
  ops.renameRelation = [](Graph*, Relation*, const char*) {};
  ops.setRelationStyle = [](Graph* g, Relation* r, ColorStyle style) {
    r->style = style;
    for (ViewWindow* view : g->views) ViewSetRelationStyle(view, r, style);
  };
  ops.closeRelationWindow = [](Graph*, Relation* r) {
    RelationWindow* w = r->window;
    // Cleared before the free so that neither RelationOfWindow nor TestGraphFree can reach the
    // freed window; the relation itself stays in the graph.
    r->window = nullptr;
    RelationWindowFree(w);
  };
  ops.closeIfUnused = [](Graph* g) { ++g->closeIfUnusedCalls; };
  ops.setCurrentGraph = SetCurrentGraph;
  ops.bindPrintMenu = [](Graph*) {};
  ops.addListener = [](Graph*, GraphListenerFn, void*) {};
  ops.removeListener = [](Graph*, GraphListenerFn, void*) {};
  // A relation opened with an empty window counts as compiled only after ReturnKey has stored a
  // tree.
  ops.relationCompiled = [](Graph*, Relation* r) { return r->tree != nullptr; };
  ops.relationIsOn = [](Graph*, Relation* r) { return r->on; };
  ops.relationStyle = [](Graph*, Relation* r) { return r->style; };
  ops.pictureOnlyViews = [](Graph*) -> int32_t { return 0; };
  ops.colourViews = [](Graph*) -> int32_t { return 1; };
  ops.monoViews = [](Graph*) -> int32_t { return 0; };
  ops.colourDisplay = []() { return true; };
  return ops;
}

}  // namespace

void TestGraphInstall() {
  // Slots not assigned below, newView among them, keep their initial values; fixtures copy this
  // table and fill in newView themselves.
  static ViewGraphOps ops{};
  ops.relationIndex = RelationIndex;
  ops.relationTree = RelationTree;
  ops.deleteView = DeleteView;
  ops.closeIfUnused = CloseIfUnused;
  ops.event = Event;
  ops.setCurrentGraph = SetCurrentGraph;
  ops.registerPagePlacement = RegisterPlacement;
  ops.bindPrintMenu = BindPrint;
  ops.setSaveTarget = SaveTarget;
  ops.renameView = RenameView;
  ViewSetGraphOps(&ops);
  const RelationGraphOps relationOps = RelationOps();
  RelationWindowSetGraphOps(&relationOps);
}

Relation* TestGraphOpenRelationWindow(Graph* graph, int16_t x, int16_t y) {
  gCurrent = graph;
  auto* relation = new Relation{};
  // The index is the list size before the push, so it equals the position: with two relations
  // present the new one gets 2.
  relation->index = static_cast<int32_t>(graph->relations.size());
  graph->relations.push_back(relation);
  RelationWindowCreate(&relation->window, graph, relation);
  RelationWindowSetTitle(relation->window, "Graph", "Untitled");
  RelationWindowMoveShow(relation->window, x, y);
  return relation;
}

// Views go first because they can ask for a relation's tree through the table; DeleteView shortens
// the list, which ends the loop.
void TestGraphFree(Graph* graph) {
  while (!graph->views.empty()) DeleteView(graph, graph->views.back());
  for (Relation* r : graph->relations) {
    if (r->window) RelationWindowFree(r->window);
    if (r->tree) ExprFree(r->tree);
    delete r;
  }
  graph->relations.clear();
  // Later callbacks would otherwise record into a graph that may no longer exist.
  if (gCurrent == graph) gCurrent = nullptr;
}

Relation* TestGraphAddRelation(Graph* graph, const std::string& keys) {
  ExprNode* tree = ParseKeyTextComplete(keys.c_str());
  // Nothing has been allocated or listed yet, so a failed parse leaves the graph unchanged.
  if (!tree) return nullptr;
  auto* relation = new Relation{keys, tree, static_cast<int32_t>(graph->relations.size())};
  graph->relations.push_back(relation);
  return relation;
}

void TestGraphReturn(Graph*, Relation* relation, ViewWindow* view) {
  ViewAddRelation(view, relation);
  ViewActivateRelation(view, relation);
  ViewShowWindow(view);
}

ViewWindow* TestGraphNewView(Graph* graph, double xLow, double xHigh, double yLow, double yHigh, int32_t width,
                             int32_t height) {
  gCurrent = graph;
  // An empty variable list lets ViewChooseCoordinates fill in the geometry without names from a
  // relation; the bounds it chose are then overwritten.
  auto* named = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *named = VariableList{};
  ViewGeometry geometry;
  ViewChooseCoordinates(named, &geometry);
  VarListFree(named);
  geometry.axis1Low = xLow;
  geometry.axis1High = xHigh;
  geometry.axis2Low = yLow;
  geometry.axis2High = yHigh;
  geometry.colourView = 1;  // as the document makes views on a colour display
  // The fit must follow the bounds it works from; on failure no view is made, so callers have to
  // check for null.
  if (!ViewGeomFit(&geometry, width, height)) return nullptr;
  ViewWindow* view = ViewNew(graph, &geometry);
  graph->views.push_back(view);
  return view;
}
