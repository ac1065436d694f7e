/*
 * Tests how cell queues, in list mode and in mask mode, and line queues are saved to a byte stream
 * and loaded again. The round trips stop a queue part way through a level, load its record into a
 * new queue of the same shape and compare the two, in mask mode down to the order of the cells
 * still to come. The damage tests start from a record that loads, spoil one property and expect a
 * refusal that leaves the queue as it was. Streams, queues and cells taken from a queue are
 * released by hand.
 */
#include "graphing/queue_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/containers/byte_stream.h"
#include "platform/numbers/portable_real.h"
#include "queue_testing.h"

namespace {

using QueueStateTest = QueueTest;

// ---- A test-side writer of the records, field by field, so that cases can damage any field.

struct TestCell {
  uint16_t x;
  uint16_t y;
  std::vector<Interval> boxes = {};  // box by box, dimension by dimension
  // Kept apart from boxes.size(), so a record can claim 3 boxes while the data holds 2. With two
  // extra dimensions, 2 boxes are 4 intervals.
  uint16_t boxCount = 0;             // written with extra dimensions
  uint16_t reserved = 0;
};

// The defaults write a consistent list. The overrides are 64 bits wide so that every 32-bit count,
// 0xFFFFFFFF included, can be written while a negative value still means "use the real number".
struct TestCellList {
  std::vector<TestCell> cells;
  int64_t count = -1;       // the count written, when not the number of cells
  int64_t lengthDelta = 0;  // added to the byte count of box cells
};

void PutReal(ByteStream* s, double v) {
  uint8_t bytes[PortableRealSize];
  PortableRealEncode(&v, bytes);
  ByteStreamWriteBytes(s, bytes, PortableRealSize);
}

// Without extra dimensions a cell is just its two coordinates, 4 bytes. Otherwise the box count
// and the reserved word follow, then the low and high end of each interval. The count is written
// as given and is not checked against the intervals.
void PutCell(ByteStream* s, uint16_t dims, const TestCell& cell) {
  ByteStreamWriteU16(s, cell.x);
  ByteStreamWriteU16(s, cell.y);
  if (dims == 0) return;
  ByteStreamWriteU16(s, cell.boxCount);
  ByteStreamWriteU16(s, cell.reserved);
  for (const Interval& i : cell.boxes) {
    PutReal(s, i.lo);
    PutReal(s, i.hi);
  }
}

// The cell count comes first. Cells without boxes all have one size and follow directly; cells
// with boxes vary in length, so their total byte count is written ahead of them.
void PutCellList(ByteStream* s, uint16_t dims, const TestCellList& list) {
  ByteStreamWriteU32(s, list.count >= 0 ? static_cast<uint32_t>(list.count) : static_cast<uint32_t>(list.cells.size()));
  if (dims == 0) {
    for (const TestCell& cell : list.cells) PutCell(s, dims, cell);
    return;
  }
  // The byte count precedes the cells but is known only after they are written, so they go to a
  // stream of their own first.
  ByteStream* body = ByteStreamNew(0, 64);
  for (const TestCell& cell : list.cells) PutCell(body, dims, cell);
  // Only the number changes with lengthDelta; the bytes that follow stay complete.
  ByteStreamWriteU32(s, static_cast<uint32_t>(body->writePos + list.lengthDelta));
  ByteStreamWriteBytes(s, body->data, body->writePos);
  ByteStreamFree(body);
}

// The fields stand in the order in which PutListState writes them: the four next-level lists, the
// place in the store, the cell sizes, then the pending cells.
struct ListState {
  uint16_t dims = 0;
  TestCellList lists[4];
  uint16_t position = 0;
  uint8_t full = 0;
  int64_t count = -1;  // the sum of the lists when negative
  uint16_t xSize = 0;
  uint16_t ySize = 0;
  TestCellList pending;
};

// The caller frees the returned stream. Nothing is validated here, since the damage cases need
// impossible values to reach the loader unchanged.
ByteStream* PutListState(const ListState& st) {
  ByteStream* s = ByteStreamNew(0, 256);
  ByteStreamWriteU16(s, st.dims);
  uint32_t sum = 0;
  for (const TestCellList& list : st.lists) {
    PutCellList(s, st.dims, list);
    // Sums the cells really written, not the counts claimed, so a case that spoils the count of
    // one list leaves the total correct.
    sum += static_cast<uint32_t>(list.cells.size());
  }
  ByteStreamWriteU16(s, st.position);
  ByteStreamWriteU8(s, st.full);
  ByteStreamWriteU32(s, st.count >= 0 ? static_cast<uint32_t>(st.count) : sum);
  ByteStreamWriteU16(s, st.xSize);
  ByteStreamWriteU16(s, st.ySize);
  PutCellList(s, st.dims, st.pending);
  return s;
}

// The coding of a mask's own bits in these tests: the rows as they are.
void RawMaskWrite(ByteStream* out, const CellMask* mask, void*) {
  ByteStreamWriteBytes(out, mask->bits, static_cast<uint32_t>(mask->rowBytes) * mask->height);
}

bool RawMaskRead(ByteStream* in, CellMask* mask, void*) {
  uint32_t n = static_cast<uint32_t>(mask->rowBytes) * mask->height;
  // A mask without bits of its own has nowhere to put the rows, but they must still be consumed,
  // or the fields after them would be read from the wrong place.
  if (!mask->bits) return ByteStreamReadInPlace(in, n) != nullptr && !ByteStreamFailed(in);
  return ByteStreamReadBytes(in, mask->bits, n);
}

const MaskBitmapCoder kRawCoder = {RawMaskWrite, RawMaskRead, nullptr};

// One field for each value in the record of a mask walk. The bits, order, shift, levels and
// offsets depend on each other, so sound values are taken from a real queue by MaskStateOf instead
// of being made up.
struct MaskState {
  uint16_t dims = 0;
  uint8_t ownBits = 1;
  std::vector<uint8_t> bits;
  uint32_t counter = 0;
  int16_t orderX = 0;
  int16_t orderY = 0;
  uint16_t orderLevels = 0;
  int16_t step = 0;
  uint8_t running = 1;
  uint16_t shift = 0;
  uint16_t levels = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  TestCellList seeds;
  uint32_t requeued = 0;
  uint16_t xSize = 0;
  uint16_t ySize = 0;
  uint32_t pendingLeft = 0;
};

ByteStream* PutMaskState(const MaskState& st) {
  ByteStream* s = ByteStreamNew(0, 256);
  ByteStreamWriteU16(s, st.dims);
  ByteStreamWriteU8(s, st.ownBits);
  // The rows are present only when the flag is 1. A damaged flag of 2 is therefore followed
  // directly by the counter.
  if (st.ownBits == 1) ByteStreamWriteBytes(s, st.bits.data(), static_cast<uint32_t>(st.bits.size()));
  ByteStreamWriteU32(s, st.counter);
  ByteStreamWriteI16(s, st.orderX);
  ByteStreamWriteI16(s, st.orderY);
  ByteStreamWriteU16(s, st.orderLevels);
  ByteStreamWriteI16(s, st.step);
  ByteStreamWriteU8(s, st.running);
  ByteStreamWriteU16(s, st.shift);
  ByteStreamWriteU16(s, st.levels);
  ByteStreamWriteI16(s, st.offsetX);
  ByteStreamWriteI16(s, st.offsetY);
  PutCellList(s, st.dims, st.seeds);
  ByteStreamWriteU32(s, st.requeued);
  ByteStreamWriteU16(s, st.xSize);
  ByteStreamWriteU16(s, st.ySize);
  ByteStreamWriteU32(s, st.pendingLeft);
  return s;
}

// Reads the expected record out of a live queue without changing it. The result serves both as the
// reference for what a save must write and as the sound start of the damage cases.
MaskState MaskStateOf(const CellQueue* queue) {
  const CellMaskWalk& w = queue->walk;
  MaskState st;
  st.dims = queue->dims;
  st.ownBits = w.mask->bits ? 1 : 0;
  if (w.mask->bits) st.bits.assign(w.mask->bits, w.mask->bits + w.mask->rowBytes * w.mask->height);
  st.counter = w.order.counter;
  st.orderX = w.order.x;
  st.orderY = w.order.y;
  st.orderLevels = w.order.levels;
  st.step = static_cast<int16_t>(w.order.step);
  st.running = w.order.running;
  st.shift = w.shift;
  st.levels = w.levels;
  st.offsetX = static_cast<int16_t>(w.offsetX);
  st.offsetY = static_cast<int16_t>(w.offsetY);
  // The chain order is kept, because the walk resumes at a place in this chain. Only positions are
  // copied, which suits the queues here, as they have no extra dimensions.
  for (const Cell* c = w.seedChain; c; c = c->next) st.seeds.cells.push_back({c->x, c->y});
  st.requeued = static_cast<uint32_t>(w.requeued);
  st.xSize = queue->x.cellSize;
  st.ySize = queue->y.cellSize;
  // Not the whole chain but the part still to be handed out; it tells the loader where in the seed
  // chain to go on.
  st.pendingLeft = CellQueuePendingListLength(queue);
  return st;
}

// Copies everything written, wherever the read position stands, so a stream can be compared before
// or after it is loaded.
std::vector<uint8_t> Bytes(const ByteStream* s) { return std::vector<uint8_t>(s->data, s->data + s->writePos); }

// A stream holding only the first n bytes of another, ready for reading.
ByteStream* Prefix(const ByteStream* s, uint32_t n) {
  ByteStream* p = ByteStreamNew(0, 64);
  ByteStreamWriteBytes(p, s->data, n);
  return p;
}

// The part of a queue that a refused load must leave alone and a good load must reproduce. Lists
// are compared as positions in order; boxes are not included, so the box test compares them
// itself.
struct Snapshot {
  std::vector<std::vector<std::pair<int, int>>> lists;
  int32_t pendingCount;
  int64_t bytes;
  uint8_t maskMode;
  uint16_t xSize;
  bool operator==(const Snapshot& o) const {
    return lists == o.lists && pendingCount == o.pendingCount && bytes == o.bytes && maskMode == o.maskMode &&
           xSize == o.xSize;
  }
};

std::vector<std::pair<int, int>> Positions(const Cell* first) {
  std::vector<std::pair<int, int>> out;
  for (const Cell* c = first; c; c = c->next) out.emplace_back(c->x, c->y);
  return out;
}

// The pending list comes first, then the next-level lists in store order, so a cell that moved to
// another list makes the snapshots differ.
Snapshot SnapshotOf(const CellQueue* queue) {
  Snapshot snap;
  snap.lists.push_back(Positions(queue->pending));
  for (const Cell* head : queue->next.heads) snap.lists.push_back(Positions(head));
  snap.pendingCount = queue->pendingCount;
  snap.bytes = queue->bytesUsed;
  snap.maskMode = queue->maskMode;
  snap.xSize = queue->x.cellSize;
  return snap;
}

// ---- Round trips.

TEST_F(QueueStateTest, ListModeRoundTripRestoresEveryListInOrder) {
  // The source queue is left in the middle of a level on purpose: a save between levels would not
  // show whether pending cells and stored cells are kept apart.
  CellQueue* queue = PlainQueue(4, 32, 32);
  Decider decide = [](const Visit& v) { return HashDecider(v, 21); };
  // One level done and the next half done: cells pending, cells stored, a partly dealt store.
  while (Cell* parent = CellQueueTake(queue)) {
    // Each parent gives four sub-cells: bit 0 of i moves right and bit 1 moves in y. A parent at
    // (4, 6) gives (4, 6), (5, 6), (4, 7) and (5, 7).
    for (int i = 0; i < 4; ++i) {
      Cell* sub = CellQueueCopyCell(queue, parent);
      sub->x = static_cast<uint16_t>(parent->x + (i & 1));
      sub->y = static_cast<uint16_t>(parent->y + (i >> 1));
      // A sub-cell must be either requeued for the next level or reported done; both calls take it
      // over, so it is not touched afterwards.
      if (decide({queue->x.cellSize, 0, sub->x, sub->y}) == 1)
        CellQueueRequeue(queue, sub);
      else
        CellQueueDone(queue, sub);
    }
    // The parent goes last, since the four copies are made from it.
    CellQueueFreeCell(queue, parent);
  }
  CellQueueNextLevel(queue);
  // Five cells cannot spread evenly over four lists, so the store is saved with lists of unequal
  // length.
  for (int i = 0; i < 5; ++i) CellQueueRequeue(queue, CellQueueTake(queue));
  // Without cells left over, the pending part of the record would be empty and the test would show
  // less than its name says.
  ASSERT_GT(queue->pendingCount, 0);

  ByteStream* saved = ByteStreamNew(0, 256);
  CellQueueSaveState(saved, queue, &kRawCoder);
  // The record does not carry the number of levels or the picture size, so the receiving queue
  // must be made with the same ones.
  CellQueue* loaded = PlainQueue(4, 32, 32);
  // The kind travels beside the stream, not in it, as the caller has to know which layout to read.
  EXPECT_TRUE(CellQueueLoadState(saved, loaded, CellQueueStateKind(queue), nullptr, &kRawCoder));
  // Nothing may remain: in a larger stream the data of the next part starts right here.
  EXPECT_EQ(ByteStreamBytesLeft(saved), 0u);
  EXPECT_EQ(SnapshotOf(loaded), SnapshotOf(queue));
  EXPECT_EQ(loaded->next.position, queue->next.position);
  EXPECT_EQ(loaded->next.full, queue->next.full);
  EXPECT_EQ(loaded->x.parts, queue->x.parts);
  EXPECT_EQ(loaded->y.parts, queue->y.parts);
  EXPECT_TRUE(CellQueueStateFits(loaded, false));
  ByteStreamFree(saved);
  CellQueueFree(queue);
  CellQueueFree(loaded);
}

TEST_F(QueueStateTest, BoxCellsTravelWithTheirBoxesAndReservedWord) {
  // The first two intervals are the x and y ranges; the last two belong to the extra dimensions.
  const Interval intervals[4] = {{0, 1}, {0, 1}, {-3, 3}, {0, 9}};
  CellQueue* queue = CellQueueNew(2, 8, 8, 2, nullptr, intervals);
  Cell* cell = CellQueueTake(queue);
  // Growing may hand back another cell, so the old pointer is replaced before the boxes are
  // written.
  cell = CellQueueGrowCell(queue, cell, 3);
  // Three boxes of two dimensions make six intervals, box by box: the last box is 0.1 to 0.2 by 5
  // to 9. As 0.1 and 0.2 have no exact binary form, the exact comparisons below also show that the
  // coding of reals loses no bits.
  const Interval boxes[6] = {{-3, 0}, {0, 1}, {0, 3}, {1, 2}, {0.1, 0.2}, {5, 9}};
  std::copy(boxes, boxes + 6, CellBoxes(cell));
  // The two bytes differ, so a swapped or shortened word would be noticed.
  cell->reserved = 0xBEEF;
  CellQueueRequeue(queue, cell);

  ByteStream* saved = ByteStreamNew(0, 256);
  // List mode has no mask bits to code, so no coder is needed.
  CellQueueSaveState(saved, queue, nullptr);
  CellQueue* loaded = CellQueueNew(2, 8, 8, 2, nullptr, intervals);
  ASSERT_TRUE(CellQueueLoadState(saved, loaded, QueueStateCellList, nullptr, nullptr));
  EXPECT_EQ(SnapshotOf(loaded), SnapshotOf(queue));
  // The only stored cell of a new store is expected in its first list.
  const Cell* back = loaded->next.heads[0];
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->boxCount, 3);
  EXPECT_EQ(back->reserved, 0xBEEF);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(CellBoxes(back)[i].lo, boxes[i].lo);
    EXPECT_EQ(CellBoxes(back)[i].hi, boxes[i].hi);
  }
  ByteStreamFree(saved);
  CellQueueFree(queue);
  CellQueueFree(loaded);
}

