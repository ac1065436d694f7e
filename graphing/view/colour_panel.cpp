/*
 * Fills the view's panel with boxes and pickers for colour mode, blending, background and ticks,
 * then rows for tick sets and relations. A user's change goes through the control's handler to the
 * view or the graph operations, and the forwarders at the end bring graph changes back into the
 * controls. Rows are found by the relation or tick set they stand for, in a state block hung on
 * the panel container. That block exists only while this panel is open, so forwarders and Ctrl
 * keys look it up afresh and do nothing without it.
 */
#include "graphing/view/colour_panel.h"

#include <cctype>

#include "controls/busy_cursor.h"
#include "controls/check_box.h"
#include "controls/color_chooser.h"
#include "controls/color_picker.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/container_ops.h"
#include "controls/stack_box.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view/view_panel_forwarders.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_window.h"
#include "platform/events/key_events.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"

namespace {

constexpr uint16_t kBlendText = 155;       // "Blend"
constexpr uint16_t kBackgroundText = 156;  // "Background"
constexpr uint16_t kTicksText = 157;       // "Ticks"
constexpr uint16_t kColourText = 363;      // "Colour"

// Property keys are the addresses of these empty functions, so the three have to stay separate
// functions with different addresses.
void StateKey() {}
FnPropKey Key() { return reinterpret_cast<FnPropKey>(&StateKey); }
void RelationKey() {}
FnPropKey RelationProperty() { return reinterpret_cast<FnPropKey>(&RelationKey); }
void TicksKey() {}
FnPropKey TicksProperty() { return reinterpret_cast<FnPropKey>(&TicksKey); }

ViewWindow* ViewOf(ControlRecord* c) { return static_cast<ViewWindow*>(c->userData); }
Relation* RelationOf(ControlRecord* c) { return reinterpret_cast<Relation*>(ControlGetProperty(c, RelationProperty())); }
CustomTicks* TicksOf(ControlRecord* c) { return reinterpret_cast<CustomTicks*>(ControlGetProperty(c, TicksProperty())); }
bool ColourScreen() { return PortPixelDepth() > 1; }
const ViewGraphOps* Ops() { return ViewGraphOpsGet(); }

// A reference, so the handler can assign through it. Colour and mono modes keep separate tick
// colours, and a choice made in one leaves the other alone.
Color16& TickColour(ViewWindow* view) { return ViewColorMode(view) ? view->ticks.colour : view->ticks.mono; }

// Accepts a null state and then finds nothing, which lets callers pass the panel lookup straight
// in.
ColourRow* RowOf(ColourPanelState* s, Relation* relation) {
  for (uint16_t i = 0; s && i < s->rowCount; ++i)
    if (s->rows[i].relation == relation) return &s->rows[i];
  return nullptr;
}

ColourTicksRow* TicksRowOf(ColourPanelState* s, const CustomTicks* ticks) {
  for (uint16_t i = 0; s && i < s->tickRowCount; ++i)
    if (s->tickRows[i].ticks == ticks) return &s->tickRows[i];
  return nullptr;
}

// Has to run while the panel kind and container are still this panel's, or the state isn't found
// and freed. The property goes before the memory, so the lookup can't return a freed block.
void Close(ViewWindow* view) {
  if (ColourPanelState* s = ColourPanelStateOf(view)) {
    ControlRemoveProperty(view->panelContainer, Key());
    MemFree(s);
  }
  if (view->pane) PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
}

void ColourChanged(ControlRecord* box, uint8_t value) { ViewApplyColorMode(ViewOf(box), value); }

void BlendChanged(ControlRecord* box, uint8_t value) {
  BusyCursorBegin();
  ViewSetBlend(ViewOf(box), value != 0);
  BusyCursorEnd();
}

void BackgroundChanged(ControlRecord* picker, ColorStyle style) {
  BusyCursorBegin();
  ViewSetCurrentColor(ViewOf(picker), style.color);
  BusyCursorEnd();
}

void TickColourChanged(ControlRecord* picker, ColorStyle style) {
  ViewWindow* view = ViewOf(picker);
  TickColour(view) = style.color;
  ViewPictureChanged(view);
}

void TicksChanged(ControlRecord* box, uint8_t value) {
  // If the decorations can't be shown the box goes back to off; the false keeps this from calling
  // the handler again.
  if (!ViewShowDecorations(ViewOf(box), value != 0) && value) CheckBoxSetValue(box, 0, false);
}

void RelationStyleChanged(ControlRecord* picker, ColorStyle style) {
  ViewWindow* view = ViewOf(picker);
  if (Ops()->setRelationStyle) Ops()->setRelationStyle(view->graph, RelationOf(picker), style);
}

// Both graph operations are optional, and a missing one makes the switch do nothing. The row's box
// isn't touched here; RelationOnOff sets it when notified.
void RelationSwitch(ViewWindow* view, Relation* relation, bool on) {
  if (on) {
    if (Ops()->relationOn) Ops()->relationOn(view->graph, relation, 1);
  } else if (Ops()->relationOff) {
    Ops()->relationOff(view->graph, relation);
  }
}

void RelationBoxChanged(ControlRecord* box, uint8_t value) { RelationSwitch(ViewOf(box), RelationOf(box), value != 0); }

// Keeps the picker in colour mode and narrows its choice instead, in contrast to a relation row,
// whose picker changes mode with the view.
void LimitPicker(ControlRecord* picker, bool colour, Color16 shown) {
  ColorPickerSetColorMode(picker, true);
  ColorPickerSetMonoOnly(picker, !colour);
  ColorPickerSetColor(picker, shown);
}

const char* NameOf(ViewWindow* view, Relation* relation) {
  const char* name = Ops()->relationName ? Ops()->relationName(view->graph, relation) : nullptr;
  return name ? name : "";
}

void SetRowStyle(ViewWindow* view, ColourRow* row) {
  ColorStyle style{};
  if (Ops()->relationStyle) style = Ops()->relationStyle(view->graph, row->relation);
  ColorPickerSetColorMode(row->picker, ViewColorMode(view) != 0);
  ColorPickerSetStyle(row->picker, style);
}

bool Graphable(ViewWindow* view, Relation* relation) {
  return !Ops()->relationGraphable || Ops()->relationGraphable(view->graph, relation);
}

void AddRow(ViewWindow* view, ColourPanelState* s, Relation* relation) {
  // The array is fixed, so a relation past the limit gets no row, and later notices about it find
  // none and are ignored.
  if (s->rowCount >= ColourPanelMostRelations) return;
  ColourRow& row = s->rows[s->rowCount++];
  row.relation = relation;
  row.row = CtlAddColorChooser(view->panelContainer, ViewColorMode(view) != 0, nullptr, RelationStyleChanged, view);
  row.picker = LabelledFirstChild(row.row);
  const bool on = Ops()->relationIsOn && Ops()->relationIsOn(view->graph, relation);
  row.box = CtlAddCheckBox(row.row, NameOf(view, relation), on, RelationBoxChanged, view);
  // Both controls carry the relation, since their handlers get only the control and its view.
  ControlSetProperty(row.picker, RelationProperty(), reinterpret_cast<intptr_t>(relation));
  ControlSetProperty(row.box, RelationProperty(), reinterpret_cast<intptr_t>(relation));
  ControlSetEnabled(row.box, Graphable(view, relation));
  SetRowStyle(view, &row);
  ControlSizeToFit(row.row);
}

void TicksStyleChanged(ControlRecord* picker, ColorStyle style) {
  TickSettingsChange change{};
  // The flag limits the change to the style, the remaining fields being zero.
  change.flags = TickChangeStyle;
  change.style = style;
  if (Ops()->applyTicksChange) Ops()->applyTicksChange(TicksOf(picker), &change);
}

// Activation refused (memory) leaves the set off; its row's box shows the outcome.
void TicksSwitch(ViewWindow* view, CustomTicks* ticks, bool on) {
  if (on) {
    if (Ops()->activateCustomTicks) Ops()->activateCustomTicks(ticks, 0);
  } else if (Ops()->deactivateCustomTicks) {
    Ops()->deactivateCustomTicks(ticks);
  }
  // A refused activation sends no notice: the box is put right here.
  if (ColourTicksRow* row = TicksRowOf(ColourPanelStateOf(view), ticks))
    CheckBoxSetValue(row->box, ticks->active ? 1 : 0, false);
}

void TicksBoxChanged(ControlRecord* box, uint8_t value) { TicksSwitch(ViewOf(box), TicksOf(box), value != 0); }

void SetTicksRowStyle(ViewWindow* view, ColourTicksRow* row) {
  ColorPickerSetColorMode(row->picker, true);
  ColorPickerSetMonoOnly(row->picker, ViewColorMode(view) == 0);
  ColorPickerSetStyle(row->picker, row->ticks->style);
}

void AddTicksRow(ViewWindow* view, ColourPanelState* s, CustomTicks* ticks) {
  if (s->tickRowCount >= ColourPanelMostTickSets) return;
  ColourTicksRow& row = s->tickRows[s->tickRowCount++];
  row.ticks = ticks;
  row.row = CtlAddColorChooser(view->panelContainer, true, nullptr, TicksStyleChanged, view);
  row.picker = LabelledFirstChild(row.row);
  row.box = CtlAddCheckBox(row.row, ticks->name ? ticks->name : "", ticks->active != 0, TicksBoxChanged, view);
  ControlSetProperty(row.picker, TicksProperty(), reinterpret_cast<intptr_t>(ticks));
  ControlSetProperty(row.box, TicksProperty(), reinterpret_cast<intptr_t>(ticks));
  // A set that isn't valid keeps its row but can't be switched by its box.
  ControlSetEnabled(row.box, ticks->valid != 0);
  SetTicksRowStyle(view, &row);
  ControlSizeToFit(row.row);
}

void Click(ControlRecord* box) {
  // The box may be null: there is no colour box on a one-bit screen and no blend box when the view
  // graphs no relations. The true makes the box's handler run, so a key has the effect of a mouse
  // click.
  if (box && (box->flags & ControlEnabled)) CheckBoxSetValue(box, CheckBoxValue(box) ? 0 : 1, true);
}

// Ctrl + digit: relation d (1 to 9, 0 the tenth) when it is graphable; Ctrl + B, C, T: the boxes.
void KeyTool(ControlRecord* pane, KeyRecord* key) {
  ViewWindow* view = ViewOfPane(pane);
  if (!(key->modifiers & KeyModCtrl)) {
    ViewSharedKey(view, key);
    return;
  }
  ColourPanelState* s = ColourPanelStateOf(view);
  if (!s) return;
  const uint8_t c = static_cast<uint8_t>(std::toupper(key->baseChar ? key->baseChar : key->ch));
  if (c >= '0' && c <= '9') {
    // '1' gives index 0, '9' gives 8 and '0' gives 9, the tenth.
    const uint16_t index = c == '0' ? 9 : static_cast<uint16_t>(c - '1');
    // With Alt held the digit picks a tick set instead, and for a set that is missing or invalid
    // nothing happens.
    if (key->modifiers & KeyModAlt) {
      // Counts as no sets unless both operations exist, so tickSetAt is called only when present.
      const uint32_t sets = Ops()->tickSetCount && Ops()->tickSetAt ? Ops()->tickSetCount(view->graph) : 0;
      CustomTicks* ticks = index < sets ? Ops()->tickSetAt(view->graph, index) : nullptr;
      if (ticks && ticks->valid) TicksSwitch(view, ticks, !ticks->active);
      return;
    }
    const uint16_t count = Ops()->relationCount ? Ops()->relationCount(view->graph) : 0;
    if (index >= count || !Ops()->relationAt) return;
    Relation* relation = Ops()->relationAt(view->graph, index);
    // Checked here because this path bypasses the row's box and so its disabled state.
    if (!relation || !Graphable(view, relation)) return;
    const bool on = Ops()->relationIsOn && Ops()->relationIsOn(view->graph, relation);
    RelationSwitch(view, relation, !on);
    return;
  }
  if (c == 'B') Click(s->blendBox);
  if (c == 'C') Click(s->colourBox);
  if (c == 'T') Click(s->ticksBox);
}

}  // namespace

