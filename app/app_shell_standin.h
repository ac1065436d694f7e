// Stand-in for the application shell's part that the graph document calls: the open graphs and their
// numbering, the current graph, the graph items of the File menu, the print bindings and the colour flags.
// The shell's own module replaces this one; the names and signatures are the shell's.
#pragma once
#include <cstdint>

#include "platform/menus/menu_model.h"

struct Graph;

extern uint8_t AppScreenColour;   // the screen has more than 4 bits per pixel
extern uint8_t AppColourDisplay;  // new views are drawn in colour

void AppBuildMenus(MenuBar* bar);  // the File menu (New Graph, Close Graph, Close Window, Halt Graphing, Quit)
Graph* AppNewGraph();              // "Graph #n", appended to the open graphs
void AppCloseGraph(Graph* graph);  // out of the open graphs, GraphFree; numbering back to 1 when none is left
void AppSetCurrentGraph(Graph* graph);
Graph* AppCurrentGraph();
uint16_t AppOpenGraphCount();
Graph* AppOpenGraph(uint16_t index);
void AppAddGraphItem(Graph* graph);     // graph->fileItem into the File menu, a separator before the first
void AppRemoveGraphItem(Graph* graph);  // takes it out (the graph frees it); the separator goes with the last
void AppBindPageSetup(MenuHandlerFn handler, Graph* graph);
void AppBindPrint(MenuHandlerFn handler, Graph* graph);
void AppCloseAllGraphsForTest();  // every open graph closed, last first
