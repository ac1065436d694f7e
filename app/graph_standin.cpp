// Stand-in for the graph document until it lands: a graph with its name and File-menu item; relations, views
// and windows do nothing.
#include "app/app_shell.h"
#include "app/graph.h"
#include "platform/memory/memory.h"
#include "platform/menus/menu_model.h"
#include "platform/text/str.h"

void GraphInstallOps() {}

Graph* GraphCreate(const char* name) {
  auto* graph = static_cast<Graph*>(MemAlloc(sizeof(Graph)));
  *graph = Graph{};
  graph->name = StrDuplicate(name);
  graph->fileItem = MenuItemNew(name);
  AppAddGraphItem(graph);
  return graph;
}

void GraphFree(Graph* graph) {
  if (!graph || graph->holds) return;
  // The hold stays until the memory is gone, so a GraphCloseIfUnused reached from the calls below
  // returns without closing the graph a second time.
  GraphHold(graph);
  // The graph stops being current while its fields are still intact; its item and name are freed
  // after this.
  if (AppCurrentGraph() == graph) AppSetCurrentGraph(nullptr);
  AppRemoveGraphItem(graph);
  MenuItemFree(graph->fileItem);
  StrFree(graph->name);
  MemFree(graph);
}

void GraphHold(Graph* graph) { ++graph->holds; }
void GraphRelease(Graph* graph) {
  // A release without a hold leaves 0, since the unsigned count would otherwise wrap to 65535 and
  // keep the graph held.
  if (graph->holds) --graph->holds;
}
bool GraphIsHeld(const Graph* graph) { return graph->holds > 0; }

void GraphCloseIfUnused(Graph* graph) {
  if (graph && !graph->holds) AppCloseGraph(graph);
}

RelationWindow* GraphNewRelation(Graph*) { return nullptr; }
void GraphInstallMenu(Graph*) {}
void GraphRemoveMenu(Graph*) {}
void GraphSetColorModeAll(Graph*) {}
void GraphHaltAllViews(Graph*) {}
void GraphArrangeWindows(Graph*, bool) {}
