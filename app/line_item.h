// The line and arrow items: drawn by pressing and dragging, filled as outlines of thick polylines (a line is
// 2 x thickness wide and reaches thickness beyond each end; an arrow is its shaft and each head outlined on its
// own, the contours filled together by the non-zero winding rule, so heads that overlap leave no gaps). Each
// item owns its outline; its bounds are the outline's bounding box.
#pragma once
#include <cstdint>

#include "app/item_canvas.h"
#include "platform/graphics/geom_outline.h"

constexpr uint16_t LineContoursMost = 3;  // an arrow's shaft and two heads

struct LineItemData {
  Point16 start;
  Point16 end;
  uint16_t thickness;  // 1 to 4
  uint16_t outlineCount;
  Point16* outline;  // owned: the points of every contour, one contour after another
  uint16_t contourCount;
  uint16_t contourSizes[LineContoursMost];
};

enum ArrowHeads : uint16_t {
  ArrowHeadStart = 1,  // "Source Arrowhead"
  ArrowHeadEnd = 2,    // "Dest Arrowhead"
};

struct ArrowItemData {
  Point16 start;
  Point16 end;
  uint16_t thickness;  // 1 to 4
  uint16_t headWidth;  // 1 to 5
  uint16_t headSize;   // 1 to 9
  uint16_t heads;      // ArrowHeads bits
  uint16_t outlineCount;
  Point16* outline;  // owned: the shaft's contour, then the start head's and the end head's (those drawn)
  uint16_t contourCount;
  uint16_t contourSizes[LineContoursMost];
};

// Ranges of the settings; a value outside takes the default when read, and a step outside is ignored.
constexpr uint16_t LineThicknessMin = 1, LineThicknessMax = 4;
constexpr uint16_t ArrowHeadWidthMin = 1, ArrowHeadWidthMax = 5;
constexpr uint16_t ArrowHeadSizeMin = 1, ArrowHeadSizeMax = 9;
constexpr uint16_t ArrowHeadsMax = 3;

extern ItemKind LineItemKind;
extern ItemKind ArrowItemKind;

// The values the next new item gets (set by ClassInit; edited by the settings panels without a picked item).
LineItemData* LineItemDefaults();
ArrowItemData* ArrowItemDefaults();

// The arrow's centre shape: the start part (five points with a head at the start, else the start point)
// followed by the end part; 2, 6 or 10 points into out. Returns the count.
int32_t ArrowheadPolygon(Point16 start, Point16 end, uint16_t headWidth, uint16_t headSize, uint16_t heads,
                         DblPt out[10]);

// The arrow's contours: the shaft (thickness beyond the heads' bases, or the ends without heads) and each head's
// triangle, each outlined with half width thickness and turned the same way round. A new array (MemAlloc) of
// *outCount points; sizes gets each contour's count and the result is the number of contours.
Point16* ArrowOutline(Point16 start, Point16 end, uint16_t thickness, uint16_t headWidth, uint16_t headSize,
                      uint16_t heads, int32_t* outCount, uint16_t sizes[LineContoursMost], uint16_t* contours);

// Rebuild the outline and bounds after the data changed.
void LineItemRebuild(CanvasItem* item);
void ArrowItemRebuild(CanvasItem* item);

// Settings changes on the picked item (repainted) or, with a null item, on the defaults (listeners called).
void LineItemSetThickness(ItemCanvas* canvas, CanvasItem* item, uint16_t thickness);
void ArrowItemSetThickness(ItemCanvas* canvas, CanvasItem* item, uint16_t thickness);
void ArrowItemSetHeadWidth(ItemCanvas* canvas, CanvasItem* item, uint16_t width);
void ArrowItemSetHeadSize(ItemCanvas* canvas, CanvasItem* item, uint16_t size);
void ArrowItemSetHeads(ItemCanvas* canvas, CanvasItem* item, uint16_t heads);
