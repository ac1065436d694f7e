#include "host/raster/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double kTiny = 1e-9;

void SetRow(RowSpans* s, int32_t i, int32_t left, int32_t right) {
  s->left[i] = left;
  s->right[i] = right;
}

RowSpans EmptySpans(int32_t top, int32_t rows) {
  RowSpans s;
  s.top = top;
  s.left.assign(static_cast<size_t>(std::max(rows, 0)), 0);
  s.right.assign(static_cast<size_t>(std::max(rows, 0)), -1);
  return s;
}

// The run of row dy (from the centre) of the ellipse through the pixel centres of a box with semi-axes (a, b):
// the wider of the run found along the row and the columns whose vertical run reaches the row, both rounded
// to the nearest pixel with ties towards the centre. A row left empty (a thin ellipse's ends) keeps its
// centre pixels, so the ellipse always touches all four sides of its box.
void EllipseRow(double a, double b, double dy, double cx, int32_t* left, int32_t* right) {
  double ady = std::fabs(dy);
  double hx = b > 0 ? a * std::sqrt(std::max(0.0, 1 - (ady / b) * (ady / b))) : a;
  int32_t l = static_cast<int32_t>(std::ceil(cx - hx - 0.5 + kTiny));
  int32_t r = static_cast<int32_t>(std::floor(cx + hx + 0.5 - kTiny));
  double g = ady - 0.5;
  double k = g <= kTiny ? a + 0.5 : a * std::sqrt(std::max(0.0, 1 - (g / b) * (g / b)));
  int32_t l2 = static_cast<int32_t>(std::ceil(cx - k + kTiny));
  int32_t r2 = static_cast<int32_t>(std::floor(cx + k - kTiny));
  *left = std::min(l, l2);
  *right = std::max(r, r2);
  if (*left > *right) {
    *left = static_cast<int32_t>(std::floor(cx));
    *right = static_cast<int32_t>(std::ceil(cx));
  }
}

}  // namespace

std::vector<HostPoint> ShapeLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  std::vector<HostPoint> points;
  int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0), dy = -std::llabs(static_cast<int64_t>(y1) - y0);
  int32_t stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  int32_t x = x0, y = y0;
  while (x != x1 || y != y1) {
    points.push_back(HostPoint{x, y});
    int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
  return points;
}

RowSpans ShapeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RowSpans s = EmptySpans(top, bottom - top + 1);
  for (size_t i = 0; i < s.left.size(); ++i) SetRow(&s, static_cast<int32_t>(i), left, right);
  return s;
}

RowSpans ShapeEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RowSpans s = EmptySpans(top, bottom - top + 1);
  if (right < left) return s;
  double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
  double cx = left + a, cy = top + b;
  for (int32_t i = 0; i < static_cast<int32_t>(s.left.size()); ++i) {
    int32_t l, r;
    EllipseRow(a, b, top + i - cy, cx, &l, &r);
    SetRow(&s, i, std::max(l, left), std::min(r, right));
  }
  return s;
}

RowSpans ShapeRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerW, int32_t cornerH) {
  int32_t width = right - left + 1, height = bottom - top + 1;
  cornerW = std::clamp(cornerW, 1, std::max(width, 1));
  cornerH = std::clamp(cornerH, 1, std::max(height, 1));
  RowSpans corner = ShapeEllipse(0, 0, cornerW - 1, cornerH - 1);
  RowSpans s = ShapeRect(left, top, right, bottom);
  if (right < left) return s;
  // Rows of the top half of the corner ellipse go to the top, of the bottom half to the bottom; the
  // ellipse's left indent becomes the indent on both sides.
  for (int32_t ey = 0; ey < cornerH; ++ey) {
    int32_t indent = corner.left[ey];
    bool upper = ey <= (cornerH - 1) / 2;
    int32_t row = upper ? ey : height - cornerH + ey;
    if (row < 0 || row >= height) continue;
    s.left[row] = std::max(s.left[row], left + indent);
    s.right[row] = std::min(s.right[row], right - indent);
  }
  return s;
}

