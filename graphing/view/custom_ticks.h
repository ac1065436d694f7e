// A custom tick set: a formula "variable = expression in integer parameters" with constraints on the
// parameters, drawn as lines (rays or arcs in polar views) with typeset labels in every view where it is
// active (tick_instance.h). Settings from outside (documents, the window) pass CustomTicksApplySettings, which
// gives any value outside its table the default. The graph-wide operations are the graph's (ViewGraphOps).
#pragma once
#include <cstdint>

#include "platform/graphics/draw_style.h"

struct ExprNode;
struct Graph;
struct TimerEntry;

enum TickLines : int16_t { TickLinesNone = 0, TickLinesDotted = 1, TickLinesDashed = 2, TickLinesSolid = 3 };
enum TickLabels : int16_t {
  TickLabelsNone = 0,
  TickLabelsUpper = 1,
  TickLabelsLower = 2,
  TickLabelsBoth = 3,
  TickLabelsAlt1 = 4,
  TickLabelsAlt2 = 5,
};
enum TickSymbolic : int16_t { TickSymbolicNone = 0, TickSymbolicBracketed = 1, TickSymbolicComplete = 2 };

constexpr int16_t TickFontSizes[] = {2, 4, 6, 8, 10, 13, 16, 20};
constexpr int16_t TickDelayNone = 5;

enum TickSettingsFlag : uint16_t {
  TickChangeStyle = 1,
  TickChangeLines = 2,
  TickChangeLabels = 4,
  TickChangeFontSize = 8,
  TickChangeOutline = 0x10,
  TickChangeVariable = 0x20,
  TickChangeSymbolic = 0x40,
  TickChangeAll = 0x7F,
};

struct TickSettingsChange {
  uint16_t flags;
  ColorStyle style;
  int16_t lines;
  int16_t labels;
  int16_t fontSize;
  int16_t outline;
  uint8_t variable;
  uint8_t symbolic;
};

struct TickFormula {
  int16_t variable;
  ExprNode* value;        // the right side
  ExprNode* constraints;  // one conjunction; a constant true equation without constraint boxes
};

struct CustomTicks {
  Graph* graph;
  void* window;  // its window while open (the window's own record), else null
  char* name;
  void* menuItem;
  uint8_t active;
  uint8_t valid;
  ColorStyle style;
  int16_t lines;
  int16_t labels;
  int16_t fontSize;
  int16_t outline;
  int16_t symbolic;
  uint8_t variable;
  char* keyText;  // the saved boxes, tab-separated, while the window is closed
  TickFormula* formula;
  TimerEntry* delay;
  int16_t delayCode;
};

void CustomTicksCreate(CustomTicks** out, Graph* graph);
void CustomTicksFree(CustomTicks* ticks);
void CustomTicksSetName(CustomTicks* ticks, const char* name);
void CustomTicksSetKeyText(CustomTicks* ticks, const char* keyText);  // copied; the formula is not reparsed
void CustomTicksSetValid(CustomTicks* ticks, bool valid);
void CustomTicksSetActiveFlag(CustomTicks* ticks, bool active);
void CustomTicksApplySettings(CustomTicks* ticks, const TickSettingsChange* change);
// The saved key text's boxes parsed: the first must be "variable = expression" without the variable on the
// right, the others the constraints (without it either). False (no formula) otherwise.
bool CustomTicksParseFormula(CustomTicks* ticks);
// Boxes given one by one (the window's boxes).
bool CustomTicksParseBoxes(CustomTicks* ticks, int32_t count, const char* const* boxes);
void CustomTicksFreeFormula(CustomTicks* ticks);
// The set's part of an activation (called by the graph before the views add it): with the flag set (the
// window asked), the window's current box is left; a valid set whose formula went is parsed again.
void CustomTicksBeforeActivate(CustomTicks* ticks, uint8_t flag);
// The bytes of one tick picture in the view (the graph's memory test counts two per view).
int32_t ViewTickPictureBytes(const struct ViewWindow* view);
// Delay codes as the preferences' tick delay: 0-4 timed, 5 none, 7-11 wait for a graphing state (polled
// each second); when the state is reached the set is activated through the graph.
void CustomTicksSetDelay(CustomTicks* ticks, int16_t code);
int32_t CustomTicksDelayMs(int16_t code);
