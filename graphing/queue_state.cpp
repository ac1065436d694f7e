/*
 * Writes a cell or line queue to a byte stream and reads it back into a queue that is already
 * built. Loading has two stages: records go into local chains while counts, coordinates and walk
 * words are checked, then the queue's old lists are dropped, its axes refined and the new chains
 * hung in. A failure in the first stage frees the local chains and leaves the queue's lists as
 * they were; the second stage has no failing return. bytesUsed is adjusted here by hand as lists
 * are dropped and installed.
 */
#include "graphing/queue_state.h"

#include <bit>

#include "platform/containers/byte_stream.h"
#include "platform/numbers/portable_real.h"

namespace {

constexpr uint32_t kPlainCellRecordBytes = 4;
constexpr uint32_t kBoxCellHeaderBytes = 8;
constexpr uint32_t kIntervalRecordBytes = 2 * PortableRealSize;
constexpr uint32_t kSpanRecordBytes = 4;
constexpr uint32_t kNoLimit = UINT32_MAX;

// Collects nodes in stream order while a list is being read. It has no destructor, so whoever
// holds it must hand head to a queue or free it.
template <typename Node>
struct Chain {
  Node* head = nullptr;
  Node* tail = nullptr;
  uint32_t count = 0;

  void Append(Node* node) {
    node->next = nullptr;
    if (tail)
      tail->next = node;
    else
      head = node;
    tail = node;
    ++count;
  }
};

using CellChain = Chain<Cell>;
using SpanChain = Chain<SpanNode>;


// A bisection of fewer than maxBoxes boxes at most doubles them.
uint32_t MaxBoxCount(const CellQueue* queue) { return 2u * (queue->maxBoxes - 1u); }

uint32_t BoxBytes(const CellQueue* queue, uint32_t boxes) {
  return boxes * static_cast<uint32_t>(queue->dims) * kIntervalRecordBytes;
}

// A saved size must be reachable by halving the current one: with current 8 the sizes 8, 4, 2 and
// 1 pass, while 0, 3 and 16 fail.
bool IsCellSize(uint16_t size, uint16_t current) { return size >= 1 && size <= current && std::has_single_bit(size); }

// The parts of a partition once refined to the given cell size.
uint32_t RefinedParts(const AxisPartition* part, uint16_t cellSize) {
  return static_cast<uint32_t>(part->parts) * (part->cellSize / cellSize);
}

void CellListWrite(ByteStream* out, const CellQueue* queue, const Cell* first) {
  uint32_t n = 0;
  for (const Cell* cell = first; cell; cell = cell->next) ++n;
  ByteStreamWriteU32(out, n);
  if (queue->dims == 0) {
    for (const Cell* cell = first; cell; cell = cell->next) CellRecordWrite(out, queue, cell);
    return;
  }
  // The byte length is known only after the records are out, so a zero holds its place and is
  // overwritten afterwards. With the length word at 100 and the end at 148 it becomes 44, which
  // leaves out the word itself.
  uint32_t lengthAt = out->writePos;
  ByteStreamWriteU32(out, 0);
  for (const Cell* cell = first; cell; cell = cell->next) CellRecordWrite(out, queue, cell);
  uint32_t end = out->writePos;
  ByteStreamSetWritePos(out, lengthAt);
  ByteStreamWriteU32(out, end - lengthAt - 4);
  ByteStreamSetWritePos(out, end);
}

// A cell list, its coordinates checked later by the caller. False for a damaged list; the chain then holds
// what was read and the caller frees it.
bool CellListRead(ByteStream* in, CellQueue* queue, CellChain* chain) {
  uint32_t n = ByteStreamReadU32(in);
  if (ByteStreamFailed(in)) return false;
  if (queue->dims == 0) {
    // Dividing the bytes left instead of multiplying n keeps a huge count from overflowing, and
    // refuses it before any cell is allocated.
    if (n > ByteStreamBytesLeft(in) / kPlainCellRecordBytes) return false;
    for (uint32_t i = 0; i < n; ++i) {
      Cell* cell = CellRecordRead(in, queue, kNoLimit, kNoLimit);
      if (!cell) return false;
      chain->Append(cell);
    }
    return true;
  }
  uint32_t length = ByteStreamReadU32(in);
  if (ByteStreamFailed(in) || length > ByteStreamBytesLeft(in)) return false;
  // A cell record has at least one box, so this quotient is the largest count the stated length
  // can hold.
  if (n > length / (kBoxCellHeaderBytes + BoxBytes(queue, 1))) return false;
  uint32_t start = in->readPos;
  for (uint32_t i = 0; i < n; ++i) {
    Cell* cell = CellRecordRead(in, queue, kNoLimit, kNoLimit);
    if (!cell) return false;
    chain->Append(cell);
    // The cell is already in the chain here, so the caller's cleanup frees it when the records run
    // past the stated length.
    if (in->readPos - start > length) return false;
  }
  return in->readPos - start == length;
}

void SpanListWrite(ByteStream* out, const SpanNode* first) {
  uint32_t n = 0;
  for (const SpanNode* node = first; node; node = node->next) ++n;
  ByteStreamWriteU32(out, n);
  for (const SpanNode* node = first; node; node = node->next) SpanNodeRecordWrite(out, node);
}

// A span list of nodes that each hold spans; columns are checked later by the caller.
bool SpanListRead(ByteStream* in, LineQueue* queue, SpanChain* chain) {
  uint32_t n = ByteStreamReadU32(in);
  if (ByteStreamFailed(in) || n > ByteStreamBytesLeft(in) / 4) return false;
  for (uint32_t i = 0; i < n; ++i) {
    SpanNode* node = SpanNodeRecordRead(in, queue, kNoLimit);
    if (!node) return false;
    chain->Append(node);
    if (node->spanCount == 0) return false;
  }
  return true;
}

// A cell at c takes the parts c and c + 1, so with a limit of 8 the coordinate 6 passes and 7
// fails. The sum is 32 bits wide and cannot wrap.
bool CellsWithin(const Cell* first, uint32_t xLimit, uint32_t yLimit) {
  for (const Cell* cell = first; cell; cell = cell->next)
    if (cell->x + 2u > xLimit || cell->y + 2u > yLimit) return false;
  return true;
}

// A seed at x = 3 with 2 levels needs a limit of (3 + 2) << 2 = 20: 12 for the scaled seed, 6 for
// the largest doubled offset and 2 for the cell's own width. The 64-bit operand keeps the shift
// from losing high bits.
bool SeedsWithin(const Cell* first, uint16_t levels, uint32_t xLimit, uint32_t yLimit) {
  for (const Cell* cell = first; cell; cell = cell->next)
    if ((cell->x + 2ull) << levels > xLimit || (cell->y + 2ull) << levels > yLimit) return false;
  return true;
}

bool ColumnsWithin(const SpanNode* first, uint32_t limit) {
  for (const SpanNode* node = first; node; node = node->next)
    if (node->column + 2u > limit) return false;
  return true;
}

// The lists of a store as the round-robin dealing leaves them: before the store is full exactly the lists
// below the position are started, after it all of them.
bool StoreShapeSound(const void* const* heads, uint16_t lists, uint16_t position, uint8_t full) {
  if (position >= lists || full > 1) return false;
  for (uint16_t i = 0; i < lists; ++i) {
    bool started = heads[i] != nullptr;
    // With four lists, position 2 and full 0, lists 0 and 1 must have cells and lists 2 and 3 must
    // be empty.
    if (started != (full || i < position)) return false;
  }
  return true;
}

// Takes each cell off bytesUsed before its chain is freed, as the size is worked out from the
// cell. The axes are left alone.
void DropCellLists(CellQueue* queue) {
  for (Cell* cell = queue->pending; cell; cell = cell->next) queue->bytesUsed -= CellQueueCellBytes(queue, cell);
  CellChainFree(queue, queue->pending);
  queue->pending = nullptr;
  queue->pendingCount = 0;
  for (int i = 0; i < 4; ++i) {
    for (Cell* cell = queue->next.heads[i]; cell; cell = cell->next)
      queue->bytesUsed -= CellQueueCellBytes(queue, cell);
    CellChainFree(queue, queue->next.heads[i]);
    queue->next.heads[i] = queue->next.tails[i] = nullptr;
  }
  queue->next.position = 0;
  queue->next.full = 0;
  queue->next.count = 0;
}

void CountCells(CellQueue* queue, const Cell* first) {
  for (const Cell* cell = first; cell; cell = cell->next) queue->bytesUsed += CellQueueCellBytes(queue, cell);
}

bool LoadCellLists(ByteStream* in, CellQueue* queue) {
  CellChain lists[4];
  CellChain pending;
  auto fail = [&]() {
    for (CellChain& list : lists) CellChainFree(queue, list.head);
    CellChainFree(queue, pending.head);
    return false;
  };
  for (CellChain& list : lists)
    if (!CellListRead(in, queue, &list)) return fail();
  uint16_t position = ByteStreamReadU16(in);
  uint8_t full = ByteStreamReadU8(in);
  uint32_t count = ByteStreamReadU32(in);
  uint16_t xSize = ByteStreamReadU16(in);
  uint16_t ySize = ByteStreamReadU16(in);
  // The fixed words above are read without a test of their own; this one covers them before they
  // are used.
  if (!CellListRead(in, queue, &pending) || ByteStreamFailed(in)) return fail();
  // Both axes split together: cells are square.
  if (!IsCellSize(xSize, queue->x.cellSize) || ySize != xSize || !IsCellSize(ySize, queue->y.cellSize))
    return fail();
  // Coordinates may be in halves of the refined parts, hence the doubled limits below.
  // CellQueueStateFits applies the tighter limit of a refining pass.
  uint32_t xParts = RefinedParts(&queue->x, xSize);
  uint32_t yParts = RefinedParts(&queue->y, ySize);
  const void* heads[4];
  uint64_t stored = 0;
  for (int i = 0; i < 4; ++i) {
    heads[i] = lists[i].head;
    stored += lists[i].count;
    if (!CellsWithin(lists[i].head, 2 * xParts, 2 * yParts)) return fail();
  }
  // The count must match the cells actually read, summed in 64 bits, and must also fit the signed
  // field it ends up in.
  if (!StoreShapeSound(heads, 4, position, full) || stored != count || count > INT32_MAX) return fail();
  if (!CellsWithin(pending.head, 2 * xParts, 2 * yParts) || pending.count > INT32_MAX) return fail();

  // There is no failing return from here on, so the old lists may go. bytesUsed drops by their
  // cells now and rises by the new ones below.
  DropCellLists(queue);
  CellQueueRefineAxes(queue, xSize, ySize);
  for (int i = 0; i < 4; ++i) {
    queue->next.heads[i] = lists[i].head;
    queue->next.tails[i] = lists[i].tail;
    CountCells(queue, lists[i].head);
  }
  queue->next.position = position;
  queue->next.full = full;
  queue->next.count = static_cast<int32_t>(count);
  queue->pending = pending.head;
  queue->pendingCount = static_cast<int32_t>(pending.count);
  CountCells(queue, pending.head);
  return true;
}

struct SavedWalk {
  VisitOrder order;
  uint16_t shift;
  uint16_t levels;
  int16_t offsetX;
  int16_t offsetY;
  uint32_t requeued;
  uint16_t xSize;
  uint16_t ySize;
  uint32_t pendingLeft;
};

// A walk of 3 levels has 4^3 = 64 positions and a step of 4. While it runs, the counter must be
// below 64 and x and y must equal what VisitOrderPosition gives for it; a finished walk must have
// its counter at 64.
bool VisitOrderSound(const VisitOrder* order) {
  if (order->levels > VisitOrderMaxLevels || order->running > 1) return false;
  uint16_t step = order->levels == 0 ? 0 : static_cast<uint16_t>(1u << (order->levels - 1));
  uint64_t positions = 1ull << (2 * order->levels);
  if (order->step != step) return false;
  if (!order->running) return order->counter == positions;
  if (order->counter >= positions) return false;
  int16_t x;
  int16_t y;
  VisitOrderPosition(order->levels, order->counter, &x, &y);
  return x == order->x && y == order->y;
}

// The walk's position words: the doubled offset of the position handed out last, which the cells left in the
// pending list still belong to.
bool WalkPositionSound(const SavedWalk* saved) {
  int32_t side = 1 << saved->levels;
  // Offsets are stored doubled, so odd ones are refused: with 2 levels the allowed values are 0,
  // 2, 4 and 6.
  if (saved->offsetX < 0 || saved->offsetY < 0 || saved->offsetX % 2 || saved->offsetY % 2) return false;
  if (saved->offsetX / 2 >= side || saved->offsetY / 2 >= side) return false;
  if (saved->pendingLeft == 0) return true;
  // Cells left over need a position that was handed out; a counter of 0 has none, and counter - 1
  // would wrap.
  if (saved->order.counter == 0) return false;
  int16_t x;
  int16_t y;
  // The counter has already moved past the position in use, so 5 means that position 4 was handed
  // out last.
  VisitOrderPosition(saved->levels, saved->order.counter - 1, &x, &y);
  return saved->offsetX == 2 * x && saved->offsetY == 2 * y;
}

bool LoadMaskWalk(ByteStream* in, CellQueue* queue, BitmapPort* port, const MaskBitmapCoder* coder) {
  CellChain seeds;
  CellMask* mask = CellMaskNew(queue->x.pixelCount, queue->y.pixelCount, port);
  auto fail = [&]() {
    CellChainFree(queue, seeds.head);
    CellMaskFree(mask);
    return false;
  };
  uint8_t ownBits = ByteStreamReadU8(in);
  if (ByteStreamFailed(in) || ownBits > 1) return fail();
  if (ownBits) {
    // Saved bits without a coder fail the load, as there is no way to read past them to the walk
    // words.
    if (!coder || !coder->read(in, mask, coder->data)) return fail();
  } else {
    CellMaskDropBits(mask);  // the pending area was the layer's drawn pixels, and stays so
  }
  SavedWalk saved;
  saved.order.counter = ByteStreamReadU32(in);
  saved.order.x = ByteStreamReadI16(in);
  saved.order.y = ByteStreamReadI16(in);
  saved.order.levels = ByteStreamReadU16(in);
  saved.order.step = static_cast<uint16_t>(ByteStreamReadI16(in));
  saved.order.running = ByteStreamReadU8(in);
  saved.shift = ByteStreamReadU16(in);
  saved.levels = ByteStreamReadU16(in);
  saved.offsetX = ByteStreamReadI16(in);
  saved.offsetY = ByteStreamReadI16(in);
  if (!CellListRead(in, queue, &seeds)) return fail();
  saved.requeued = ByteStreamReadU32(in);
  saved.xSize = ByteStreamReadU16(in);
  saved.ySize = ByteStreamReadU16(in);
  saved.pendingLeft = ByteStreamReadU32(in);
  if (ByteStreamFailed(in)) return fail();

  if (!IsCellSize(saved.xSize, queue->x.cellSize) || saved.ySize != saved.xSize ||
      !IsCellSize(saved.ySize, queue->y.cellSize))
    return fail();
  // shift is the log2 of the cell size, 3 for size 8. Testing it against 15 first keeps the shift
  // itself in range.
  if (saved.shift > 15 || (1u << saved.shift) != saved.xSize) return fail();
  // VisitOrderSound has to pass first: it bounds levels, which WalkPositionSound and SeedsWithin
  // shift by.
  if (saved.order.levels != saved.levels || !VisitOrderSound(&saved.order)) return fail();
  if (!WalkPositionSound(&saved)) return fail();
  uint32_t xParts = RefinedParts(&queue->x, saved.xSize);
  uint32_t yParts = RefinedParts(&queue->y, saved.ySize);
  // A level requeues each of its cells at most once.
  if (saved.requeued > uint64_t{xParts} * yParts || seeds.count > INT32_MAX || saved.pendingLeft > seeds.count)
    return fail();
  if (!SeedsWithin(seeds.head, saved.levels, 2 * xParts, 2 * yParts)) return fail();

  DropCellLists(queue);
  CellQueueRefineAxes(queue, saved.xSize, saved.ySize);
  CountCells(queue, seeds.head);
  CellMaskWalk* walk = &queue->walk;
  queue->maskMode = 1;
  walk->mask = mask;
  walk->order = saved.order;
  walk->seedChain = seeds.head;
  walk->seedCount = static_cast<int32_t>(seeds.count);
  walk->shift = saved.shift;
  walk->levels = saved.levels;
  walk->offsetX = static_cast<uint16_t>(saved.offsetX);
  walk->offsetY = static_cast<uint16_t>(saved.offsetY);
  walk->halfCoordinates = 0;
  walk->requeued = static_cast<int32_t>(saved.requeued);
  queue->bytesUsed += CellMaskSize(mask);
  // The pending cells are the tail of the seed chain: with 10 seeds and 3 left, the first 7 are
  // skipped. They share the seeds' nodes, so they are not added to bytesUsed a second time.
  Cell* pending = seeds.head;
  for (uint32_t i = seeds.count - saved.pendingLeft; i > 0; --i) pending = pending->next;
  queue->pending = saved.pendingLeft ? pending : nullptr;
  queue->pendingCount = static_cast<int32_t>(saved.pendingLeft);
  return true;
}

void DropSpanLists(LineQueue* queue) {
  for (SpanNode* node = queue->pending; node; node = node->next) queue->bytesUsed -= LineQueueNodeBytes(node);
  SpanChainFree(queue, queue->pending);
  queue->pending = nullptr;
  queue->pendingCount = 0;
  for (int i = 0; i < 2; ++i) {
    for (SpanNode* node = queue->next.heads[i]; node; node = node->next)
      queue->bytesUsed -= LineQueueNodeBytes(node);
    SpanChainFree(queue, queue->next.heads[i]);
    queue->next.heads[i] = queue->next.tails[i] = nullptr;
  }
  queue->next.position = 0;
  queue->next.full = 0;
  queue->next.count = 0;
}

void CountNodes(LineQueue* queue, const SpanNode* first) {
  for (const SpanNode* node = first; node; node = node->next) queue->bytesUsed += LineQueueNodeBytes(node);
}

}  // namespace

