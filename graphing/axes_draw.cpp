#include "graphing/axes_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphing/axes_plan.h"
#include "platform/graphics/dashed_drawing.h"
#include "platform/graphics/geom_outline.h"
#include "platform/graphics/point_arrays.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/numbers/math_real.h"
#include "platform/memory/memory.h"
#include "relations/typeset/math_text.h"

namespace {

constexpr double kMostLatticeRun = 65536.0;
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kArcChords = 64;

int16_t Held16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

struct Pass {
  const AxesPlan* plan;
  bool halo;

  // Whether a part with this halo flag is drawn in this pass.
  bool Draws(uint8_t flag) const { return !halo || (plan->halo & flag) != 0; }

  // A bar: the segment (x1, y1)-(x2, y2), both ends included, thickened by the line width; in the halo pass
  // grown by the outline width with corners of that radius.
  void Bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    int32_t w = plan->lineWidth;
    int32_t left = std::min(x1, x2) - (w - 1) / 2, right = std::max(x1, x2) + w / 2 + 1;
    int32_t top = std::min(y1, y2) - (w - 1) / 2, bottom = std::max(y1, y2) + w / 2 + 1;
    if (!halo) {
      DrawRectFillXY(Held16(left), Held16(top), Held16(right), Held16(bottom));
      return;
    }
    int32_t o = plan->outlineWidth;
    DrawRoundRectFillXY(Held16(left - o), Held16(top - o), Held16(right + o), Held16(bottom + o), Held16(o),
                        Held16(o));
  }

  // The thickness of slanted parts: (w - 1) / 2, plus the outline width in the halo pass.
  int16_t Thickness() const { return Held16((plan->lineWidth - 1) / 2 + (halo ? plan->outlineWidth : 0)); }

  // A segment between pixel points of any direction (a polar line or tick).
  void Segment(double h1, double v1, double h2, double v2) const { DrawThickSegment(h1, v1, h2, v2, Thickness()); }
};

void DrawAxisLines(const Pass& pass) {
  const AxesPlan* plan = pass.plan;
  const Rect16& p = plan->plot;
  int32_t w = plan->lineWidth;
  const AxesAxisPlan& x = plan->axis[0];
  const AxesAxisPlan& y = plan->axis[1];
  if (x.lineShown) {
    int32_t from = p.left + (w - 1) / 2 + (x.arrowLow ? plan->arrowLength : 0);
    int32_t to = p.right - w / 2 - 1 - (x.arrowHigh ? plan->arrowLength : 0);
    pass.Bar(from, x.position, to, x.position);
  }
  if (y.lineShown) {
    int32_t from = p.top + (w - 1) / 2 + (y.arrowHigh ? plan->arrowLength : 0);
    int32_t to = p.bottom - w / 2 - 1 - (y.arrowLow ? plan->arrowLength : 0);
    pass.Bar(y.position, from, y.position, to);
  }
}

void DrawTicks(const Pass& pass) {
  const AxesPlan* plan = pass.plan;
  int32_t half = plan->tickHalfLength;
  for (int32_t i = 0; i < 2; ++i) {
    const AxesAxisPlan& a = plan->axis[i];
    if (!a.ticksShown) continue;
    int32_t line = plan->axis[i].position;
    for (int32_t k = a.count; k >= 0; --k) {
      int32_t at = AxesAxisPixel(plan, i, a.first + k * a.step);
      if (i == 0) {
        pass.Bar(at, line - half, at, line + half);
      } else {
        pass.Bar(line - half, at, line + half, at);
      }
    }
  }
}

// A filled triangle; with a thickness, the outline of the thick triangle (taken round so that it grows
// outwards).
void Triangle(const Pass& pass, const Point16 (&corners)[3]) {
  const int16_t t = pass.Thickness();
  if (t <= 0) {
    DrawPolygonFill(3, corners);
    return;
  }
  DblPt points[3];
  PtArrayToDouble(3, corners, points);
  const double turn = (points[1].x - points[0].x) * (points[2].y - points[0].y) -
                      (points[2].x - points[0].x) * (points[1].y - points[0].y);
  if (turn < 0.0) std::swap(points[1], points[2]);
  int32_t n = 0;
  DblPt* outline = GeomThickPolylineOutlineD(3, points, t, &n);
  Point16* rounded = PtArrayFromDoubleFree(n, outline);
  DrawPolygonFill(n, rounded);
  MemFree(rounded);
}

