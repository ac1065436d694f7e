#include "graphing/view/test_graph.h"

#include <algorithm>

#include "graphing/view_geometry.h"
#include "platform/memory/memory.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"

namespace {

int32_t RelationIndex(Graph*, Relation* relation) { return relation->index; }
const ExprNode* RelationTree(Graph*, Relation* relation) { return relation->tree; }

void DeleteView(Graph* graph, ViewWindow* view) {
  graph->views.erase(std::remove(graph->views.begin(), graph->views.end(), view), graph->views.end());
  ViewDestroy(view);
}

void CloseIfUnused(Graph* graph) { ++graph->closeIfUnusedCalls; }
void Event(Graph* graph, ViewWindow* view, int16_t code) { graph->events.emplace_back(view, code); }
void SetCurrentGraph(Graph*) {}

}  // namespace

void TestGraphInstall() {
  static const ViewGraphOps ops{RelationIndex, RelationTree, DeleteView, CloseIfUnused, Event, SetCurrentGraph};
  ViewSetGraphOps(&ops);
}

void TestGraphFree(Graph* graph) {
  while (!graph->views.empty()) DeleteView(graph, graph->views.back());
  for (Relation* r : graph->relations) {
    if (r->tree) ExprFree(r->tree);
    delete r;
  }
  graph->relations.clear();
}

Relation* TestGraphAddRelation(Graph* graph, const std::string& keys) {
  ExprNode* tree = ParseKeyTextComplete(keys.c_str());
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
  auto* named = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *named = VariableList{};
  ViewGeometry geometry;
  ViewChooseCoordinates(named, &geometry);
  VarListFree(named);
  geometry.axis1Low = xLow;
  geometry.axis1High = xHigh;
  geometry.axis2Low = yLow;
  geometry.axis2High = yHigh;
  if (!ViewGeomFit(&geometry, width, height)) return nullptr;
  ViewWindow* view = ViewNew(graph, &geometry);
  graph->views.push_back(view);
  return view;
}
