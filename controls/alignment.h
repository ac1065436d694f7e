// Alignment: AlignFlags say which edge or the centre of a box sits at a point or inside a rectangle, and the
// helpers place boxes by them. Points are passed packed (x low, y high); halving is an arithmetic shift.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

// Bits 0-1 horizontal: 2 end (right), 3 centre, 0 or 1 start; bits 2-3 vertical: 4 end (bottom), 12 centre, 0 or
// 8 start (top).
enum AlignFlag : uint32_t {
  AlignLeft = 0,
  AlignRight = 2,
  AlignHCentre = 3,
  AlignTop = 0,
  AlignBottom = 4,
  AlignVCentre = 12,
  AlignCentre = 15,
};

// Top-left of a w x h box aligned at the point.
void AlignBoxAtPoint(uint32_t point, uint32_t flags, int16_t w, int16_t h, Point16* out);
// An anchor point moved away from a box aligned at it: against the aligned edge, unchanged when centred.
void AlignOffsetAnchor(uint32_t point, uint32_t flags, int16_t dx, int16_t dy, Point16* out);
// The new top-left of a box at `point` resized from old to new that keeps its anchored edge or centre.
void AlignKeepOnResize(uint32_t point, int16_t oldW, int16_t oldH, uint32_t flags, int16_t newW, int16_t newH,
                       Point16* out);
// The offset that moves an inclusive box so that it is aligned inside an inclusive rectangle.
void AlignBoxInRect(Rect16 rect, uint32_t flags, Rect16 box, Point16* out);
// The rectangle replaced by the w x h box aligned inside it, inclusive (right = left + w - 1).
void RectAlignBox(Rect16* rect, uint32_t flags, int16_t w, int16_t h);
void ControlSetAnchor(ControlRecord* c, uint32_t flags);
