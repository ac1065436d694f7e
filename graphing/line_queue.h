// The work list of an explicit relation (x = f(y) or y = f(x)): columns (or rows) of the picture along the
// partitioned axis, each with the spans of pixels along the other axis still in question. A pending column c
// stands for the parts c and c + 1; storing a column for the next level doubles it. Span arrays come from a
// size-class pool; the span operations grow an array before they fill it and return the count they wrote.
#pragma once
#include <cstdint>

#include "graphing/axis_partition.h"

// Pixel boundaries along the other axis, from its low end: the pixels from .. to - 1.
struct Span {
  uint16_t from;
  uint16_t to;
};

struct SpanNode {
  SpanNode* next;
  uint16_t column;  // in partition parts
  uint16_t spanCount;
  Span* spans;  // exactly spanCount spans; null for none
};

struct SpanListStore {
  SpanNode* heads[2];
  SpanNode* tails[2];
  uint16_t position;
  uint8_t full;
  int32_t count;
};

enum LineQueueKind : uint16_t {
  LineQueueEmpty = 0,
  LineQueueXOfY = 1,  // x = f(y): the partition runs along y
  LineQueueYOfX = 2,  // y = f(x): the partition runs along x
};

struct LineQueue {
  AxisPartition axis;
  int16_t zero;          // always 0: with otherPixels the span of a whole column
  uint16_t otherPixels;
  double otherLo;
  double otherHi;
  double unitsPerPixel;
  double pixelsPerUnit;
  SpanNode* pending;
  int32_t pendingCount;
  SpanListStore next;
  int64_t bytesUsed;
};

// The pixel range of a column across the partition axis, with a copy of its spans.
struct ColumnRange {
  uint16_t from;
  uint16_t to;
  uint16_t spanCount;
  uint16_t capacity;
  Span* spans;  // owned; freed by ColumnRangeFree
};

enum ColumnRangeKind : uint16_t {
  ColumnRangePart = 0,    // the single part c
  ColumnRangeHalf = 1,    // a column in half coordinates
  ColumnRangeParent = 2,  // the two parts c and c + 1
};

// intervals holds the x and the y range of the view.
LineQueue* LineQueueNew(uint16_t kind, uint16_t levels, uint16_t width, uint16_t height, const Interval* intervals);
void LineQueueFree(LineQueue* queue);
SpanNode* LineQueueTake(LineQueue* queue);  // null when the level is exhausted
void LineQueueStore(LineQueue* queue, SpanNode* node);
void LineQueuePromote(LineQueue* queue);
void LineQueueNextLevel(LineQueue* queue);
void LineQueueSplitPartition(LineQueue* queue, uint16_t cellSize);
int64_t LineQueueBytesUsed(const LineQueue* queue);
bool LineQueuePendingList(const LineQueue* queue, SpanNode** out);
uint16_t LineQueueNextLists(const LineQueue* queue, SpanNode* out[2]);
int64_t LineQueueNodeBytes(const SpanNode* node);  // its share of bytesUsed when stored

SpanNode* SpanNodeNew(LineQueue* queue, uint16_t n);
void SpanNodeResize(LineQueue* queue, SpanNode* node, uint16_t n);  // keeps the spans that fit
void SpanNodeFree(LineQueue* queue, SpanNode* node);
SpanNode* SpanNodeCopy(LineQueue* queue, const SpanNode* node);
// The first n spans of source into target, resized to n.
void SpanNodeCopySpans(const SpanNode* source, uint16_t n, LineQueue* queue, SpanNode* target);
void SpanChainFree(LineQueue* queue, SpanNode* first);

void LineQueueColumnInterval(const LineQueue* queue, const SpanNode* node, Interval* out);
void LineQueueSubInterval(const LineQueue* queue, const SpanNode* node, Interval* out, uint32_t k, uint32_t n);
void LineQueueColumnRange(const LineQueue* queue, uint16_t kind, const SpanNode* node, ColumnRange* out);
void ColumnRangeFree(ColumnRange* range);
