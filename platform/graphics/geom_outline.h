// Plane geometry in doubles shared by the drawing utilities and the item canvas: the meeting point of two
// lines, the outline polygon of a thick polyline (half width h on each side, square ends) and the clipping
// of a segment to a box. Callers clip far-off segments before outlining, so rounded results fit 16 bits.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct DblPt {
  double x;
  double y;
};

// The point where the line through p1 along d1 meets the line through p2 along d2, each coordinate rounded
// to the nearest integer, halves up; p1 rounded when the lines are parallel.
DblPt GeomLineIntersection(DblPt p1, DblPt d1, DblPt p2, DblPt d2);

// The outline of the polyline taken as a closed cycle, offset by h to the left of travel at each vertex (a
// mitre, or a bevel for a turn back sharper than about 169 degrees); all points alike give the 4-point square
// of side 2h. A new array (MemAlloc) of *outCount points; count must be at least 1.
DblPt* GeomThickPolylineOutlineD(int32_t count, const DblPt* points, double h, int32_t* outCount);

// The same over 16-bit points: converted to doubles and the outline rounded back (floor(x + 0.5), saturated).
Point16* GeomThickPolylineOutline(int32_t count, const Point16* points, double h, int32_t* outCount);

// The part of the segment a-b inside the box [-limit, limit] on both axes; false when none of it is (or a
// coordinate is not finite). t0 and t1 (either may be null) get the parameters of the part, 0 <= t0 <= t1 <= 1.
bool GeomClipSegment(DblPt* a, DblPt* b, double limit, double* t0, double* t1);
