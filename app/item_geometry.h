// Distances on the item canvas, in whole pixels (the integer part of the square root), for hit tests: to a
// point, a segment, a polyline and a rectangle's frame. Coordinates are 16-bit; sums are taken wide so that
// far-apart points do not wrap.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

int16_t GeomPointDistance(Point16 a, Point16 b);
int16_t GeomPointToPointXY(int32_t x, int32_t y, Point16 p);
// With a = b the distance to a; else to the nearest point of the segment (an end beyond the projection).
int16_t GeomSegmentDistance(Point16 a, Point16 b, Point16 p);
// One point: the distance to it; else the least distance to its segments (0x7FFF for none).
int16_t GeomPolylineDistance(int32_t count, const Point16* points, Point16 p);
// Inside: to the nearest side; outside: to the nearest side, or beside a corner to that corner.
int16_t GeomRectFrameDistance(Point16 topLeft, Point16 bottomRight, Point16 p);
bool GeomPointsEqual(Point16 a, Point16 b);
