#include "controls/alignment.h"

#include <algorithm>

namespace {

int32_t BoxStart(int32_t at, uint32_t bits, uint32_t end, uint32_t centre, int32_t size) {
  if (bits == end) return at - size;
  if (bits == centre) return at - (size >> 1);
  return at;
}

int32_t MovedAway(int32_t at, uint32_t bits, uint32_t end, uint32_t centre, int32_t d) {
  if (bits == end) return at - d;
  if (bits == centre) return at;
  return at + d;
}

}  // namespace

void AlignBoxAtPoint(Point16 point, AlignFlags flags, int16_t w, int16_t h, Point16* out) {
  *out = Point16{Coord16Held(BoxStart(point.h, flags & AlignHMask, AlignHEnd, AlignHCentre, w)),
                 Coord16Held(BoxStart(point.v, flags & AlignVMask, AlignVEnd, AlignVCentre, h))};
}

void AlignOffsetAnchor(Point16 point, AlignFlags flags, int16_t dx, int16_t dy, Point16* out) {
  *out = Point16{Coord16Held(MovedAway(point.h, flags & AlignHMask, AlignHEnd, AlignHCentre, dx)),
                 Coord16Held(MovedAway(point.v, flags & AlignVMask, AlignVEnd, AlignVCentre, dy))};
}

AlignFlags AnchorFromDirection(Point16 direction) {
  const uint32_t horizontal = direction.h > 0 ? 1 : direction.h < 0 ? 2 : 3;
  const uint32_t vertical = direction.v > 0 ? 8 : direction.v < 0 ? 4 : 12;
  return horizontal | vertical;
}