// Triangles with the tip at the plot's edge on the axis line.
void DrawArrowheads(const Pass& pass) {
  const AxesPlan* plan = pass.plan;
  const Rect16& p = plan->plot;
  int32_t length = plan->arrowLength, half = plan->arrowHalfWidth;
  auto triangle = [&pass](int32_t tipH, int32_t tipV, int32_t baseH, int32_t baseV, int32_t acrossH, int32_t acrossV) {
    const Point16 points[3] = {{Held16(tipH), Held16(tipV)},
                               {Held16(baseH - acrossH), Held16(baseV - acrossV)},
                               {Held16(baseH + acrossH), Held16(baseV + acrossV)}};
    Triangle(pass, points);
  };
  const AxesAxisPlan& x = plan->axis[0];
  const AxesAxisPlan& y = plan->axis[1];
  if (x.arrowLow) triangle(p.left, x.position, p.left + length, x.position, 0, half);
  if (x.arrowHigh) triangle(p.right - 1, x.position, p.right - 1 - length, x.position, 0, half);
  if (y.arrowHigh) triangle(y.position, p.top, y.position, p.top + length, half, 0);
  if (y.arrowLow) triangle(y.position, p.bottom - 1, y.position, p.bottom - 1 - length, half, 0);
}

// The lattice step of one axis: the plan's step, doubled in compact mode while the run exceeds four steps.
double LatticeStep(const AxesPlan* plan, const AxesAxisPlan& a) {
  double step = a.step;
  if (plan->compact) {
    while (a.latticeLast - a.latticeFirst + 2.0 * step > 4.0 * step) step *= 2.0;
  }
  return step;
}

// Lattice points from one step before the first lattice tick to one after the last, at whole multiples of
// the step, without the points on a shown axis line's world 0. Crosses, or dots.
void DrawLattice(const Pass& pass, bool crosses) {
  const AxesPlan* plan = pass.plan;
  const AxesAxisPlan& x = plan->axis[0];
  const AxesAxisPlan& y = plan->axis[1];
  if (!(x.step > 0.0) || !(y.step > 0.0)) return;
  if (x.latticeFirst > x.latticeLast || y.latticeFirst > y.latticeLast) return;
  double sx = LatticeStep(plan, x), sy = LatticeStep(plan, y);
  if (!crosses && plan->crosses) {
    sx /= 2.0;
    sy /= 2.0;
  }
  double x0 = MathRoundHalfDown(x.latticeFirst / sx) - 1.0, x1 = MathRoundHalfDown(x.latticeLast / sx) + 1.0;
  double y0 = MathRoundHalfDown(y.latticeFirst / sy) - 1.0, y1 = MathRoundHalfDown(y.latticeLast / sy) + 1.0;
  // Runs longer than any picture is wide come only from ticks far finer than a pixel; they draw nothing.
  if (!(x1 - x0 <= kMostLatticeRun) || !(y1 - y0 <= kMostLatticeRun)) return;
  int32_t columns = static_cast<int32_t>(x1 - x0), rows = static_cast<int32_t>(y1 - y0);
  int32_t arm = plan->crossHalfSize;
  for (int32_t i = 0; i <= columns; ++i) {
    double wx = (x0 + i) * sx;
    if (wx == 0.0 && y.lineShown) continue;
    int32_t h = AxesAxisPixel(plan, 0, wx);
    for (int32_t j = 0; j <= rows; ++j) {
      double wy = (y0 + j) * sy;
      if (wy == 0.0 && x.lineShown) continue;
      int32_t v = AxesAxisPixel(plan, 1, wy);
      if (crosses) {
        pass.Bar(h - arm, v, h + arm, v);
        pass.Bar(h, v - arm, h, v + arm);
      } else {
        pass.Bar(h, v, h, v);
      }
    }
  }
}

struct PixelPoint {
  double h, v;
};

// Segments take pixel centres at whole coordinates; the plan's pixel k covers [k, k + 1).
PixelPoint PolarPixel(const AxesPlan* plan, double r, double theta) {
  PixelPoint p{};
  AxesWorldToPixelD(plan, r, theta, &p.h, &p.v);
  return PixelPoint{p.h - 0.5, p.v - 0.5};
}

// A tick of tickHalfLength + 1 pixels from the polar point along the world direction (dx, dy).
void PolarTick(const Pass& pass, double r, double theta, double dx, double dy) {
  const AxesPlan* plan = pass.plan;
  const PixelPoint at = PolarPixel(plan, r, theta);
  const double ph = dx * plan->axis[0].scale, pv = -dy * plan->axis[1].scale;
  const double length = std::hypot(ph, pv);
  if (!(length > 0.0) || !std::isfinite(length)) return;
  const double k = (plan->tickHalfLength + 1) / length;
  pass.Segment(at.h, at.v, at.h + ph * k, at.v + pv * k);
}

