// Colour choosers: a colour picker with a label in a row, and pairs of pickers (side by side, or overlapping
// in a panel) that report which of the two changed. A disabled label takes the panel style and is dimmed.
#pragma once
#include <cstdint>

#include "controls/color_picker.h"
#include "controls/control_record.h"

using ColorPairChangeFn = void (*)(void* data, bool isSecond, ColorStyle style);

struct ColorPairData {
  ControlRecord* second;
  ControlRecord* first;
  ColorPairChangeFn onChange;
  void* data;
};

ControlRecord* CtlAddColorChooser(ControlRecord* parent, bool colourMode, const char* label,
                                  ColorPickerChangeFn onChange, void* data);
void ColorChooserSetStyle(ControlRecord* row, ColorStyle style);
void ColorChooserGetStyle(ControlRecord* row, ColorStyle* out);
void ColorChooserSetColor(ControlRecord* row, Color16 color);
void ColorChooserSetMonoOnly(ControlRecord* row, bool monoOnly);
void ColorChooserSetColorMode(ControlRecord* row, bool colourMode);
void ColorChooserEnableLabel(ControlRecord* row, bool enabled);
ControlRecord* LabelledFirstChild(ControlRecord* row);
void LabelledSetText(ControlRecord* row, const char* text);

ControlRecord* CtlAddColorPairEx(ControlRecord* parent, bool sideBySide, const char* label, ColorPairChangeFn onChange,
                                 void* data);
ControlRecord* CtlAddColorPair(ControlRecord* parent, const char* label, ColorPairChangeFn onChange, void* data);
ControlRecord* CtlAddColorPairOverlapped(ControlRecord* parent, const char* label, ColorPairChangeFn onChange,
                                         void* data);
void ColorPairSetStyles(ControlRecord* row, ColorStyle first, ColorStyle second);
void ColorPairSetColors(ControlRecord* row, Color16 first, Color16 second);
void ColorPairGetStyles(ControlRecord* row, ColorStyle* first, ColorStyle* second);
void ColorPairGetColors(ControlRecord* row, Color16* first, Color16* second);
