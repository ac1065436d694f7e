/*
 * Draws pixels, lines, polygons, curved figures and one-bit masks on a context. Calls that find a
 * recorder on the context pass their arguments to it and touch no pixels. Otherwise a shape is
 * computed as row spans or a list of points, the brush fills it, and the pen is stroked afterwards
 * so that it lies on top. Boxes arrive with exclusive right and bottom edges and are made
 * inclusive before the shape functions get them. Arcs and pies are the pixels of a full ellipse
 * whose direction from the centre falls within a sector.
 */
#include "host/raster/draw.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "host/raster/dc_record.h"
#include "host/raster/paint.h"

namespace {

bool HasPen(const HostDc* dc) { return dc->pen->style != HostPenNull; }

void Normalise(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  if (*right < *left) std::swap(*left, *right);
  if (*bottom < *top) std::swap(*top, *bottom);
}

// Pixels in the pen: one each for a thin pen, a square of the pen's width for a wide one.
void Stroke(HostDc* dc, const std::vector<HostPoint>& points) {
  if (!HasPen(dc)) return;
  uint32_t value = DcPixelValue(dc, dc->pen->color);
  // A pen width of zero or below draws as one pixel.
  int32_t width = std::max(dc->pen->width, 1);
  if (width == 1) {
    for (const HostPoint& p : points) DcPlot(dc, p.x, p.y, value);
    return;
  }
  PaintSource paint = DcSolidPaint(value);
  // An even width cannot be centred and reaches one pixel further right and down: width 4 at x =
  // 10 covers 9 to 12.
  const int32_t back = (width - 1) / 2;
  // Each stamp only over the rows the clip lets through, and none for a point whose square it hides.
  const HostRect clip = DcClipBounds(dc);
  for (const HostPoint& p : points) {
    // Computed in 64 bits so that points near the ends of the 32-bit range cannot wrap and appear
    // to be inside the clip.
    const int64_t x0 = int64_t{p.x} - back, y0 = int64_t{p.y} - back;
    if (x0 >= clip.right || x0 + width <= clip.left || y0 >= clip.bottom || y0 + width <= clip.top) continue;
    const int32_t top = static_cast<int32_t>(std::max<int64_t>(y0, clip.top));
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(y0 + width, clip.bottom));
    for (int32_t y = top; y < bottom; ++y) DcFillSpan(dc, y, p.x - back, p.x - back + width, paint);
  }
}

// The right ends of RowSpans are inclusive while DcFillSpan takes an exclusive end, hence the + 1.
void FillRows(HostDc* dc, const RowSpans& shape, const PaintSource& paint) {
  for (size_t i = 0; i < shape.left.size(); ++i)
    DcFillSpan(dc, shape.top + static_cast<int32_t>(i), shape.left[i], shape.right[i] + 1, paint);
}

// A closed figure: with a pen, the brush inside and the pen on the boundary; with the null pen the whole
// shape in the brush.
void PaintFigure(HostDc* dc, const RowSpans& shape) {
  PaintSource brush;
  bool filled = DcBrushPaint(dc, dc->brush, &brush);
  if (!HasPen(dc)) {
    if (filled) FillRows(dc, shape, brush);
    return;
  }
  // The boundary is left out of the fill because the pen covers it next. A brush that gives no
  // paint skips just the fill; the outline is still drawn.
  if (filled) ShapeInterior(shape, [&](int32_t y, int32_t x0, int32_t x1) { DcFillSpan(dc, y, x0, x1, brush); });
  Stroke(dc, ShapeOutline(shape));
}

// The inclusive box of a figure given by an exclusive one: one smaller again with the null pen.
bool FigureBox(const HostDc* dc, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  // The corners are sorted before shrinking, so that the pixels come off the larger edge whichever
  // way round the caller gave them.
  Normalise(left, top, right, bottom);
  // A box from 0 to 10 becomes 0 to 9 with a pen and 0 to 8 without one. A box with nothing left
  // returns false, and the callers then draw nothing but still succeed.
  int32_t shrink = HasPen(dc) ? 1 : 2;
  *right -= shrink;
  *bottom -= shrink;
  return *right >= *left && *bottom >= *top;
}

// The centre of an ellipse, the angle in radians at which a sector starts, and how far it turns
// from there.
struct Sector {
  double cx, cy, start, sweep;
};