// Rays at theta low and high, arcs of 64 chords at r low and high (the smaller one left out of a full circle
// around r = 0), r ticks across the rays and theta ticks across the arcs, all pointing into the sector.
void DrawPolar(const Pass& pass) {
  const AxesPlan* plan = pass.plan;
  const AxesAxisPlan& r = plan->axis[0];
  const AxesAxisPlan& t = plan->axis[1];
  if (!std::isfinite(r.low) || !std::isfinite(r.high) || !std::isfinite(t.low) || !std::isfinite(t.high)) return;
  const bool fullCircle = t.high - t.low >= kTwoPi;
  if (r.lineShown) {
    for (double theta : {t.low, t.high}) {
      const PixelPoint a = PolarPixel(plan, r.low, theta), b = PolarPixel(plan, r.high, theta);
      pass.Segment(a.h, a.v, b.h, b.v);
    }
  }
  const double radii[2] = {r.low, r.high};
  if (t.lineShown) {
    for (int32_t which = 0; which < 2; ++which) {
      if (!AxesPolarArcDrawn(plan, which)) continue;
      PixelPoint from = PolarPixel(plan, radii[which], t.low);
      for (int32_t i = 1; i <= kArcChords; ++i) {
        const PixelPoint to = PolarPixel(plan, radii[which], t.low + (t.high - t.low) * i / kArcChords);
        pass.Segment(from.h, from.v, to.h, to.v);
        from = to;
      }
    }
  }
  if (r.ticksShown && r.count >= 0) {
    for (int32_t k = r.count; k >= 0; --k) {
      const double value = r.first + k * r.step;
      if (value == 0.0) continue;
      // Towards growing theta from the low ray, shrinking theta from the high one; a negative r flips it.
      const double side = value < 0.0 ? -1.0 : 1.0;
      PolarTick(pass, value, t.low, -side * MathSin(t.low), side * MathCos(t.low));
      if (!fullCircle) PolarTick(pass, value, t.high, side * MathSin(t.high), -side * MathCos(t.high));
    }
  }
  if (t.ticksShown && t.count >= 0) {
    for (int32_t which = 0; which < 2; ++which) {
      if (radii[which] == 0.0 || !AxesPolarArcDrawn(plan, which)) continue;
      // Outwards from the low arc, inwards from the high one (in r).
      const double inward = which == 0 ? 1.0 : -1.0;
      for (int32_t k = t.count; k >= 0; --k) {
        const double theta = t.first + k * t.step;
        PolarTick(pass, radii[which], theta, inward * MathCos(theta), inward * MathSin(theta));
      }
    }
  }
}

void DrawLabels(const Pass& pass) {
  const AxesPlan* plan = pass.plan;
  DrawStyle* style = PortCurrentStyle();
  Color16 colour = style ? style->fore : Color16{0, 0, 0};
  int32_t o = plan->outlineWidth;
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t which = 0; which < 3; ++which) {
      if (!AxesLabelShown(plan, i, which)) continue;
      uint8_t flag = which == AxesLabelName ? AxesHaloNames : AxesHaloLabels;
      Rect16 box;
      Point16 origin;
      AxesLabelBox(plan, i, which, &box, &origin);
      if (pass.halo && (plan->halo & flag)) {
        DrawRoundRectFillXY(Held16(box.left - o), Held16(box.top - o), Held16(box.right + o), Held16(box.bottom + o),
                            Held16(o), Held16(o));
        continue;
      }
      char* text = AxesLabelText(plan, i, which);
      MathTextSetSize(plan->labelSize, colour);
      MathTextDraw(text, origin.h, origin.v);
      MemFree(text);
    }
  }
}

}  // namespace

void AxesDraw(const AxesPlan* plan, bool halo) {
  Pass pass{plan, halo};
  if (plan->kind == AxesKindCartesian) {
    if (pass.Draws(AxesHaloLines)) {
      DrawAxisLines(pass);
      DrawTicks(pass);
    }
    if (pass.Draws(AxesHaloArrows)) DrawArrowheads(pass);
    if (plan->crosses && pass.Draws(AxesHaloCrosses)) DrawLattice(pass, true);
    if (plan->dots && pass.Draws(AxesHaloDots)) DrawLattice(pass, false);
  } else if (plan->kind == AxesKindPolar && pass.Draws(AxesHaloLines)) {
    DrawPolar(pass);
  }
  DrawLabels(pass);
}
