/*
 * Checks the cache that lets an evaluator skip a stage of code whose results are already known. A
 * query says whether the registers hold the stage's values for the current column and row, copying
 * saved ones back if needed; after a false answer the caller computes the registers and stores the
 * stage. Most tests follow that order: resize, set keys, query, write registers, store. The last
 * ones cover the simpler kinds of cache and the memory estimate.
 */
#include "relations/eval/eval_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "relations/eval/eval_context.h"
#include "relations/eval/eval_defaults.h"
#include "tests/relations/interval_testing.h"

namespace {

// Registers 0..5; slot A covers 1 and 2, slot B covers 4.
class EvalCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registers_ = EvalRegistersNew(6);
    StageRange a{'x', 1, 2}, b{'y', 4, 1};
    cache_ = EvalCacheNewStaged(&a, &b);
  }
  void TearDown() override {
    EvalCacheFree(cache_);
    EvalRegistersFree(registers_);
  }

  // Clears first so the register ends up with a single point, lo equal to hi, which is the form
  // Get can read back.
  void Put(uint16_t reg, double value) {
    IntervalSetClear(&registers_->sets[reg]);
    IntervalSetPush(&registers_->sets[reg], value, value, 0);
  }
  // -1 stands for a register that is not a single piece, so tests should not store -1 as a value.
  double Get(uint16_t reg) const {
    const IntervalSet& set = registers_->sets[reg];
    return set.count == 1 ? set.pieces[0].lo : -1;
  }
  bool Query(uint16_t stage) { return EvalCacheQuery(cache_, stage, registers_); }
  void Store(uint16_t stage) { EvalCacheStore(cache_, stage, registers_); }

  EvalRegisters* registers_ = nullptr;
  EvalCache* cache_ = nullptr;
};

TEST_F(EvalCacheTest, TheConstantStageRunsOnce) {
  EXPECT_FALSE(Query(EvalStageConstant));
  Store(EvalStageConstant);
  EXPECT_TRUE(Query(EvalStageConstant));
  // Constants depend on neither key, so moving the keys and resizing must not make their stage run
  // again.
  EvalCacheSetKeys(cache_, 3, 4);
  EvalCacheResize(cache_, 8, 8);
  EXPECT_TRUE(Query(EvalStageConstant));
}

TEST_F(EvalCacheTest, SavedStagesComeBackForTheirKeys) {
  EvalCacheResize(cache_, 4, 3);
  // Column 2: the x stage computes 20 and 21 and stores them.
  EvalCacheSetKeys(cache_, 2, 0);
  EXPECT_FALSE(Query(EvalStageColumn));
  Put(1, 20);
  Put(2, 21);
  Store(EvalStageColumn);
  EXPECT_TRUE(Query(EvalStageColumn));  // live for the current key
  // Column 1 has nothing saved; it computes its own values.
  EvalCacheSetKeys(cache_, 1, 0);
  EXPECT_FALSE(Query(EvalStageColumn));
  Put(1, 10);
  Put(2, 11);
  Store(EvalStageColumn);
  // Back to column 2: its values are copied into the registers.
  EvalCacheSetKeys(cache_, 2, 0);
  // The query itself does the copying: the registers held 10 and 11 just before it.
  EXPECT_TRUE(Query(EvalStageColumn));
  EXPECT_EQ(Get(1), 20);
  EXPECT_EQ(Get(2), 21);
  // The row slot keeps its own keys.
  EXPECT_FALSE(Query(EvalStageRow));
  Put(4, 40);
  Store(EvalStageRow);
  EvalCacheSetKeys(cache_, 2, 1);
  EXPECT_FALSE(Query(EvalStageRow));
  // Overwrites the register without storing it, so the 40 read below can only come from the saved
  // copy for row 0.
  Put(4, 41);
  EvalCacheSetKeys(cache_, 2, 0);
  EXPECT_TRUE(Query(EvalStageRow));
  EXPECT_EQ(Get(4), 40);
}