Sector SectorOf(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t sx, int32_t sy, int32_t ex,
                int32_t ey) {
  Sector s;
  // The edges are inclusive, so 1 is added to get the true middle: 0 to 9 has its centre at 5.0,
  // between two pixels.
  s.cx = (left + right + 1) / 2.0;
  s.cy = (top + bottom + 1) / 2.0;
  // The start and end points serve only as directions from the centre; they need not lie on the
  // ellipse.
  s.start = ShapeAngle(s.cx, s.cy, sx, sy);
  s.sweep = ShapeSweep(s.start, ShapeAngle(s.cx, s.cy, ex, ey));
  return s;
}

bool InSector(const Sector& s, int32_t x, int32_t y) {
  // A pixel is judged by its middle, in the same continuous coordinates as the centre.
  double px = x + 0.5, py = y + 0.5;
  // A pixel whose middle is the centre has no direction, so it counts as inside. This happens with
  // a centre such as 5.5, where pixel 5 matches on that axis; with 5.0 the nearest middles are
  // exactly 0.5 away and go through the angle test.
  if (std::fabs(px - s.cx) < 0.5 && std::fabs(py - s.cy) < 0.5) return true;  // the centre pixel
  return ShapeInSweep(ShapeAngle(s.cx, s.cy, px, py), s.start, s.sweep);
}

std::vector<HostPoint> ArcPixels(const RowSpans& shape, const Sector& s) {
  std::vector<HostPoint> arc;
  for (const HostPoint& p : ShapeOutline(shape))
    if (InSector(s, p.x, p.y)) arc.push_back(p);
  return arc;
}