std::vector<HostPoint> ShapeOutline(const RowSpans& shape) {
  std::vector<HostPoint> points;
  const int32_t rows = static_cast<int32_t>(shape.left.size());
  for (int32_t i = 0; i < rows; ++i) {
    int32_t l = shape.left[i], r = shape.right[i];
    if (l > r) continue;
    // Interior run of this row: inside the row and inside the rows above and below.
    int32_t a = l + 1, b = r - 1;
    if (i == 0 || i == rows - 1) {
      a = 1, b = 0;
    } else {
      a = std::max({a, shape.left[i - 1], shape.left[i + 1]});
      b = std::min({b, shape.right[i - 1], shape.right[i + 1]});
    }
    // The row's pixels left of the interior run, then right of it (the whole row when there is none).
    const int32_t leftEnd = a <= b ? std::min(r, a - 1) : r;
    for (int32_t x = l; x <= leftEnd; ++x) points.push_back(HostPoint{x, shape.top + i});
    if (a <= b)
      for (int32_t x = std::max(l, b + 1); x <= r; ++x) points.push_back(HostPoint{x, shape.top + i});
  }
  return points;
}

double ShapeAngle(double cx, double cy, double x, double y) {
  double t = std::atan2(-(y - cy), x - cx);
  return t < 0 ? t + 2 * std::numbers::pi : t;
}

double ShapeSweep(double a, double b) {
  double sweep = std::fmod(b - a + 4 * std::numbers::pi, 2 * std::numbers::pi);
  return sweep < 1e-12 ? 2 * std::numbers::pi : sweep;
}

bool ShapeInSweep(double t, double a, double sweep) {
  double d = std::fmod(t - a + 4 * std::numbers::pi, 2 * std::numbers::pi);
  return d <= sweep + 1e-12 || d >= 2 * std::numbers::pi - 1e-12;
}

std::vector<PolygonRun> ShapePolygon(const HostPoint* points, int32_t count, int32_t clipTop, int32_t clipBottom,
                                     bool winding) {
  return ShapePolyPolygon(points, &count, 1, clipTop, clipBottom, winding);
}

std::vector<PolygonRun> ShapePolyPolygon(const HostPoint* points, const int32_t* counts, int32_t contours,
                                         int32_t clipTop, int32_t clipBottom, bool winding) {
  std::vector<PolygonRun> runs;
  // The edges of every contour of at least three points, each contour closed on itself.
  struct Edge {
    HostPoint p, q;
  };
  std::vector<Edge> edges;
  int32_t first = 0;
  for (int32_t k = 0; k < contours; ++k) {
    const int32_t n = counts[k] > 0 ? counts[k] : 0;
    if (n >= 3)
      for (int32_t i = 0; i < n; ++i) edges.push_back({points[first + i], points[first + (i + 1) % n]});
    first += n;
  }
  if (edges.empty()) return runs;
  int32_t top = edges[0].p.y, bottom = edges[0].p.y;
  for (const Edge& e : edges) {
    top = std::min(top, e.p.y);
    bottom = std::max(bottom, e.p.y);
  }
  top = std::max(top, clipTop);
  bottom = std::min(bottom, clipBottom);
  struct Crossing {
    double x;
    int32_t direction;  // +1 for an edge going down, -1 going up
  };
  std::vector<Crossing> xs;
  for (int32_t y = top; y < bottom; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      const HostPoint& p = e.p;
      const HostPoint& q = e.q;
      if (p.y == q.y) continue;
      double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
      if (yc < y0 || yc >= y1) continue;
      xs.push_back({p.x + (yc - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y), q.y > p.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    // A run starts where the fill rule turns inside and ends where it turns outside again.
    int32_t number = 0;
    double start = 0;
    for (const Crossing& c : xs) {
      bool wasInside = winding ? number != 0 : (number & 1) != 0;
      number += winding ? c.direction : 1;
      bool inside = winding ? number != 0 : (number & 1) != 0;
      if (!wasInside && inside) start = c.x;
      if (wasInside && !inside) {
        int32_t x0 = static_cast<int32_t>(std::ceil(start - 0.5));
        int32_t x1 = static_cast<int32_t>(std::ceil(c.x - 0.5));
        if (x0 < x1) runs.push_back(PolygonRun{y, x0, x1});
      }
    }
  }
  return runs;
}
