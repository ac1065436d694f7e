// The Create View and View Options windows over the dialog state: the bound fields and variable pop-ups
// placed on a small axes diagram, Cartesian and Polar, Create and Cancel; with Ctrl held Create goes through
// View Options (Start Active, Colour View, the view size). The state lives as long as the window shown and is
// freed with it; Create hands the geometry to the graph (GraphNewView) and starts the view when asked. Return
// presses Create also when it ends entry in a bound field.
#pragma once
#include <cstdint>

#include "graphing/view/create_view.h"

struct Graph;
struct VariableList;
struct ViewWindow;

// Perturbing new bounds, new views in colour (a colour screen and the preference), the variables' font size.
void CreateViewSetPreferences(bool perturb, bool colourViews, int16_t variableFontSize);

// Opens the dialog; the variable list is taken over.
CreateViewState* CreateViewDialog(Graph* graph, VariableList* variables, const ViewGeometry* geometry);
// The checks, the window closed, the geometry perturbed and fitted to the default size, then View Options
// (Ctrl held) or the view made. False when a check failed (the dialog stays open).
bool CreateViewPressCreate(CreateViewState* state);
// Closes whichever window shows the state and frees it without making a view.
void CreateViewCancel(CreateViewState* state);
// The window closed, GraphNewView with the geometry, the view started when Start Active is set; the state
// freed. The view made, or null.
ViewWindow* CreateViewCreate(CreateViewState* state);
// Places the fields and pop-ups on the diagram of the current kind (after CreateViewSetKind).
void CreateViewPlace(CreateViewState* state);

// For both windows: the state whose root control is being disposed goes with it.
void CreateViewAttach(CreateViewState* state, WindowRecord* window, ControlRecord* root);
// The window closed without freeing the state.
void CreateViewDetach(CreateViewState* state);