// The arc pixel whose direction from the centre is nearest to angle t.
HostPoint NearestOnArc(const std::vector<HostPoint>& arc, const Sector& s, double t) {
  // The arc must not be empty; HostPie checks that before it calls.
  HostPoint best = arc.front();
  double bestDistance = std::numeric_limits<double>::max();
  for (const HostPoint& p : arc) {
    // remainder folds the difference into half a turn either way, so angles 0.1 and 6.2 count as
    // about 0.18 apart, not 6.1.
    double d = std::fabs(std::remainder(ShapeAngle(s.cx, s.cy, p.x + 0.5, p.y + 0.5) - t, 2 * std::numbers::pi));
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

// No count is passed on: the kind of figure tells how many values there are, 4 for a rectangle, 6
// for a rounded one, 8 for an arc or pie. The values live only until the call ends, so a recorder
// must copy what it keeps. The constant true lets callers record and return in one statement.
bool Record(HostDc* dc, HostRecordFigure figure, std::initializer_list<int32_t> params) {
  dc->record->figure(dc, figure, params.begin());
  return true;
}

}  // namespace

HostColor HostSetPixel(HostDc* dc, int32_t x, int32_t y, HostColor color) {
  if (dc->record) {
    dc->record->setPixel(dc, x, y, color);
    return HostDcResolveColor(dc, color);
  }
  if (!DcIsVisible(dc, x, y)) return HostColorInvalid;
  uint32_t value = DcPixelValue(dc, color);
  DcPlot(dc, x, y, value);
  // Converted back from the stored pixel value, so the caller learns the colour the surface holds,
  // which may differ from the one asked for.
  return DcValueColor(dc, value);
}

HostColor HostGetPixel(const HostDc* dc, int32_t x, int32_t y) {
  return dc->record ? HostColorInvalid : DcReadPixel(dc, x, y);
}

bool HostPolyline(HostDc* dc, const HostPoint* points, int32_t count) {
  // No points or a single one is a success that draws nothing; only a negative count fails.
  if (count < 2) return count >= 0;
  if (dc->record) {
    dc->record->polyline(dc, points, count);
    return true;
  }
  std::vector<HostPoint> pixels;
  for (int32_t i = 0; i + 1 < count; ++i) {
    std::vector<HostPoint> segment = ShapeLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    pixels.insert(pixels.end(), segment.begin(), segment.end());
  }
  if (dc->pen->width > 1) pixels.push_back(points[count - 1]);  // a wide pen's round end covers the end point
  Stroke(dc, pixels);
  return true;
}

namespace {

// The contours filled together by the context's fill rule, then each outlined with the pen.
void PaintPolygons(HostDc* dc, const HostPoint* points, const int32_t* counts, int32_t contours) {
  PaintSource brush;
  if (DcBrushPaint(dc, dc->brush, &brush)) {
    // The clip's top and bottom go to the scan conversion, so rows outside them need no runs.
    HostRect box = DcClipBounds(dc);
    for (const PolygonRun& run : ShapePolyPolygon(points, counts, contours, box.top, box.bottom,
                                                  dc->polyFillMode == HostPolyFillWinding))
      DcFillSpan(dc, run.y, run.x0, run.x1, brush);
  }
  std::vector<HostPoint> pixels;
  const HostPoint* contour = points;
  // The pointer must advance before k does: in the other order it would move by the next contour's
  // count, and read past the end of counts after the last one.
  for (int32_t k = 0; k < contours; contour += counts[k], ++k) {
    const int32_t n = counts[k];
    // Contours with fewer than two points have no edge to outline.
    for (int32_t i = 0; i < n && n >= 2; ++i) {
      const HostPoint& a = contour[i];
      // The modulo closes the contour: with three points, the last edge runs from point 2 back to
      // point 0.
      const HostPoint& b = contour[(i + 1) % n];
      std::vector<HostPoint> segment = ShapeLine(a.x, a.y, b.x, b.y);
      pixels.insert(pixels.end(), segment.begin(), segment.end());
    }
  }
  Stroke(dc, pixels);
}

}  // namespace

bool HostPolygon(HostDc* dc, const HostPoint* points, int32_t count) {
  if (count < 2) return false;
  if (dc->record) {
    dc->record->polygon(dc, points, count);
    return true;
  }
  PaintPolygons(dc, points, &count, 1);
  return true;
}

bool HostPolyPolygon(HostDc* dc, const HostPoint* points, const int32_t* counts, int32_t contours) {
  if (contours < 1 || !counts || !points) return false;
  // A negative count would move the contour pointer backwards, so all counts are checked before
  // anything is drawn or recorded.
  for (int32_t k = 0; k < contours; ++k)
    if (counts[k] < 0) return false;
  if (dc->record) {
    // This callback is optional. Without it each contour of two or more points is recorded as a
    // polygon of its own.
    if (dc->record->polyPolygon) {
      dc->record->polyPolygon(dc, points, counts, contours);
    } else {
      const HostPoint* contour = points;
      for (int32_t k = 0; k < contours; contour += counts[k], ++k)
        if (counts[k] >= 2) dc->record->polygon(dc, contour, counts[k]);
    }
    return true;
  }
  PaintPolygons(dc, points, counts, contours);
  return true;
}

bool HostRectangle(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The recorder receives the caller's coordinates, before sorting and shrinking.
  if (dc->record) return Record(dc, HostRecordRectangle, {left, top, right, bottom});
  if (FigureBox(dc, &left, &top, &right, &bottom)) PaintFigure(dc, ShapeRect(left, top, right, bottom));
  return true;
}

bool HostRoundRect(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerW,
                   int32_t cornerH) {
  if (dc->record) return Record(dc, HostRecordRoundRect, {left, top, right, bottom, cornerW, cornerH});
  if (FigureBox(dc, &left, &top, &right, &bottom))
    PaintFigure(dc, ShapeRoundRect(left, top, right, bottom, std::abs(cornerW), std::abs(cornerH)));
  return true;
}

bool HostEllipse(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (dc->record) return Record(dc, HostRecordEllipse, {left, top, right, bottom});
  if (FigureBox(dc, &left, &top, &right, &bottom)) PaintFigure(dc, ShapeEllipse(left, top, right, bottom));
  return true;
}

bool HostArc(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startX, int32_t startY,
             int32_t endX, int32_t endY) {
  if (dc->record) return Record(dc, HostRecordArc, {left, top, right, bottom, startX, startY, endX, endY});
  Normalise(&left, &top, &right, &bottom);
  // An arc has no fill, so its box shrinks by one and a null pen simply ends the call with
  // success.
  --right, --bottom;
  if (right < left || bottom < top || !HasPen(dc)) return true;
  Sector s = SectorOf(left, top, right, bottom, startX, startY, endX, endY);
  Stroke(dc, ArcPixels(ShapeEllipse(left, top, right, bottom), s));
  return true;
}

bool HostPie(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startX, int32_t startY,
             int32_t endX, int32_t endY) {
  if (dc->record) return Record(dc, HostRecordPie, {left, top, right, bottom, startX, startY, endX, endY});
  if (!FigureBox(dc, &left, &top, &right, &bottom)) return true;
  RowSpans shape = ShapeEllipse(left, top, right, bottom);
  Sector s = SectorOf(left, top, right, bottom, startX, startY, endX, endY);
  PaintSource brush;
  if (DcBrushPaint(dc, dc->brush, &brush)) {
    // Only what the clip lets through is tested: a huge pie of an outside file stays cheap.
    const HostRect clip = DcClipBounds(dc);
    // The sector test is made pixel by pixel, and each hit is a span one pixel wide; cutting the
    // span to the clip first is what bounds the work.
    auto fillSector = [&](int32_t y, int32_t x0, int32_t x1) {
      if (y < clip.top || y >= clip.bottom) return;
      x0 = std::max(x0, clip.left);
      x1 = std::min(x1, clip.right);
      for (int32_t x = x0; x < x1; ++x)
        if (InSector(s, x, y)) DcFillSpan(dc, y, x, x + 1, brush);
    };
    // With a pen only the interior is filled and the outline follows below; with the null pen the
    // spans include the boundary, or a rim would stay unpainted.
    if (HasPen(dc)) {
      ShapeInterior(shape, fillSector);
    } else {
      for (size_t i = 0; i < shape.left.size(); ++i)
        fillSector(shape.top + static_cast<int32_t>(i), shape.left[i], shape.right[i] + 1);
    }
  }
  if (!HasPen(dc)) return true;
  std::vector<HostPoint> outline = ArcPixels(shape, s);
  // A full turn has no straight sides, and without arc pixels there is nothing for the radii to
  // meet.
  if (s.sweep < 2 * std::numbers::pi && !outline.empty()) {
    HostPoint centre{static_cast<int32_t>(std::floor(s.cx)), static_cast<int32_t>(std::floor(s.cy))};
    for (double t : {s.start, s.start + s.sweep}) {
      // Each radius runs to a pixel that is really on the arc, not to a computed point, so that
      // the side and the curve join without a gap.
      HostPoint end = NearestOnArc(outline, s, t);
      std::vector<HostPoint> radial = ShapeLine(centre.x, centre.y, end.x, end.y);
      outline.insert(outline.end(), radial.begin(), radial.end());
    }
  }
  Stroke(dc, outline);
  return true;
}

bool HostFillRect(HostDc* dc, const HostRect* rect, const HostBrush* brush) {
  if (dc->record) {
    if (!brush || brush->kind == HostBrushNull) return false;
    dc->record->fillRect(dc, rect, brush);
    return true;
  }
  PaintSource paint;
  if (!DcBrushPaint(dc, brush, &paint)) return false;
  HostRect box = DcClipBounds(dc);
  // Only rows inside the clip are visited, so a very tall rectangle costs no more than its visible
  // part.
  int32_t top = std::max(rect->top, box.top), bottom = std::min(rect->bottom, box.bottom);
  for (int32_t y = top; y < bottom; ++y) DcFillSpan(dc, y, rect->left, rect->right, paint);
  return true;
}

void HostDcPaintMask(HostDc* dc, int32_t x, int32_t y, const uint8_t* bits, int32_t stride, int32_t width,
                     int32_t height) {
  PaintSource ink = DcSolidPaint(DcPixelValue(dc, dc->textColor));
  PaintSource paper = DcSolidPaint(DcPixelValue(dc, dc->bkColor));
  bool opaque = dc->bkMode == HostBkOpaque;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* line = bits + static_cast<size_t>(row) * static_cast<size_t>(stride);
    int32_t col = 0;
    while (col < width) {
      bool set = (line[col >> 3] & (0x80 >> (col & 7))) != 0;
      // Equal neighbouring bits are gathered into one span: the byte 0xE6 (11100110) gives columns
      // 0-2 ink, 3-4 paper, 5-6 ink and 7 paper. Unless the background mode is opaque, the paper
      // runs are skipped and what lies beneath stays.
      int32_t end = col + 1;
      while (end < width && ((line[end >> 3] & (0x80 >> (end & 7))) != 0) == set) ++end;
      if (set || opaque) DcFillSpan(dc, y + row, x + col, x + end, set ? ink : paper);
      col = end;
    }
  }
}
