/*
 * Builds the settings panels for lines, arrows and boxes and keeps them up to date. Show creates a
 * column of controls and ties a PanelState to it as a property. Control callbacks get back to that
 * state through the canvas with ContextOf, read the present value with ValuesOf, pass a changed
 * one to the item setters and refresh the controls. A panel edits the canvas's current item when
 * that is of the panel's kind, and the kind's defaults otherwise. Changes to line and arrow
 * defaults come back through LineItemPanelsRefresh, which Show registers as a settings listener.
 */
#include "app/line_item_panels.h"

#include "app/box_item.h"
#include "app/line_item.h"
#include "controls/axes_diagram.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/stack_box.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/point_arrays.h"
#include "platform/events/object_hooks.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"

namespace {

enum PanelText : int32_t {
  TextLineThickness = 3200,
  TextTransparent = 3201,
  TextSourceArrowhead = 3202,
  TextDestArrowhead = 3203,
  TextArrowheadWidth = 3204,
  TextArrowheadSize = 3205,
};

constexpr int16_t kSwatchMaximum = 5;

// Controls a kind lacks stay null, and Refresh tests each before use. The block lives as long as
// the panel's column, whose dispose listener is given it to free. In heads, index 0 is the start
// and 1 the end, the order of the ArrowHeads bits.
struct PanelState {
  ItemKind* kind;
  ControlRecord* swatch;
  ControlRecord* transparent;
  ControlRecord* heads[2];
  ControlRecord* previews[2];
};

// The address of the static is the key; its value is never read.
const void* PanelKey() {
  static const char key = 0;
  return &key;
}

// Null for no panel and for a panel without this property, so callers leave panels built elsewhere
// alone.
PanelState* StateOf(ControlRecord* panel) {
  if (!panel || !ControlHasProperty(panel, PanelKey())) return nullptr;
  return reinterpret_cast<PanelState*>(ControlGetProperty(panel, PanelKey()));
}


// The item a panel edits: the canvas's current item of the panel's kind, else none (the defaults).
CanvasItem* Edited(ItemCanvas* canvas, const PanelState* state) {
  CanvasItem* item = canvas->current;
  return item && item->kind == state->kind ? item : nullptr;
}

struct Values {
  uint16_t thickness;
  uint8_t transparent;
  uint16_t headWidth;
  uint16_t headSize;
  uint16_t heads;
};

// Kinds other than line and arrow are read as boxes. Settings a kind lacks stay 0.
Values ValuesOf(ItemKind* kind, CanvasItem* item) {
  Values v{};
  if (kind == &LineItemKind) {
    const LineItemData* d = item ? static_cast<LineItemData*>(item->data) : LineItemDefaults();
    v.thickness = d->thickness;
  } else if (kind == &ArrowItemKind) {
    const ArrowItemData* d = item ? static_cast<ArrowItemData*>(item->data) : ArrowItemDefaults();
    v = Values{d->thickness, 0, d->headWidth, d->headSize, d->heads};
  } else {
    const BoxItemData* d = item ? static_cast<BoxItemData*>(item->data) : BoxItemDefaults();
    v.thickness = d->thickness;
    v.transparent = d->transparent;
  }
  return v;
}

void Refresh(ItemCanvas* canvas, PanelState* state) {
  Values v = ValuesOf(state->kind, Edited(canvas, state));
  if (state->swatch) ThicknessSwatchSet(state->swatch, static_cast<int16_t>(v.thickness));
  if (state->transparent) CheckBoxSetValue(state->transparent, v.transparent, false);
  for (int i = 0; i < 2; ++i) {
    // Bit i belongs to check box i: heads = 2 gives 0 for the start and 1 for the end.
    if (state->heads[i]) CheckBoxSetValue(state->heads[i], (v.heads >> i) & 1, false);
    // A preview holds no value of its own; it reads the settings when it is drawn.
    if (state->previews[i]) ControlInvalidate(state->previews[i]);
  }
}

struct Context {
  ItemCanvas* canvas;
  PanelState* state;
  CanvasItem* item;
};

// On false, out is left unset and the caller must return without using it.
bool ContextOf(ControlRecord* c, Context* out) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  PanelState* state = canvas ? StateOf(canvas->settingsPanel) : nullptr;
  if (!state) return false;
  *out = Context{canvas, state, Edited(canvas, state)};
  return true;
}