// Runs a queue into mask mode and part way through a pass over its seed chain.
CellQueue* QueueInMidWalk(uint32_t salt, int takes, BitmapPort* port) {
  // The caller owns the returned queue. A null port leaves the mask no layer to lie on; with a
  // port it can use the layer when memory is short.
  CellQueue* queue = PlainQueue(5, 64, 64);
  Decider decide = [&](const Visit& v) { return HashDecider(v, salt); };
  auto runLevel = [&]() {
    while (Cell* parent = CellQueueTake(queue)) {
      for (int i = 0; i < 4; ++i) {
        Cell* sub = CellQueueCopyCell(queue, parent);
        sub->x = static_cast<uint16_t>(parent->x + (i & 1));
        sub->y = static_cast<uint16_t>(parent->y + (i >> 1));
        if (decide({queue->x.cellSize, 0, sub->x, sub->y}) == 1)
          CellQueueRequeue(queue, sub);
        else
          CellQueueDone(queue, sub);
      }
      CellQueueFreeCell(queue, parent);
    }
  };
  // The order matters: one level runs with lists, the queue moves to the next level and only then
  // changes to a mask, and a second level runs in mask mode. After the last step to a new level
  // the walk stands at its start, with the seeds chosen by the level before.
  runLevel();
  CellQueueNextLevel(queue);
  CellQueueToMaskMode(queue, port);
  runLevel();
  CellQueueNextLevel(queue);
  // Requeueing what is taken raises the walk's requeued count, so the record holds a value other
  // than zero when takes is above 0. The level may end before takes is reached.
  for (int i = 0; i < takes; ++i) {
    Cell* cell = CellQueueTake(queue);
    if (!cell) break;
    CellQueueRequeue(queue, cell);
  }
  return queue;
}

