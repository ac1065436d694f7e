/*
 * Places boxes one axis at a time: the functions that take flags mask out the horizontal and then
 * the vertical bits and hand each, with that axis's end and centre values, to the same one-axis
 * helper. The helpers work in 32 bits and their results are held to 16 before they are stored. No
 * control is read or moved; the anchor setter just stores the flags.
 */
#include "controls/alignment.h"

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

// The offset that aligns [boxLo, boxHi] inside [lo, hi], both inclusive.
int16_t InsideOffset(int32_t lo, int32_t hi, int32_t boxLo, int32_t boxHi, uint32_t bits, uint32_t end,
                     uint32_t centre) {
  if (bits == end) return Coord16Held(hi - boxHi);
  // The + 1s turn inclusive ends into lengths: a box 0 to 3 inside 0 to 9 gives (10 - 4) >> 1 = 3.
  // A box longer than the space gives a negative half, rounded down, so an odd excess sticks out
  // one pixel more at the start.
  if (bits == centre) return Coord16Held(lo + (((hi - lo + 1) - (boxHi - boxLo + 1)) >> 1) - boxLo);
  return Coord16Held(lo - boxLo);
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

void AlignKeepOnResize(Point16 point, int16_t oldW, int16_t oldH, AlignFlags flags, int16_t newW, int16_t newH,
                       Point16* out) {
  // The growth is aligned as if it were a box: from 20 to 30 wide at x = 100, end-aligned gives 90
  // (the right edge stays at 120) and centred gives 95.
  AlignBoxAtPoint(point, flags, static_cast<int16_t>(newW - oldW), static_cast<int16_t>(newH - oldH), out);
}

void AlignBoxInRect(Rect16 rect, AlignFlags flags, Rect16 box, Point16* out) {
  *out = Point16{InsideOffset(rect.left, rect.right, box.left, box.right, flags & AlignHMask, AlignHEnd, AlignHCentre),
                 InsideOffset(rect.top, rect.bottom, box.top, box.bottom, flags & AlignVMask, AlignVEnd, AlignVCentre)};
}

void RectAlignBox(Rect16* rect, AlignFlags flags, int16_t w, int16_t h) {
  // With the box at (0, 0) the offset that comes back is itself the new top-left corner.
  const Rect16 box{0, 0, static_cast<int16_t>(h - 1), static_cast<int16_t>(w - 1)};
  Point16 offset;
  AlignBoxInRect(*rect, flags, box, &offset);
  *rect = Rect16{offset.v, offset.h, Coord16Held(offset.v + h - 1), Coord16Held(offset.h + w - 1)};
}

void ControlSetAnchor(ControlRecord* c, AlignFlags flags) { c->anchor = flags; }
