#include "platform/containers/slot_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/containers/id_allocator.h"
#include "platform/memory/memory.h"

namespace {

TEST(SlotTable, HandsOutIndicesTopDownPerStepAndAReleasedOneNext) {
  SlotTable table;
  SlotTableInit(&table);
  int objects[9];
  std::vector<int32_t> got;
  for (int i = 0; i < 5; ++i) got.push_back(SlotTableStore(&table, &objects[i]));
  EXPECT_EQ(got, (std::vector<int32_t>{3, 2, 1, 0, 7}));
  EXPECT_EQ(table.slotCount, 8);

  SlotTableRelease(&table, 2);
  EXPECT_EQ(SlotTableStore(&table, &objects[5]), 2);
  EXPECT_EQ(SlotTableStore(&table, &objects[6]), 6);  // then the rest of the second step

  // Released indices come back newest first, before the untouched slots.
  SlotTableRelease(&table, 0);
  SlotTableRelease(&table, 3);
  EXPECT_EQ(SlotTableStore(&table, &objects[7]), 3);
  EXPECT_EQ(SlotTableStore(&table, &objects[8]), 0);
  EXPECT_EQ(SlotTableStore(&table, &objects[0]), 5);

  EXPECT_EQ(SlotTableGet(&table, 7), &objects[4]);
  EXPECT_EQ(SlotTableGet(&table, 2), &objects[5]);
  EXPECT_EQ(SlotTableGet(&table, 3), &objects[7]);
  SlotTableFreeSlots(&table);
  EXPECT_EQ(table.slotCount, 0);
  EXPECT_EQ(SlotTableStore(&table, &objects[0]), 3);  // a freed table starts over
  SlotTableFreeSlots(&table);
}

TEST(SlotTable, ManyPointersKeepTheirIndices) {
  SlotTable* table = SlotTableNew();
  static int objects[1000];
  std::vector<int32_t> index(1000);
  for (int i = 0; i < 1000; ++i) index[i] = SlotTableStore(table, &objects[i]);
  for (int i = 0; i < 1000; i += 3) SlotTableRelease(table, index[i]);
  for (int i = 0; i < 1000; i += 3) index[i] = SlotTableStore(table, &objects[i]);
  EXPECT_EQ(table->slotCount, 1000);  // every released slot was reused before the table grew
  bool allFound = true;
  for (int i = 0; i < 1000; ++i) allFound &= SlotTableGet(table, index[i]) == &objects[i];
  EXPECT_TRUE(allFound);
  SlotTableDelete(table);
}

// Owners keep their allocator for the whole run; a test frees its own by hand.
struct AllocatorFree {
  void operator()(IdAllocator* ids) const {
    DynArrayFreeItems(&ids->released);
    MemFree(ids);
  }
};
using OwnedAllocator = std::unique_ptr<IdAllocator, AllocatorFree>;

TEST(IdAllocator, CountsUpAndReusesTheMostRecentlyReleased) {
  OwnedAllocator owned(IdAllocatorNew());
  IdAllocator* ids = owned.get();
  struct Step {
    char op;     // 't' take, 'r' release
    int32_t id;  // the id released, or the id expected from a take
  };
  const Step steps[] = {
      {'t', 1}, {'t', 2}, {'t', 3}, {'r', 3}, {'t', 3},  // the highest id given back lowers the count
      {'r', 1}, {'t', 1}, {'r', 2}, {'r', 1}, {'t', 1},  // released ids come back newest first
      {'t', 2}, {'t', 4},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    if (s.op == 't') {
      EXPECT_EQ(IdAllocatorTake(ids), s.id);
    } else {
      IdAllocatorRelease(ids, s.id);
    }
  }
}

TEST(IdAllocator, AnswersZeroAtTheLimit) {
  OwnedAllocator owned(IdAllocatorNew());
  IdAllocator* ids = owned.get();
  ids->limit = 2;
  EXPECT_EQ(IdAllocatorTake(ids), 1);
  EXPECT_EQ(IdAllocatorTake(ids), 2);
  EXPECT_EQ(IdAllocatorTake(ids), 0);
  IdAllocatorRelease(ids, 1);
  EXPECT_EQ(IdAllocatorTake(ids), 1);

  OwnedAllocator ownedUnlimited(IdAllocatorNew());
  IdAllocator* unlimited = ownedUnlimited.get();
  unlimited->last = INT32_MAX - 1;
  EXPECT_EQ(IdAllocatorTake(unlimited), INT32_MAX);
  EXPECT_EQ(IdAllocatorTake(unlimited), 0);  // no wrap past the largest id
}

}  // namespace
