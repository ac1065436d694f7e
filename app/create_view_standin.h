// Stand-in for the Create View dialog the graph opens: it keeps the request (the graph, the variables and
// the default geometry) until a test presses Create or Cancel. The dialog's own module replaces this one.
#pragma once

#include "graphing/view_geometry.h"

struct Graph;
struct VariableList;
struct ViewWindow;

void CreateViewDialog(Graph* graph, VariableList* variables, ViewGeometry* geometry);  // takes the list

bool CreateViewStandinIsOpen();
const ViewGeometry* CreateViewStandinGeometry();
// Create as the dialog does: the default view size, the application's colour setting, GraphNewView, graphing
// started; null when no dialog is open or the view was refused.
ViewWindow* CreateViewStandinCreate();
void CreateViewStandinCancel();
