/*
 * Keeps the working state behind a dialog that defines a graph view and turns its typed bounds
 * into a checked geometry. Bounds live as text, one set shown and one saved for the other
 * coordinate kind, and the variable choices live in popupVars; the check copies both into the
 * geometry, though a change of kind already swaps the variables. A geometry can then be widened at
 * random or fitted to a series of square sizes. The state owns its strings and its variable list.
 */
#include "graphing/view/create_view.h"

#include <algorithm>
#include <cmath>

#include "controls/alert.h"
#include "platform/memory/memory.h"
#include "platform/numbers/random_state.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/scanner.h"
#include "platform/text/str.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/real_text.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPerturbPart = 1e-5;
constexpr int32_t kFirstRequest = 64;
constexpr int16_t kLargestDialogSide = 4096;

// Alert texts by field, Cartesian then polar: not a number; then the two invalid ranges.
constexpr uint16_t kNotANumber[4][2] = {{13, 14}, {11, 12}, {19, 20}, {21, 22}};
constexpr uint16_t kInvalidRange[2][2] = {{15, 16}, {17, 18}};
constexpr uint16_t kSameVariable = 23;
constexpr uint16_t kImprecise = 262;
constexpr uint16_t kOkText = 402;

double* Bound(ViewGeometry* g, int field) {
  double* bounds[4] = {&g->axis1Low, &g->axis1High, &g->axis2Low, &g->axis2High};
  return bounds[field];
}

// Each bound against the other bound of its axis.
void TextsOf(const double values[4], char* out[4]) {
  // i ^ 1 pairs 0 with 1 and 2 with 3, so each bound is formatted against its partner.
  for (int i = 0; i < 4; ++i) out[i] = FmtRealForSpan(values[i], values[i ^ 1]);
}

// Takes ownership of text. The old string is freed first, so text must not be the one already in
// the slot; CreateViewSetText passes a copy made before the free.
void ReplaceText(char** slot, char* text) {
  StrFree(*slot);
  *slot = text;
}

int PolarIndex(const ViewGeometry* g) { return g->kind == ViewKindPolar ? 1 : 0; }

// A bound is a real and nothing after it but spaces: the scanner reads no exponent, and "2e3" must not become 2.
bool ScanBound(const char* text, double* value) {
  if (!ScanRealText(text, value)) return false;
  // consumed belongs to the latest scan, so it is read before anything else scans. "5 6" is
  // refused at the 6.
  for (const char* c = text + ScanLastResult()->consumed; *c; ++c)
    if (*c != ' ') return false;
  return true;
}

}  // namespace

CreateViewState* CreateViewStateNew(Graph* graph, const ViewGeometry* geometry) {
  auto* state = static_cast<CreateViewState*>(MemAlloc(sizeof(CreateViewState)));
  *state = CreateViewState{};
  state->graph = graph;
  state->geometry = *geometry;
  state->startActive = 1;
  const ViewGeometry& g = state->geometry;
  const double shown[4] = {g.axis1Low, g.axis1High, g.axis2Low, g.axis2High};
  TextsOf(shown, state->texts);
  // The hidden kind starts from the upper bound of axis 1: polar r up to 5 offers -5 to 5 on both
  // Cartesian axes, and a Cartesian 5 offers r from 0 to 5 over a full turn.
  const double h = g.axis1High;
  if (g.kind == ViewKindPolar) {
    const double other[4] = {-h, h, -h, h};
    TextsOf(other, state->saved);
  } else {
    const double other[4] = {0, h, 0, kTwoPi};
    TextsOf(other, state->saved);
  }
  state->popupVars[0] = g.axis1Var;
  state->popupVars[1] = g.axis2Var;
  return state;
}

void CreateViewStateFree(CreateViewState* state) {
  VarListFree(state->variables);
  for (int i = 0; i < 4; ++i) {
    StrFree(state->texts[i]);
    StrFree(state->saved[i]);
  }
  MemFree(state);
}

void CreateViewSetText(CreateViewState* state, int field, const char* text) {
  ReplaceText(&state->texts[field], StrDuplicate(text));
}

void CreateViewSetKind(CreateViewState* state, uint16_t kind) {
  ViewGeometry& g = state->geometry;
  // With ids 1, 2 shown and 3, 4 as the others, a switch makes 3, 4 the axis variables and keeps
  // 1, 2, as last chosen in the pop-ups, for switching back.
  if (kind != g.kind) {
    const int16_t axis1 = g.otherVar1, axis2 = g.otherVar2;
    g.otherVar1 = state->popupVars[0];
    g.otherVar2 = state->popupVars[1];
    g.axis1Var = axis1;
    g.axis2Var = axis2;
    for (int i = 0; i < 4; ++i) std::swap(state->texts[i], state->saved[i]);
  }
  g.kind = kind;
  g.otherKind = kind == ViewKindCartesian ? ViewKindPolar : ViewKindCartesian;
  state->popupVars[0] = g.axis1Var;
  state->popupVars[1] = g.axis2Var;
}

