// Span arithmetic of the explicit passes: pixel spans from the value set of a function over a column, and the
// intersection and difference of two sorted span lists. Each operation grows its output node's span array to
// the most it can write, fills it from the front and returns the count written; the caller then resizes the
// node to that count. The output may be one of the inputs.
#pragma once
#include <cstdint>

#include "graphing/line_queue.h"

struct IntervalSet;

// The set's pieces (in any order) clipped to the other axis' range, as pixel spans [floor, ceil) from its low
// end, in ascending order; pieces whose spans touch or overlap make one span, which keeps the larger end.
uint16_t SpansFromSet(LineQueue* queue, const IntervalSet* set, SpanNode* node);
// The same over the pieces that are neither uncertain nor around a jump.
uint16_t SpansFromCertain(LineQueue* queue, const IntervalSet* set, SpanNode* node);
// The overlaps of a's spans with the first bCount spans of b; spans that only touch give nothing.
uint16_t SpansIntersect(LineQueue* queue, const SpanNode* a, const SpanNode* b, uint16_t bCount, SpanNode* out);
// The parts of a's spans that the first bCount spans of b do not cover.
uint16_t SpansSubtract(LineQueue* queue, const SpanNode* a, const SpanNode* b, uint16_t bCount, SpanNode* out);