// Rounds down to the even part that starts the parent: x = 5 gives 4, so xParts must be at least
// 6.
bool CellParentWithin(const Cell* cell, uint32_t xParts, uint32_t yParts) {
  return (cell->x & ~1u) + 2u <= xParts && (cell->y & ~1u) + 2u <= yParts;
}

bool SpanNodeParentWithin(const SpanNode* node, uint32_t parts) { return (node->column & ~1u) + 2u <= parts; }

uint16_t CellQueueStateKind(const CellQueue* queue) {
  return queue->maskMode ? QueueStateCellMask : QueueStateCellList;
}

// Without box dimensions the record ends after x and y. Otherwise boxCount * dims intervals
// follow, and reserved is carried along unchanged.
void CellRecordWrite(ByteStream* out, const CellQueue* queue, const Cell* cell) {
  ByteStreamWriteU16(out, cell->x);
  ByteStreamWriteU16(out, cell->y);
  if (queue->dims == 0) return;
  ByteStreamWriteU16(out, cell->boxCount);
  ByteStreamWriteU16(out, cell->reserved);
  const Interval* boxes = CellBoxes(cell);
  for (uint32_t i = 0; i < static_cast<uint32_t>(cell->boxCount) * queue->dims; ++i) {
    QueueStateWriteReal(out, boxes[i].lo);
    QueueStateWriteReal(out, boxes[i].hi);
  }
}