// Hands out and frees everything left in the level, so the queue is used up afterwards and other
// comparisons must come first.
std::vector<std::pair<int, int>> RestOfLevel(CellQueue* queue) {
  std::vector<std::pair<int, int>> out;
  while (Cell* cell = CellQueueTake(queue)) {
    out.emplace_back(cell->x, cell->y);
    CellQueueFreeCell(queue, cell);
  }
  return out;
}

TEST_F(QueueStateTest, MaskModeRoundTripResumesTheWalkAtTheSameSeedCell) {
  // From an untouched walk to one well under way, so that the save meets different places in the
  // seed chain.
  const int takes[] = {0, 1, 7, 40};
  bool midChain = false;
  for (int n : takes) {
    SCOPED_TRACE(n);
    CellQueue* queue = QueueInMidWalk(31, n, nullptr);
    ASSERT_EQ(queue->maskMode, 1);
    uint32_t left = CellQueuePendingListLength(queue);
    // Part way means that some seeds are handed out and some are left: of 10 seeds, 1 to 9 left
    // counts, but 0 or 10 does not.
    midChain |= left > 0 && left < static_cast<uint32_t>(queue->walk.seedCount);
    ByteStream* saved = ByteStreamNew(0, 256);
    CellQueueSaveState(saved, queue, &kRawCoder);
    // The record is the documented one, field by field.
    ByteStream* expected = PutMaskState(MaskStateOf(queue));
    // Comparing with bytes written independently catches a save and a load that agree with each
    // other on a wrong layout, which a round trip alone would miss.
    EXPECT_EQ(Bytes(saved), Bytes(expected));
    ByteStreamFree(expected);

    CellQueue* loaded = PlainQueue(5, 64, 64);
    ASSERT_TRUE(CellQueueLoadState(saved, loaded, QueueStateCellMask, nullptr, &kRawCoder));
    EXPECT_EQ(ByteStreamBytesLeft(saved), 0u);
    EXPECT_EQ(loaded->walk.seedCount, queue->walk.seedCount);
    EXPECT_EQ(loaded->walk.requeued, queue->walk.requeued);
    EXPECT_EQ(CellQueuePendingListLength(loaded), CellQueuePendingListLength(queue));
    EXPECT_EQ(loaded->x.cellSize, queue->x.cellSize);
    EXPECT_EQ(CellQueueBytesUsed(loaded), CellQueueBytesUsed(queue));
    EXPECT_TRUE(CellQueueStateFits(loaded, false));
    // This comes after the other checks because it empties both queues. Equal sequences show that
    // the order state, the offsets and the place in the seed chain were all restored.
    EXPECT_EQ(RestOfLevel(loaded), RestOfLevel(queue));
    ByteStreamFree(saved);
    CellQueueFree(queue);
    CellQueueFree(loaded);
  }
  // Guards the test itself: if the chosen numbers of takes no longer stop inside a chain, the test
  // fails instead of quietly checking less.
  EXPECT_TRUE(midChain) << "some case saves the walk part way through the seed chain";
}

