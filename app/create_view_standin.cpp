/*
 * Holds one pending request in a shared static, which owns the variable list until Create or
 * Cancel frees it; a new request cancels the one before.
 */
#include "app/create_view_standin.h"

#include "app/app_shell_standin.h"
#include "app/graph.h"
#include "relations/eval/variable_list.h"

namespace {

struct Pending {
  Graph* graph;
  VariableList* variables;
  ViewGeometry geometry;
};
Pending gPending{};

}  // namespace

void CreateViewDialog(Graph* graph, VariableList* variables, ViewGeometry* geometry) {
  CreateViewStandinCancel();
  gPending = Pending{graph, variables, *geometry};
}

bool CreateViewStandinIsOpen() { return gPending.graph != nullptr; }
const ViewGeometry* CreateViewStandinGeometry() { return gPending.graph ? &gPending.geometry : nullptr; }

ViewWindow* CreateViewStandinCreate() {
  if (!gPending.graph) return nullptr;
  Pending request = gPending;
  // The local copy now owns the list; clearing it here keeps the cancel below from freeing it
  // before the final VarListFree.
  gPending.variables = nullptr;
  CreateViewStandinCancel();
  ViewWindow* view = nullptr;
  if (ViewGeomFit(&request.geometry, -1, -1)) {
    request.geometry.colourView = AppColourDisplay;
    view = GraphNewView(request.graph, &request.geometry);
    if (view) ViewStartGraphing(view);
  }
  VarListFree(request.variables);
  return view;
}

void CreateViewStandinCancel() {
  VarListFree(gPending.variables);
  gPending = Pending{};
}
