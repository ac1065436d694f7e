// The tree rewrites of the verifying passes: relation slots and the equation flag table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relations/expr/expr_node.h"
#include "relations/eval/op_flag_table.h"
#include "relations/eval/relation_slots.h"
#include "tests/relations/expr_test_trees.h"
#include "tests/relations/node_pool_fixture.h"
#include "tests/relations/relation_table.h"

namespace {

using namespace expr_test;
using relation_table::Eq;
using relation_table::Le;
using relation_table::Lt;

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';

class VerifyingTablesTest : public NodePoolTest {};

using MakeTree = ExprNode* (*)();

// The relation's kind is not in the slot node: i leads to entries[i].relation, and the two sides
// stay as children.
ExprNode* Slot(int16_t i, ExprNode* a, ExprNode* b) { return OpX(OpRelationSlot, i, {a, b}); }
ExprNode* Alternative(int16_t i, ExprNode* part) { return OpX(OpAlternativeWrap, i, {part}); }
// An equation left = right is expected as the difference left - right under the wrap, so it holds
// where the wrapped value is 0. The wrap carries the number of its alternative, and an alternative
// without an equation still uses up a number.
ExprNode* Wrapped(int16_t i, ExprNode* left, ExprNode* right) { return OpX(OpEquationWrap, i, {Sub(left, right)}); }

TEST_F(VerifyingTablesTest, RelationsReachedThroughAndAndOrBecomeNumberedSlots) {
  struct Case {
    const char* name;
    MakeTree tree;
    MakeTree rewritten;
    // The relation expected at each slot number; its size is also the expected slot count.
    std::vector<int16_t> relations;
  };
  // Numbers run depth first from left to right through nested OpAnd and OpOr, so (a = b or c < d)
  // and e < f gives 0, 1 and 2. The relation under OpNot gets no slot, nor does the condition
  // inside a side.
  const Case cases[] = {
      {"one equation", [] { return Eq(V(Y), V(X)); }, [] { return Slot(0, V(Y), V(X)); }, {OpEqual}},
      {"a conjunction", [] { return Op(OpAnd, {Lt(V(Y), V(X)), Le(V(X), C(1))}); },
       [] { return Nary(OpAnd, {Slot(0, V(Y), V(X)), Slot(1, V(X), C(1))}); }, {OpLess, OpLessEqual}},
      {"numbered in reading order",
       [] { return Nary(OpAnd, {Op(OpOr, {Eq(V('a'), V('b')), Lt(V('c'), V('d'))}), Lt(V('e'), V('f'))}); },
       [] {
         return Nary(OpAnd, {Nary(OpOr, {Slot(0, V('a'), V('b')), Slot(1, V('c'), V('d'))}), Slot(2, V('e'), V('f'))});
       },
       {OpEqual, OpLess, OpLess}},
      {"relations below other operators stay", [] { return Op(OpNot, {Lt(V(Y), V(X))}); },
       [] { return Op(OpNot, {Lt(V(Y), V(X))}); }, {}},
      {"the sides are copied whole", [] { return Eq(V(Y), relation_table::If(Lt(V(X), C(0)), V(X))); },
       [] { return Slot(0, V(Y), relation_table::If(Lt(V(X), C(0)), V(X))); }, {OpEqual}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeHolder original{c.tree()};
    // A snapshot to show that the rewrite works on its own tree and leaves the one passed in
    // untouched.
    TreeHolder before{ExprCopy(original.tree)};
    TreeHolder expected{c.rewritten()};
    RelationSlots* slots = RelationSlotsNew(original.tree);
    ASSERT_NE(slots, nullptr);
    EXPECT_TRUE(ExprEqual(slots->tree, expected.tree));
    EXPECT_TRUE(ExprEqual(original.tree, before.tree));
    std::vector<int16_t> relations;
    for (uint16_t i = 0; i < slots->count; ++i) {
      relations.push_back(slots->entries[i].relation);
      EXPECT_EQ(slots->entries[i].set->count, 0);
      // Each new set is empty, so a piece is put in first; otherwise the clearing below would have
      // nothing to prove.
      IntervalSetPush(slots->entries[i].set, 0, 1, 0);
    }
    EXPECT_EQ(relations, c.relations);
    RelationSlotsClearSets(slots);
    for (uint16_t i = 0; i < slots->count; ++i) EXPECT_EQ(slots->entries[i].set->count, 0);
    RelationSlotsFree(slots);
  }
}

// Each part below the nested OpOr nodes becomes one alternative, numbered from left to right, and
// at most one equation in it is wrapped. A tree without OpOr is a single alternative, and one
// whose equation sits below OpNot counts as having none.
TEST_F(VerifyingTablesTest, EachAlternativeIsWrappedWithItsFirstEquation) {
  struct Case {
    const char* name;
    MakeTree tree;
    MakeTree rewritten;
    std::vector<uint8_t> flags;
  };
  const Case cases[] = {
      {"an equation", [] { return Eq(V(Y), V(X)); }, [] { return Alternative(0, Wrapped(0, V(Y), V(X))); }, {0}},
      {"an inequality", [] { return Lt(V(Y), V(X)); }, [] { return Alternative(0, Lt(V(Y), V(X))); },
       {OpFlagNoEquation}},
      {"two alternatives", [] { return Op(OpOr, {Eq(V(Y), V(X)), Lt(V(Y), C(1))}); },
       [] { return Op(OpOr, {Alternative(0, Wrapped(0, V(Y), V(X))), Alternative(1, Lt(V(Y), C(1)))}); },
       {0, OpFlagNoEquation}},
      {"nested alternatives", [] { return Op(OpOr, {Op(OpOr, {Eq(V('a'), C(1)), Eq(V('b'), C(2))}), Eq(V('c'), C(3))}); },
       [] {
         return Op(OpOr, {Op(OpOr, {Alternative(0, Wrapped(0, V('a'), C(1))), Alternative(1, Wrapped(1, V('b'), C(2)))}),
                          Alternative(2, Wrapped(2, V('c'), C(3)))});
       },
       {0, 0, 0}},
      // In a conjunction the parts are walked from the last, so the last equation is the one wrapped.
      {"a flattened conjunction", [] { return Nary(OpAnd, {Eq(V(Y), V(X)), Lt(V(Y), C(3)), Eq(V(X), C(2))}); },
       [] { return Alternative(0, Nary(OpAnd, {Eq(V(Y), V(X)), Lt(V(Y), C(3)), Wrapped(0, V(X), C(2))})); }, {0}},
      {"a chain of conjunctions", [] { return Op(OpAnd, {Op(OpAnd, {Eq(V(Y), V(X)), Eq(V(X), C(1))}), Lt(V(X), C(2))}); },
       [] {
         // The walk passes the last part, x < 2, then enters the inner conjunction from its end
         // and wraps x = 1; y = x stays an ordinary equation.
         return Alternative(0, Op(OpAnd, {Op(OpAnd, {Eq(V(Y), V(X)), Wrapped(0, V(X), C(1))}), Lt(V(X), C(2))}));
       },
       {0}},
      {"a conjunction of inequalities", [] { return Op(OpAnd, {Lt(V(Y), V(X)), Lt(V(X), C(1))}); },
       [] { return Alternative(0, Op(OpAnd, {Lt(V(Y), V(X)), Lt(V(X), C(1))})); }, {OpFlagNoEquation}},
      {"an equation below another operator", [] { return Op(OpNot, {Eq(V(Y), V(X))}); },
       [] { return Alternative(0, Op(OpNot, {Eq(V(Y), V(X))})); }, {OpFlagNoEquation}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeHolder original{c.tree()};
    TreeHolder before{ExprCopy(original.tree)};
    TreeHolder expected{c.rewritten()};
    OpFlagTable* table = OpFlagTableNew(original.tree);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(ExprEqual(table->tree, expected.tree));
    EXPECT_TRUE(ExprEqual(original.tree, before.tree));
    std::vector<uint8_t> flags;
    for (uint16_t i = 0; i < table->count; ++i) {
      flags.push_back(table->entries[i].flags);
      EXPECT_EQ(table->entries[i].marks[0], 0);
      EXPECT_EQ(table->entries[i].marks[1], 0);
    }
    EXPECT_EQ(flags, c.flags);
    OpFlagTableFree(table);
  }
}

TEST_F(VerifyingTablesTest, FlagQueriesLookAtTheRightBits) {
  struct Entry {
    uint8_t flags, mark1, mark2;
  };
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    bool anyMarked0, anyMarked1, anyFlag8, allClear, noneMarked0, noneMarked1;
    // Reset drops the bits 0x01, 0x04 and 0x08 and keeps 0x10: 0x18 | 0x04 is 0x1C and comes back
    // as 0x10.
    std::vector<uint8_t> afterReset;
  };
  // AnyMarked needs bit 8 and the mark in the same entry, while NoneMarked goes by the mark even
  // without that bit. Both can therefore be false for one index, as in the second case, where the
  // first mark is set but the flags are only 0x01.
  const Case cases[] = {
      {"all clear", {{0, 0, 0}, {0, 0, 0}}, false, false, false, true, true, true, {0, 0}},
      {"marked without bit 8", {{0x01, 1, 0}}, false, false, false, false, false, true, {0}},
      {"bit 8 and byte 2", {{0x08, 0, 1}, {0x10, 1, 0}}, false, true, true, false, false, false, {0, 0x10}},
      {"bit 8 and byte 1", {{0x18 | 0x04, 1, 0}}, true, false, true, false, false, true, {0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OpFlagEntry> entries;
    for (const Entry& e : c.entries) entries.push_back({e.flags, {e.mark1, e.mark2}});
    // The table borrows the vector's storage, so the vector must not grow while the table is in
    // use, and OpFlagTableFree is not called on it. The tree is null because the queries and the
    // reset are tested on the entries alone.
    OpFlagTable table{static_cast<uint16_t>(entries.size()), entries.data(), nullptr};
    EXPECT_EQ(OpFlagTableAnyMarked(&table, 0), c.anyMarked0);
    EXPECT_EQ(OpFlagTableAnyMarked(&table, 1), c.anyMarked1);
    EXPECT_EQ(OpFlagTableAnyFlag8(&table), c.anyFlag8);
    EXPECT_EQ(OpFlagTableAllClear(&table), c.allClear);
    EXPECT_EQ(OpFlagTableNoneMarked(&table, 0), c.noneMarked0);
    EXPECT_EQ(OpFlagTableNoneMarked(&table, 1), c.noneMarked1);
    OpFlagTableReset(&table);
    std::vector<uint8_t> flags;
    for (const OpFlagEntry& e : entries) flags.push_back(e.flags);
    EXPECT_EQ(flags, c.afterReset);
  }
}

}  // namespace
