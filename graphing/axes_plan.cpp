/*
 * Turns two axis ranges, a plot rectangle and display options into a finished layout that the
 * drawing code only reads. AxesPlanSetup records the options and must come first, because
 * AxesPlanInit reads the plot, kind, density and line width from the plan. Init then works in a
 * chain: sizes, ticks, world-to-pixel mapping, positions of lines and labels, and last the bounds,
 * from which the Cartesian lattice range follows. Each stage uses fields stored by the one before,
 * so the order matters. The conversion functions at the end share the origin, scale and inverse
 * kept on each axis.
 */
#include "graphing/axes_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/alignment.h"
#include "graphing/axes_tick_step.h"
#include "graphing/view_geometry.h"
#include "graphing/view_tick_settings.h"
#include "platform/numbers/math_real.h"
#include "platform/memory/memory.h"
#include "relations/typeset/math_text.h"
#include "relations/typeset/math_text_place.h"
#include "relations/expr/real_text.h"

namespace {

// Indexed by the plan's density, 0 to 2.
constexpr int32_t kWantedTicks[3] = {5, 11, 21};
constexpr int16_t kDefaultFontSize = 10;
constexpr int16_t kDefaultOutlineWidth = 3;
constexpr int32_t kCompactLabelLength = 3;
constexpr int32_t kPolarLabelOffset = 5;
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

int16_t Held16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// floor(v) held to the 16-bit range; a NaN goes to the low end, off every picture.
int16_t PixelOf(double v) {
  // Written as a negated comparison so that a NaN, for which each comparison is false, leaves here
  // and does not reach the cast.
  if (!(v >= static_cast<double>(INT16_MIN))) return INT16_MIN;
  if (v >= static_cast<double>(INT16_MAX)) return INT16_MAX;
  return static_cast<int16_t>(MathFloor(v));
}

// round() with halves down, for values the plan knows to be small; a NaN (from a degenerate region) is 0.
int32_t RoundHalfDown(double v) {
  double r = MathRoundHalfDown(v);
  // Out-of-range values saturate by sign; a NaN fails both sign tests and falls through to 0.
  if (!(r >= -32768.0 && r <= 32767.0)) return r > 0.0 ? 32767 : r < 0.0 ? -32768 : 0;
  return static_cast<int32_t>(r);
}

// The count is the number of steps from first to last, so 0 means a single tick and -1 means none.
bool HasTicks(const AxesAxisPlan& a) { return a.count >= 0; }

void StoreTicks(AxesAxisPlan* a, const AxesTickRun& run) {
  a->first = run.first;
  a->last = run.last;
  a->step = run.step;
  a->count = run.count;
}

// Sizes from m, the mean of the plot's width and height.
void SetSizes(AxesPlan* plan) {
  // For a 300 by 200 Cartesian plot m is 250, giving a tick half length of 5, an arrow half width
  // of 6, an arrow length of 8 and a label gap of 10. The lower limits keep the parts visible on
  // tiny plots.
  const Rect16& p = plan->plot;
  int32_t m = ((p.right - p.left) + (p.bottom - p.top)) / 2;
  if (plan->kind == AxesKindPolar) {
    plan->tickHalfLength = Held16(std::max(3, m / 40));
    plan->arrowHalfWidth = Held16(std::max(2, m / 40));
    plan->arrowLength = Held16(std::max(3, m / 30));
    plan->labelGap = Held16(std::max(2, m / 100));
    return;
  }
  plan->tickHalfLength = Held16(std::max(1, m / 50));
  plan->crossHalfSize = Held16(std::max(1, m / 150));
  plan->arrowHalfWidth = Held16(std::max(2, m / 40));
  plan->arrowLength = Held16(std::max(3, m / 30));
  // The same distance that ClearArrowheads keeps free of ticks.
  plan->labelGap = Held16(plan->arrowLength + 2);
}

// A span over 2 pi becomes 0 .. 2 pi; otherwise both ends move by whole turns until theta low is in [0, 2 pi).
void NormaliseTheta(double* low, double* high) {
  // A span of exactly 2 pi does not enter here and keeps its starting angle.
  if (*high - *low > kTwoPi) {
    *low = 0.0;
    *high = kTwoPi;
    return;
  }
  // Infinite or NaN ends would make the turn count meaningless, so they pass through unchanged.
  if (!std::isfinite(*low) || !std::isfinite(*high)) return;
  // For -pi/2 .. pi/2 this is -1 turn, giving 3 pi/2 .. 5 pi/2: both ends move together, so the
  // span is kept and high may exceed 2 pi.
  double turns = MathFloor(*low / kTwoPi);
  *low -= turns * kTwoPi;
  *high -= turns * kTwoPi;
  // Rounding can leave low just outside the interval. A low of -1e-20 gives -1 turn and lands on 2
  // pi itself, which this step brings back to 0.
  if (*low >= kTwoPi) {
    *low -= kTwoPi;
    *high -= kTwoPi;
  }
  if (*low < 0.0) {
    *low += kTwoPi;
    *high += kTwoPi;
  }
}

// Takes the map as x low, x high, y low, y high. The ends are inset by the line width, so a bar
// thickened around either end still lies inside the plot. The 0.01 margins keep rounding errors
// from pushing an end across a pixel boundary before the floor.
void SetMapping(AxesPlan* plan, const double map[4]) {
  const Rect16& p = plan->plot;
  int32_t w = plan->lineWidth;
  AxesAxisPlan& x = plan->axis[0];
  AxesAxisPlan& y = plan->axis[1];
  x.mapLow = map[0];
  x.mapHigh = map[1];
  y.mapLow = map[2];
  y.mapHigh = map[3];
  x.origin = p.left + (w - 1) / 2 + 0.01;
  // With left 0, right 100, width 1 and a map of 0 .. 10 the scale is 9.998, so 0 goes to 0.01 and
  // 10 to 99.99: pixels 0 and 99, the first and last of the plot.
  x.scale = (p.right - p.left - w + 0.98) / (x.mapHigh - x.mapLow);
  // The y origin is at the bottom because pixels grow downwards while world values grow upwards;
  // this is why axis 1 subtracts in both conversions.
  y.origin = p.bottom - w / 2 - 0.01;
  y.scale = (p.bottom - p.top - w + 0.98) / (y.mapHigh - y.mapLow);
  x.inverse = 1.0 / x.scale;
  y.inverse = 1.0 / y.scale;
}

// The inverse of ExactPixel, taken at the pixel's left or top edge and not at its centre.
double WorldOfPixel(const AxesPlan* plan, int32_t axis, int32_t pixel) {
  const AxesAxisPlan& a = plan->axis[axis];
  if (axis == 0) return a.mapLow + (pixel - a.origin) * a.inverse;
  return a.mapLow + (a.origin - pixel) * a.inverse;
}

// The unrounded pixel of a world value along one axis.
double ExactPixel(const AxesPlan* plan, int32_t axis, double value) {
  const AxesAxisPlan& a = plan->axis[axis];
  if (axis == 0) return a.origin + (value - a.mapLow) * a.scale;
  return a.origin - (value - a.mapLow) * a.scale;
}

// Ticks on a side with an arrowhead keep clear of it: the first tick moves up and the last down by whole
// steps until they lie inside; a count driven below 0 leaves the axis without ticks.
void ClearArrowheads(AxesPlan* plan) {
  const Rect16& p = plan->plot;
  int32_t c = plan->arrowLength + 2;
  for (int32_t i = 0; i < 2; ++i) {
    AxesAxisPlan& a = plan->axis[i];
    if (!HasTicks(a)) continue;
    // For the y axis the low limit comes from the bottom edge and the high limit from the top.
    double lowLimit = i == 0 ? WorldOfPixel(plan, 0, p.left + c) : WorldOfPixel(plan, 1, p.bottom - c);
    double highLimit = i == 0 ? WorldOfPixel(plan, 0, p.right - c) : WorldOfPixel(plan, 1, p.top + c);
    if (a.arrowLow) {
      // Dropping a tick changes the end and the count together, so first + count * step stays
      // equal to last. With ticks 0 .. 10 by 2 and a limit of 1, first becomes 2 and count goes
      // from 5 to 4. The count test also ends the loop when no tick fits.
      while (a.count >= 0 && a.first < lowLimit) {
        a.first += a.step;
        --a.count;
      }
    }
    if (a.arrowHigh) {
      while (a.count >= 0 && a.last > highLimit) {
        a.last -= a.step;
        --a.count;
      }
    }
    if (a.count < 0) a.count = -1;
  }
}

// Each axis line stands at the other axis's 0, or just outside the plot when 0 is near or past an edge or is
// the outermost tick there.
void PlaceAxisLines(AxesPlan* plan) {
  const Rect16& p = plan->plot;
  int32_t g = plan->labelGap;
  const AxesAxisPlan& x = plan->axis[0];
  const AxesAxisPlan& y = plan->axis[1];

  // The column of world x = 0, where the vertical line would stand.
  double h = MathFloor(ExactPixel(plan, 0, 0.0));
  int32_t vertical;
  // The negated test also sends a NaN to the left side. A range of 2 .. 10 has its 0 left of the
  // plot, so the line goes one gap outside; a first tick at 0 does the same even when 0 is inside.
  if (!(h >= p.left + g) || (HasTicks(x) && x.first == 0.0)) {
    vertical = p.left - g;
  } else if (h > p.right - g || (HasTicks(x) && x.last == 0.0)) {
    // The x name sits just right of the plot, so a shown name pushes the line out by a second gap.
    vertical = p.right + (x.labels[AxesLabelName].visible ? 2 * g : g);
  } else {
    // The tests above have bounded h by the plot edges, so the cast cannot overflow.
    vertical = static_cast<int32_t>(h);
  }

  double v = MathFloor(ExactPixel(plan, 1, 0.0));
  int32_t horizontal;
  // The top edge belongs to the highest y value, so here the last tick is the one compared with 0.
  if (!(v >= p.top + g) || (HasTicks(y) && y.last == 0.0)) {
    horizontal = p.top - g;
  } else if (v > p.bottom - g || (HasTicks(y) && y.first == 0.0)) {
    horizontal = p.bottom + (y.labels[AxesLabelName].visible ? 2 * g : g);
  } else {
    horizontal = static_cast<int32_t>(v);
  }
  // The positions cross over: axis 0 stores the row of its horizontal line, axis 1 the column of
  // its vertical line.
  plan->axis[0].position = Held16(horizontal);
  plan->axis[1].position = Held16(vertical);
}

void SetAnchor(AxesLabel* label, int32_t h, int32_t v, uint32_t align) {
  label->anchor = Point16{Held16(h), Held16(v)};
  label->align = align;
}

// Runs after ClearArrowheads and PlaceAxisLines, since the end labels stand at the ticks that
// remain and beside the final line positions.
void PlaceCartesianLabels(AxesPlan* plan) {
  const Rect16& p = plan->plot;
  int32_t g = plan->labelGap;
  AxesAxisPlan& x = plan->axis[0];
  AxesAxisPlan& y = plan->axis[1];
  int32_t line1 = x.position;
  int32_t line2 = y.position;

  // Labels go on the side of the line facing the nearer plot edge, away from the middle of the
  // picture. A line exactly in the middle has its labels below, or to the left for the vertical
  // one.
  bool below = line1 >= RoundHalfDown((p.top + p.bottom) / 2.0);
  int32_t labelY = below ? line1 + g : line1 - g;
  uint32_t align1 = below ? AxesAlignCentredBelow : AxesAlignCentredAbove;
  SetAnchor(&x.labels[AxesLabelLow], AxesAxisPixel(plan, 0, x.first), labelY, align1);
  SetAnchor(&x.labels[AxesLabelHigh], AxesAxisPixel(plan, 0, x.last), labelY, align1);

  bool right = line2 > RoundHalfDown((p.left + p.right) / 2.0);
  int32_t labelX = right ? line2 + g : line2 - g;
  uint32_t align2 = right ? AxesAlignRightCentred : AxesAlignLeftCentred;
  SetAnchor(&y.labels[AxesLabelLow], labelX, AxesAxisPixel(plan, 1, y.first), align2);
  SetAnchor(&y.labels[AxesLabelHigh], labelX, AxesAxisPixel(plan, 1, y.last), align2);

  // A shown name sits beyond the end of its axis line; a hidden one keeps the other anchor, unused.
  if (x.labels[AxesLabelName].visible) {
    SetAnchor(&x.labels[AxesLabelName], p.right + g / 2, line1, AxesAlignRightCentred);
  } else {
    SetAnchor(&x.labels[AxesLabelName], p.right, line1 - g, AxesAlignCentredAbove);
  }
  if (y.labels[AxesLabelName].visible) {
    SetAnchor(&y.labels[AxesLabelName], line2, p.top - g / 2, AxesAlignCentredAbove);
  } else {
    SetAnchor(&y.labels[AxesLabelName], line2 + g, p.top, AxesAlignRightCentred);
  }
}

// A polar label at (r, theta): the 5-pixel offset (its sign the value's) in the direction (dirH, dirV) picks
// the alignment, and the anchor then moves half a gap further the same way.
void PlacePolarLabel(AxesPlan* plan, AxesLabel* label, double r, double theta, double dirH, double dirV,
                     double value) {
  Point16 at;
  AxesWorldToPixel(plan, r, theta, &at);
  // A negative r lies on the opposite side of the origin, where the outward side of the ray is
  // reversed too, so the offset changes sign with the value.
  double length = value < 0.0 ? -kPolarLabelOffset : kPolarLabelOffset;
  int32_t dx = RoundHalfDown(dirH * length);
  int32_t dy = RoundHalfDown(dirV * length);
  const AlignFlags align = AnchorFromDirection(Point16{Held16(dx), Held16(dy)});
  const auto half = static_cast<int16_t>(plan->labelGap / 2);
  Point16 anchor;
  AlignOffsetAnchor(Point16{Held16(at.h + dx), Held16(at.v + dy)}, align, half, half, &anchor);
  SetAnchor(label, anchor.h, anchor.v, align);
}

void PlacePolarLabels(AxesPlan* plan) {
  AxesAxisPlan& r = plan->axis[0];
  AxesAxisPlan& t = plan->axis[1];
  // In pixels, with v downwards, (sin, cos) is perpendicular to the low ray and points away from
  // the sector. At theta 0 it is (0, 1), which puts the labels below the ray.
  double sinLow = MathSin(t.low), cosLow = MathCos(t.low);
  PlacePolarLabel(plan, &r.labels[AxesLabelLow], r.first, t.low, sinLow, cosLow, r.first);
  PlacePolarLabel(plan, &r.labels[AxesLabelHigh], r.last, t.low, sinLow, cosLow, r.last);
  double nameR = (r.low + r.high) / 2.0;
  // Moves the name off the origin when the middle of the range falls near it: for -5 .. 5 the sum
  // is 0, so the name goes to 2.5 instead of 0.
  if (4.0 * std::fabs(r.low + r.high) < std::fabs(r.high)) nameR = r.high / 2.0;
  PlacePolarLabel(plan, &r.labels[AxesLabelName], nameR, t.low, sinLow, cosLow, nameR);

  // The end farther from the origin, so theta labels stand outside the outer arc: -5 .. 3 gives
  // -5.
  double radius = r.high < -r.low ? r.low : r.high;
  // The loop uses the same index for the label slot, so this order must match the slots.
  double angles[3] = {t.first, t.last, (t.low + t.high) / 2.0};
  for (int32_t which = 0; which < 3; ++which) {
    double a = angles[which];
    PlacePolarLabel(plan, &t.labels[which], radius, a, MathCos(a), -MathSin(a), radius);
  }
}

// Grows in 32 bits, so that adding widths to 16-bit edges cannot wrap; the result is held to 16
// bits once at the end.
struct Bounds32 {
  int32_t left, top, right, bottom;
  void Add(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
};

void SetLattice(AxesAxisPlan* a, double worldLow, double worldHigh) {
  // First above last marks an empty run, which the lattice drawing tests for; it stays so when the
  // step is zero, negative or NaN.
  a->latticeFirst = 1.0;
  a->latticeLast = 0.0;
  if (!(a->step > 0.0)) return;
  // Rounds inwards to whole multiples of the step: a step of 2 over -3.1 .. 7.5 gives -2 .. 6.
  a->latticeFirst = a->step * MathCeil(worldLow / a->step);
  a->latticeLast = a->step * MathFloor(worldHigh / a->step);
}

}  // namespace

bool AxesMaskDraws(uint32_t mask) { return (mask & AxesMaskDecorations) != 0; }

int16_t AxesLabelSize(Rect16 plot, int16_t fontSize) {
  int32_t side = std::max<int32_t>(plot.right - plot.left, plot.bottom - plot.top);
  // A longer side of 210 pixels gives the font size itself; 420 pixels at size 10 gives 20. The
  // product of a 16-bit side and a 16-bit size still fits in 32 bits.
  int32_t size = side * static_cast<int32_t>(fontSize) / 210;
  return Held16(std::max<int32_t>(7, size));
}

// Also resets outline, line width, compact mode and density to defaults, so any other setting has
// to follow this call.
void AxesSetPlotRect(AxesPlan* plan, Rect16 plot) {
  plan->plot = plot;
  plan->labelSize = AxesLabelSize(plot, kDefaultFontSize);
  plan->outlineWidth = kDefaultOutlineWidth;
  plan->lineWidth = 1;
  plan->compact = 0;
  plan->density = 0;
}

void AxesSetLabelSize(AxesPlan* plan, int16_t fontSize) { plan->labelSize = AxesLabelSize(plan->plot, fontSize); }

void AxesPlanSetup(AxesPlan* plan, Rect16 plot, uint32_t mask, int16_t outline, int16_t density, int16_t fontSize,
                   double scale, int16_t kind, uint8_t name1, uint8_t name2, bool compact) {
  AxesSetPlotRect(plan, plot);
  AxesSetLabelSize(plan, fontSize);
  plan->kind = kind;
  bool cartesian = kind == AxesKindCartesian;
  // The column order is the one the loop below reads by number: line, ticks, name, low label, high
  // label, low arrow, high arrow.
  static constexpr uint32_t kBits[2][7] = {
      {AxesMaskLine1, AxesMaskTicks1, AxesMaskName1, AxesMaskLow1, AxesMaskHigh1, AxesMaskArrowLow1,
       AxesMaskArrowHigh1},
      {AxesMaskLine2, AxesMaskTicks2, AxesMaskName2, AxesMaskLow2, AxesMaskHigh2, AxesMaskArrowLow2,
       AxesMaskArrowHigh2},
  };
  const uint8_t names[2] = {name1, name2};
  for (int32_t i = 0; i < 2; ++i) {
    AxesAxisPlan& a = plan->axis[i];
    a.lineShown = (mask & kBits[i][0]) != 0;
    a.ticksShown = (mask & kBits[i][1]) != 0;
    a.labels[AxesLabelName].visible = (mask & kBits[i][2]) != 0;
    a.labels[AxesLabelLow].visible = (mask & kBits[i][3]) != 0;
    a.labels[AxesLabelHigh].visible = (mask & kBits[i][4]) != 0;
    // Arrows are cleared for other kinds here, so later code can test the flags without looking at
    // the kind.
    a.arrowLow = cartesian && (mask & kBits[i][5]) != 0;
    a.arrowHigh = cartesian && (mask & kBits[i][6]) != 0;
    a.name = names[i];
  }
  plan->dots = (mask & AxesMaskDots) != 0;
  plan->crosses = (mask & AxesMaskCrosses) != 0;
  uint8_t halo = 0;
  if (mask & AxesMaskHaloLines) halo |= AxesHaloLines;
  if (mask & AxesMaskHaloLabels) halo |= AxesHaloNames | AxesHaloLabels;
  if (mask & AxesMaskHaloArrows) halo |= AxesHaloArrows;
  if (mask & AxesMaskHaloDots) halo |= AxesHaloDots;
  if (mask & AxesMaskHaloCrosses) halo |= AxesHaloCrosses;
  plan->halo = halo;
  plan->density = static_cast<uint8_t>(std::clamp<int16_t>(density, 0, 2));
  // The scale is cut to a whole number with a minimum of 1: 2.7 gives 2 and 0.5 gives 1. The limit
  // is applied before the cast to keep large scales in range.
  plan->lineWidth = Held16(std::max(1, static_cast<int32_t>(std::fmin(std::trunc(scale), 32767.0))));
  int32_t width = 0;
  // A requested outline does not vanish at small scales, while an outline of 0 stays 0. An outline
  // of 3 at scale 1.5 is 4.5 and rounds down to 4.
  if (outline != 0) width = std::max(1, RoundHalfDown(std::fmin(outline * scale, 32767.0)));
  plan->outlineWidth = Held16(width);
  plan->compact = compact ? 1 : 0;
}

// The optional mapping holds four doubles: x low, x high, y low, y high. It replaces only the
// world-to-pixel map; ticks and stored ranges still come from the axis arguments.
void AxesPlanInit(AxesPlan* plan, double axis1Low, double axis1High, double axis2Low, double axis2High,
                  const double* mapping) {
  SetSizes(plan);
  AxesAxisPlan& a1 = plan->axis[0];
  AxesAxisPlan& a2 = plan->axis[1];
  int32_t wanted = kWantedTicks[std::min<uint8_t>(plan->density, 2)];
  double map[4];
  AxesTickRun run1, run2;
  if (plan->kind == AxesKindPolar) {
    // Theta must be normalised before the ticks, the sector box and the stored range are derived,
    // or they would disagree by whole turns.
    NormaliseTheta(&axis2Low, &axis2High);
    AxesNiceTickStep(axis1Low, axis1High, wanted, &run1, false);
    AxesNiceTickStep(axis2Low, axis2High, wanted, &run2, false);
    ViewRange x, y;
    // Polar points are turned into plane x and y before mapping, so the map needs the x and y box
    // of the sector and not the r and theta ranges.
    PolarSectorBox(axis1Low, axis1High, axis2Low, axis2High, &x, &y);
    map[0] = x.low, map[1] = x.high, map[2] = y.low, map[3] = y.high;
  } else {
    AxesSharedTicks(axis1Low, axis1High, axis2Low, axis2High, wanted, &run1, &run2);
    map[0] = axis1Low, map[1] = axis1High, map[2] = axis2Low, map[3] = axis2High;
  }
  a1.low = axis1Low;
  a1.high = axis1High;
  a2.low = axis2Low;
  a2.high = axis2High;
  StoreTicks(&a1, run1);
  StoreTicks(&a2, run2);
  if (mapping) std::memcpy(map, mapping, sizeof map);
  SetMapping(plan, map);
  if (plan->kind == AxesKindPolar) {
    PlacePolarLabels(plan);
  } else {
    // Ticks are trimmed first because line placement compares the outermost ticks with 0, and the
    // labels need both results.
    ClearArrowheads(plan);
    PlaceAxisLines(plan);
    PlaceCartesianLabels(plan);
  }
  AxesBounds(plan, nullptr);
}

// A null out recomputes the bounds and the lattice range; a non-null one only copies the last
// result, so changes to the plan need a null call before they show up.
void AxesBounds(AxesPlan* plan, Rect16* out) {
  if (out) {
    *out = plan->bounds;
    return;
  }
  const Rect16& p = plan->plot;
  // Starting from the plot means the bounds contain it even with no labels shown.
  Bounds32 b{p.left, p.top, p.right, p.bottom};
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t which = 0; which < 3; ++which) {
      if (!AxesLabelShown(plan, i, which)) continue;
      Rect16 box;
      AxesLabelBox(plan, i, which, &box, nullptr);
      b.Add(box.left, box.top, box.right, box.bottom);
    }
  }
  // The axis bands, and the tick bands down to the last pixel a tick covers.
  if (plan->kind == AxesKindCartesian) {
    for (int32_t i = 0; i < 2; ++i) {
      const AxesAxisPlan& a = plan->axis[i];
      int32_t line = a.position;
      bool arrow = a.arrowLow || a.arrowHigh;
      // An arrowhead at either end widens the band along the whole axis. The extra 1 makes the far
      // edge exclusive: a line at 100 with half width 5 covers 95 up to 106.
      int32_t from = arrow ? line - plan->arrowHalfWidth : line;
      int32_t to = arrow ? line + plan->arrowHalfWidth + 1 : line + 1;
      from = std::min(from, line - plan->tickHalfLength);
      to = std::max(to, line + plan->tickHalfLength + 1);
      if (i == 0) {
        b.Add(b.left, from, b.right, to);
      } else {
        b.Add(from, b.top, to, b.bottom);
      }
    }
  }
  plan->bounds = Rect16FromXY(Held16(b.left), Held16(b.top), Held16(b.right), Held16(b.bottom));

  for (int32_t i = 0; i < 2; ++i) {
    AxesAxisPlan& a = plan->axis[i];
    if (plan->kind == AxesKindPolar) {
      a.latticeFirst = a.first;
      // Without ticks, last is put below first to give an empty run.
      a.latticeLast = HasTicks(a) ? a.last : a.first - 1.0;
    } else if (i == 0) {
      // The range comes from the bounds and not the plot, so the Cartesian lattice reaches out
      // under the labels and axis bands.
      SetLattice(&a, WorldOfPixel(plan, 0, plan->bounds.left), WorldOfPixel(plan, 0, plan->bounds.right));
    } else {
      SetLattice(&a, WorldOfPixel(plan, 1, plan->bounds.bottom), WorldOfPixel(plan, 1, plan->bounds.top));
    }
  }
}

