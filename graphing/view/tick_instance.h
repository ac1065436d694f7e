// Custom ticks in views: a ViewTicks per view maps tick sets to TickInstances, each planning its set once (bounds
// from the view's range and the constraints, narrowed by the range search with the view's two places over the
// whole line) and drawing 1-bit pictures copied by the level-64 overlay. More than 100 combinations draw
// nothing. A value is a tick when its enclosure is one point up to rounding (relative width 2^-40), taken at its
// midpoint: formulas with pi never give exact points.
#pragma once
#include <cstdint>

#include "graphing/tick_parameter.h"

struct BitmapPort;
struct CustomTicks;
struct EvalContext;
struct TickSettingsChange;
struct ViewWindow;

enum TickAxis : int16_t {
  TickAxisVertical = 0,    // the vertical axis variable: horizontal lines
  TickAxisHorizontal = 1,  // the horizontal axis variable: vertical lines
  TickAxisAngle = 2,       // polar angle: rays
  TickAxisRadius = 3,      // polar radius: arcs
};

struct TickPlan {
  uint16_t parameterCount;
  TickParameter* parameters;
  EvalContext* condition;
  EvalContext* value;
  int16_t combinations;  // 0 to 100, or 101 for more
};

struct ViewTicks;

struct TickInstance {
  ViewTicks* owner;
  CustomTicks* ticks;
  BitmapPort* picture;
  BitmapPort* outline;  // only when the set's outline is above 0
  TickPlan* plan;
  int16_t axis;
  uint8_t applies;
};

struct ViewTicks {
  ViewWindow* view;
  uint32_t count;
  TickInstance** instances;
};

ViewTicks* ViewTicksNew(ViewWindow* view);
void ViewTicksFree(ViewTicks* viewTicks);
// The graph's event 5 for the view (its picture changed size or place): every instance's pictures again.
void ViewTicksPictureMoved(ViewTicks* viewTicks);

TickInstance* TickInstanceNew(ViewTicks* viewTicks, CustomTicks* ticks);
void TickInstanceFree(TickInstance* instance);
// New pictures of the view's picture size, the plan when there is none yet, both passes drawn.
void TickInstanceRebuild(TickInstance* instance);
TickInstance* TickInstanceOf(ViewTicks* viewTicks, CustomTicks* ticks);
// The axis the formula's variable names in the view; false when it names none of the view's variables.
bool TickAxisForVariable(const ViewWindow* view, int16_t variable, int16_t* axis);

// The view side of the graph's tick-set operations.
void ViewAddCustomTicks(ViewWindow* view, CustomTicks* ticks);
void ViewRemoveCustomTicks(ViewWindow* view, CustomTicks* ticks);
void ViewApplyTicksChange(ViewWindow* view, CustomTicks* ticks, const TickSettingsChange* change);

// The ticks one pass would draw: values and label key texts in drawing order (sorted by position for
// Cartesian axes). For tests and the exports.
struct TickEntry {
  double value;
  char* label;    // key text, owned
  int16_t pixel;  // position of the line (Cartesian), else 0
  uint8_t upper;  // the upper (left) label is drawn
  uint8_t lower;  // the lower (right) label is drawn
};
struct TickList {
  int32_t count;
  TickEntry* entries;
};
void TickInstanceCollect(TickInstance* instance, int16_t width, int16_t height, double scale, TickList* out);
void TickListFree(TickList* list);

// The graph-wide tick-set operations over the graph's views (the graph calls them from its own): the memory a
// set's activation needs (two tick pictures per view), activation (the set's activation step, the flag on,
// every view adds it), deactivation, and a settings change applied to the set and then to every view from the
// last to the first.
int64_t CustomTicksActivationBytes(ViewWindow* const* views, uint32_t count);
void CustomTicksActivateIn(CustomTicks* ticks, uint8_t flag, ViewWindow* const* views, uint32_t count);
void CustomTicksDeactivateIn(CustomTicks* ticks, ViewWindow* const* views, uint32_t count);
void CustomTicksApplyChangeIn(CustomTicks* ticks, const TickSettingsChange* change, ViewWindow* const* views,
                              uint32_t count);