ColourPanelState* ColourPanelStateOf(ViewWindow* view) {
  // The kind is tested first, so with another panel in place the answer is null even if a
  // container exists.
  if (view->panelKind != ViewPanelColour || !view->panelContainer) return nullptr;
  return reinterpret_cast<ColourPanelState*>(ControlGetProperty(view->panelContainer, Key()));
}

ControlRecord* ViewAddBackgroundChooser(ViewWindow* view, ControlRecord* parent) {
  ControlRecord* row = CtlAddColorChooser(parent, true, StringListGet(kBackgroundText), BackgroundChanged, view);
  ViewBackgroundChooserFollow(view, row);
  return row;
}

// Brings the picker in line with the view's current mode and colour; the panel calls it at
// creation and again on a mode change.
void ViewBackgroundChooserFollow(ViewWindow* view, ControlRecord* chooser) {
  LimitPicker(LabelledFirstChild(chooser), ViewColorMode(view) != 0, ViewCurrentColor(view));
}

void ColourPanel(ViewWindow* view) {
  auto* s = static_cast<ColourPanelState*>(MemAlloc(sizeof(ColourPanelState)));
  *s = ColourPanelState{};
  ControlRecord* panel = view->panelContainer;
  // Attached before the controls are made, and zeroed so that boxes not created stay null and both
  // row counts start at 0.
  ControlSetProperty(panel, Key(), reinterpret_cast<intptr_t>(s));
  view->panelClose = Close;
  StackBoxSetAlign(panel, StackAlignStart);
  if (view->pane) PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, KeyTool);
  if (ColourScreen())
    s->colourBox = CtlAddCheckBox(panel, StringListGet(kColourText), ViewColorMode(view) != 0, ColourChanged, view);
  if (view->graphsRelations)
    s->blendBox = CtlAddCheckBox(panel, StringListGet(kBlendText), view->blend != 0, BlendChanged, view);
  s->background = ViewAddBackgroundChooser(view, panel);
  s->decorations = CtlAddColorChooser(panel, true, nullptr, TickColourChanged, view);
  s->tickPicker = LabelledFirstChild(s->decorations);
  LimitPicker(s->tickPicker, ViewColorMode(view) != 0, TickColour(view));
  s->ticksBox = CtlAddCheckBox(s->decorations, StringListGet(kTicksText), view->decorationsShown != 0, TicksChanged, view);
  ControlSizeToFit(s->decorations);
  const uint32_t sets = Ops()->tickSetCount && Ops()->tickSetAt ? Ops()->tickSetCount(view->graph) : 0;
  for (uint32_t i = 0; i < sets; ++i)
    if (CustomTicks* t = Ops()->tickSetAt(view->graph, i)) AddTicksRow(view, s, t);
  const uint16_t count = Ops()->relationCount && Ops()->relationAt ? Ops()->relationCount(view->graph) : 0;
  for (uint16_t i = 0; i < count; ++i)
    if (Relation* r = Ops()->relationAt(view->graph, i)) AddRow(view, s, r);
}

