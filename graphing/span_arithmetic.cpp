#include "graphing/span_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

#include "graphing/engine_queues.h"
#include "platform/numbers/math_real.h"
#include "platform/memory/memory.h"
#include "relations/interval/interval_set.h"

namespace {

// The spans of one operation are gathered here first, so that the output may be one of the inputs.
struct SpanScratch {
  Span* spans = nullptr;
  uint32_t capacity = 0;
};

SpanScratch gScratch;

Span* ScratchFor(uint32_t n) {
  if (gScratch.capacity < n) {
    gScratch.spans = static_cast<Span*>(MemRealloc(gScratch.spans, static_cast<int32_t>(sizeof(Span) * n)));
    gScratch.capacity = n;
  }
  return gScratch.spans;
}

// Grows the node's array to room spans when it is smaller and copies the count spans gathered into it. The
// spans of one column never number more than 16 bits hold: intersections and differences are non-empty and
// disjoint, and a value set has at most its piece limit.
uint16_t WriteOut(LineQueue* queue, SpanNode* out, const Span* spans, uint32_t count, uint32_t room) {
  room = std::min<uint32_t>(std::max(room, count), UINT16_MAX);
  if (out->spanCount < room) SpanNodeResize(queue, out, static_cast<uint16_t>(room));
  if (count > 0) std::memcpy(out->spans, spans, sizeof(Span) * count);
  return static_cast<uint16_t>(count);
}

// The pixel edge at or beyond a value, rounded outward: the position is computed in rounded arithmetic, so it is
// widened by a few ulps before it is cut to a pixel; a value on a pixel edge then touches the pixels on both
// sides (pixels are closed, as cells are), and a point value never gives an empty span.
uint16_t PixelBoundary(const LineQueue* queue, double value, bool up) {
  double pixels = (value - queue->otherLo) * queue->pixelsPerUnit;
  double slack = 8 * std::numeric_limits<double>::epsilon() * (std::fabs(pixels) + 1);
  pixels = up ? MathCeil(pixels + slack) : MathFloor(pixels - slack);
  if (!(pixels > 0)) return 0;  // also a NaN
  if (pixels >= queue->otherPixels) return queue->otherPixels;
  return static_cast<uint16_t>(pixels);
}

uint16_t SpansFromPieces(LineQueue* queue, const IntervalSet* set, SpanNode* node, bool certainOnly) {
  IntervalSet* clipped = EngineSpanScratch();
  const double range[2] = {queue->otherLo, queue->otherHi};
  IntervalSetClip(set, range, clipped);
  if (clipped->count == 0) return 0;
  // Producers leave sets in any order (a "<" with the dependent variable lists its upper piece first): the
  // pieces are sorted by their lower ends, so that each span merges into the one before it or follows it.
  IntervalSetSortByLo(clipped);
  Span* spans = ScratchFor(clipped->count);
  uint32_t count = 0;
  for (uint16_t i = 0; i < clipped->count; ++i) {
    const IntervalPiece& piece = clipped->pieces[i];
    if (certainOnly && (piece.flags & (IntervalUncertain | IntervalJump))) continue;
    Span span = {PixelBoundary(queue, piece.lo, false), PixelBoundary(queue, piece.hi, true)};
    if (count > 0 && span.from <= spans[count - 1].to) {
      spans[count - 1].to = std::max(spans[count - 1].to, span.to);
      continue;
    }
    spans[count++] = span;
  }
  uint16_t room = std::max<uint16_t>(node->spanCount, clipped->count);
  return WriteOut(queue, node, spans, count, room);
}

}  // namespace

uint16_t SpansFromSet(LineQueue* queue, const IntervalSet* set, SpanNode* node) {
  return SpansFromPieces(queue, set, node, false);
}

uint16_t SpansFromCertain(LineQueue* queue, const IntervalSet* set, SpanNode* node) {
  return SpansFromPieces(queue, set, node, true);
}

uint16_t SpansIntersect(LineQueue* queue, const SpanNode* a, const SpanNode* b, uint16_t bCount, SpanNode* out) {
  uint32_t room = static_cast<uint32_t>(a->spanCount) + bCount;
  Span* spans = ScratchFor(std::max<uint32_t>(room, 1));
  uint32_t count = 0;
  uint16_t i = 0;
  uint16_t j = 0;
  while (i < a->spanCount && j < bCount) {
    Span s = a->spans[i];
    Span t = b->spans[j];
    if (s.from < t.to && t.from < s.to) spans[count++] = {std::max(s.from, t.from), std::min(s.to, t.to)};
    if (s.to <= t.to)
      ++i;
    else
      ++j;
  }
  if (a->spanCount == 0) return 0;
  out->column = a->column;
  return WriteOut(queue, out, spans, count, room);
}

uint16_t SpansSubtract(LineQueue* queue, const SpanNode* a, const SpanNode* b, uint16_t bCount, SpanNode* out) {
  uint32_t room = static_cast<uint32_t>(a->spanCount) + bCount;
  Span* spans = ScratchFor(std::max<uint32_t>(room, 1));
  uint32_t count = 0;
  uint16_t j = 0;
  for (uint16_t i = 0; i < a->spanCount; ++i) {
    uint16_t at = a->spans[i].from;
    uint16_t end = a->spans[i].to;
    while (j < bCount && b->spans[j].to <= at) ++j;  // b-spans wholly before the rest of this a-span
    for (uint16_t k = j; k < bCount && at < end && b->spans[k].from < end; ++k) {
      if (b->spans[k].from > at) spans[count++] = {at, b->spans[k].from};
      at = std::max(at, b->spans[k].to);
    }
    if (at < end) spans[count++] = {at, end};
  }
  if (a->spanCount == 0) return 0;
  out->column = a->column;
  return WriteOut(queue, out, spans, count, room);
}
