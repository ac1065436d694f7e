/*
 * A reduced set of the shell's functions, with a File menu of New Graph, Close Graph, Halt and
 * Quit and no preferences, documents or window count. State lives in separate file-level
 * variables, and AppBuildMenus must fill the menu ones before graph items can be added. The
 * function names are the same as in app_shell.cpp, so one program can link only one of the two.
 */
#include "app/app_shell_standin.h"

#include "app/graph.h"
#include "platform/containers/counted_array.h"
#include "platform/events/event_step.h"
#include "platform/menus/menu_from_list.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"

uint8_t AppScreenColour = 1;
uint8_t AppColourDisplay = 1;

namespace {

constexpr uint16_t kGraphName = 154;

PtrArray gGraphs{0, nullptr};
uint16_t gCounter = 0;
Graph* gCurrent = nullptr;
Menu* gFileMenu = nullptr;
MenuItem* gCloseGraph = nullptr;
MenuItem* gHalt = nullptr;
MenuItem* gGraphSeparator = nullptr;
uint16_t gGraphItems = 0;

void NewGraphChosen(void*) { GraphNewRelation(AppNewGraph()); }
// The check is made here because AppCloseGraph in this file passes its argument straight on to
// GraphFree.
void CloseGraphChosen(void*) {
  if (gCurrent) AppCloseGraph(gCurrent);
}
void QuitChosen(void*) { EventQuitMainLoop(); }

MenuItem* AddItem(uint16_t k, MenuHandlerFn handler) {
  MenuItem* item = MenuItemFromList(k);
  MenuItemSetHandler(item, handler, nullptr);
  MenuAppendItem(gFileMenu, item);
  return item;
}

}  // namespace

void AppBuildMenus(MenuBar* bar) {
  // The numbers are the string-list entries that app_shell.cpp names: 32 File, 33 New Graph, 35
  // Close Graph, 356 Halt and 41 Quit. Halt has no handler and serves as the place before which
  // graph items go.
  gFileMenu = MenuFromList(32);
  AddItem(33, NewGraphChosen);
  gCloseGraph = AddItem(35, CloseGraphChosen);
  MenuItemEnable(gCloseGraph, false);
  gHalt = AddItem(356, nullptr);
  AddItem(41, QuitChosen);
  MenuBarAppendMenu(bar, gFileMenu);
  gGraphItems = 0;
  gGraphSeparator = nullptr;
}

Graph* AppNewGraph() {
  char* name = FormatNewString(StringListGet(kGraphName), static_cast<int32_t>(gCounter + 1));
  ++gCounter;
  Graph* graph = GraphCreate(name);
  StrFree(name);
  PtrArrayAppend(&gGraphs, graph);
  return graph;
}

void AppCloseGraph(Graph* graph) {
  PtrArrayRemove(&gGraphs, graph);
  GraphFree(graph);
  // Numbering restarts only once no graph is left, so names in use are not given out again.
  if (gGraphs.count == 0) gCounter = 0;
}

void AppSetCurrentGraph(Graph* graph) {
  if (gCurrent) GraphRemoveMenu(gCurrent);
  gCurrent = graph;
  if (gCurrent) GraphInstallMenu(gCurrent);
  // Graphs may be made current before the menu exists, hence the check on the item.
  if (gCloseGraph) MenuItemEnable(gCloseGraph, graph != nullptr);
}

Graph* AppCurrentGraph() { return gCurrent; }
uint16_t AppOpenGraphCount() { return static_cast<uint16_t>(gGraphs.count); }
Graph* AppOpenGraph(uint16_t index) {
  return index < gGraphs.count ? static_cast<Graph*>(gGraphs.items[index]) : nullptr;
}

void AppAddGraphItem(Graph* graph) {
  if (!gFileMenu || !graph->fileItem) return;
  // The separator is made anew for the first item and freed with the last, so outside that span
  // its pointer is null.
  if (gGraphItems++ == 0) {
    gGraphSeparator = MenuItemNewSeparator();
    MenuInsertItemBefore(gFileMenu, gHalt, gGraphSeparator);
  }
  MenuInsertItemBefore(gFileMenu, gGraphSeparator, graph->fileItem);
}

void AppRemoveGraphItem(Graph* graph) {
  if (!gFileMenu || !graph->fileItem || !graph->fileItem->menu) return;
  MenuRemoveItem(graph->fileItem);
  if (--gGraphItems == 0 && gGraphSeparator) {
    MenuRemoveItem(gGraphSeparator);
    MenuItemFree(gGraphSeparator);
    gGraphSeparator = nullptr;
  }
}

// This File menu has no Page Setup or Print item, so there is nothing to bind.
void AppBindPageSetup(MenuHandlerFn, Graph*) {}
void AppBindPrint(MenuHandlerFn, Graph*) {}

void AppCloseAllGraphsForTest() {
  while (gGraphs.count > 0) AppCloseGraph(static_cast<Graph*>(gGraphs.items[gGraphs.count - 1]));
  // The menu pointers are cleared after the graphs are closed and are not freed here.
  gCurrent = nullptr;
  gCounter = 0;
  gFileMenu = nullptr;
  gCloseGraph = gHalt = gGraphSeparator = nullptr;
  gGraphItems = 0;
}