bool CreateViewCheckBounds(CreateViewState* state, char** message, int* field) {
  ViewGeometry& g = state->geometry;
  const int polar = PolarIndex(&g);
  *message = nullptr;
  for (int i = 0; i < 4; ++i) {
    double value = 0;
    if (!ScanBound(state->texts[i], &value)) {
      *message = FormatNewString(StringListGet(kNotANumber[i][polar]), static_cast<const char*>(state->texts[i]));
      *field = i;
      return false;
    }
    *Bound(&g, i) = value;
  }
  for (int axis = 0; axis < 2; ++axis) {
    // Asked as high > low, so equal bounds fail as well as reversed ones.
    if (*Bound(&g, 2 * axis + 1) > *Bound(&g, 2 * axis)) continue;
    *message = StrDuplicate(StringListGet(kInvalidRange[axis][polar]));
    *field = 2 * axis;
    return false;
  }
  g.axis1Var = state->popupVars[0];
  g.axis2Var = state->popupVars[1];
  *field = -1;
  if (g.axis1Var == g.axis2Var) {
    *message = StrDuplicate(StringListGet(kSameVariable));
    return false;
  }
  // The other kind is kept only while all four variables differ. With axes 1, 2 and others 3, 4,
  // choosing 3 for axis 1 clears otherKind, but the check goes on.
  if (g.otherVar1 == g.otherVar2 || g.otherVar1 == g.axis1Var || g.otherVar1 == g.axis2Var ||
      g.otherVar2 == g.axis1Var || g.otherVar2 == g.axis2Var)
    g.otherKind = ViewKindNone;
  if (!ViewGeomPrecise(&g)) {
    *message = StrDuplicate(StringListGet(kImprecise));
    return false;
  }
  return true;
}

bool CreateViewValidateBounds(CreateViewState* state) {
  char* message = nullptr;
  int field = -1;
  if (CreateViewCheckBounds(state, &message, &field)) return true;
  AlertShow(nullptr, AlertStop, message, StringListGet(kOkText), nullptr, nullptr, nullptr);
  StrFree(message);
  return false;
}

void CreateViewPerturbBounds(ViewGeometry* g) {
  double s = (g->axis1High - g->axis1Low) * kPerturbPart;
  if (g->kind == ViewKindPolar) {
    // Only r is widened in polar; the angles stay. For r from 0 to 10, s is 0.0001, and a low that
    // drops below 0 is put back to 0.
    const bool wasNegative = g->axis1Low < 0;
    g->axis1Low -= RandomUniform(s);
    if (!wasNegative && g->axis1Low < 0) g->axis1Low = 0;
    g->axis1High += RandomUniform(s);
    return;
  }
  g->axis1Low -= RandomUniform(s);
  g->axis1High += RandomUniform(s);
  s = (g->axis2High - g->axis2Low) * kPerturbPart;
  g->axis2Low -= RandomUniform(s);
  g->axis2High += RandomUniform(s);
}

void ViewSizeListBuild(ViewSizeList* list, const ViewGeometry* geometry) {
  list->count = 0;
  list->current = 0;
  int32_t c = kFirstRequest;
  while (list->count < ViewSizeListMost) {
    ViewGeometry fitted = *geometry;
    if (!ViewGeomFit(&fitted, c, c)) break;
    const int32_t m = std::max<int32_t>(fitted.pictureWidth, fitted.pictureHeight);
    // A fit larger than its request moves c up to it: 64 fitted at 80 is followed by a request of
    // 90, not 72.
    if (m > c) c = m;
    if (m > ViewSizeListLargestSide) break;
    const ViewGeometry* last = list->count ? &list->entries[list->count - 1] : nullptr;
    if (!last || last->pictureWidth != fitted.pictureWidth || last->pictureHeight != fitted.pictureHeight)
      list->entries[list->count++] = fitted;
    c += c / 8;
  }
  for (uint16_t i = 0; i < list->count; ++i) {
    const ViewGeometry& e = list->entries[i];
    // With entries of 64, 72 and 81 square and a geometry of 72 square, 81 is the first larger
    // both ways, so current is 1. When none is larger, current ends at the last entry.
    if (e.pictureWidth > geometry->pictureWidth && e.pictureHeight > geometry->pictureHeight) {
      list->current = i > 0 ? static_cast<uint16_t>(i - 1) : 0;
      return;
    }
    list->current = i;
  }
}

void DialogSizesFromText(const char* text, const int16_t* defaults, int count, int16_t* out) {
  int16_t read[3] = {0, 0, 0};
  const char* formats[3] = {"%ds%", "%ds% %ds%", "%ds% %ds% %ds%"};
  const int n = std::clamp(count, 1, 3);
  ScanText(text ? text : "", formats[n - 1], &read[0], &read[1], &read[2]);
  const int32_t matched = ScanLastResult()->matched;
  for (int i = 0; i < count; ++i) {
    // Each value falls back by itself: reads of 400, 0 and 20 with defaults 300, 180 and 30 give
    // 400, 180 and 20.
    const bool usable = i < n && i < matched && read[i] >= 1 && read[i] <= kLargestDialogSide;
    out[i] = usable ? read[i] : defaults[i];
  }
}