// In a polar plan a is r and b is theta in radians; otherwise they are x and y.
void AxesWorldToPixel(const AxesPlan* plan, double a, double b, Point16* out) {
  double x = a, y = b;
  if (plan->kind == AxesKindPolar) {
    x = a * MathCos(b);
    y = a * MathSin(b);
  }
  out->h = AxesAxisPixel(plan, 0, x);
  out->v = AxesAxisPixel(plan, 1, y);
}

void AxesWorldToPixelD(const AxesPlan* plan, double a, double b, double* h, double* v) {
  double x = a, y = b;
  if (plan->kind == AxesKindPolar) {
    x = a * MathCos(b);
    y = a * MathSin(b);
  }
  *h = ExactPixel(plan, 0, x);
  *v = ExactPixel(plan, 1, y);
}

// Gives plane x and y for either kind, so in a polar plan the caller still has to derive r and
// theta.
void AxesPixelToWorld(const AxesPlan* plan, Point16 p, double* x, double* y) {
  *x = WorldOfPixel(plan, 0, p.h);
  *y = WorldOfPixel(plan, 1, p.v);
}

// Works on plane coordinates: in a polar plan the value must already be x or y, not r or theta.
int16_t AxesAxisPixel(const AxesPlan* plan, int32_t axis, double value) {
  return PixelOf(ExactPixel(plan, axis, value));
}