// Gives the caller a new cell to own, or null with the cell already freed. dims decides the
// layout, so it must equal the value at saving, which CellQueueLoadState checks.
Cell* CellRecordRead(ByteStream* in, CellQueue* queue, uint32_t xLimit, uint32_t yLimit) {
  uint16_t x = ByteStreamReadU16(in);
  uint16_t y = ByteStreamReadU16(in);
  if (queue->dims == 0) {
    if (ByteStreamFailed(in) || x >= xLimit || y >= yLimit) return nullptr;
    Cell* cell = CellQueueNewCell(queue);
    cell->x = x;
    cell->y = y;
    return cell;
  }
  uint16_t boxes = ByteStreamReadU16(in);
  uint16_t reserved = ByteStreamReadU16(in);
  if (ByteStreamFailed(in) || x >= xLimit || y >= yLimit) return nullptr;
  // The box count is bounded before the allocation; maxBoxes = 16, for instance, allows up to 2 *
  // 15 = 30 boxes.
  if (boxes == 0 || boxes > MaxBoxCount(queue) || BoxBytes(queue, boxes) > ByteStreamBytesLeft(in)) return nullptr;
  Cell* cell = CellQueueAllocCell(queue, boxes);
  cell->x = x;
  cell->y = y;
  cell->reserved = reserved;
  Interval* box = CellBoxes(cell);
  for (uint32_t i = 0; i < static_cast<uint32_t>(boxes) * queue->dims; ++i) {
    box[i].lo = QueueStateReadReal(in);
    box[i].hi = QueueStateReadReal(in);
    // Written as a negation so that a NaN at either end is refused along with a reversed interval.
    if (!(box[i].lo <= box[i].hi)) {
      CellQueueFreeCell(queue, cell);
      return nullptr;
    }
  }
  return cell;
}