void StepThickness(ControlRecord* c, int16_t delta) {
  Context x;
  if (!ContextOf(c, &x)) return;
  // The step is not clamped here: for lines and arrows the setter refuses 4 + 1 or 1 - 1, and the
  // refresh then shows the unchanged value.
  auto value = static_cast<uint16_t>(ValuesOf(x.state->kind, x.item).thickness + delta);
  if (x.state->kind == &LineItemKind) LineItemSetThickness(x.canvas, x.item, value);
  else if (x.state->kind == &ArrowItemKind) ArrowItemSetThickness(x.canvas, x.item, value);
  else BoxItemSetThickness(x.canvas, x.item, value);
  Refresh(x.canvas, x.state);
}

void StepHeadWidth(ControlRecord* c, int16_t delta) {
  Context x;
  if (!ContextOf(c, &x)) return;
  ArrowItemSetHeadWidth(x.canvas, x.item, static_cast<uint16_t>(ValuesOf(x.state->kind, x.item).headWidth + delta));
  Refresh(x.canvas, x.state);
}

void StepHeadSize(ControlRecord* c, int16_t delta) {
  Context x;
  if (!ContextOf(c, &x)) return;
  ArrowItemSetHeadSize(x.canvas, x.item, static_cast<uint16_t>(ValuesOf(x.state->kind, x.item).headSize + delta));
  Refresh(x.canvas, x.state);
}

void ToggleHead(ControlRecord* c, uint8_t value) {
  Context x;
  if (!ContextOf(c, &x)) return;
  uint16_t bit = c == x.state->heads[0] ? ArrowHeadStart : ArrowHeadEnd;
  uint16_t heads = ValuesOf(x.state->kind, x.item).heads;
  // Unticking the start with both heads on gives 3 & ~1 = 2. Unticking both gives 0, a bare shaft.
  ArrowItemSetHeads(x.canvas, x.item, static_cast<uint16_t>(value ? heads | bit : heads & ~bit));
  Refresh(x.canvas, x.state);
}

void ToggleTransparent(ControlRecord* c, uint8_t value) {
  Context x;
  if (!ContextOf(c, &x)) return;
  BoxItemSetTransparent(x.canvas, x.item, value != 0);
  Refresh(x.canvas, x.state);
}

// A short vertical arrow with one head at the top, from below the bottom edge to 4 pixels below the top.
void DrawPreview(ControlRecord* c, Rect16 content, bool widthPreview) {
  Context x;
  if (!ContextOf(c, &x)) return;
  Values v = ValuesOf(x.state->kind, x.item);
  auto cx = static_cast<int16_t>((content.left + content.right) / 2);
  DblPt shape[10];
  // With a content 37 high the arrow is 37 + 2 - 4 = 35 long, under ArrowheadPolygon's limit of
  // 75, so the width preview's head is 35 x 0.2 x 0.333 x 4, about 9.3 long. Each preview varies
  // its own setting and holds the other fixed, at size 4 or width 3.
  int32_t n = ArrowheadPolygon(Point16{cx, static_cast<int16_t>(content.bottom + 2)},
                               Point16{cx, static_cast<int16_t>(content.top + 4)}, widthPreview ? v.headWidth : 3,
                               widthPreview ? 4 : v.headSize, ArrowHeadEnd, shape);
  Point16 points[10];
  PtArrayFromDouble(n, shape, points);
  DrawStyle* previous = PortCurrentStyle();
  PortUseStyle(StyleStandard);
  DrawPolygonFillWinding(n, points);
  if (previous) PortUseStyle(previous);
}

