// The custom-ticks window: a header of three rows (name, Active, colour, font size; Labels, Lines, Sym. Simpl.;
// Tick Font, Outline, Variable) over an equation list whose first box is the tick formula and whose further
// boxes are constraints on its parameters. Every setting goes to the graph as a one-flag TickSettingsChange;
// the graph reaches the window through CustomTicksShowWindow, CustomTicksCloseWindow and the setters.
#pragma once
#include <cstdint>

struct ControlRecord;
struct CustomTicks;
struct EquationListPane;
struct WindowRecord;

struct CustomTicksWindow {
  CustomTicks* ticks;
  WindowRecord* window;
  EquationListPane* pane;
  ControlRecord* header;
  ControlRecord* rows[3];
  ControlRecord* nameField;
  ControlRecord* activeBox;
  ControlRecord* colour;
  ControlRecord* fontSize;
  ControlRecord* labels;
  ControlRecord* lines;
  ControlRecord* symbolic;
  ControlRecord* tickFont;
  ControlRecord* outline;
  ControlRecord* variable;
  int16_t headerHeight;
};

// Opens the window (fed with the saved key text) or brings it forward.
void CustomTicksShowWindow(CustomTicks* ticks);
// Keeps the window's key text as the saved text and frees the window.
void CustomTicksCloseWindow(CustomTicks* ticks);
void CustomTicksWindowSetTitle(CustomTicks* ticks);
// The window's controls set from the record (after CustomTicksApplySettings, validity or activity changes).
void CustomTicksWindowRefresh(CustomTicks* ticks);
// The boxes of the window parsed as the formula (CustomTicksParseBoxes over the pane).
bool CustomTicksParseWindow(CustomTicks* ticks);
CustomTicksWindow* CustomTicksWindowOf(CustomTicks* ticks);
