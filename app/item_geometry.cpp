/*
 * Measures in doubles or 32-bit integers and caps results at 32767, so that they fit the 16-bit
 * return type. A segment falls back on the point distance beyond its ends, and a polyline takes
 * the least of its segments. The rectangle frame needs the point distance only beside its corners.
 */
#include "app/item_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t WholeRoot(double squared) {
  // Two 16-bit points can lie about 92680 apart, hence the cap before the cast.
  double d = std::floor(std::sqrt(squared));
  return static_cast<int16_t>(std::min(d, 32767.0));
}

}  // namespace

int16_t GeomPointToPointXY(int32_t x, int32_t y, Point16 p) {
  double dx = static_cast<double>(p.h) - x, dy = static_cast<double>(p.v) - y;
  return WholeRoot(dx * dx + dy * dy);
}

int16_t GeomPointDistance(Point16 a, Point16 b) { return GeomPointToPointXY(a.h, a.v, b); }

int16_t GeomSegmentDistance(Point16 a, Point16 b, Point16 p) {
  // A segment of no length would make the divisions below divide by zero.
  if (GeomPointsEqual(a, b)) return GeomPointDistance(a, p);
  double dx = static_cast<double>(b.h) - a.h, dy = static_cast<double>(b.v) - a.v;
  double px = static_cast<double>(p.h) - a.h, py = static_cast<double>(p.v) - a.v;
  double length = std::sqrt(dx * dx + dy * dy);
  // The projection in pixels along the segment, not a fraction: for (0, 0), (10, 0) and p = (4,
  // 3), t is 4 and the distance 30 / 10 = 3.
  double t = (px * dx + py * dy) / length;
  if (t < 0) return GeomPointDistance(a, p);
  if (t > length) return GeomPointDistance(b, p);
  double cross = std::fabs(px * dy - py * dx) / length;
  return static_cast<int16_t>(std::min(std::floor(cross), 32767.0));
}

int16_t GeomPolylineDistance(int32_t count, const Point16* points, Point16 p) {
  if (count == 1) return GeomPointDistance(points[0], p);
  int16_t best = 0x7FFF;
  for (int32_t i = 0; i + 1 < count; ++i) best = std::min(best, GeomSegmentDistance(points[i], points[i + 1], p));
  return best;
}

int16_t GeomRectFrameDistance(Point16 topLeft, Point16 bottomRight, Point16 p) {
  int32_t left = topLeft.h, top = topLeft.v, right = bottomRight.h, bottom = bottomRight.v;
  bool insideX = p.h >= left && p.h <= right, insideY = p.v >= top && p.v <= bottom;
  // Needs no cap: the nearer of two opposite sides is at most 65535 / 2 away.
  if (insideX && insideY) return static_cast<int16_t>(std::min({p.h - left, right - p.h, p.v - top, bottom - p.v}));
  if (insideX) return static_cast<int16_t>(std::min(32767, p.v < top ? top - p.v : p.v - bottom));
  if (insideY) return static_cast<int16_t>(std::min(32767, p.h < left ? left - p.h : p.h - right));
  return GeomPointToPointXY(p.h < left ? left : right, p.v < top ? top : bottom, p);
}

bool GeomPointsEqual(Point16 a, Point16 b) { return a.h == b.h && a.v == b.v; }
