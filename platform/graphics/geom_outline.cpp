/*
 * Builds the outline polygon of a thick polyline and clips segments to a square box. The 16-bit
 * entry converts its points to doubles, calls the double version and rounds the result back. The
 * double version drops repeated points, then offsets each vertex of the closed cycle in turn, and
 * hands back an allocated array that the caller must free.
 */
#include "platform/graphics/geom_outline.h"

#include <cmath>
#include <vector>

#include "platform/graphics/point_arrays.h"
#include "platform/memory/memory.h"
#include "platform/numbers/math_real.h"

namespace {

// Both limits are cosines of the turn at a vertex. Above 0.999 the edges are so nearly parallel
// that their intersection is unstable; below -0.98 a mitre would run far out.
constexpr double kAlmostStraight = 0.999;
constexpr double kSharpTurn = -0.98;

DblPt Add(DblPt a, DblPt b) { return DblPt{a.x + b.x, a.y + b.y}; }
DblPt Sub(DblPt a, DblPt b) { return DblPt{a.x - b.x, a.y - b.y}; }
DblPt Scale(DblPt a, double k) { return DblPt{a.x * k, a.y * k}; }
double Dot(DblPt a, DblPt b) { return a.x * b.x + a.y * b.y; }
bool Same(DblPt a, DblPt b) { return a.x == b.x && a.y == b.y; }

// A zero vector stays zero instead of being divided by its length.
DblPt Unit(DblPt a) {
  const double length = std::hypot(a.x, a.y);
  return length > 0.0 ? Scale(a, 1.0 / length) : DblPt{0.0, 0.0};
}

// The left of travel in y-down pixel coordinates.
DblPt Left(DblPt d) { return DblPt{d.y, -d.x}; }

// The join of the edges into and out of v, offset by h.
void AppendJoin(std::vector<DblPt>* out, DblPt prev, DblPt v, DblPt next, double h) {
  const DblPt in = Unit(Sub(v, prev));
  const DblPt outDir = Unit(Sub(next, v));
  const DblPt inEdge = Add(v, Scale(Left(in), h));
  const DblPt outEdge = Add(v, Scale(Left(outDir), h));
  const double c = Dot(in, outDir);
  if (c > kAlmostStraight) {
    out->push_back(Add(v, Scale(Unit(Add(Left(in), Left(outDir))), h)));
  } else if (c > kSharpTurn) {
    out->push_back(GeomLineIntersection(inEdge, in, outEdge, outDir));
  } else {
    // A cut across the bisector, h beyond the vertex.
    const DblPt beyond = Unit(Sub(in, outDir));
    // For a full turn back at (10, 0) with h 2, arriving along (1, 0), beyond is (1, 0) and the
    // cut runs through (12, 0). The two corners are (12, -2) and (12, 2), a square end.
    const DblPt cutPoint = Add(v, Scale(beyond, h));
    const DblPt cut = Left(beyond);
    out->push_back(GeomLineIntersection(inEdge, in, cutPoint, cut));
    out->push_back(GeomLineIntersection(outEdge, outDir, cutPoint, cut));
  }
}

DblPt* Copied(const std::vector<DblPt>& points, int32_t* outCount) {
  auto* out = static_cast<DblPt*>(MemAlloc(static_cast<int32_t>(points.size() * sizeof(DblPt))));
  for (size_t i = 0; i < points.size(); ++i) out[i] = points[i];
  *outCount = static_cast<int32_t>(points.size());
  return out;
}

}  // namespace

DblPt GeomLineIntersection(DblPt p1, DblPt d1, DblPt p2, DblPt d2) {
  // The cross product of the directions; zero means parallel lines, and p1 is kept.
  const double det = d1.x * d2.y - d1.y * d2.x;
  DblPt meet = p1;
  if (det != 0.0) {
    const DblPt w = Sub(p2, p1);
    const double t = (w.x * d2.y - w.y * d2.x) / det;
    meet = Add(p1, Scale(d1, t));
  }
  return DblPt{MathRoundHalfUp(meet.x), MathRoundHalfUp(meet.y)};
}

DblPt* GeomThickPolylineOutlineD(int32_t count, const DblPt* points, double h, int32_t* outCount) {
  // The cycle without repeated successors.
  std::vector<DblPt> cycle;
  for (int32_t i = 0; i < count; ++i)
    if (cycle.empty() || !Same(cycle.back(), points[i])) cycle.push_back(points[i]);
  while (cycle.size() > 1 && Same(cycle.back(), cycle.front())) cycle.pop_back();
  std::vector<DblPt> out;
  // A single point has no direction to offset from, so it gets a square.
  if (cycle.size() < 2) {
    const DblPt p = count > 0 ? points[0] : DblPt{0.0, 0.0};
    out = {{p.x - h, p.y - h}, {p.x - h, p.y + h}, {p.x + h, p.y + h}, {p.x + h, p.y - h}};
    return Copied(out, outCount);
  }
  const size_t n = cycle.size();
  // In a two-point cycle each point is both neighbours of the other, so both joins are full turns.
  // (0, 0)-(10, 0) with h 2 gives (-2, 2), (-2, -2), (12, -2), (12, 2).
  for (size_t i = 0; i < n; ++i) AppendJoin(&out, cycle[(i + n - 1) % n], cycle[i], cycle[(i + 1) % n], h);
  return Copied(out, outCount);
}

Point16* GeomThickPolylineOutline(int32_t count, const Point16* points, double h, int32_t* outCount) {
  std::vector<DblPt> doubles(static_cast<size_t>(count > 0 ? count : 0));
  PtArrayToDouble(count, points, doubles.data());
  DblPt* outline = GeomThickPolylineOutlineD(count, doubles.data(), h, outCount);
  return PtArrayFromDoubleFree(*outCount, outline);
}

bool GeomClipSegment(DblPt* a, DblPt* b, double limit, double* t0Out, double* t1Out) {
  if (!std::isfinite(a->x) || !std::isfinite(a->y) || !std::isfinite(b->x) || !std::isfinite(b->y)) return false;
  const double dx = b->x - a->x, dy = b->y - a->y;
  // Two finite coordinates can still differ by more than a double holds.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  double t0 = 0.0, t1 = 1.0;
  // Each side of the box: p t <= q keeps the segment inside it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a->x + limit, limit - a->x, a->y + limit, limit - a->y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    // From (-20, 0) to (20, 0) with limit 10, the left side gives t0 = 10/40 = 0.25 and the right
    // side t1 = 30/40 = 0.75, so the ends become (-10, 0) and (10, 0).
    const double t = q[k] / p[k];
    if (p[k] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are measured from the unclipped start; an end already inside keeps its exact
  // coordinates.
  const DblPt start = *a;
  if (t1 < 1.0) *b = DblPt{start.x + t1 * dx, start.y + t1 * dy};
  if (t0 > 0.0) *a = DblPt{start.x + t0 * dx, start.y + t0 * dy};
  if (t0Out) *t0Out = t0;
  if (t1Out) *t1Out = t1;
  return true;
}