TEST_F(QueueStateTest, AMaskOnTheLayerComesBackOnTheLayer) {
  TestLayer layer(64, 64);
  // With so little memory reported, the mask gets no bits of its own and uses the layer, which the
  // assertion below confirms.
  HostMemAvailableSetFake(5000);
  CellQueue* queue = QueueInMidWalk(32, 3, layer.port);
  ASSERT_EQ(queue->walk.mask->bits, nullptr);
  // Ample memory again before the load, so that keeping the mask on the layer can only come from
  // the record and not from a shortage.
  HostMemAvailableSetFake(uint64_t(1) << 30);
  ByteStream* saved = ByteStreamNew(0, 256);
  CellQueueSaveState(saved, queue, &kRawCoder);
  CellQueue* loaded = PlainQueue(5, 64, 64);
  // The same port is passed, since the cells still to come are marked in its pixels and not in the
  // record.
  ASSERT_TRUE(CellQueueLoadState(saved, loaded, QueueStateCellMask, layer.port, &kRawCoder));
  EXPECT_EQ(loaded->walk.mask->bits, nullptr) << "memory would allow bits, but the pending area is the layer";
  EXPECT_EQ(RestOfLevel(loaded), RestOfLevel(queue));
  ByteStreamFree(saved);
  CellQueueFree(queue);
  CellQueueFree(loaded);
}

