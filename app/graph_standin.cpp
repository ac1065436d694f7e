#include "app/graph_standin.h"

#include "app/app_shell.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

Graph* GraphCreate(const char* name) {
  auto* graph = static_cast<Graph*>(MemAlloc(sizeof(Graph)));
  *graph = Graph{};
  graph->name = StrDuplicate(name);
  AppAddGraphItem(graph);
  return graph;
}

void GraphFree(Graph* graph) {
  if (!graph || graph->freeing) return;
  graph->freeing = 1;
  if (AppCurrentGraph() == graph) AppSetCurrentGraph(nullptr);
  AppRemoveGraphItem(graph);
  StrFree(graph->name);
  MemFree(graph);
}

void GraphCloseIfUnused(Graph* graph) {
  if (graph && !graph->freeing) AppCloseGraph(graph);
}

void GraphNewRelation(Graph*) {}
void GraphInstallMenu(Graph*) {}
void GraphRemoveMenu(Graph*) {}
void GraphSetColorModeAll(Graph*, bool) {}
void GraphHaltAllViews(Graph*) {}
void GraphArrangeWindows(Graph*, bool) {}