void DrawWidthPreview(ControlRecord* c, Rect16 content) { DrawPreview(c, content, true); }
void DrawSizePreview(ControlRecord* c, Rect16 content) { DrawPreview(c, content, false); }

ControlRecord* AddArrowsRow(ControlRecord* column, int32_t text, UpDownActionFn onStep) {
  return CtlAddLabelledArrows(column, StringGetById(text), onStep, nullptr);
}

ControlRecord* AddPreview(ControlRecord* row, OwnerDrawFn draw, int16_t w, int16_t h) {
  ControlRecord* c = CtlAddOwnerToggle(row, draw);
  ControlResize(c, w, h);
  ControlShow(c);
  // Fitted after the resize, so that the row takes in the preview's final size.
  ControlSizeToFit(row);
  return c;
}

void Show(ItemCanvas* canvas, CanvasItem* item, ItemKind* kind) {
  ControlRecord* parent = canvas->config.panelParent;
  if (!parent) return;
  auto* state = static_cast<PanelState*>(MemAlloc(sizeof(PanelState)));
  *state = PanelState{kind, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}};
  ControlRecord* column = CtlAddColumn(parent, StackAlignCentre);
  ControlSetProperty(column, PanelKey(), reinterpret_cast<intptr_t>(state));
  ControlAddDisposeListener(column, DisposeHookFree, state);
  // The first values come from the item passed in, or the defaults when it is null; later
  // refreshes look up the canvas's current item instead.
  Values v = ValuesOf(kind, item);
  if (kind == &ArrowItemKind) {
    state->heads[0] = CtlAddCheckBox(column, StringGetById(TextSourceArrowhead), v.heads & ArrowHeadStart, ToggleHead, nullptr);
    state->heads[1] = CtlAddCheckBox(column, StringGetById(TextDestArrowhead), v.heads & ArrowHeadEnd, ToggleHead, nullptr);
  }
  ControlRecord* row = AddArrowsRow(column, TextLineThickness, StepThickness);
  state->swatch = CtlAddThicknessSwatch(row, static_cast<int16_t>(v.thickness), kSwatchMaximum);
  ControlSizeToFit(row);
  if (kind == &BoxItemKind)
    state->transparent = CtlAddCheckBox(column, StringGetById(TextTransparent), v.transparent != 0, ToggleTransparent, nullptr);
  if (kind == &ArrowItemKind) {
    state->previews[0] = AddPreview(AddArrowsRow(column, TextArrowheadWidth, StepHeadWidth), DrawWidthPreview, 25, 37);
    state->previews[1] = AddPreview(AddArrowsRow(column, TextArrowheadSize, StepHeadSize), DrawSizePreview, 31, 31);
  }
  // The listener goes first: showing the panel may refresh through it.
  SettingsListenersRemove(LineItemPanelsRefresh, canvas);
  // The removal just before keeps the canvas from being listed twice when settings are shown again
  // without a hide in between.
  SettingsListenersAdd(LineItemPanelsRefresh, canvas);
  CanvasShowSettingsPanel(canvas, column);
}

}  // namespace

void LineItemShowSettings(ItemCanvas* canvas, CanvasItem* item) { Show(canvas, item, &LineItemKind); }
void ArrowItemShowSettings(ItemCanvas* canvas, CanvasItem* item) { Show(canvas, item, &ArrowItemKind); }
void BoxItemShowSettings(ItemCanvas* canvas, CanvasItem* item) { Show(canvas, item, &BoxItemKind); }

// Serves the line and the arrow kind alike. The listener is removed before the panel is hidden, so
// a change of defaults no longer reaches this canvas from then on.
void LineItemHideSettings(ItemCanvas* canvas) {
  SettingsListenersRemove(LineItemPanelsRefresh, canvas);
  CanvasHideSettingsPanel(canvas);
}

void LineItemPanelsRefresh(ItemCanvas* canvas) {
  if (PanelState* state = StateOf(canvas->settingsPanel)) Refresh(canvas, state);
}