TEST_F(EvalCacheTest, KeysUnchangedOnlyWhenBothSlotsHoldTheirKeys) {
  EvalCacheResize(cache_, 4, 4);
  struct Step {
    uint16_t column, row;
    bool storeBoth;
    bool unchanged;
  };
  const Step steps[] = {
      {0, 0, true, false},  // nothing was live
      {0, 0, false, true},
      {1, 0, true, false},  // the column moved
      {1, 0, false, true},
      {1, 2, true, false},  // the row moved
      {1, 2, true, true},
  };
  // Each step queries before it stores, so its answer reflects what earlier steps left. The second
  // step is true because the first stored both slots for (0, 0); the third is false because column
  // 1 has not been stored yet.
  for (const Step& s : steps) {
    EvalCacheSetKeys(cache_, s.column, s.row);
    EXPECT_EQ(Query(EvalStageBoth), s.unchanged) << s.column << "," << s.row;
    if (s.storeBoth) {
      Store(EvalStageColumn);
      Store(EvalStageRow);
    }
  }
  EvalCacheSyncKeys(cache_);
  EXPECT_TRUE(Query(EvalStageBoth));
  EvalCacheReset(cache_);
  EXPECT_FALSE(Query(EvalStageBoth));
  // The slots are no longer live, but column 1's saved sets come back.
  EXPECT_TRUE(Query(EvalStageColumn));
}

