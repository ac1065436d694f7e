// Placing boxes by AlignFlags: bits 0-1 horizontal (2 end, 3 centre, 0 or 1 start), bits 2-3 vertical (4 end,
// 12 centre, 0 or 8 start); only the low 4 bits are used. Halving is an arithmetic shift; results are held to
// 16 bits.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

using AlignFlags = uint32_t;

enum AlignBits : uint32_t {
  AlignLeft = 0,
  AlignTop = 0,
  AlignHEnd = 2,
  AlignRight = 2,
  AlignHCentre = 3,
  AlignHMask = 3,
  AlignVEnd = 4,
  AlignBottom = 4,
  AlignVCentre = 12,
  AlignVMask = 12,
  AlignCentre = 15,
};

// Top-left of a w x h box aligned at the point: x - w end-aligned, x - (w >> 1) centred, else x; y alike.
void AlignBoxAtPoint(Point16 point, AlignFlags flags, int16_t w, int16_t h, Point16* out);
// An anchor moved away from a box aligned at it: x - dx end-aligned, x centred, else x + dx; y alike.
void AlignOffsetAnchor(Point16 point, AlignFlags flags, int16_t dx, int16_t dy, Point16* out);
// The flags that put a box on the side of the point towards which (dx, dy) points (y down), centred along an
// axis where the direction is 0: (0, 0) gives 15, (1, -1) gives 5.
AlignFlags AnchorFromDirection(Point16 direction);
// The new top-left of a box at `point` resized from old to new that keeps its anchored edge or centre.
void AlignKeepOnResize(Point16 point, int16_t oldW, int16_t oldH, AlignFlags flags, int16_t newW, int16_t newH,
                       Point16* out);
// The offset that moves an inclusive box so that it is aligned inside an inclusive rectangle.
void AlignBoxInRect(Rect16 rect, AlignFlags flags, Rect16 box, Point16* out);
// The rectangle replaced by the w x h box aligned inside it, inclusive (right = left + w - 1).
void RectAlignBox(Rect16* rect, AlignFlags flags, int16_t w, int16_t h);
void ControlSetAnchor(ControlRecord* c, AlignFlags flags);
