/*
 * Keeps the nodes of a level-by-level subdivision, each naming a column of one axis and holding
 * spans along the other. LineQueueTake hands out nodes of the current level, LineQueueStore
 * collects nodes for the next, and LineQueueNextLevel makes those current and splits the
 * partition. Stored columns are already in the next level's numbering, so the current level should
 * be used up before the switch. Nodes and span arrays come from pools shared by the engine, while
 * bytesUsed counts only what is queued, the partition and the queue itself.
 */
#include "graphing/line_queue.h"

#include <algorithm>
#include <cstring>

#include "graphing/engine_queues.h"
#include "platform/memory/block_pool.h"
#include "platform/memory/memory.h"

namespace {

// Fixed accounting figures for bytesUsed, not sizeof: a node with 3 spans counts as 12 + 3 * 4 =
// 24.
constexpr int64_t kQueueRecordBytes = 81;
constexpr int64_t kNodeBytes = 12;
constexpr int64_t kSpanBytes = 4;

void ClearListStore(SpanListStore* store) {
  for (int i = 0; i < 2; ++i) store->heads[i] = store->tails[i] = nullptr;
  store->position = 0;
  store->full = 0;
  store->count = 0;
}

}  // namespace

LineQueue* LineQueueNew(uint16_t kind, uint16_t levels, uint16_t width, uint16_t height, const Interval* intervals) {
  LineQueue* queue = static_cast<LineQueue*>(MemAlloc(sizeof(LineQueue)));
  std::memset(queue, 0, sizeof *queue);
  queue->bytesUsed = kQueueRecordBytes;
  ClearListStore(&queue->next);
  // Other kinds get no partition; axis.bounds stays null from the memset, which is what the later
  // bounds checks test.
  if (kind != LineQueueXOfY && kind != LineQueueYOfX) return queue;
  // Keeps the shift by levels - 1 from going negative. With 256 pixels and 4 levels the requested
  // cell size is 256 >> 3 = 32.
  levels = std::max<uint16_t>(levels, 1);
  bool alongY = kind == LineQueueXOfY;
  uint16_t axisPixels = alongY ? height : width;
  Interval axisRange = intervals[alongY ? 1 : 0];
  Interval otherRange = intervals[alongY ? 0 : 1];
  AxisPartitionInit(&queue->axis, axisPixels, axisRange.lo, axisRange.hi,
                    static_cast<uint16_t>(axisPixels >> (levels - 1)), &queue->bytesUsed);
  queue->otherPixels = alongY ? width : height;
  queue->otherLo = otherRange.lo;
  queue->otherHi = otherRange.hi;
  // Needs a nonzero pixel count and a range that is not empty, since both quotients divide by
  // them. A range of -10 to 10 over 200 pixels gives 0.1 and 10.
  queue->unitsPerPixel = (otherRange.hi - otherRange.lo) / queue->otherPixels;
  queue->pixelsPerUnit = 1.0 / queue->unitsPerPixel;
  // One node per pair of cells, because storing doubles the column: 8 parts give columns 6, 4, 2,
  // 0.
  for (int32_t c = queue->axis.parts / 2 - 1; c >= 0; --c) {
    SpanNode* node = SpanNodeNew(queue, 1);
    node->column = static_cast<uint16_t>(c);
    node->spans[0] = {static_cast<uint16_t>(queue->zero), queue->otherPixels};
    LineQueueStore(queue, node);
  }
  LineQueuePromote(queue);
  return queue;
}

void LineQueueFree(LineQueue* queue) {
  if (!queue) return;
  SpanChainFree(queue, queue->pending);
  for (int i = 0; i < 2; ++i) SpanChainFree(queue, queue->next.heads[i]);
  if (queue->axis.bounds) AxisPartitionFree(&queue->axis);
  MemFree(queue);
}

int64_t LineQueueNodeBytes(const SpanNode* node) { return kNodeBytes + kSpanBytes * node->spanCount; }

// The caller owns the node afterwards and must store or free it. Its bytes leave the count here,
// so it may be resized before it is stored again.
SpanNode* LineQueueTake(LineQueue* queue) {
  SpanNode* node = queue->pending;
  if (!node) return nullptr;
  queue->pending = node->next;
  node->next = nullptr;
  --queue->pendingCount;
  queue->bytesUsed -= LineQueueNodeBytes(node);
  return node;
}

void LineQueueStore(LineQueue* queue, SpanNode* node) {
  SpanListStore* store = &queue->next;
  // Cell 3 becomes 6, the left half of the same stretch once the partition is split.
  node->column = static_cast<uint16_t>(node->column * 2);
  queue->bytesUsed += LineQueueNodeBytes(node);
  ++store->count;
  uint16_t at = store->position;
  if (!store->full) {
    // The first node in each slot remains its tail, as later ones are pushed in front.
    store->heads[at] = store->tails[at] = node;
    node->next = nullptr;
  } else {
    node->next = store->heads[at];
    store->heads[at] = node;
  }
  store->position = static_cast<uint16_t>((at + 1) % 2);
  if (store->position == 0) store->full = 1;
}

// Slot 1 ends up before slot 0: nodes stored as A, B, C, D are taken as D, B, C, A.
void LineQueuePromote(LineQueue* queue) {
  SpanListStore* store = &queue->next;
  for (int i = 0; i < 2; ++i) {
    if (!store->heads[i]) continue;
    store->tails[i]->next = queue->pending;
    queue->pending = store->heads[i];
  }
  queue->pendingCount += store->count;
  ClearListStore(store);
}

void LineQueueNextLevel(LineQueue* queue) {
  LineQueuePromote(queue);
  if (queue->axis.bounds) AxisPartitionSplit(&queue->axis, &queue->bytesUsed);
}

