// Stand-in for the graph document until it lands: a graph with its name, its File-menu item and its count of
// picture-only views; New Relation and the view operations do nothing.
#pragma once
#include <cstdint>

struct MenuItem;

struct Graph {
  char* name;
  MenuItem* fileItem;         // the graph's item in the File menu
  uint16_t pictureOnlyViews;  // views that show a stored picture and cannot graph
  uint8_t freeing;            // set while the graph is freed or built: GraphCloseIfUnused leaves it alone
};

Graph* GraphCreate(const char* name);
void GraphFree(Graph* graph);
void GraphCloseIfUnused(Graph* graph);
void GraphNewRelation(Graph* graph);
void GraphInstallMenu(Graph* graph);
void GraphRemoveMenu(Graph* graph);
void GraphSetColorModeAll(Graph* graph, bool colour);
void GraphHaltAllViews(Graph* graph);
void GraphArrangeWindows(Graph* graph, bool horizontal);
