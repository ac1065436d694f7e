// Stand-in for the Create View dialog the graph opens: it keeps the request (the graph, the variables and
// the default geometry) until a test presses Create or Cancel. The dialog's own module replaces this one.
#pragma once

#include "graphing/view/create_view.h"
#include "graphing/view_geometry.h"

struct Graph;
struct VariableList;
struct ViewWindow;

// Takes the list; the dialog's state is not made here (null).
CreateViewState* CreateViewDialog(Graph* graph, VariableList* variables, const ViewGeometry* geometry);

bool CreateViewStandinIsOpen();
const ViewGeometry* CreateViewStandinGeometry();
// Create as the dialog does: the default view size, the application's colour setting, GraphNewView, graphing
// started; null when no dialog is open or the view was refused.
ViewWindow* CreateViewStandinCreate();
void CreateViewStandinCancel();
