/*
 * Runs the dialog in which a new view's bounds and variables are entered on a small axes diagram,
 * and carries the result on to a new view. Edits flow from the controls into the state's texts and
 * popupVars, and a change of kind goes through SwitchKind, which exchanges the texts and places
 * the controls again. Create reads and checks the fields, detaches the state from its window, then
 * hands it to the options dialog or makes the view. While attached, the state is freed by the
 * disposal of the window's root control; once detached, whoever holds it must free it or pass it
 * on.
 */
#include "graphing/view/create_view_dialog.h"

#include <algorithm>
#include <cctype>

#include "controls/alignment.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/edit_field.h"
#include "controls/panel.h"
#include "controls/popup_menu.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "graphing/axes_draw.h"
#include "graphing/view/variable_popup.h"
#include "graphing/view/view_options.h"
#include "graphing/view/view_window.h"
#include "graphing/view_tick_settings.h"
#include "platform/events/key_events.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"
#include "relations/eval/variable_list.h"

namespace {

constexpr uint16_t kTitle = 28;  // "Create View"
constexpr uint16_t kCartesianText = 24, kPolarText = 25, kCreateText = 26, kCancelText = 27;
constexpr uint16_t kSizesText = 1801;
constexpr int16_t kDefaultSizes[3] = {300, 180, 30};
constexpr uint32_t kDialogFlags = WindowFlagModal | WindowFlagEraseWhite;
constexpr uint32_t kDiagramMask = AxesMaskLine1 | AxesMaskLine2 | AxesMaskTicks1 | AxesMaskTicks2;
constexpr uint32_t kLabelMask =
    kDiagramMask | AxesMaskName1 | AxesMaskName2 | AxesMaskLow1 | AxesMaskHigh1 | AxesMaskLow2 | AxesMaskHigh2;

struct Preferences {
  bool perturb = false;
  bool colourViews = true;
  int16_t fontSize = 12;
};
Preferences gPrefs;

struct SampleRegion {
  double low1, high1, low2, high2;
};
constexpr SampleRegion kCartesianSample{-4, 5, -4, 5};
constexpr SampleRegion kPolarSample{1.5, 6.5, 0.7853981633974483, 1.7008776};

int16_t S(int32_t v) { return static_cast<int16_t>(v); }
CreateViewState* StateOf(WindowRecord* w) { return static_cast<CreateViewState*>(w->userData); }
CreateViewState* StateOfControl(ControlRecord* c) { return static_cast<CreateViewState*>(c->userData); }

intptr_t FreeWithRoot(void*, void* data) {
  CreateViewStateFree(static_cast<CreateViewState*>(data));
  return 0;
}

// Lays out axes for the current kind and variables over a fixed sample region, so the bounds typed
// in the fields do not alter the picture.
void PlanFor(const CreateViewState* state, uint32_t mask, AxesPlan* plan) {
  const ViewGeometry& g = state->geometry;
  const bool polar = g.kind == ViewKindPolar;
  const SampleRegion& r = polar ? kPolarSample : kCartesianSample;
  const Rect16 plot = state->preview.plot;  // plan may be the preview itself
  *plan = AxesPlan{};
  AxesPlanSetup(plan, plot, mask, 0, 0, 10, 1.0, polar ? AxesKindPolar : AxesKindCartesian,
                static_cast<uint8_t>(g.axis1Var), static_cast<uint8_t>(g.axis2Var), false);
  AxesPlanInit(plan, r.low1, r.high1, r.low2, r.high2, nullptr);
}

// The control aligned at the label's anchor as the label would be, kept inside the window.
void MoveAt(const CreateViewState* state, ControlRecord* c, const AxesLabel& label) {
  Point16 at{};
  AlignBoxAtPoint(label.anchor, label.align, c->width, c->height, &at);
  // A control wider than the panel gives a negative limit, and std::clamp needs its upper limit
  // not below its lower one. Panel 300 and control 320 give -20, raised to 0, so the control
  // stands at 0.
  const int16_t right = S(state->panel->width - c->width), bottom = S(state->panel->height - c->height);
  ControlMove(c, std::clamp<int16_t>(at.h, 0, std::max<int16_t>(right, 0)),
              std::clamp<int16_t>(at.v, 0, std::max<int16_t>(bottom, 0)));
}

int32_t FieldIndex(const CreateViewState* state, ControlRecord* field) {
  for (int32_t i = 0; i < 4; ++i)
    if (state->fields[i] == field) return i;
  return -1;
}

// Null fields are skipped, so a detached state keeps the texts it already has.
void ReadFields(CreateViewState* state) {
  for (int i = 0; i < 4; ++i)
    if (state->fields[i]) CreateViewSetText(state, i, EditFieldText(state->fields[i]));
}

void ShowTexts(CreateViewState* state) {
  for (int i = 0; i < 4; ++i) {
    EditFieldSetText(state->fields[i], state->texts[i]);
    ControlSizeToFit(state->fields[i]);
  }
  for (int k = 0; k < 2; ++k) {
    // A variable missing from the list leaves the pop-up as it was, while popupVars still holds
    // its id.
    const int32_t at = VarListIndexOf(state->variables, state->popupVars[k]);
    if (at >= 0) PopupMenuSetCurrent(state->popups[k], static_cast<int16_t>(at));
  }
}

void SwitchKind(CreateViewState* state, uint16_t kind) {
  // The fields still show the outgoing kind, so they are read before CreateViewSetKind moves those
  // texts to saved; otherwise unfinished typing would be lost. Placing comes last because it needs
  // the new kind and the fields' new sizes.
  ReadFields(state);
  CreateViewSetKind(state, kind);
  RadioButtonSetValue(state->cartesian, kind == ViewKindCartesian, false);
  RadioButtonSetValue(state->polar, kind == ViewKindPolar, false);
  ShowTexts(state);
  CreateViewPlace(state);
}

void FieldDone(ControlRecord* field, KeyRecord* key) {
  CreateViewState* state = StateOfControl(field);
  const int32_t i = FieldIndex(state, field);
  if (i < 0) return;
  CreateViewSetText(state, i, EditFieldText(field));
  // key may be null, when no key ended the entry. Tab goes round the fields in index order, from 3
  // back to 0.
  if (key && key->ch == KeyCodeTab) EditFieldActivate(state->fields[(i + 1) % 4]);
  // Return ends entry in the field and, as anywhere in the dialog, presses Create.
  if (key && key->ch == KeyCodeReturn) PushButtonPress(state->create);
}

void FieldResized(ControlRecord* field, int16_t width, int16_t height) {
  EditFieldOpResize(field, width, height);
  CreateViewState* state = StateOfControl(field);
  // A resize may come while the dialog is still being built. Placing needs all four fields and
  // both pop-ups, and the second pop-up is the last of them to be made.
  if (FieldIndex(state, field) >= 0 && state->popups[1]) CreateViewPlace(state);
}

void VariableChosen(ControlRecord* popup, int16_t index) {
  CreateViewState* state = StateOfControl(popup);
  if (!state->variables || index < 0 || index >= state->variables->count) return;
  // The pop-up's items must stand in the order of the variable list, since the index is used
  // directly in it. The geometry gets the choice later, from the check or a change of kind.
  state->popupVars[popup == state->popups[0] ? 0 : 1] = state->variables->entries[index].id;
}

// Radio buttons: the one turned on switches the kind; the one that was on stays on.
void RadioChanged(ControlRecord* radio, uint8_t) {
  CreateViewState* state = StateOfControl(radio);
  SwitchKind(state, radio == state->cartesian ? ViewKindCartesian : ViewKindPolar);
}

void CreatePressed(ControlRecord* button) { CreateViewPressCreate(StateOfControl(button)); }
void CancelPressed(ControlRecord* button) { CreateViewCancel(StateOfControl(button)); }

// The diagram: axis lines and ticks only; the fields and pop-ups stand where its labels would be.
void DrawDiagram(ControlRecord* c, Rect16) {
  CreateViewState* state = StateOfControl(c);
  if (!state) return;
  PortUseStyle(StyleStandard);
  AxesDraw(&state->preview, false);
}

// Focus targets of the arrow keys and Tab: Cartesian then polar field.
struct FocusKey {
  uint8_t code;
  int8_t cartesian, polar;
};
// The numbers are field indexes: 0 and 1 are the low and high of axis 1, 2 and 3 those of axis 2.
// Up goes to 3 in Cartesian, the top of the vertical axis, and to 1 in polar, the high r.
constexpr FocusKey kFocusKeys[] = {
    {KeyCodeTab, 0, 3}, {KeyCodeLeft, 0, 3}, {KeyCodeUp, 3, 1}, {KeyCodeRight, 1, 2}, {KeyCodeDown, 2, 0}};

void KeyDown(WindowRecord* w, KeyRecord* key, int16_t, int16_t) {
  CreateViewState* state = StateOf(w);
  if (!state || !key->ch) return;
  if (key->ch == KeyCodeReturn) {
    PushButtonPress(state->create);
    return;
  }
  if (key->ch == KeyCodeEscape) {
    PushButtonPress(state->cancel);
    return;
  }
  // In options mode only Return and Escape act; the keys below are for the bound fields and the
  // kind.
  if (state->optionsMode) return;
  const bool polar = state->geometry.kind == ViewKindPolar;
  for (const FocusKey& f : kFocusKeys)
    if (key->ch == f.code) {
      EditFieldActivate(state->fields[polar ? f.polar : f.cartesian]);
      return;
    }
  const int upper = std::toupper(key->ch);
  // The kind itself is switched by RadioChanged, so this call passes true where SwitchKind,
  // setting both buttons itself, passes false.
  if (upper == 'C' && !RadioButtonValue(state->cartesian)) RadioButtonSetValue(state->cartesian, 1, true);
  if (upper == 'P' && !RadioButtonValue(state->polar)) RadioButtonSetValue(state->polar, 1, true);
}

ControlRecord* BuildButtons(CreateViewState* state, int16_t height) {
  ControlRecord* column = ControlCreate(StackBox, state->window, 5, 0);
  StackBoxSetFramed(column, false);
  StackBoxSetLayout(column, false, StackAlignCentre);
  ControlRecord* radios = CtlAddColumn(column, StackAlignStart);
  const bool polar = state->geometry.kind == ViewKindPolar;
  state->cartesian = CtlAddRadioButton(radios, StringListGet(kCartesianText), !polar, RadioChanged, state);
  state->polar = CtlAddRadioButton(radios, StringListGet(kPolarText), polar, RadioChanged, state);
  ControlSizeToFit(radios);
  state->create = CtlAddPushButton(column, StringListGet(kCreateText), true, CreatePressed, state);
  state->cancel = CtlAddPushButton(column, StringListGet(kCancelText), false, CancelPressed, state);
  ControlSizeToFit(column);
  ControlResize(column, column->width, height);
  ControlShow(column);
  return column;
}

}  // namespace

