/*
 * Pins down what a GraphStatus reports and which pictures it accepts, without running any graphing
 * work. The fixture gives each test a fresh status made for 4 levels and no canvas. Tests start,
 * stop or overwrite its fields, then compare the text and the numeric code, which have to agree.
 * The last test covers the size rule, both on its own and as GraphStatusNew applies it.
 */
#include "graphing/graph_status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GraphStatusTexts : testing::Test {
  GraphStatus* status = GraphStatusNew(nullptr, nullptr, -1.0, 1.0, -2.0, 2.0, 4);
  void TearDown() override { GraphStatusFree(status); }
};

TEST_F(GraphStatusTexts, ANewStatusStartsAtTheInitialBlockAndReadsIdle) {
  // The block side is two to the power of the level count: 4 levels give 1 << 4 = 16 pixels, and
  // the minimum and maximum start out equal to it.
  EXPECT_EQ(status->initialBlock, 16);
  EXPECT_EQ(status->maxBlock, 16);
  EXPECT_EQ(status->minBlock, 16);
  EXPECT_EQ(status->initialLevel, 4);
  EXPECT_EQ(status->highestLevel, 4);
  EXPECT_EQ(status->recordBytes, 88);
  EXPECT_EQ(status->yHigh, 2.0);
  EXPECT_STREQ(GraphStatusCurrentText(status), "Idle");
  EXPECT_EQ(GraphStatusCode(status), GraphStatusCodeIdle);
}

TEST_F(GraphStatusTexts, StartingAndStoppingSwitchesBetweenWaitingAndIdle) {
  GraphStatusStart(status);
  EXPECT_EQ(status->running, 1);
  EXPECT_STREQ(GraphStatusCurrentText(status), "Waiting");
  EXPECT_EQ(GraphStatusCode(status), GraphStatusCodeWaiting);
  GraphStatusStop(status);
  EXPECT_EQ(status->running, 0);
  EXPECT_STREQ(GraphStatusCurrentText(status), "Idle");
  EXPECT_EQ(GraphStatusCode(status), GraphStatusCodeIdle);
}

TEST_F(GraphStatusTexts, TextAndCodeFollowRunningLevelAndBlockSize) {
  struct Case {
    uint8_t running;
    uint8_t anyActive;
    int16_t level;
    uint16_t maxBlock;
    const char* text;
    int32_t code;
  };
  // Running with an active task, the code is level + 100, so level -12 gives 88; halted, it is
  // level + 200, so level 5 gives 205. With no active task it is 500 when running and 501 when
  // not. Negative levels number the verifying passes, except -32768 for finished and -32767 for
  // aborted.
  const Case cases[] = {
      {1, 1, 3, 8, "Refining 8x8", 103},
      {1, 1, 0, 1, "Refining 1x1", 100},
      {1, 1, -1, 0, "Verifying (Pass #1)", 99},
      {1, 1, -12, 0, "Verifying (Pass #12)", 88},
      {1, 1, -32768, 0, "Finished", -32668},
      {1, 1, -32767, 0, "Aborted", -32667},
      {1, 0, 4, 16, "Waiting", 500},
      {0, 1, -32768, 0, "Idle", -32568},
      {0, 1, -32767, 0, "Aborted", -32567},
      {0, 1, -2, 0, "Verifying Halted (Pass #2)", 198},
      {0, 1, 5, 32, "Halted at 32x32", 205},
      {0, 0, 4, 16, "Idle", 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at level " + std::to_string(c.level));
    status->running = c.running;
    status->anyActive = c.anyActive;
    status->highestLevel = c.level;
    status->maxBlock = c.maxBlock;
    // The fields were written directly, so the text is rebuilt from them before it is read.
    GraphStatusText(status);
    EXPECT_STREQ(GraphStatusCurrentText(status), c.text);
    EXPECT_EQ(GraphStatusCode(status), c.code);
  }
}

TEST(GraphStatusPictures, OnlySidesOfWholeCoarsestCellsFitTheirLevels) {
  struct Case {
    int32_t width, height;
    uint16_t levels;
    bool fits;
  };
  // A coarsest cell is 1 << levels pixels wide: 448 by 192 at 6 levels is 7 by 3 cells of 64.
  // Level counts outside 1 to 14 and empty sides are refused too.
  const Case cases[] = {
      {448, 448, 6, true},   {448, 192, 6, true}, {48, 24, 3, true},     {2, 8, 1, true},
      {16384, 16384, 14, true},
      {50, 30, 3, false},    // neither side a whole number of 8-pixel cells
      {64, 40, 4, false},    // the height is not
      {8, 16, 4, false},     // one coarsest cell is wider than the picture
      {1, 7, 1, false},      {64, 64, 0, false}, {64, 64, 15, false}, {0, 16, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " from " + std::to_string(c.levels));
    EXPECT_EQ(GraphPictureFits(c.width, c.height, c.levels), c.fits);
  }
  // Without a canvas only the levels can be refused.
  for (uint16_t levels : {0, 15}) {
    EXPECT_EQ(GraphStatusNew(nullptr, nullptr, -1.0, 1.0, -1.0, 1.0, levels), nullptr);
  }
  GraphStatus* fine = GraphStatusNew(nullptr, nullptr, -1.0, 1.0, -1.0, 1.0, 14);
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->initialBlock, 16384);
  GraphStatusFree(fine);
}

}  // namespace
