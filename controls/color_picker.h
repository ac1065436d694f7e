// The colour picker: a small swatch that opens a grid of colours (the drawing palette, black and white only,
// or with Ctrl held a tint cube round the current colour) or of fill patterns, placed so that the current
// cell lies over the swatch. Releasing on a cell other than the current style takes it and calls onChange.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_style.h"

struct WindowRecord;

using ColorPickerChangeFn = void (*)(ControlRecord* c, ColorStyle style);

struct ColorPickerData {
  ColorStyle style;
  uint16_t columns;
  uint16_t rows;
  uint16_t cells;
  ColorPickerChangeFn onChange;
  uint8_t colourMode;
  uint8_t patternsBlack;
  uint8_t coloursSolid;
  uint8_t monoOnly;
  uint16_t colourCount;
  Color16* colours;
  uint8_t ownsColours;
  uint16_t patternCount;
  const uint32_t* patterns;
  WindowRecord* open;  // the grid window while it is up
};

struct ColorGridPopupData {
  WindowRecord* window;
  ControlRecord* owner;
  int16_t column;
  int16_t row;
  uint8_t inside;
  ColorStyle hovered;
};

extern ControlOps* ColorPicker;
void ColorPickerInitClass();

extern const uint32_t PatternChoices[28];
extern const uint32_t PatternChoicesLong[36];

void ColorPickerSetCallback(ControlRecord* c, ColorPickerChangeFn onChange);
void ColorPickerSetStyle(ControlRecord* c, ColorStyle style);
void ColorPickerSetColor(ControlRecord* c, Color16 color);
void ColorPickerGetStyle(ControlRecord* c, ColorStyle* out);
void ColorPickerSetColorMode(ControlRecord* c, bool colourMode);
void ColorPickerSetMonoOnly(ControlRecord* c, bool monoOnly);
void ColorPickerBuildGrid(ControlRecord* c, bool tint);
void ColorPickerOpen(ControlRecord* c, uint16_t flags);
WindowRecord* ColorPickerOpenGrid(ControlRecord* c);  // null while closed

int32_t ColorPickerNearestCell(ControlRecord* c, Color16 color);
int32_t ColorPickerPatternCell(ControlRecord* c, uint32_t pattern);
// 64 colours, level 0..3 per channel: channel * 3 / 4 + level * 0xFFFF / 12, red outermost.
void TintCube(Color16 color, Color16 out[64]);
// The cell under a point of the grid window, or false.
bool ColorGridCellAt(ControlRecord* c, int16_t x, int16_t y, int16_t* column, int16_t* row);
void ColorGridMouseMove(WindowRecord* w, int16_t x, int16_t y);
void ColorGridMouseUp(WindowRecord* w, uint16_t flags, int16_t x, int16_t y);