TEST_F(QueueStateTest, LineQueueRoundTrip) {
  const Interval view[2] = {{0, 1}, {0, 1}};
  // Columns run along the 32 pixels of the width, and spans along the 20 pixels of the height.
  LineQueue* queue = LineQueueNew(LineQueueYOfX, 3, 32, 20, view);
  LineQueueNextLevel(queue);
  // Three nodes over the two lists of the store leave them unequal, and the rest of the level
  // stays pending.
  for (int i = 0; i < 3; ++i) {
    SpanNode* node = LineQueueTake(queue);
    SpanNodeResize(queue, node, 2);
    // The first span ends at 3, 4 and 5 in turn, so nodes restored in the wrong order would show
    // in their spans as well as in their columns.
    node->spans[0] = {0, static_cast<uint16_t>(3 + i)};
    node->spans[1] = {10, 20};
    LineQueueStore(queue, node);
  }
  ByteStream* saved = ByteStreamNew(0, 256);
  LineQueueSaveState(saved, queue);
  LineQueue* loaded = LineQueueNew(LineQueueYOfX, 3, 32, 20, view);
  ASSERT_TRUE(LineQueueLoadState(saved, loaded));
  EXPECT_EQ(ByteStreamBytesLeft(saved), 0u);
  EXPECT_EQ(loaded->axis.cellSize, queue->axis.cellSize);
  EXPECT_EQ(loaded->pendingCount, queue->pendingCount);
  EXPECT_EQ(loaded->next.count, queue->next.count);
  EXPECT_EQ(loaded->next.position, queue->next.position);
  EXPECT_EQ(LineQueueBytesUsed(loaded), LineQueueBytesUsed(queue));
  // Indexes 0 and 1 are the store's lists, and 2 stands for the pending list.
  for (int list = 0; list < 3; ++list) {
    const SpanNode* a = list == 2 ? queue->pending : queue->next.heads[list];
    const SpanNode* b = list == 2 ? loaded->pending : loaded->next.heads[list];
    for (; a && b; a = a->next, b = b->next) {
      ASSERT_EQ(a->column, b->column);
      ASSERT_EQ(a->spanCount, b->spanCount);
      for (uint16_t i = 0; i < a->spanCount; ++i) EXPECT_EQ(a->spans[i].to, b->spans[i].to);
    }
    // The loop stops at the shorter list, so both pointers must be null for the lengths to agree.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
  }
  EXPECT_TRUE(LineQueueStateFits(loaded, false));
  ByteStreamFree(saved);
  LineQueueFree(queue);
  LineQueueFree(loaded);
}

// ---- Damaged states.

// A list-mode state of a queue of 8 x 8 parts of 4 pixels, refined once to 16 x 16 parts of 2.
ListState SoundListState() {
  ListState st;
  st.lists[0].cells = {{0, 0}, {4, 4}};
  st.lists[1].cells = {{2, 0}};
  st.lists[2].cells = {{6, 2}};
  // This cell lies at the edge of the partition: 30 is accepted, while a case below shows that 31
  // is not.
  st.lists[3].cells = {{30, 30}};
  st.position = 1;
  // A full store needs a cell in each of its lists; here they hold 2, 1, 1 and 1.
  st.full = 1;
  st.xSize = 2;
  st.ySize = 2;
  st.pending.cells = {{2, 2}, {10, 12}};
  return st;
}

// Takes a maker and not a stream, so each call gets a stream of its own, freed here. The queue
// starts with cells of 4 pixels, and dims must fit the record unless the difference is the damage
// under test.
void ExpectRefused(const std::function<ByteStream*()>& make, uint16_t kind, uint16_t dims = 0) {
  const Interval intervals[4] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}};
  CellQueue* queue = CellQueueNew(3, 32, 32, dims, nullptr, intervals);
  Snapshot before = SnapshotOf(queue);
  ByteStream* s = make();
  EXPECT_FALSE(CellQueueLoadState(s, queue, kind, nullptr, &kRawCoder));
  // The loader has to check the whole record before it changes the queue, or undo what it did,
  // because a caller may go on with the queue after a refusal.
  EXPECT_EQ(SnapshotOf(queue), before) << "a refused state leaves the queue as it was";
  ByteStreamFree(s);
  CellQueueFree(queue);
}

// Shows that the starting point of the damage cases is accepted; without this, a refusal below
// might have nothing to do with the damage.
TEST_F(QueueStateTest, TheSoundListStateLoads) {
  CellQueue* queue = PlainQueue(3, 32, 32);
  ByteStream* s = PutListState(SoundListState());
  ASSERT_TRUE(CellQueueLoadState(s, queue, QueueStateCellList, nullptr, nullptr));
  EXPECT_EQ(queue->x.cellSize, 2);
  EXPECT_EQ(queue->pendingCount, 2);
  // The four lists hold 2 + 1 + 1 + 1 = 5 cells; pending cells are counted apart.
  EXPECT_EQ(queue->next.count, 5);
  ByteStreamFree(s);
  CellQueueFree(queue);
}