void SpanNodeRecordWrite(ByteStream* out, const SpanNode* node) {
  ByteStreamWriteU16(out, node->column);
  ByteStreamWriteU16(out, node->spanCount);
  for (uint16_t i = 0; i < node->spanCount; ++i) {
    ByteStreamWriteU16(out, node->spans[i].from);
    ByteStreamWriteU16(out, node->spans[i].to);
  }
}

SpanNode* SpanNodeRecordRead(ByteStream* in, LineQueue* queue, uint32_t columnLimit) {
  uint16_t column = ByteStreamReadU16(in);
  uint16_t count = ByteStreamReadU16(in);
  if (ByteStreamFailed(in) || column >= columnLimit) return nullptr;
  if (static_cast<uint32_t>(count) * kSpanRecordBytes > ByteStreamBytesLeft(in)) return nullptr;
  SpanNode* node = SpanNodeNew(queue, count);
  node->column = column;
  uint16_t previousTo = 0;
  for (uint16_t i = 0; i < count; ++i) {
    // Braces evaluate from left to right, so from is read before to, in the order they were
    // written.
    Span span = {ByteStreamReadU16(in), ByteStreamReadU16(in)};
    // Spans must be in order and inside the axis, but they may touch or be empty: after 3..7 a
    // span from 7 passes and one from 6 does not.
    if (span.from < previousTo || span.from > span.to || span.to > queue->otherPixels) {
      SpanNodeFree(queue, node);
      return nullptr;
    }
    node->spans[i] = span;
    previousTo = span.to;
  }
  return node;
}