// The font size is used when the pop-ups are made and the other two when Create is pressed, so a
// change while the dialog is open reaches only those two.
void CreateViewSetPreferences(bool perturb, bool colourViews, int16_t variableFontSize) {
  gPrefs = Preferences{perturb, colourViews, variableFontSize};
}

// Ties the state's life to root: from here on, closing the window frees the state unless
// CreateViewDetach is called first.
void CreateViewAttach(CreateViewState* state, WindowRecord* window, ControlRecord* root) {
  state->window = window;
  state->root = root;
  window->userData = state;
  ControlAddDisposeListener(root, FreeWithRoot, state);
}

void CreateViewDetach(CreateViewState* state) {
  // A second call does nothing, which lets CreateViewCreate detach again after
  // CreateViewPressCreate has done so.
  if (!state->window) return;
  // Must come before WindowClose, or disposing the root would free the state that the caller goes
  // on using.
  ControlRemoveDisposeListener(state->root, FreeWithRoot, state);
  WindowRecord* w = state->window;
  w->userData = nullptr;
  state->window = nullptr;
  state->root = nullptr;
  // Cleared before the window closes: a field that ends its entry during the closing then gets -1
  // from FieldIndex, and FieldDone returns without touching the state's texts. It also leaves no
  // pointers to disposed controls.
  state->panel = state->cartesian = state->polar = state->create = state->cancel = state->sizePopup = nullptr;
  for (ControlRecord*& f : state->fields) f = nullptr;
  for (ControlRecord*& p : state->popups) p = nullptr;
  WindowClose(w);
}

