// Pixel geometry of the primitives, independent of any context: which pixels a line, an ellipse, a rounded
// rectangle, an arc, a pie or a polygon covers. Pixel (x, y) is the unit square [x, x + 1) x [y, y + 1).
// Boxes here are inclusive (the last row and column belong to the figure); lines leave out their last pixel.
#pragma once
#include <cstdint>
#include <algorithm>
#include <vector>

struct HostPoint {
  int32_t x;
  int32_t y;
};

// One horizontal run [left, right] per row from top; left > right marks an empty row.
struct RowSpans {
  int32_t top;
  std::vector<int32_t> left;
  std::vector<int32_t> right;
};

// The pixels of a line from (x0, y0) towards (x1, y1), the last one left out.
std::vector<HostPoint> ShapeLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

RowSpans ShapeRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The filled ellipse inscribed in the box; it touches all four sides and is symmetric in both axes.
RowSpans ShapeEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
// A rectangle whose corners are quarters of an ellipse cornerW wide and cornerH high (clamped to the box).
RowSpans ShapeRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerW, int32_t cornerH);

// The boundary of a filled shape: its pixels with a 4-neighbour outside it (an 8-connected outline).
std::vector<HostPoint> ShapeOutline(const RowSpans& shape);
// The pixels of the shape that are not on its boundary, as runs [x0, x1) per row.
template <typename Fn>
void ShapeInterior(const RowSpans& shape, Fn fn);

// Angles: radians counter-clockwise on the screen (y grows downwards), measured from (cx, cy).
double ShapeAngle(double cx, double cy, double x, double y);
// The counter-clockwise sweep from a to b in (0, 2 pi]; equal angles give the whole turn.
double ShapeSweep(double a, double b);
// Whether angle t lies on the counter-clockwise sweep that starts at a.
bool ShapeInSweep(double t, double a, double sweep);

// Runs [x0, x1) of each row whose pixel centres lie inside the polygon: by the alternate rule (an odd number
// of edges crossed to the left), or with winding by the non-zero winding number of the edges' directions.
struct PolygonRun {
  int32_t y;
  int32_t x0;
  int32_t x1;
};
std::vector<PolygonRun> ShapePolygon(const HostPoint* points, int32_t count, int32_t clipTop, int32_t clipBottom,
                                     bool winding = false);
// Several closed contours filled together: points holds counts[0] points of the first, then the next...; the
// fill rule counts the edges of all of them, so overlapping contours of one direction stay filled with winding.
std::vector<PolygonRun> ShapePolyPolygon(const HostPoint* points, const int32_t* counts, int32_t contours,
                                         int32_t clipTop, int32_t clipBottom, bool winding = false);

template <typename Fn>
void ShapeInterior(const RowSpans& shape, Fn fn) {
  const int32_t rows = static_cast<int32_t>(shape.left.size());
  for (int32_t i = 1; i + 1 < rows; ++i) {
    int32_t a = shape.left[i] + 1, b = shape.right[i] - 1;
    a = std::max({a, shape.left[i - 1], shape.left[i + 1]});
    b = std::min({b, shape.right[i - 1], shape.right[i + 1]});
    if (a <= b) fn(shape.top + i, a, b + 1);
  }
}