// The field order and widths here are the format that LoadCellLists and LoadMaskWalk read, so a
// change must be made on both sides.
void CellQueueSaveState(ByteStream* out, const CellQueue* queue, const MaskBitmapCoder* coder) {
  ByteStreamWriteU16(out, queue->dims);
  if (!queue->maskMode) {
    for (int i = 0; i < 4; ++i) CellListWrite(out, queue, queue->next.heads[i]);
    ByteStreamWriteU16(out, queue->next.position);
    ByteStreamWriteU8(out, queue->next.full);
    ByteStreamWriteU32(out, static_cast<uint32_t>(queue->next.count));
    ByteStreamWriteU16(out, queue->x.cellSize);
    ByteStreamWriteU16(out, queue->y.cellSize);
    CellListWrite(out, queue, queue->pending);
    return;
  }
  const CellMaskWalk* walk = &queue->walk;
  // Without a coder the bits cannot travel; the reloaded mask then reads the layer, which holds every
  // pending pixel.
  bool ownBits = walk->mask->bits && coder;
  ByteStreamWriteU8(out, ownBits ? 1 : 0);
  if (ownBits) coder->write(out, walk->mask, coder->data);
  ByteStreamWriteU32(out, walk->order.counter);
  ByteStreamWriteI16(out, walk->order.x);
  ByteStreamWriteI16(out, walk->order.y);
  ByteStreamWriteU16(out, walk->order.levels);
  ByteStreamWriteI16(out, static_cast<int16_t>(walk->order.step));
  ByteStreamWriteU8(out, walk->order.running);
  ByteStreamWriteU16(out, walk->shift);
  ByteStreamWriteU16(out, walk->levels);
  ByteStreamWriteI16(out, static_cast<int16_t>(walk->offsetX));
  ByteStreamWriteI16(out, static_cast<int16_t>(walk->offsetY));
  CellListWrite(out, queue, walk->seedChain);
  ByteStreamWriteU32(out, static_cast<uint32_t>(walk->requeued));
  ByteStreamWriteU16(out, queue->x.cellSize);
  ByteStreamWriteU16(out, queue->y.cellSize);
  // Just the length is stored, since the pending cells are the end of the seed chain written
  // above.
  ByteStreamWriteU32(out, CellQueuePendingListLength(queue));
}