CreateViewState* CreateViewDialog(Graph* graph, VariableList* variables, const ViewGeometry* geometry) {
  int16_t sizes[3];
  DialogSizesFromText(StringListGet(kSizesText), kDefaultSizes, 3, sizes);
  const int16_t width = sizes[0], height = sizes[1], margin = sizes[2];
  CreateViewState* state = CreateViewStateNew(graph, geometry);
  state->variables = variables;
  const int16_t side = S(height - 2 * margin);
  // The diagram is a square at the right, leaving room for the buttons at the left. With 300, 180
  // and 30 the side is 120, and the plot runs from 150 to 270 across and from 30 to 150 down.
  state->preview.plot = Rect16{margin, S(width - margin - side), S(margin + side), S(width - margin)};

  WindowRecord* w = WindowCreate(nullptr, StringListGet(kTitle), kDialogFlags);
  WindowSetSize(w, width, height);
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(KeyDown)));
  state->panel = ControlCreate(Panel, w, 0, 0);
  PanelSetFramed(state->panel, false);
  ControlResize(state->panel, width, height);
  // The diagram is drawn by the panel's first child, under the fields (the panel paints over the window).
  ControlRecord* diagram = CtlAddOwnerToggle(state->panel, DrawDiagram);
  diagram->userData = state;
  ControlResize(diagram, width, height);
  ControlMove(diagram, 0, 0);
  // BuildButtons creates its column in state->window, so this is set before CreateViewAttach sets
  // it again.
  state->window = w;
  for (int i = 0; i < 4; ++i)
    state->fields[i] = CtlAddEditField(state->panel, state->texts[i], nullptr, FieldDone, FieldResized, state);
  for (int k = 0; k < 2; ++k) {
    state->popups[k] = VariablePopup(state->panel, variables, gPrefs.fontSize);
    state->popups[k]->userData = state;
    PopupMenuSetCallback(state->popups[k], VariableChosen);
  }
  ControlShow(state->panel);
  // Disposed last of the window's controls: the state outlives the fields' end of entry.
  CreateViewAttach(state, w, BuildButtons(state, height));
  // The kind is unchanged here, so nothing is swapped; the call sets the pop-ups to the state's
  // variables, sizes the fields and places everything for the first time.
  SwitchKind(state, state->geometry.kind);
  WindowCenter(w);
  WindowShow(w);
  return state;
}

