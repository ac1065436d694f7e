// The drawing primitives, on the current port with the current style: pixels, lines, rectangles, rounded
// rectangles, arcs and pies by octant points, and polygons. Coordinates are the port's own, 16-bit. Fills and
// frames treat right and bottom as exclusive; arc and pie boxes are inclusive. Without a current port or style
// nothing is drawn.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "platform/graphics/rect16.h"

struct DrawStyle;

void DrawPixel(int16_t x, int16_t y);
void DrawReadPixel(int16_t x, int16_t y, Color16* out);
void DrawWritePixel(int16_t x, int16_t y, const Color16* color);

// Both end points are drawn.
void DrawLineXY(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawHLine(int16_t h1, int16_t v, int16_t h2);
void DrawVLine(int16_t h, int16_t v1, int16_t v2);

void DrawRectFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom);
void DrawRectFrame(Rect16 r);
void DrawRectFillXY(int16_t left, int16_t top, int16_t right, int16_t bottom);
void DrawRectFill(Rect16 r);
void DrawRectFillFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom, DrawStyle* frame);
void DrawRectFillFrame(Rect16 r, DrawStyle* frame);

// The corner radii rh and rv: the corner ellipse is 2 rh wide and 2 rv high.
void DrawRoundRectFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rh, int16_t rv);
void DrawRoundRectFillXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rh, int16_t rv);
void DrawRoundRectThickXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rh, int16_t rv);
void DrawRoundRectFrame(Rect16 r, int16_t rh, int16_t rv);
void DrawRoundRectFill(Rect16 r, int16_t rh, int16_t rv);
void DrawRoundRectThick(Rect16 r, int16_t rh, int16_t rv);

// Octants 0 to 7 go clockwise from the top middle: 0 top middle, 1 top right, 2 right middle, 3 bottom right,
// 4 bottom middle, 5 bottom left, 6 left middle, 7 top left; 8 to 15 are taken minus 8. The arc runs clockwise
// from the first octant to the second.
Point16 ArcOctantPoint(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t octant);
void DrawArcFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t from, int16_t to);
void DrawPieFillXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t from, int16_t to);
void DrawArcFrame(Rect16 r, int16_t from, int16_t to);
void DrawPieFill(Rect16 r, int16_t from, int16_t to);

void DrawPolygonFrame(int32_t count, const Point16* points);
void DrawPolygonFill(int32_t count, const Point16* points);
void DrawPolygonFillNoPen(int32_t count, const Point16* points);
// Filled without the pen by the non-zero winding rule, for outlines that overlap themselves (the alternate
// rule of the other fills would leave the overlaps empty).
void DrawPolygonFillWinding(int32_t count, const Point16* points);
// Several contours (counts[k] points each, one after another) filled together without the pen by the non-zero
// winding rule: where contours of one direction overlap the fill stays whole.
void DrawPolyPolygonFillWinding(int32_t contours, const uint16_t* counts, const Point16* points);
void DrawPolygonFillFrame(int32_t count, const Point16* points, DrawStyle* frame);
