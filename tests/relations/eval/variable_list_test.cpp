/*
 * Tests the list that counts how often each variable id occurs: tallying adds an entry for a new
 * id or raises the count of a known one, and lookup gives an entry's index or -1.
 */
#include "relations/eval/variable_list.h"

#include <gtest/gtest.h>

#include "platform/memory/memory.h"

namespace {

VariableList* NewList() {
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *list = VariableList{};
  return list;
}

TEST(VarListTally, CountsOccurrencesAndFindsEachIdOnce) {
  VariableList* list = NewList();
  const int16_t tallied[] = {'x', 'y', 'x', 241, 'x', 256};
  for (int16_t id : tallied) EXPECT_TRUE(VarListTally(list, id));
  struct Case {
    int16_t id;
    int32_t position;  // -1: absent
    int16_t count;
  };
  const Case cases[] = {{'x', 0, 3}, {'y', 1, 1}, {241, 2, 1}, {256, 3, 1}, {'r', -1, 0}, {-241, -1, 0}};
  EXPECT_EQ(list->count, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int32_t i = VarListIndexOf(list, c.id);
    EXPECT_EQ(i, c.position);
    if (i >= 0) {
      EXPECT_EQ(list->entries[i].value, c.count);
    }
  }
  VarListFree(list);
}

TEST(VarListIndexOf, SearchesFromTheLastEntry) {
  VariableList* list = NewList();
  // Tallying raises the existing entry instead of adding a second 'x', so the duplicate is built
  // by hand to show the search direction.
  list->entries = static_cast<VarListEntry*>(MemAlloc(3 * sizeof(VarListEntry)));
  list->entries[0] = {'x', 5};
  list->entries[1] = {'y', 6};
  list->entries[2] = {'x', 7};
  list->count = 3;
  EXPECT_EQ(VarListIndexOf(list, 'x'), 2);
  EXPECT_EQ(VarListIndexOf(list, 'y'), 1);
  VarListFree(list);
}

TEST(VarListTally, ACountAtItsLimitIsRefusedUnchanged) {
  VariableList* list = NewList();
  ASSERT_TRUE(VarListTally(list, 'x'));
  // Set directly to 32767, the largest int16_t, so one more tally would overflow; it must report
  // failure and leave the entry as it was.
  list->entries[0].value = INT16_MAX;
  EXPECT_FALSE(VarListTally(list, 'x'));
  EXPECT_EQ(list->entries[0].value, INT16_MAX);
  EXPECT_EQ(list->count, 1);
  VarListFree(list);
}

}  // namespace