bool CellQueueLoadState(ByteStream* in, CellQueue* queue, uint16_t kind, BitmapPort* port,
                        const MaskBitmapCoder* coder) {
  // A queue already in mask mode is refused: its pending list lies inside the seed chain, and
  // DropCellLists would free it as a list of its own.
  if (queue->maskMode || (kind != QueueStateCellList && kind != QueueStateCellMask)) return false;
  uint16_t dims = ByteStreamReadU16(in);
  if (ByteStreamFailed(in) || dims != queue->dims) return false;
  if (kind == QueueStateCellList) return LoadCellLists(in, queue);
  return LoadMaskWalk(in, queue, port, coder);
}

// Tells whether a queue's coordinates suit the kind of pass that will run it. A verifying pass has
// pending cells in half parts, so its limit is doubled; a refining pass has them in whole parts.
// The next-level lists get the doubled limit either way.
bool CellQueueStateFits(const CellQueue* queue, bool verifying) {
  uint32_t xParts = queue->x.parts;
  uint32_t yParts = queue->y.parts;
  if (queue->maskMode) {
    const CellMaskWalk* walk = &queue->walk;
    if (verifying) return walk->levels >= 1 && SeedsWithin(walk->seedChain, walk->levels, 2 * xParts, 2 * yParts);
    return SeedsWithin(walk->seedChain, walk->levels, xParts, yParts);
  }
  uint32_t pendingX = verifying ? 2 * xParts : xParts;
  uint32_t pendingY = verifying ? 2 * yParts : yParts;
  if (!CellsWithin(queue->pending, pendingX, pendingY)) return false;
  for (int i = 0; i < 4; ++i)
    if (!CellsWithin(queue->next.heads[i], 2 * xParts, 2 * yParts)) return false;
  return true;
}