TEST_F(QueueStateTest, DamagedListStatesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(ListState*)> damage;
  };
  // Each case breaks one rule against the sound values: 4 is one past the last list, a count of 6
  // stands against 5 stored cells, and a size of 8 against the queue's 4. The pending list ends
  // the record, so claiming 3 cells where 2 are written runs off the end of the data.
  const Case cases[] = {
      {"extra-dimension count differs", [](ListState* st) { st->dims = 1; }},
      {"position past the lists", [](ListState* st) { st->position = 4; }},
      {"full flag not a flag", [](ListState* st) { st->full = 2; }},
      {"count differs from the lists", [](ListState* st) { st->count = 6; }},
      {"full store with a list not started",
       [](ListState* st) { st->lists[3].cells.clear(); }},
      {"store not full but a list past the position started", [](ListState* st) { st->full = 0; }},
      {"cell size 0", [](ListState* st) { st->xSize = 0; }},
      {"cell size not a power of two", [](ListState* st) { st->ySize = 3; }},
      {"cell size above the queue's", [](ListState* st) { st->xSize = 8; }},
      // Never written: a resumed pass would split one axis past single pixels while the other stops.
      {"cell sizes differ", [](ListState* st) { st->ySize = 1; }},
      {"next-level cell outside the partition", [](ListState* st) { st->lists[2].cells[0].x = 31; }},
      {"pending cell outside the partition", [](ListState* st) { st->pending.cells[1].y = 40000; }},
      {"list count past the data", [](ListState* st) { st->lists[1].count = 0xFFFFFFFF; }},
      {"pending count past the data", [](ListState* st) { st->pending.count = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, so that damages do not add up.
    ListState st = SoundListState();
    c.damage(&st);
    ExpectRefused([&] { return PutListState(st); }, QueueStateCellList);
  }
  // The record is sound and only the kind is unknown, so the kind alone must cause the refusal.
  ExpectRefused([&] { return PutListState(SoundListState()); }, 3);
}

TEST_F(QueueStateTest, EveryTruncatedStateIsRefused) {
  ByteStream* whole = PutListState(SoundListState());
  // Stops one byte short of the full length, which is the sound record. A cut inside a number and
  // a cut between two fields must both be noticed.
  for (uint32_t n = 0; n < whole->writePos; ++n) {
    SCOPED_TRACE(n);
    ExpectRefused([&] { return Prefix(whole, n); }, QueueStateCellList);
  }
  ByteStreamFree(whole);

  CellQueue* queue = QueueInMidWalk(33, 5, nullptr);
  ByteStream* mask = ByteStreamNew(0, 256);
  CellQueueSaveState(mask, queue, &kRawCoder);
  // Steps of 7 bytes keep the longer mask record quick to test; as 7 is odd, the cuts fall at both
  // even and odd places.
  for (uint32_t n = 0; n < mask->writePos; n += 7) {
    SCOPED_TRACE(n);
    CellQueue* fresh = PlainQueue(5, 64, 64);
    ByteStream* s = Prefix(mask, n);
    EXPECT_FALSE(CellQueueLoadState(s, fresh, QueueStateCellMask, nullptr, &kRawCoder));
    // The queue must not be left in mask mode with a walk that was only half read.
    EXPECT_EQ(fresh->maskMode, 0);
    ByteStreamFree(s);
    CellQueueFree(fresh);
  }
  ByteStreamFree(mask);
  CellQueueFree(queue);
}

TEST_F(QueueStateTest, DamagedBoxCellsAreRefused) {
  auto sound = [] {
    ListState st;
    // The cell size stays at the starting 4, as in a queue that has not been refined, and the
    // next-level lists are empty.
    st.dims = 2;
    st.xSize = 4;
    st.ySize = 4;
    // Two boxes of two dimensions, 0 to 1 by 2 to 3 and 0.5 to 1 by 2 to 2, then box count 2 and
    // reserved word 7. The last interval has no width, which is allowed; only a low end above the
    // high end is refused.
    st.pending.cells = {{0, 0, {{0, 1}, {2, 3}, {0.5, 1}, {2, 2}}, 2, 7}};
    return st;
  };
  ByteStream* good = PutListState(sound());
  const Interval intervals[4] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}};
  CellQueue* queue = CellQueueNew(3, 32, 32, 2, nullptr, intervals);
  // The undamaged record is loaded first, so the refusals below can be put down to the damage.
  ASSERT_TRUE(CellQueueLoadState(good, queue, QueueStateCellList, nullptr, nullptr));
  ByteStreamFree(good);
  CellQueueFree(queue);

  // Comparisons with a NaN are false, so a check written only as "low above high" would let it
  // through; hence a case of its own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(ListState*)> damage;
  };
  // The counts are spoiled against the data: 3 boxes need 6 intervals where 4 are written, and 2
  // cells are claimed where the bytes hold one. The byte count is tried on both sides of the true
  // length.
  const Case cases[] = {
      {"no boxes", [](ListState* st) { st->pending.cells[0] = {0, 0, {}, 0, 0}; }},
      {"more boxes than a split can make",
       [](ListState* st) {
         TestCell& c = st->pending.cells[0];
         c.boxCount = 15;
         // 15 boxes of two dimensions are 30 intervals, so count and data agree and only the
         // number of boxes is out of range.
         c.boxes.assign(30, Interval{0, 1});
       }},
      {"box count past the data", [](ListState* st) { st->pending.cells[0].boxCount = 3; }},
      {"a box upside down", [](ListState* st) { st->pending.cells[0].boxes[1] = {3, 2}; }},
      {"a box end not a number", [nan](ListState* st) { st->pending.cells[0].boxes[2].hi = nan; }},
      {"byte count short", [](ListState* st) { st->pending.lengthDelta = -1; }},
      {"byte count long", [](ListState* st) { st->pending.lengthDelta = 24; }},
      {"more cells than the bytes hold", [](ListState* st) { st->pending.count = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListState st = sound();
    c.damage(&st);
    ExpectRefused([&] { return PutListState(st); }, QueueStateCellList, 2);
  }
}

TEST_F(QueueStateTest, DamagedMaskStatesAreRefused) {
  CellQueue* queue = QueueInMidWalk(31, 1, nullptr);
  // Goes on until the walk stands inside a seed chain, so that the sound record has cells left to
  // hand out. The assertion ends the test if the level runs out first, which also keeps the loop
  // from running for ever.
  while (CellQueuePendingListLength(queue) == 0) {
    Cell* cell = CellQueueTake(queue);
    ASSERT_NE(cell, nullptr);
    CellQueueRequeue(queue, cell);
  }
  // Copied before the queue is freed, since each case below starts from these values.
  const MaskState sound = MaskStateOf(queue);
  CellQueueFree(queue);
  // The cells of the walk's level: each is requeued at most once.
  const uint32_t levelCells = (64u / sound.xSize) * (64u / sound.ySize);
  // The taken value and the largest possible one must both load. With cells of 4 pixels the limit
  // would be 16 x 16 = 256; together with the case of one more below, this fixes the limit from
  // both sides.
  for (uint32_t requeued : {sound.requeued, levelCells}) {
    CellQueue* fresh = PlainQueue(5, 64, 64);
    MaskState st = sound;
    st.requeued = requeued;
    ByteStream* s = PutMaskState(st);
    EXPECT_TRUE(CellQueueLoadState(s, fresh, QueueStateCellMask, nullptr, &kRawCoder)) << requeued;
    ByteStreamFree(s);
    CellQueueFree(fresh);
  }
  struct Case {
    const char* name;
    std::function<void(MaskState*)> damage;
  };
  // Several values follow from others. A walk of depth n has 4^n positions, so at depth 3 the
  // counter runs from 0 to 63 and 1 << 6 is already outside; depth 16 would need more than 32
  // bits. The step belongs to the depth, the position to the counter, the offset to the last
  // position handed out, and the shift is the power of two of the cell size.
  const Case cases[] = {
      {"own-bits byte not a flag", [](MaskState* st) { st->ownBits = 2; }},
      {"mask bits cut short", [](MaskState* st) { st->bits.resize(10); }},
      {"walk depths differ", [](MaskState* st) { st->orderLevels = static_cast<uint16_t>(st->levels + 1); }},
      {"walk deeper than the counter holds",
       [](MaskState* st) { st->levels = st->orderLevels = 16; }},
      {"step not the depth's", [](MaskState* st) { st->step = static_cast<int16_t>(st->step + 1); }},
      {"running not a flag", [](MaskState* st) { st->running = 2; }},
      {"counter past the walk", [](MaskState* st) { st->counter = 1u << (2 * st->levels); }},
      {"position not the counter's", [](MaskState* st) { st->orderX = static_cast<int16_t>(st->orderX ^ 1); }},
      {"offset odd", [](MaskState* st) { st->offsetX = static_cast<int16_t>(st->offsetX + 1); }},
      {"offset past the grid", [](MaskState* st) { st->offsetY = static_cast<int16_t>(4 << st->levels); }},
      {"offset not the last position handed out",
       [](MaskState* st) { st->offsetX = static_cast<int16_t>(st->offsetX ^ 2); }},
      {"pending cells past the seed chain",
       [](MaskState* st) { st->pendingLeft = static_cast<uint32_t>(st->seeds.cells.size() + 1); }},
      {"shift not the cell size's", [](MaskState* st) { st->shift = static_cast<uint16_t>(st->shift + 1); }},
      {"cell sizes differ", [](MaskState* st) { st->ySize = static_cast<uint16_t>(st->xSize * 2); }},
      {"cell size above the queue's",
       [](MaskState* st) {
         // Size and shift change together, 32 being 2^5, so they still agree and the refusal must
         // come from the size being above the 16 pixels the queue starts with.
         st->xSize = st->ySize = 32;
         st->shift = 5;
       }},
      {"seed outside the partition", [](MaskState* st) { st->seeds.cells[0].x = 60; }},
      {"requeued past 32 bits", [](MaskState* st) { st->requeued = 0x80000000u; }},
      // The next requeue would overflow the count, and it would be the next level's pending count.
      {"requeued at the largest count", [](MaskState* st) { st->requeued = 0x7FFFFFFFu; }},
      {"requeued past the level's cells",
       [levelCells](MaskState* st) { st->requeued = levelCells + 1; }},
      {"extra-dimension count differs", [](MaskState* st) { st->dims = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskState st = sound;
    c.damage(&st);
    // A fresh queue each time, so that one case cannot hide or cause the failure of another.
    CellQueue* fresh = PlainQueue(5, 64, 64);
    Snapshot before = SnapshotOf(fresh);
    ByteStream* s = PutMaskState(st);
    EXPECT_FALSE(CellQueueLoadState(s, fresh, QueueStateCellMask, nullptr, &kRawCoder));
    // The unchanged byte count also shows that cells read before the fault was found were given
    // back.
    EXPECT_EQ(SnapshotOf(fresh), before);
    ByteStreamFree(s);
    CellQueueFree(fresh);
  }
}

TEST_F(QueueStateTest, DamagedLineStatesAreRefused) {
  const Interval view[2] = {{0, 1}, {0, 1}};
  auto put = [](const std::function<void(ByteStream*)>& body) {
    ByteStream* s = ByteStreamNew(0, 64);
    body(s);
    return s;
  };
  // Writes one node: its column, the number of spans, then the two ends of each span. The number
  // is taken from the list, so an empty list gives a complete node with no spans.
  auto node = [](ByteStream* s, uint16_t column, std::vector<std::pair<uint16_t, uint16_t>> spans) {
    ByteStreamWriteU16(s, column);
    ByteStreamWriteU16(s, static_cast<uint16_t>(spans.size()));
    for (auto [from, to] : spans) {
      ByteStreamWriteU16(s, from);
      ByteStreamWriteU16(s, to);
    }
  };
  // Two next-level nodes in lists 0 and 1, the store not full at position 0; cell size 2; one pending node.
  struct Fields {
    uint16_t column = 6;
    // Spans must rise and stay within the 20 pixels of a column. The second one ends exactly at
    // 20, which is allowed, while 21 is refused below.
    std::vector<std::pair<uint16_t, uint16_t>> spans = {{0, 4}, {9, 20}};
    uint16_t position = 0;
    uint8_t full = 1;
    uint32_t count = 2;
    // Half of the starting size, since a queue of 3 levels begins with cells of 4 pixels.
    uint16_t cellSize = 2;
    uint32_t pendingNodes = 1;
  };
  // The fields reach only the first node and the values after the lists; the other two nodes stay
  // sound, so each damage has one place. The pending list comes last, so claiming a second node
  // there runs past the end.
  auto make = [&](const Fields& f) {
    return put([&](ByteStream* s) {
      ByteStreamWriteU32(s, 1);
      node(s, f.column, f.spans);
      ByteStreamWriteU32(s, 1);
      node(s, 2, {{0, 20}});
      ByteStreamWriteU16(s, f.position);
      ByteStreamWriteU8(s, f.full);
      ByteStreamWriteU32(s, f.count);
      ByteStreamWriteU16(s, f.cellSize);
      ByteStreamWriteU32(s, f.pendingNodes);
      node(s, 4, {{1, 2}});
    });
  };
  {
    // The default fields must load, or the refusals below would prove nothing.
    LineQueue* queue = LineQueueNew(LineQueueYOfX, 3, 32, 20, view);
    ByteStream* s = make(Fields{});
    EXPECT_TRUE(LineQueueLoadState(s, queue));
    ByteStreamFree(s);
    LineQueueFree(queue);
  }
  struct Case {
    const char* name;
    std::function<void(Fields*)> damage;
  };
  // The count of 3 stands against two stored nodes, and the size of 8 against the queue's 4.
  // Clearing the full flag contradicts a store at position 0 whose lists both hold a node.
  const Case cases[] = {
      {"spans out of order", [](Fields* f) { f->spans = {{9, 20}, {0, 4}}; }},
      {"span upside down", [](Fields* f) { f->spans = {{5, 4}}; }},
      {"span past the column's pixels", [](Fields* f) { f->spans = {{0, 21}}; }},
      {"a node without spans", [](Fields* f) { f->spans = {}; }},
      {"column outside the partition", [](Fields* f) { f->column = 31; }},
      {"position past the lists", [](Fields* f) { f->position = 2; }},
      {"store shape", [](Fields* f) { f->full = 0; }},
      {"count differs", [](Fields* f) { f->count = 3; }},
      {"cell size not a power of two", [](Fields* f) { f->cellSize = 3; }},
      {"cell size above the queue's", [](Fields* f) { f->cellSize = 8; }},
      {"pending count past the data", [](Fields* f) { f->pendingNodes = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fields f;
    c.damage(&f);
    LineQueue* queue = LineQueueNew(LineQueueYOfX, 3, 32, 20, view);
    // Taken before the load: nodes that were read and then not released on a refusal would raise
    // the byte count.
    int64_t bytes = LineQueueBytesUsed(queue);
    int32_t pending = queue->pendingCount;
    ByteStream* s = make(f);
    EXPECT_FALSE(LineQueueLoadState(s, queue));
    EXPECT_EQ(LineQueueBytesUsed(queue), bytes);
    EXPECT_EQ(queue->pendingCount, pending);
    ByteStreamFree(s);
    LineQueueFree(queue);
  }
}

TEST_F(QueueStateTest, FitsChecksCellsForThePassThatResumes) {
  struct Case {
    const char* name;
    uint16_t pendingX;
    bool refining;
    bool verifying;
  };
  // 16 parts after the refinement: a refining parent needs x + 2 <= 16, a cell in half coordinates x < 32.
  const Case cases[] = {
      {"inside for both", 14, true, true},
      {"a half coordinate", 20, false, true},
  };
  // At x = 14 the parent reaches 14 + 2 = 16 and fits both passes. At x = 20 it would reach 22,
  // past the 16 parts, yet 20 is below 32 and so still valid as a half coordinate.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListState st = SoundListState();
    st.pending.cells = {{c.pendingX, 0}};
    CellQueue* queue = PlainQueue(3, 32, 32);
    ByteStream* s = PutListState(st);
    // The load must accept both cells, because it is not told which pass will resume; that
    // question is left to CellQueueStateFits.
    ASSERT_TRUE(CellQueueLoadState(s, queue, QueueStateCellList, nullptr, nullptr));
    // The second argument chooses the rule: false for a refining pass, true for a verifying one.
    EXPECT_EQ(CellQueueStateFits(queue, false), c.refining);
    EXPECT_EQ(CellQueueStateFits(queue, true), c.verifying);
    ByteStreamFree(s);
    CellQueueFree(queue);
  }
}

TEST_F(QueueStateTest, RecordReadersCheckTheirLimits) {
  CellQueue* queue = PlainQueue(2, 8, 8);
  ByteStream* s = ByteStreamNew(0, 64);
  ByteStreamWriteU16(s, 3);
  ByteStreamWriteU16(s, 4);
  // The limits are exclusive: the cell (3, 4) is read with limits 4 and 5, and refused when either
  // is lowered by one.
  Cell* cell = CellRecordRead(s, queue, 4, 5);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->x, 3);
  CellQueueFreeCell(queue, cell);
  // Goes back to the start so that the same record is tried against another limit.
  ByteStreamSetReadPos(s, 0);
  EXPECT_EQ(CellRecordRead(s, queue, 3, 5), nullptr);
  ByteStreamSetReadPos(s, 0);
  EXPECT_EQ(CellRecordRead(s, queue, 4, 4), nullptr);
  ByteStreamFree(s);
  CellQueueFree(queue);

  const Interval view[2] = {{0, 1}, {0, 1}};
  LineQueue* lines = LineQueueNew(LineQueueYOfX, 2, 8, 8, view);
  ByteStream* n = ByteStreamNew(0, 64);
  ByteStreamWriteU16(n, 5);
  ByteStreamWriteU16(n, 1);
  ByteStreamWriteU16(n, 0);
  ByteStreamWriteU16(n, 8);
  // Column 5 is below the limit 6, and the span from 0 to 8 covers the whole height of 8. With
  // limit 5 the same record is refused.
  SpanNode* node = SpanNodeRecordRead(n, lines, 6);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->spans[0].to, 8);
  SpanNodeFree(lines, node);
  ByteStreamSetReadPos(n, 0);
  EXPECT_EQ(SpanNodeRecordRead(n, lines, 5), nullptr);
  ByteStreamFree(n);
  LineQueueFree(lines);
}

}  // namespace