namespace {

void RelationAdded(ViewWindow* view, Relation* relation) {
  ColourPanelState* s = ColourPanelStateOf(view);
  // A relation that already has a row is left alone, so a repeated notice makes no second row.
  if (!s || RowOf(s, relation)) return;
  AddRow(view, s, relation);
  ViewRelayout(view);
}

// The name is read again from the graph, not taken from the argument. Box, then row, then panel:
// an outer size rests on the one inside it.
void RelationRenamed(ViewWindow* view, Relation* relation, const char*) {
  ColourRow* row = RowOf(ColourPanelStateOf(view), relation);
  if (!row) return;
  CheckBoxSetText(row->box, NameOf(view, relation));
  ControlSizeToFit(row->box);
  ControlInvalidate(row->box);
  ControlSizeToFit(row->row);
  ViewRelayout(view);
}

void RelationStyled(ViewWindow* view, Relation* relation, ColorStyle) {
  if (ColourRow* row = RowOf(ColourPanelStateOf(view), relation)) SetRowStyle(view, row);
}

// The false stops the box from switching the relation a second time in answer to its own notice.
void RelationOnOff(ViewWindow* view, Relation* relation, bool on) {
  if (ColourRow* row = RowOf(ColourPanelStateOf(view), relation)) CheckBoxSetValue(row->box, on ? 1 : 0, false);
}

void RelationValid(ViewWindow* view, Relation* relation, bool graphable) {
  if (ColourRow* row = RowOf(ColourPanelStateOf(view), relation)) ControlSetEnabled(row->box, graphable);
}

// A tick set's row goes in before the relation rows.
void TicksAdded(ViewWindow* view, CustomTicks* ticks) {
  ColourPanelState* s = ColourPanelStateOf(view);
  if (!s || TicksRowOf(s, ticks)) return;
  AddTicksRow(view, s, ticks);
  // The new row lands at the end. Moving the relation rows there in order puts it before them: T1
  // R1 T2 becomes T1 T2 R1, and several relations keep their sequence.
  for (uint16_t i = 0; i < s->rowCount; ++i) ContainerMoveToEnd(ContainerCoreOf(view->panelContainer), s->rows[i].row);
}

void TicksRenamed(ViewWindow* view, CustomTicks* ticks) {
  ColourTicksRow* row = TicksRowOf(ColourPanelStateOf(view), ticks);
  if (!row) return;
  CheckBoxSetText(row->box, ticks->name ? ticks->name : "");
  ControlSizeToFit(row->box);
  ControlInvalidate(row->box);
  ControlSizeToFit(row->row);
  ViewRelayout(view);
}

void TicksValid(ViewWindow* view, CustomTicks* ticks, bool valid) {
  if (ColourTicksRow* row = TicksRowOf(ColourPanelStateOf(view), ticks)) ControlSetEnabled(row->box, valid);
}

void TicksActive(ViewWindow* view, CustomTicks* ticks, bool active) {
  if (ColourTicksRow* row = TicksRowOf(ColourPanelStateOf(view), ticks)) CheckBoxSetValue(row->box, active ? 1 : 0, false);
}

void TicksStyled(ViewWindow* view, CustomTicks* ticks) {
  if (ColourTicksRow* row = TicksRowOf(ColourPanelStateOf(view), ticks)) SetTicksRowStyle(view, row);
}

// In black and white every tick set is drawn black, in every view of the graph.
void TicksToBlack(ViewWindow* view, ColourPanelState* s) {
  // Goes over the graph's sets and not the rows, so sets past the row limit turn black too.
  const uint32_t sets = Ops()->tickSetCount && Ops()->tickSetAt ? Ops()->tickSetCount(view->graph) : 0;
  for (uint32_t i = 0; i < sets; ++i) {
    CustomTicks* ticks = Ops()->tickSetAt(view->graph, i);
    if (!ticks) continue;
    TickSettingsChange change{};
    change.flags = TickChangeStyle;
    // Starts from the set's present style so that only the colour differs.
    change.style = ticks->style;
    change.style.color = StandardColors[0];
    if (Ops()->applyTicksChange) Ops()->applyTicksChange(ticks, &change);
  }
  // The rows are refreshed here too, since their pickers must also be limited to mono.
  for (uint16_t i = 0; i < s->tickRowCount; ++i) SetTicksRowStyle(view, &s->tickRows[i]);
}

// Reads the mode from the view and ignores the argument. The colour box is missing on a one-bit
// screen, hence the test; setting it with false avoids applying the mode again.
void ColourMode(ViewWindow* view, uint8_t) {
  ColourPanelState* s = ColourPanelStateOf(view);
  if (!s) return;
  const bool colour = ViewColorMode(view) != 0;
  if (s->colourBox) CheckBoxSetValue(s->colourBox, colour ? 1 : 0, false);
  for (uint16_t i = 0; i < s->rowCount; ++i) SetRowStyle(view, &s->rows[i]);
  if (colour)
    for (uint16_t i = 0; i < s->tickRowCount; ++i) SetTicksRowStyle(view, &s->tickRows[i]);
  else
    TicksToBlack(view, s);
  ViewBackgroundChooserFollow(view, s->background);
  LimitPicker(s->tickPicker, colour, TickColour(view));
}

}  // namespace

// Filled by position, so the order must match the members of ViewPanelForwarders; the first one is
// left null.
const ViewPanelForwarders ColourPanelForwarders{nullptr,       RelationAdded,  RelationRenamed, RelationValid,
                                                RelationOnOff, RelationStyled, ColourMode,      TicksAdded,
                                                TicksRenamed,  TicksValid,     TicksActive,     TicksStyled};
