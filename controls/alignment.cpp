#include "controls/alignment.h"

namespace {

enum class Side { Start, End, Centre };

Side Horizontal(uint32_t flags) {
  switch (flags & 3) {
    case 2: return Side::End;
    case 3: return Side::Centre;
    default: return Side::Start;
  }
}

Side Vertical(uint32_t flags) {
  switch (flags & 12) {
    case 4: return Side::End;
    case 12: return Side::Centre;
    default: return Side::Start;
  }
}

int16_t BoxStart(int16_t at, Side side, int16_t size) {
  switch (side) {
    case Side::End: return static_cast<int16_t>(at - size);
    case Side::Centre: return static_cast<int16_t>(at - (size >> 1));
    default: return at;
  }
}

int16_t AwayFrom(int16_t at, Side side, int16_t d) {
  switch (side) {
    case Side::End: return static_cast<int16_t>(at - d);
    case Side::Centre: return at;
    default: return static_cast<int16_t>(at + d);
  }
}

// The offset that aligns [boxLo, boxHi] inside [lo, hi], both inclusive.
int16_t InsideOffset(int16_t lo, int16_t hi, int16_t boxLo, int16_t boxHi, Side side) {
  switch (side) {
    case Side::End: return static_cast<int16_t>(hi - boxHi);
    case Side::Centre: return static_cast<int16_t>(lo + (((hi - lo + 1) - (boxHi - boxLo + 1)) >> 1) - boxLo);
    default: return static_cast<int16_t>(lo - boxLo);
  }
}

}  // namespace

void AlignBoxAtPoint(uint32_t point, uint32_t flags, int16_t w, int16_t h, Point16* out) {
  const Point16 p = Point16Unpack(point);
  *out = Point16{BoxStart(p.h, Horizontal(flags), w), BoxStart(p.v, Vertical(flags), h)};
}

void AlignOffsetAnchor(uint32_t point, uint32_t flags, int16_t dx, int16_t dy, Point16* out) {
  const Point16 p = Point16Unpack(point);
  *out = Point16{AwayFrom(p.h, Horizontal(flags), dx), AwayFrom(p.v, Vertical(flags), dy)};
}

void AlignKeepOnResize(uint32_t point, int16_t oldW, int16_t oldH, uint32_t flags, int16_t newW, int16_t newH,
                       Point16* out) {
  AlignBoxAtPoint(point, flags, static_cast<int16_t>(newW - oldW), static_cast<int16_t>(newH - oldH), out);
}

void AlignBoxInRect(Rect16 rect, uint32_t flags, Rect16 box, Point16* out) {
  *out = Point16{InsideOffset(rect.left, rect.right, box.left, box.right, Horizontal(flags)),
                 InsideOffset(rect.top, rect.bottom, box.top, box.bottom, Vertical(flags))};
}

void RectAlignBox(Rect16* rect, uint32_t flags, int16_t w, int16_t h) {
  const Rect16 box{0, 0, static_cast<int16_t>(h - 1), static_cast<int16_t>(w - 1)};
  Point16 offset;
  AlignBoxInRect(*rect, flags, box, &offset);
  *rect = Rect16{offset.v, offset.h, static_cast<int16_t>(offset.v + h - 1), static_cast<int16_t>(offset.h + w - 1)};
}

void ControlSetAnchor(ControlRecord* c, uint32_t flags) { c->anchor = flags; }
