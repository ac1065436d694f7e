// The Create View and View Options dialogs' state and checks: the four bound texts of the shown coordinate
// kind and the saved texts of the other, the axis variables the pop-ups choose, the checks of Create with
// their alert texts, the perturbation of new bounds and the list of view sizes. Values are stored into the
// geometry as each field is read, so a failing check leaves the earlier fields' values in it. A bound is a real
// with nothing after it but spaces: the scanner reads no exponent, so "2e3" is refused rather than read as 2.
#pragma once
#include <cstdint>

#include "graphing/axes_plan.h"
#include "graphing/view_geometry.h"

struct ControlRecord;
struct Graph;
struct VariableList;
struct WindowRecord;

constexpr uint16_t ViewSizeListMost = 49;
constexpr int32_t ViewSizeListLargestSide = 3072;

struct ViewSizeList {
  uint16_t count;
  ViewGeometry entries[ViewSizeListMost];
  uint16_t current;
};

struct CreateViewState {
  WindowRecord* window;  // the dialog shown, or null
  ControlRecord* root;   // the window's control whose disposal frees the state
  Graph* graph;
  ViewGeometry geometry;
  char* texts[4];  // the bound fields: axis 1 low, axis 1 high, axis 2 low, axis 2 high
  char* saved[4];  // the same fields of the kind not shown
  int16_t popupVars[2];  // the pop-ups' choices: axis 1 and axis 2 variable
  uint8_t optionsMode;
  uint8_t startActive;
  ViewSizeList sizes;
  VariableList* variables;  // owned; null for a state made without a dialog
  AxesPlan preview;
  ControlRecord* panel;
  ControlRecord* fields[4];
  ControlRecord* popups[2];
  ControlRecord* cartesian;
  ControlRecord* polar;
  ControlRecord* create;
  ControlRecord* cancel;
  ControlRecord* sizePopup;
};

// The state for a geometry from ViewChooseCoordinates: texts of its bounds and saved texts of the other kind.
CreateViewState* CreateViewStateNew(Graph* graph, const ViewGeometry* geometry);
void CreateViewStateFree(CreateViewState* state);
void CreateViewSetText(CreateViewState* state, int field, const char* text);

// Cartesian (1) or polar (2): the axis variables and the bound texts change places with the other kind's.
void CreateViewSetKind(CreateViewState* state, uint16_t kind);

// Reads and checks every field in order; on the first failure false with the alert's text (a new string the
// caller frees) and the failing field (0 to 3, or -1 for the variables and the region as a whole).
bool CreateViewCheckBounds(CreateViewState* state, char** message, int* field);
// The same with the Stop alert of the failure.
bool CreateViewValidateBounds(CreateViewState* state);

// A widening of each bound by a random part of 1e-5 of its span; a polar r low that was not negative is never
// taken below 0.
void CreateViewPerturbBounds(ViewGeometry* geometry);

// Square requests from 64 growing by an eighth, each fitted; sizes repeated or past 3072 pixels left out. The
// current entry is the last one before the first that is both wider and taller than the geometry.
void ViewSizeListBuild(ViewSizeList* list, const ViewGeometry* geometry);

// A dialog's sizes from its resource text: every value that does not scan, or is outside 1..4096, takes the
// program's own.
void DialogSizesFromText(const char* text, const int16_t* defaults, int count, int16_t* out);
