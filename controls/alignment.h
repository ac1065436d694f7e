// Placing boxes at points by AlignFlags: bits 0-1 horizontal (2 end, 3 centre, 0 or 1 start), bits 2-3
// vertical (4 end, 12 centre, 0 or 8 start); only the low 4 bits are used. Results are held to 16 bits.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

using AlignFlags = uint32_t;

enum AlignBits : uint32_t {
  AlignHEnd = 2,
  AlignHCentre = 3,
  AlignHMask = 3,
  AlignVEnd = 4,
  AlignVCentre = 12,
  AlignVMask = 12,
};

// Top-left of a w x h box aligned at the point: x - w end-aligned, x - (w >> 1) centred, else x; y alike.
void AlignBoxAtPoint(Point16 point, AlignFlags flags, int16_t w, int16_t h, Point16* out);
// An anchor moved away from a box aligned at it: x - dx end-aligned, x centred, else x + dx; y alike.
void AlignOffsetAnchor(Point16 point, AlignFlags flags, int16_t dx, int16_t dy, Point16* out);
// The flags that put a box on the side of the point towards which (dx, dy) points (y down), centred along an
// axis where the direction is 0: (0, 0) gives 15, (1, -1) gives 5.
AlignFlags AnchorFromDirection(Point16 direction);