void LineQueueSaveState(ByteStream* out, const LineQueue* queue) {
  for (int i = 0; i < 2; ++i) SpanListWrite(out, queue->next.heads[i]);
  ByteStreamWriteU16(out, queue->next.position);
  ByteStreamWriteU8(out, queue->next.full);
  ByteStreamWriteU32(out, static_cast<uint32_t>(queue->next.count));
  ByteStreamWriteU16(out, queue->axis.cellSize);
  SpanListWrite(out, queue->pending);
}

// Works as LoadCellLists does: the record is read and checked in local chains first, so false
// leaves the queue's lists as they were.
bool LineQueueLoadState(ByteStream* in, LineQueue* queue) {
  if (!queue->axis.bounds) return false;
  SpanChain lists[2];
  SpanChain pending;
  auto fail = [&]() {
    for (SpanChain& list : lists) SpanChainFree(queue, list.head);
    SpanChainFree(queue, pending.head);
    return false;
  };
  for (SpanChain& list : lists)
    if (!SpanListRead(in, queue, &list)) return fail();
  uint16_t position = ByteStreamReadU16(in);
  uint8_t full = ByteStreamReadU8(in);
  uint32_t count = ByteStreamReadU32(in);
  uint16_t cellSize = ByteStreamReadU16(in);
  if (ByteStreamFailed(in) || !SpanListRead(in, queue, &pending)) return fail();
  if (!IsCellSize(cellSize, queue->axis.cellSize)) return fail();
  uint32_t parts = RefinedParts(&queue->axis, cellSize);
  const void* heads[2] = {lists[0].head, lists[1].head};
  uint64_t stored = static_cast<uint64_t>(lists[0].count) + lists[1].count;
  if (!StoreShapeSound(heads, 2, position, full) || stored != count || count > INT32_MAX) return fail();
  if (!ColumnsWithin(lists[0].head, 2 * parts) || !ColumnsWithin(lists[1].head, 2 * parts)) return fail();
  if (!ColumnsWithin(pending.head, 2 * parts) || pending.count > INT32_MAX) return fail();

  DropSpanLists(queue);
  // The loaded columns are counted in parts of the saved cell size, so the partition must be split
  // to that size before the queue is used.
  LineQueueSplitPartition(queue, cellSize);
  for (int i = 0; i < 2; ++i) {
    queue->next.heads[i] = lists[i].head;
    queue->next.tails[i] = lists[i].tail;
    CountNodes(queue, lists[i].head);
  }
  queue->next.position = position;
  queue->next.full = full;
  queue->next.count = static_cast<int32_t>(count);
  queue->pending = pending.head;
  queue->pendingCount = static_cast<int32_t>(pending.count);
  CountNodes(queue, pending.head);
  return true;
}

// With 40 parts the last pending column allowed is 38 for a refining pass and 78 for a verifying
// one.
bool LineQueueStateFits(const LineQueue* queue, bool verifying) {
  uint32_t parts = queue->axis.parts;
  if (!ColumnsWithin(queue->pending, verifying ? 2 * parts : parts)) return false;
  return ColumnsWithin(queue->next.heads[0], 2 * parts) && ColumnsWithin(queue->next.heads[1], 2 * parts);
}

void QueueStateWriteReal(ByteStream* out, double value) {
  uint8_t bytes[PortableRealSize];
  PortableRealEncode(&value, bytes);
  ByteStreamWriteBytes(out, bytes, PortableRealSize);
}

// Reports no failure itself; CellRecordRead checks the bytes left before it calls this.
double QueueStateReadReal(ByteStream* in) {
  uint8_t bytes[PortableRealSize];
  ByteStreamReadBytes(in, bytes, PortableRealSize);
  double value = 0;
  PortableRealDecode(bytes, &value);
  return value;
}
