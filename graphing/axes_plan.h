// Axes plans: the layout of a view's decorations over one plot rectangle: sizes, ticks, the world-to-pixel
// mapping, arrow clearance, axis positions, label anchors and the bounds the decorations cover. Start from a
// zeroed plan (AxesPlan{}), set it up (AxesPlanSetup, or AxesSetPlotRect and the fields), then AxesPlanInit.
// An axis without ticks has count -1 and shows no low or high label; label boxes are measured in the math
// text at the plan's label size, so the math text must be usable (its fonts and glyph map) before Init.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

enum AxesPlanKind : int16_t {
  AxesKindCartesian = 1,
  AxesKindPolar = 2,
};

enum AxesHaloFlag : uint8_t {
  AxesHaloLines = 1,  // axis lines and ticks
  AxesHaloNames = 2,
  AxesHaloLabels = 4,
  AxesHaloArrows = 8,
  AxesHaloDots = 16,
  AxesHaloCrosses = 32,
};

// Alignment of a label box at its anchor (the control kit's AlignFlags): bits 0-1 horizontal (0 or 1 the box
// starts at the point, 2 ends at it, 3 centred), bits 2-3 vertical (0 or 8 starts below, 4 ends above, 12
// centred).
enum AxesAlign : uint32_t {
  AxesAlignCentredAbove = 7,
  AxesAlignCentredBelow = 11,
  AxesAlignRightCentred = 13,
  AxesAlignLeftCentred = 14,
};

struct AxesLabel {
  Point16 anchor;
  uint32_t align;   // AxesAlign bits
  uint8_t visible;
};

enum AxesLabelWhich : int32_t {
  AxesLabelLow = 0,   // the first tick's value
  AxesLabelHigh = 1,  // the last tick's value
  AxesLabelName = 2,  // the axis variable
};

// One axis: 0 is axis 1 (x or r), 1 is axis 2 (y or theta).
struct AxesAxisPlan {
  double low;           // the region's bounds on this axis (theta normalised for a polar plan)
  double high;
  double first;         // first and last tick value
  double last;
  double latticeFirst;  // the ticks that fall inside the decorations bounds (above latticeLast: none)
  double latticeLast;
  double mapLow;        // world values at the plot's edges
  double mapHigh;
  double scale;         // pixels per unit
  double inverse;
  double origin;        // pixel of mapLow
  uint8_t arrowLow;
  uint8_t arrowHigh;
  uint8_t lineShown;
  uint8_t ticksShown;
  uint8_t name;         // the axis variable's character code
  AxesLabel labels[3];  // by AxesLabelWhich
  int16_t position;     // axis 0: the y of axis 1's line; axis 1: the x of axis 2's line
  double step;          // 0: no nice step
  int16_t count;        // intervals between the first and last tick; -1: no ticks
};

struct AxesPlan {
  AxesAxisPlan axis[2];
  Rect16 plot;
  Rect16 bounds;  // the plot grown to cover every visible label and axis band
  int16_t kind;   // AxesPlanKind
  int16_t arrowLength;
  int16_t arrowHalfWidth;
  int16_t tickHalfLength;
  int16_t labelGap;
  int16_t outlineWidth;  // pixels
  int16_t lineWidth;     // pixels
  int16_t labelSize;     // points
  uint8_t dots;
  uint8_t crosses;
  int16_t crossHalfSize;
  uint8_t halo;     // AxesHaloFlag bits
  uint8_t compact;  // labels cut to 3 characters, sparser lattice (the small sample pictures)
  uint8_t density;  // 0, 1, 2: 5, 11 or 21 wanted ticks
};

// True when the mask asks for some decoration (a bit of 0 to 15); halo bits alone draw nothing.
bool AxesMaskDraws(uint32_t mask);
// max(7, max(width, height) x fontSize / 210), in 32 bits so that large exports do not wrap.
int16_t AxesLabelSize(Rect16 plot, int16_t fontSize);
// The plot rectangle; label size for font size 10, outline width 3, line width 1, not compact, density 0.
void AxesSetPlotRect(AxesPlan* plan, Rect16 plot);
void AxesSetLabelSize(AxesPlan* plan, int16_t fontSize);
// A plan from a view's tick settings at an export scale: the plot, label size, the mask's flags (arrowheads
// only for a Cartesian kind), halo flags, density, kind and axis names; line width = the scale truncated (at
// least 1); outline width = outline x scale rounded, halves down (at least 1 for a non-zero outline).
void AxesPlanSetup(AxesPlan* plan, Rect16 plot, uint32_t mask, int16_t outline, int16_t density, int16_t fontSize,
                   double scale, int16_t kind, uint8_t name1, uint8_t name2, bool compact);
// Sizes, ticks, mapping, arrow clearance, axis positions, label anchors and bounds. mapping, when given, is
// four doubles (x low, x high, y low, y high: the view's picture ranges) replacing the computed mapping.
void AxesPlanInit(AxesPlan* plan, double axis1Low, double axis1High, double axis2Low, double axis2High,
                  const double* mapping);
// Null: compute and store the decorations bounds and the lattice ranges; otherwise the stored bounds.
void AxesBounds(AxesPlan* plan, Rect16* out);

// Cartesian (a, b) = (x, y); polar (r, theta) taken as (r cos theta, r sin theta). Pixels are held to the
// 16-bit range; a NaN lands at -32768.
void AxesWorldToPixel(const AxesPlan* plan, double a, double b, Point16* out);
// The same unrounded, for segments that are clipped before they are drawn.
void AxesWorldToPixelD(const AxesPlan* plan, double a, double b, double* h, double* v);
void AxesPixelToWorld(const AxesPlan* plan, Point16 p, double* x, double* y);
// The pixel along one axis of a world value (axis 0: h of x, axis 1: v of y), held as AxesWorldToPixel does.
int16_t AxesAxisPixel(const AxesPlan* plan, int32_t axis, double value);

// The label is drawn: its mask bit is set and, for a tick value, the axis has ticks.
bool AxesLabelShown(const AxesPlan* plan, int32_t axis, int32_t which);
// The label's text: a tick value written against the other end (FmtRealForSpan; cut to 3 characters in
// compact mode) or the axis name. A new heap string (MemFree it).
char* AxesLabelText(const AxesPlan* plan, int32_t axis, int32_t which);
// The box of the label's text placed at its anchor, and the text's baseline start.
void AxesLabelBox(const AxesPlan* plan, int32_t axis, int32_t which, Rect16* box, Point16* origin);

// Polar arcs: false for the arc at r low (which 0) or r high (1) when the sector is a full circle holding
// r = 0 strictly inside and that arc has the smaller magnitude (the low one on a tie).
bool AxesPolarArcDrawn(const AxesPlan* plan, int32_t which);