void CreateViewPlace(CreateViewState* state) {
  AxesPlan labels;
  PlanFor(state, kLabelMask, &labels);
  // The labels plan only lends its label positions and is dropped; the preview, with lines and
  // ticks alone, is what DrawDiagram draws later.
  PlanFor(state, kDiagramMask, &state->preview);
  for (int i = 0; i < 4; ++i) MoveAt(state, state->fields[i], labels.axis[i / 2].labels[i % 2]);
  for (int k = 0; k < 2; ++k) MoveAt(state, state->popups[k], labels.axis[k].labels[AxesLabelName]);
  // A field is wider than the label it stands for: one that would cover a pop-up goes just below it.
  for (ControlRecord* field : state->fields)
    for (ControlRecord* popup : state->popups) {
      Rect16 a, b, both;
      ControlBounds(field, &a);
      ControlBounds(popup, &b);
      RectIntersect(a, b, &both);
      // Only the field moves, and only downwards from the pop-up: a pop-up at y 40 with height 18
      // puts it at 59. Bounds are read afresh for each pair, so the second pop-up is tested
      // against the field's new place.
      if (both.left < both.right && both.top < both.bottom) ControlMove(field, field->x, S(popup->y + popup->height + 1));
    }
  if (state->window) WinInvalidateAll(state->window);
}

bool CreateViewPressCreate(CreateViewState* state) {
  ReadFields(state);
  if (!CreateViewValidateBounds(state)) return false;
  const bool options = (EventGetModifiers() & KeyModCtrl) != 0;
  CreateViewDetach(state);
  // Widening comes before the fit, so the size is fitted to the final bounds.
  if (gPrefs.perturb) CreateViewPerturbBounds(&state->geometry);
  ViewGeomFit(&state->geometry, -1, -1);
  state->geometry.colourView = gPrefs.colourViews ? 1 : 0;
  // The state is passed on in both branches and may be freed by the time they return, so nothing
  // below may use it.
  if (options) {
    ViewOptionsDialog(state);
  } else {
    CreateViewCreate(state);
  }
  return true;
}

void CreateViewCancel(CreateViewState* state) {
  // Without a window there is no root to free the state, so it is freed directly.
  if (!state->window) {
    CreateViewStateFree(state);
    return;
  }
  WindowClose(state->window);  // frees the state with the window's root
}

ViewWindow* CreateViewCreate(CreateViewState* state) {
  CreateViewDetach(state);
  const ViewGraphOps* ops = ViewGraphOpsGet();
  // newView gets a pointer to the geometry inside the state, so the state is freed only after the
  // call. When newView is not set the result is null, and the state is still freed.
  ViewWindow* view = ops->newView ? ops->newView(state->graph, &state->geometry) : nullptr;
  if (view && state->startActive) ViewStartGraphing(view);
  CreateViewStateFree(state);
  return view;
}
