/*
 * Checks three promises about the equation tree: a single key changes few nodes, freeing returns
 * all nodes to their pools, and unparsing undoes parsing completely. The first works on a whole
 * field and walks its tree with counting callbacks; the other two call the parser directly with
 * their own root and prompt stack.
 */
#include "relations/field/eq_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/relations/eq_field_fixture.h"
#include "relations/field/eq_parse.h"

namespace {

struct Count {
  int nodes;
  int changed;
};

void CountChild(EqNode** slot, void* data);

void CountTree(EqNode* node, Count* c, bool clear) {
  ++c->nodes;
  c->changed += node->changed;
  // The flag is added to the count before it is cleared, so one walk both reports the old state
  // and sets a fresh baseline.
  if (clear) node->changed = 0;
  EqNodeForEachChild(node, CountChild, clear ? static_cast<void*>(c) : nullptr);
}

void CountChild(EqNode** slot, void* data) {
  if (data)
    CountTree(*slot, static_cast<Count*>(data), true);
}

void CountOnly(EqNode** slot, void* data) {
  Count* c = static_cast<Count*>(data);
  ++c->nodes;
  c->changed += (*slot)->changed;
  EqNodeForEachChild(*slot, CountOnly, c);
}

Count ClearChanged(EquationField* f) {
  Count c{0, 0};
  CountTree(&f->root->head, &c, true);
  return c;
}

Count CountChanged(EquationField* f) {
  // The count starts with the root itself, because EqNodeForEachChild visits only what lies below
  // it.
  Count c{1, f->root->head.changed};
  EqNodeForEachChild(&f->root->head, CountOnly, &c);
  return c;
}

// The typesetter lays out only nodes whose changed flag is set: one key must touch only its path.
TEST_F(EqFieldTest, OneKeyMarksOnlyThePathToItAsChanged) {
  std::string keys = "y=";
  // Forty repeated terms give a tree of over 1000 nodes, so the limit of 40 changed nodes below
  // fails if a key marks the whole tree.
  for (int i = 0; i < 40; ++i) keys += "sin(x)+_1\r2\r+";
  for (bool caret : {false, true}) {
    SCOPED_TRACE(caret ? "with caret" : "without caret");
    EquationField f;
    EqFieldInit(&f, EqFieldModeRelation);
    f.showCaret = caret;
    EqApply(&f, keys);
    // Typing the long input has marked nodes too; without this reset they would be counted against
    // the first single key.
    Count all = ClearChanged(&f);
    EXPECT_GT(all.nodes, 1000);
    for (const std::string& key : {std::string("x"), std::string("\b"), std::string("\x1c"), std::string("\x1d")}) {
      SCOPED_TRACE(EqShowKeys(key));
      EqApply(&f, key);
      Count touched = CountChanged(&f);
      EXPECT_LT(touched.changed, 40);
      ClearChanged(&f);
    }
    EqFieldFree(&f);
  }
}

TEST_F(EqFieldTest, FreeingATreeGivesEveryNodeBack) {
  // The literal is split after \x1f because a hex escape takes in all hex digits that follow, and
  // the 2 would become part of it.
  std::string keys = "y={sin(x)" "\r" "if" "\r" "x>0" "\r" "max\x1f" "2\r(a,b,c)" "\r" ":" "\r" "|~p|<`3\rx\r}";
  PtrStack prompts;
  PtrStackInit(&prompts);
  EqRelationNode* root = nullptr;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(keys.data());
  uint32_t stop = EqParseKeys(&root, EqFieldModeRelation, bytes, 0, static_cast<uint32_t>(keys.size()), &prompts,
                              FunctionNameTable());
  EXPECT_EQ(stop, keys.size());
  ASSERT_NE(root, nullptr);
  // Nodes must be in use here, or the empty pools after the free would prove nothing.
  EXPECT_FALSE(EqAllPoolsEmpty());
  EqNodeFreeTree(&root->head);
  EXPECT_TRUE(EqAllPoolsEmpty());
  PtrStackFree(&prompts);
}

TEST_F(EqFieldTest, UnparsingAllKeysEmptiesTreeAndPromptsExactly) {
  const std::string inputs[] = {"y={x\rif\rx>0\ry", "y=max(min[1,", "y=_`\r|" "\xdb" "x", "y=log\\2\r(sinsin"};
  for (const std::string& keys : inputs) {
    SCOPED_TRACE(EqShowKeys(keys));
    PtrStack prompts;
    PtrStackInit(&prompts);
    EqRelationNode* root = nullptr;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(keys.data());
    uint32_t stop = EqParseKeys(&root, EqFieldModeRelation, bytes, 0, static_cast<uint32_t>(keys.size()), &prompts,
                                FunctionNameTable());
    EXPECT_EQ(stop, keys.size());
    EXPECT_GT(PtrStackCount(&prompts), 0u);
    // The count is the number of keys to take back. "y=max(min[1," has 12 keys, so 11 go here and
    // the first y remains; the next call takes that one and must leave a null root.
    EqUnparseKeys(&root, stop - 1, &prompts, FunctionNameTable());
    EXPECT_NE(root, nullptr) << "one key is left";
    EqUnparseKeys(&root, 1, &prompts, FunctionNameTable());
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(PtrStackCount(&prompts), 0u);
    PtrStackFree(&prompts);
  }
}

}  // namespace