void LineQueueSplitPartition(LineQueue* queue, uint16_t cellSize) {
  if (queue->axis.bounds) AxisPartitionRefineTo(&queue->axis, cellSize, &queue->bytesUsed);
}

int64_t LineQueueBytesUsed(const LineQueue* queue) { return queue->bytesUsed; }

// The list stays owned by the queue. The result is true even for an empty queue, so test the
// pointer.
bool LineQueuePendingList(const LineQueue* queue, SpanNode** out) {
  *out = queue->pending;
  return true;
}

uint16_t LineQueueNextLists(const LineQueue* queue, SpanNode* out[2]) {
  for (int i = 0; i < 2; ++i) out[i] = queue->next.heads[i];
  return 2;
}

SpanNode* SpanNodeNew(LineQueue*, uint16_t n) {
  SpanNode* node = static_cast<SpanNode*>(BlockPoolTake(EngineSpanNodePool()));
  node->next = nullptr;
  node->column = 0;
  node->spanCount = n;
  node->spans = nullptr;
  if (n > 0) {
    // Size class n - 1 holds n spans, so spanCount must always match the allocation; change it
    // only through SpanNodeResize.
    node->spans = static_cast<Span*>(SizeClassAlloc(EngineSpanArrayPool(), static_cast<uint16_t>(n - 1)));
    std::memset(node->spans, 0, sizeof(Span) * n);
  }
  return node;
}

void SpanNodeResize(LineQueue*, SpanNode* node, uint16_t n) {
  if (n == node->spanCount) return;
  SizeClassPool* pool = EngineSpanArrayPool();
  if (n == 0) {
    SizeClassFree(pool, static_cast<uint16_t>(node->spanCount - 1), node->spans);
    node->spans = nullptr;
  } else if (node->spanCount == 0) {
    node->spans = static_cast<Span*>(SizeClassAlloc(pool, static_cast<uint16_t>(n - 1)));
    std::memset(node->spans, 0, sizeof(Span) * n);
  } else {
    uint16_t kept = node->spanCount;
    node->spans = static_cast<Span*>(
        SizeClassResize(pool, static_cast<uint16_t>(kept - 1), node->spans, static_cast<uint16_t>(n - 1)));
    // Only the added spans are cleared; the kept ones retain their values.
    if (n > kept) std::memset(node->spans + kept, 0, sizeof(Span) * (n - kept));
  }
  node->spanCount = n;
}

// Neither unlinks the node nor adjusts bytesUsed, so a pending node must be taken first.
void SpanNodeFree(LineQueue* queue, SpanNode* node) {
  if (!node) return;
  SpanNodeResize(queue, node, 0);
  BlockPoolGive(EngineSpanNodePool(), node);
}

SpanNode* SpanNodeCopy(LineQueue* queue, const SpanNode* node) {
  SpanNode* copy = SpanNodeNew(queue, node->spanCount);
  copy->column = node->column;
  if (node->spanCount > 0) std::memcpy(copy->spans, node->spans, sizeof(Span) * node->spanCount);
  return copy;
}

void SpanNodeCopySpans(const SpanNode* source, uint16_t n, LineQueue* queue, SpanNode* target) {
  n = std::min(n, source->spanCount);
  // Copying onto itself just truncates, avoiding a memcpy between overlapping ranges.
  if (source == target) {
    SpanNodeResize(queue, target, n);
    return;
  }
  SpanNodeResize(queue, target, n);
  if (n > 0) std::memcpy(target->spans, source->spans, sizeof(Span) * n);
}

void SpanChainFree(LineQueue* queue, SpanNode* first) {
  while (first) {
    // Read before the node returns to the pool.
    SpanNode* next = first->next;
    SpanNodeFree(queue, first);
    first = next;
  }
}

void LineQueueColumnInterval(const LineQueue* queue, const SpanNode* node, Interval* out) {
  *out = {queue->axis.bounds[node->column], queue->axis.bounds[node->column + 1]};
}

void LineQueueSubInterval(const LineQueue* queue, const SpanNode* node, Interval* out, uint32_t k, uint32_t n) {
  Interval column;
  LineQueueColumnInterval(queue, node, &column);
  *out = IntervalSubrange(column, k, n);
}

// Pixel range of the node, with cell size 8 and column 6: 48 to 56 by default, 24 to 32 for half,
// 48 to 64 for parent. Half undoes the doubling for stored nodes while the partition is still
// unsplit.
void LineQueueColumnRange(const LineQueue* queue, uint16_t kind, const SpanNode* node, ColumnRange* out) {
  int32_t size = queue->axis.cellSize;
  int32_t c = node->column;
  int32_t from = c * size;
  int32_t to = from + size;
  if (kind == ColumnRangeHalf) {
    from = c * size / 2;
    to = from + size;
  } else if (kind == ColumnRangeParent) {
    to = (c + 2) * size;
  }
  out->from = static_cast<uint16_t>(from);
  out->to = static_cast<uint16_t>(to);
  // The buffer is reused between calls and only grows, so spans and capacity must be valid on
  // entry.
  if (out->capacity < node->spanCount) {
    out->spans = static_cast<Span*>(MemRealloc(out->spans, static_cast<int32_t>(sizeof(Span) * node->spanCount)));
    out->capacity = node->spanCount;
  }
  out->spanCount = node->spanCount;
  if (node->spanCount > 0) std::memcpy(out->spans, node->spans, sizeof(Span) * node->spanCount);
}

void ColumnRangeFree(ColumnRange* range) {
  MemFree(range->spans);
  range->spans = nullptr;
  range->spanCount = 0;
  // Zero capacity keeps a later LineQueueColumnRange from writing into the freed buffer.
  range->capacity = 0;
}
