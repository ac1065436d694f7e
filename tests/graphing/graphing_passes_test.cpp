/*
 * Graphs relations from a shared case list to the end and compares the final layers as bit
 * vectors. Most tests take a Reference run whose slices never run out, repeat the relation under
 * another condition, such as short slices, a different flush mode, a save and load, or a mask-mode
 * queue, and count the differing pixels. Two further checks do not depend on a second run: a layer
 * may be neither blank nor full, and no erased pixel may hold a point that satisfies the relation.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphing/pass_state.h"
#include "tests/graphing/pass_testing.h"

namespace {

using namespace pass_test;

// Runs a relation to the end with slices that never run out; the final layer.
std::vector<bool> Reference(const RelationCase& c, View view) {
  // ASSERT macros need a function returning void, so failures here are recorded with EXPECT and
  // the bits are returned anyway.
  TestTask t(c, view);
  EXPECT_TRUE(t.RunToEnd(false));
  EXPECT_EQ(t.Task()->level, PassLevelFinished);
  return t.Bits();
}

// Counts unequal pixels over the common length and adds the surplus of the longer vector, so
// layers of different sizes do not compare as equal.
int Differences(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

int Drawn(const std::vector<bool>& bits) {
  int n = 0;
  for (bool b : bits) n += b;
  return n;
}

using GraphingPasses = PassTest;

TEST_F(GraphingPasses, EveryRelationEndsFinishedWithNoWorkLeftAndSomethingDrawnAndErased) {
  for (const RelationCase& c : Relations()) {
    SCOPED_TRACE(c.name);
    TestTask t(c, ViewFor(c));
    ASSERT_TRUE(t.RunToEnd(false));
    EXPECT_EQ(t.Task()->level, PassLevelFinished);
    EXPECT_EQ(t.Task()->remaining, 0);
    EXPECT_EQ(t.Task()->cellQueue, nullptr);
    EXPECT_EQ(t.Task()->lineQueue, nullptr);
    std::vector<bool> bits = t.Bits();
    // A layer that is all erased or all kept would let the comparisons in the other tests pass
    // without showing that pixels were told apart.
    EXPECT_GT(Drawn(bits), 0);
    EXPECT_LT(Drawn(bits), static_cast<int>(bits.size()));
  }
}

TEST_F(GraphingPasses, FinalLayerDoesNotDependOnTheSliceLength) {
  for (const RelationCase& c : Relations()) {
    SCOPED_TRACE(c.name);
    std::vector<bool> whole = Reference(c, ViewFor(c));
    TestTask t(c, ViewFor(c));
    ASSERT_TRUE(t.RunToEnd(true));  // a deadline after every evaluation
    EXPECT_EQ(t.Task()->level, PassLevelFinished);
    EXPECT_EQ(Differences(t.Bits(), whole), 0);
  }
}

TEST_F(GraphingPasses, FinalLayerDoesNotDependOnTheFlushMode) {
  void (*modes[])() = {LayerModePixel, LayerModeRecompute};
  for (const RelationCase& c : Relations()) {
    SCOPED_TRACE(c.name);
    std::vector<bool> block = Reference(c, ViewFor(c));
    for (auto mode : modes) {
      TestTask t(c, ViewFor(c));
      ASSERT_TRUE(t.RunToEnd(false, mode));
      EXPECT_EQ(Differences(t.Bits(), block), 0);
    }
  }
}

TEST_F(GraphingPasses, SavingMidLevelAndLoadingIntoAFreshTaskGivesTheSameFinalLayer) {
  for (const RelationCase& c : Relations()) {
    SCOPED_TRACE(c.name);
    std::vector<bool> whole = Reference(c, ViewFor(c));
    // This run only counts the slices; the save points below are fractions of that count, taken in
    // runs with the same short slices.
    uint64_t slices = 0;
    {
      TestTask t(c, ViewFor(c));
      ASSERT_TRUE(t.RunToEnd(true));
      slices = t.Slices();
    }
    // Points spread over the run, so that saves fall into refining and verifying levels, between and inside
    // cells, box iterations and corner checks.
    for (uint64_t k = 1; k <= 7; ++k) {
      // Integer division: of 80 slices the saves come after 10, 20 and so on up to 70. With fewer
      // than 8 slices the first save comes before any slice has run.
      uint64_t at = slices * k / 8;
      SCOPED_TRACE(testing::Message() << "saved after " << at << " of " << slices << " slices");
      TestTask first(c, ViewFor(c));
      while (first.Slices() < at && !first.Ended()) first.Slice(true);
      if (first.Ended()) continue;
      TestTask::Saved saved = first.Save();
      TestTask second(c, ViewFor(c));
      ASSERT_TRUE(second.Load(saved));
      ASSERT_TRUE(second.RunToEnd(false));
      EXPECT_EQ(second.Task()->level, PassLevelFinished);
      EXPECT_EQ(Differences(second.Bits(), whole), 0);
    }
  }
}

// Mask mode hands out copies of the cells pending at the switch, so boxes of extra dimensions start again
// from the boxes those cells had: such a relation may keep more pixels drawn, never fewer.
TEST_F(GraphingPasses, ListModeAndMaskModeGiveTheSameFinalLayer) {
  for (const RelationCase& c : Relations()) {
    if (c.form != TaskFormImplicit) continue;
    SCOPED_TRACE(c.name);
    std::vector<bool> list = Reference(c, ViewFor(c));
    for (bool ownBits : {true, false}) {
      SCOPED_TRACE(ownBits ? "mask with its own bits" : "mask reading the layer");
      TestTask t(c, ViewFor(c));
      // The switch happens before the first slice, so the pending cells are those of the starting
      // level.
      CellQueueToMaskMode(t.Task()->cellQueue, t.Task()->layer->bitmap);
      if (!ownBits) CellMaskDropBits(t.Task()->cellQueue->walk.mask);
      ASSERT_TRUE(t.RunToEnd(false));
      EXPECT_EQ(t.Task()->level, PassLevelFinished);
      std::vector<bool> mask = t.Bits();
      // Without extra dimensions there are no boxes to start again, so the layers have to match
      // exactly.
      if (c.dims == 0) {
        EXPECT_EQ(Differences(mask, list), 0);
        continue;
      }
      // Fails only where the list run kept a pixel that the mask run erased; extra kept pixels are
      // allowed.
      for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(mask[i] || !list[i]) << "pixel " << i;
      EXPECT_TRUE(ErasedPixelsHolding(c, ViewFor(c), mask, 7).empty());
    }
  }
}

TEST_F(GraphingPasses, NoErasedPixelHoldsAPointWhereTheRelationHolds) {
  for (const RelationCase& c : Relations()) {
    SCOPED_TRACE(c.name);
    std::vector<bool> bits = Reference(c, ViewFor(c));
    auto wrong = ErasedPixelsHolding(c, ViewFor(c), bits, 7);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " erased pixels hold the relation, the first at column "
                               << (wrong.empty() ? 0 : wrong[0].first) << ", row "
                               << (wrong.empty() ? 0 : wrong[0].second);
  }
}

}  // namespace