TEST_F(EvalCacheTest, ClearResizeAndDisableForgetOrHideSavedStages) {
  struct Case {
    const char* name;
    void (*forget)(EvalCache*);
    bool comesBack;
  };
  const Case cases[] = {
      {"nothing", [](EvalCache*) {}, true},
      {"clear", [](EvalCache* c) { EvalCacheClear(c); }, false},
      {"resize", [](EvalCache* c) { EvalCacheResize(c, 6, 2); }, false},
      {"shrink", [](EvalCache* c) { EvalCacheResize(c, 1, 1); }, false},
      {"disable", [](EvalCache* c) { EvalCacheDisable(c); }, false},
      {"disable and enable", [](EvalCache* c) { EvalCacheDisable(c); EvalCacheEnable(c); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resizing drops what the previous case saved, so every case starts empty.
    EvalCacheResize(cache_, 4, 4);
    EvalCacheSetKeys(cache_, 0, 0);
    Put(1, 5);
    Put(2, 6);
    Store(EvalStageColumn);
    // Moves away from column 0 so that its values are no longer live. Only the saved copy can then
    // answer the final query, which is what each case tries to remove or hide.
    EvalCacheSetKeys(cache_, 3, 0);
    c.forget(cache_);
    EvalCacheSetKeys(cache_, 0, 0);
    EXPECT_EQ(Query(EvalStageColumn), c.comesBack);
    // Undoes the "disable" case; otherwise the next case's store would have no effect.
    EvalCacheEnable(cache_);
  }
}

TEST_F(EvalCacheTest, KeysBeyondTheCapacityAreComputedNotSaved) {
  // Room for columns 0 and 1 only, so key 7 has no place to be saved.
  EvalCacheResize(cache_, 2, 2);
  EvalCacheSetKeys(cache_, 7, 0);
  Put(1, 5);
  Store(EvalStageColumn);
  // The registers still hold the values for the current key, so this is true without a saved copy.
  // Once the key has moved away and back, nothing is left to restore.
  EXPECT_TRUE(Query(EvalStageColumn));
  EvalCacheSetKeys(cache_, 0, 0);
  EvalCacheSetKeys(cache_, 7, 0);
  EXPECT_FALSE(Query(EvalStageColumn));
}

// The stage of both keys, once run, is skipped by later runs for the same keys (other variables bound anew)
// until a key moves or the cache is reset, cleared or resized.
TEST_F(EvalCacheTest, TheStageOfBothHoldsUntilAKeyMoves) {
  EvalCacheResize(cache_, 4, 4);
  struct Step {
    const char* name;
    void (*change)(EvalCache* cache);  // before the query, or null
    bool unchanged;
  };
  const Step steps[] = {
      {"stored for (1, 2)", nullptr, true},
      {"the same keys again", [](EvalCache* c) { EvalCacheSetKeys(c, 1, 2); }, true},
      {"the row moved", [](EvalCache* c) { EvalCacheSetKeys(c, 1, 3); }, false},
      {"the column moved", [](EvalCache* c) { EvalCacheSetKeys(c, 0, 2); }, false},
      {"reset", EvalCacheReset, false},
      {"cleared", EvalCacheClear, false},
      {"resized", [](EvalCache* c) { EvalCacheResize(c, 4, 4); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Rebuilds the full state for (1, 2) each time, since earlier steps moved the keys or dropped
    // what was stored.
    EvalCacheSetKeys(cache_, 1, 2);
    Store(EvalStageColumn);
    Store(EvalStageRow);
    Store(EvalStageBoth);
    if (s.change) s.change(cache_);
    EXPECT_EQ(Query(EvalStageBoth), s.unchanged);
  }
  // A cache that is switched off stores nothing, the stage of both included.
  EvalCacheSetKeys(cache_, 2, 2);
  EvalCacheDisable(cache_);
  Store(EvalStageBoth);
  EvalCacheEnable(cache_);
  EXPECT_FALSE(Query(EvalStageBoth));
}

TEST(EvalCacheKinds, QueriesAnswerByStageForEachKindOfCache) {
  EvalRegisters* registers = EvalRegistersNew(2);
  struct Case {
    const char* name;
    EvalCache* (*make)();
    bool answers[4];  // after the constant stage is stored and the keys are set twice
  };
  // Only the constant stage is ever stored here, so the keyless cache's true for stage 1 comes
  // without a store of that stage.
  const Case cases[] = {
      {"keyless", EvalCacheNewKeyless, {true, true, false, false}},
      {"constants only", EvalCacheNewConstOnly, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EvalCache* cache = c.make();
    EXPECT_FALSE(EvalCacheQuery(cache, EvalStageConstant, registers));
    EvalCacheStore(cache, EvalStageConstant, registers);
    EvalCacheSetKeys(cache, 0, 0);
    for (uint16_t stage = 0; stage < 4; ++stage)
      EXPECT_EQ(EvalCacheQuery(cache, stage, registers), c.answers[stage]) << "stage " << stage;
    // An unknown stage number is answered with false, which makes the caller run the code rather
    // than skip it.
    EXPECT_FALSE(EvalCacheQuery(cache, 9, registers));
    EvalCacheFree(cache);
  }
  EvalRegistersFree(registers);
}

TEST(EvalCacheKinds, TheDefaultCacheAnswersNothing) {
  EvalDefaultsInit(nullptr);
  EvalRegisters* registers = EvalRegistersNew(1);
  EvalCache* cache = EvalDefaultCache();
  // Even a stored constant stage must leave no trace, so that code run with this cache is computed
  // every time.
  EvalCacheStore(cache, EvalStageConstant, registers);
  for (uint16_t stage = 0; stage < 4; ++stage) EXPECT_FALSE(EvalCacheQuery(cache, stage, registers));
  EvalRegistersFree(registers);
}

TEST_F(EvalCacheTest, SizeNeedCountsEverySavedRegister) {
  uint32_t largest = 0, total = 0;
  EvalCacheSizeNeed(cache_, 100, 50, &largest, &total);
  // The largest single block is the array of sets for the x slot: 100 columns of 2 registers.
  EXPECT_EQ(largest, 100 * 2 * sizeof(IntervalSet));
  // Each saved register counts a set and one piece, and each key one byte more. The x slot has 2
  // registers per key and the y slot 1.
  EXPECT_EQ(total, 100 * (2 * (sizeof(IntervalSet) + sizeof(IntervalPiece)) + 1) +
                       50 * (1 * (sizeof(IntervalSet) + sizeof(IntervalPiece)) + 1));
  // Keys already held cost nothing more.
  EvalCacheResize(cache_, 100, 50);
  largest = total = 0;
  EvalCacheSizeNeed(cache_, 100, 40, &largest, &total);
  EXPECT_EQ(total, 0u);
  EvalCacheSizeNeed(cache_, 120, 40, &largest, &total);
  // Growing from 100 to 120 columns counts only the 20 new ones; 40 rows are fewer than the 50
  // already held and add nothing.
  EXPECT_EQ(total, 20 * (2 * (sizeof(IntervalSet) + sizeof(IntervalPiece)) + 1));
}

}  // namespace