bool AxesLabelShown(const AxesPlan* plan, int32_t axis, int32_t which) {
  const AxesAxisPlan& a = plan->axis[axis];
  // The low and high labels name tick values and so need ticks; a name does not.
  return a.labels[which].visible && (which == AxesLabelName || HasTicks(a));
}

// Returns a string the caller must release with MemFree. Measuring and drawing both take their
// text from here, which keeps the box in step with what is drawn.
char* AxesLabelText(const AxesPlan* plan, int32_t axis, int32_t which) {
  const AxesAxisPlan& a = plan->axis[axis];
  if (which == AxesLabelName) {
    char* text = static_cast<char*>(MemAlloc(2));
    text[0] = static_cast<char>(a.name);
    text[1] = '\0';
    return text;
  }
  // The end being labelled is passed first, the opposite end second.
  char* text = which == AxesLabelLow ? FmtRealForSpan(a.first, a.last) : FmtRealForSpan(a.last, a.first);
  if (plan->compact && std::strlen(text) > kCompactLabelLength) text[kCompactLabelLength] = '\0';
  return text;
}

// Sets the current math text size and a black colour as a side effect, so a caller that draws must
// set its own colour afterwards, as DrawLabels does. The origin may be null when only the box is
// wanted.
void AxesLabelBox(const AxesPlan* plan, int32_t axis, int32_t which, Rect16* box, Point16* origin) {
  const AxesLabel& label = plan->axis[axis].labels[which];
  char* text = AxesLabelText(plan, axis, which);
  MathTextSetSize(plan->labelSize, Color16{0, 0, 0});
  MathTextPlace(label.anchor, label.align, text, box, origin);
  MemFree(text);
}

// Index 0 is the arc at r low, 1 the one at r high. For a full circle with r from -2 to 3, the arc
// at -2 is a circle of radius 2 inside the disc, so it is left out. With -3 .. 3 both coincide and
// the low one is dropped. A range such as 1 .. 3 keeps both.
bool AxesPolarArcDrawn(const AxesPlan* plan, int32_t which) {
  const AxesAxisPlan& r = plan->axis[0];
  const AxesAxisPlan& t = plan->axis[1];
  bool fullCircle = t.high - t.low >= kTwoPi;
  if (!fullCircle || !(r.low < 0.0 && 0.0 < r.high)) return true;
  bool lowIsSmaller = std::fabs(r.low) <= std::fabs(r.high);
  return which == 0 ? !lowIsSmaller : lowIsSmaller;
}
