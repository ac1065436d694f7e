/*
 * Builds rows holding one or two colour pickers and an optional label, and later works on them
 * given just the row. A single chooser finds its parts by position, the picker as child 0 and the
 * label as the last child, so the order of adding matters. A pair instead keeps its pickers in a
 * ColorPairData that the row and both pickers point to, and a change in either picker passes
 * through it to the pair's callback. Sizes are fitted from the inside out: pickers, then the panel
 * if there is one, then the row.
 */
#include "controls/color_chooser.h"

#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/item_label.h"
#include "controls/kit_services.h"
#include "controls/panel.h"
#include "controls/stack_box.h"
#include "platform/memory/memory.h"

namespace {

ControlRecord* Picker(ControlRecord* parent, bool colourMode, ColorPickerChangeFn onChange, void* data) {
  ControlRecord* p = ControlCreateIn(ColorPicker, parent);
  ColorPickerSetColorMode(p, colourMode);
  ColorPickerSetCallback(p, onChange);
  // The picker's callback receives only the control and the style, so userData is where the
  // callback finds its context.
  p->userData = data;
  ControlSizeToFit(p);
  ControlShow(p);
  return p;
}

// Goes by position alone: a row of two children gives child 1, and a row of one has no label and
// gives null. The last of several children must therefore be the label.
ControlRecord* Label(ControlRecord* row) {
  const uint16_t n = StackBoxChildCount(row);
  return n > 1 ? StackBoxChildAt(row, static_cast<uint16_t>(n - 1)) : nullptr;
}

ColorPairData* Pair(ControlRecord* row) { return static_cast<ColorPairData*>(row->userData); }

void PairChanged(ControlRecord* picker, ColorStyle style) {
  auto* d = static_cast<ColorPairData*>(picker->userData);
  // Tells the two apart by comparing pointers; the caller gets its own data back, not the picker.
  if (d->onChange) d->onChange(d->data, picker == d->second, style);
}

// Pattern 1 is the one the picker itself gives to its colour cells.
ColorStyle Solid(Color16 c) { return ColorStyle{c, 1, {0, 0}}; }

}  // namespace

ControlRecord* CtlAddColorChooser(ControlRecord* parent, bool colourMode, const char* label,
                                  ColorPickerChangeFn onChange, void* data) {
  ControlRecord* row = CtlAddRow(parent, StackAlignCentre);
  Picker(row, colourMode, onChange, data);
  if (label) CtlAddLabel(row, label);
  ControlSizeToFit(row);
  return row;
}

// For a row from CtlAddColorChooser this is the picker, as the ColorChooser functions expect. An
// overlapped pair has its panel here instead.
ControlRecord* LabelledFirstChild(ControlRecord* row) { return StackBoxChildAt(row, 0); }

void ColorChooserSetStyle(ControlRecord* row, ColorStyle style) { ColorPickerSetStyle(LabelledFirstChild(row), style); }
void ColorChooserGetStyle(ControlRecord* row, ColorStyle* out) { ColorPickerGetStyle(LabelledFirstChild(row), out); }
void ColorChooserSetColor(ControlRecord* row, Color16 color) { ColorPickerSetStyle(LabelledFirstChild(row), Solid(color)); }
void ColorChooserSetMonoOnly(ControlRecord* row, bool monoOnly) { ColorPickerSetMonoOnly(LabelledFirstChild(row), monoOnly); }
void ColorChooserSetColorMode(ControlRecord* row, bool colourMode) {
  ColorPickerSetColorMode(LabelledFirstChild(row), colourMode);
}

void LabelledSetText(ControlRecord* row, const char* text) {
  if (ControlRecord* label = Label(row)) ItemLabelSetTextFit(label, text);
  ControlSizeToFit(row);
}

void ColorChooserEnableLabel(ControlRecord* row, bool enabled) {
  ControlRecord* label = Label(row);
  if (!label) return;
  // The style is switched on the first call, whether enabling or disabling, and is not switched
  // back. The label is refitted before the row because the row's size depends on it.
  if (label->style != AppPanelStyle()) {
    ControlSetStyle(label, AppPanelStyle());
    ControlSizeToFit(label);
    ControlSizeToFit(row);
  }
  ControlSetEnabled(label, enabled);
}

ControlRecord* CtlAddColorPairEx(ControlRecord* parent, bool sideBySide, const char* label, ColorPairChangeFn onChange,
                                 void* data) {
  ControlRecord* row = CtlAddRow(parent, StackAlignCentre);
  auto* d = static_cast<ColorPairData*>(MemAlloc(sizeof(ColorPairData)));
  *d = ColorPairData{nullptr, nullptr, onChange, data};
  row->userData = d;
  // The data is tied to the row's disposal, since the row and both pickers share the one block.
  ControlAddDisposeListener(row, DisposeHookFree, d);
  if (sideBySide) {
    d->first = Picker(row, true, PairChanged, d);
    d->second = Picker(row, true, PairChanged, d);
  } else {
    ControlRecord* panel = ControlCreateIn(Panel, row);
    PanelSetFramed(panel, false);
    d->first = Picker(panel, true, PairChanged, d);
    d->second = Picker(panel, true, PairChanged, d);
    // Children are placed in the panel's own coordinate space, hence the added panel position. Two
    // 15-pixel swatches set 8 apart overlap by 7 and together cover 23 by 23.
    ControlMove(d->first, panel->x, panel->y);
    ControlMove(d->second, static_cast<int16_t>(panel->x + 8), static_cast<int16_t>(panel->y + 8));
    // Fitted only after the moves, so that the offset second picker is counted.
    ControlSizeToFit(panel);
    ControlShow(panel);
  }
  if (label) CtlAddLabel(row, label);
  ControlSizeToFit(row);
  return row;
}

ControlRecord* CtlAddColorPair(ControlRecord* parent, const char* label, ColorPairChangeFn onChange, void* data) {
  return CtlAddColorPairEx(parent, true, label, onChange, data);
}

ControlRecord* CtlAddColorPairOverlapped(ControlRecord* parent, const char* label, ColorPairChangeFn onChange,
                                         void* data) {
  return CtlAddColorPairEx(parent, false, label, onChange, data);
}

// Runs no change callback: the pickers just store the styles and repaint.
void ColorPairSetStyles(ControlRecord* row, ColorStyle first, ColorStyle second) {
  ColorPickerSetStyle(Pair(row)->first, first);
  ColorPickerSetStyle(Pair(row)->second, second);
}

void ColorPairSetColors(ControlRecord* row, Color16 first, Color16 second) {
  ColorPairSetStyles(row, Solid(first), Solid(second));
}

void ColorPairGetStyles(ControlRecord* row, ColorStyle* first, ColorStyle* second) {
  ColorPickerGetStyle(Pair(row)->first, first);
  ColorPickerGetStyle(Pair(row)->second, second);
}

// The patterns are dropped; only the colours are handed back.
void ColorPairGetColors(ControlRecord* row, Color16* first, Color16* second) {
  ColorStyle a{}, b{};
  ColorPairGetStyles(row, &a, &b);
  *first = a.color;
  *second = b.color;
}
