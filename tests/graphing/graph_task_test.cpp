#include "graphing/graph_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphing/engine_queues.h"
#include "graphing/explicit_refine_pass.h"
#include "graphing/graph_status.h"
#include "graphing/layer_canvas.h"
#include "host/kernel/clock.h"
#include "platform/memory/memory.h"
#include "platform/graphics/port_blit.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/eval_defaults.h"
#include "relations/expr/expr_node.h"
#include "relations/interval/interval_set.h"
#include "tests/graphing/pass_testing.h"
#include "tests/relations/expr_test_trees.h"

namespace {

using namespace expr_test;

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';
constexpr int16_t kSide = 64;
constexpr double kLow = -2.0, kHigh = 2.0;

ExprNode* Circle(uint16_t op, double r2) {
  return Op(op, {Add(Pow(V(X), C(2)), Pow(V(Y), C(2))), C(r2)});
}

// One view's worth of graphing without a window: a canvas, a running status and one active task.
class GraphTasks : public pass_test::PassTest {
 protected:
  LayerCanvas* canvas = nullptr;
  GraphStatus* status = nullptr;

  void SetUp() override {
    PassTest::SetUp();
    HostClockUseFake(1000);
    canvas = LayerCanvasNew(nullptr, 1, 0, 0, kSide, kSide);
    LayerCanvasSetInactive(canvas);
    status = GraphStatusNew(nullptr, canvas, kLow, kHigh, kLow, kHigh, 4);
    GraphStatusStart(status);
  }
  void TearDown() override {
    while (status->taskCount > 0) GraphStatusRemoveTask(status, status->tasks[0]);
    GraphStatusFree(status);
    LayerCanvasFree(canvas);
    GraphTaskSetVerifyAllowed(true);
    HostClockUseReal();
    PassTest::TearDown();
  }

  GraphTask* Add(ExprNode* relation) {
    GraphTask* task = GraphStatusAddTask(status, status->taskCount, relation, X, Y);
    ExprFree(relation);
    GraphStatusActivateTask(status, task);
    return task;
  }

  // Ticks until the view has nothing left to run; the distinct status codes in order.
  std::vector<int32_t> Run(int limit = 100000) {
    std::vector<int32_t> codes = {GraphStatusCode(status)};
    for (int i = 0; i < limit && status->highestLevel >= -32766; ++i) {
      SliceParams params{0.0, 500, 0};
      GraphStatusRunTick(status, &params);
      HostClockAdvance(1);
      if (GraphStatusCode(status) != codes.back()) codes.push_back(GraphStatusCode(status));
    }
    return codes;
  }

  // Pixel (column, row from the top) as a world rectangle.
  static void PixelBox(int col, int row, double box[4]) {
    double d = (kHigh - kLow) / kSide;
    box[0] = kLow + col * d;
    box[1] = kLow + (col + 1) * d;
    box[2] = kHigh - (row + 1) * d;
    box[3] = kHigh - row * d;
  }
};

TEST_F(GraphTasks, ARelationIsGraphedLevelByLevelToTheRightPicture) {
  struct Case {
    const char* name;
    ExprNode* relation;
    uint16_t form;
    // true when the pixel must be kept, false when it must be erased; pixels it leaves open may go either way
    int (*expect)(const double box[4]);
  };
  auto nearest = [](const double b[4]) {
    double dx = std::max({b[0], 0.0, -b[1]}), dy = std::max({b[2], 0.0, -b[3]});
    return std::sqrt(dx * dx + dy * dy);
  };
  auto farthest = [](const double b[4]) {
    double dx = std::max(std::fabs(b[0]), std::fabs(b[1])), dy = std::max(std::fabs(b[2]), std::fabs(b[3]));
    return std::sqrt(dx * dx + dy * dy);
  };
  static decltype(nearest)* gNear = &nearest;
  static decltype(farthest)* gFar = &farthest;
  const Case cases[] = {
      {"x^2 + y^2 < 1", Circle(OpLess, 1), 0,
       [](const double b[4]) { return (*gFar)(b) < 1 ? 1 : (*gNear)(b) > 1 ? 0 : -1; }},
      {"x^2 + y^2 = 1", Circle(OpEqual, 1), 0,
       [](const double b[4]) { return (*gNear)(b) > 1 || (*gFar)(b) < 1 ? 0 : -1; }},
      {"x^2 + y^2 < -1", Circle(OpLess, -1), 0, [](const double*) { return 0; }},
      {"y = x", Op(OpEqual, {V(Y), V(X)}), 1,
       [](const double b[4]) { return (b[3] < b[0] || b[2] > b[1]) ? 0 : -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphTask* task = Add(c.relation);
    EXPECT_EQ(task->form, c.form);
    EXPECT_EQ(task->level, 3);  // the first sub-cells are half the initial block
    EXPECT_STREQ(GraphStatusCurrentText(status), "Refining 8x8");
    std::vector<int32_t> codes = Run();
    // The codes fall level by level from refining 8x8 (103) to finished.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), 103);
    EXPECT_EQ(codes.back(), -32768 + 100);
    for (size_t i = 1; i < codes.size(); ++i) EXPECT_LT(codes[i], codes[i - 1]);
    EXPECT_STREQ(GraphStatusCurrentText(status), "Finished");
    EXPECT_EQ(task->level, PassLevelFinished);
    EXPECT_EQ(task->cellQueue, nullptr);
    EXPECT_EQ(task->lineQueue, nullptr);
    EXPECT_GT(GraphStatusEvaluations(status), 0u);
    int wrong = 0;
    for (int row = 0; row < kSide; ++row)
      for (int col = 0; col < kSide; ++col) {
        double box[4];
        PixelBox(col, row, box);
        int want = c.expect(box);
        bool kept = BmpTestPixel(task->layer->bitmap, static_cast<int16_t>(col), static_cast<int16_t>(row));
        if (want >= 0 && kept != (want == 1)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    GraphStatusRemoveTask(status, task);
    GraphStatusRefresh(status);
  }
}

TEST_F(GraphTasks, ATaskGraphedWithoutAStatusGivesTheLayerItGivesInOne) {
  GraphTask* owned = Add(Circle(OpEqual, 1));
  Run();
  ASSERT_EQ(owned->level, PassLevelFinished);
  const GraphTaskPlace place{canvas, kLow, kHigh, kLow, kHigh, 4};
  ExprNode* relation = Circle(OpEqual, 1);
  GraphTask* alone = GraphTaskNew(&place, relation, X, Y);
  ExprFree(relation);
  EXPECT_EQ(alone->status, nullptr);
  GraphTaskActivate(alone);
  for (int i = 0; i < 100000 && alone->level > PassLevelAborted; ++i) {
    SliceParams params{0.0, 500, 0};
    GraphTaskTick(alone, &params, alone->blockSize < 2 ? LayerModePixel : LayerModeBlock);
    HostClockAdvance(1);
  }
  EXPECT_EQ(alone->level, PassLevelFinished);
  int differing = 0;
  for (int16_t row = 0; row < kSide; ++row)
    for (int16_t col = 0; col < kSide; ++col)
      if (BmpTestPixel(alone->layer->bitmap, col, row) != BmpTestPixel(owned->layer->bitmap, col, row)) ++differing;
  EXPECT_EQ(differing, 0);
  GraphTaskFree(alone);
  MemFree(alone);
}

// The queues take the sides to be whole coarsest cells; a picture that is not would be graphed shifted and
// scaled, so the status and the task refuse it.
TEST_F(GraphTasks, AStatusOrTaskForAPictureOfPartCellsIsRefused) {
  struct Case {
    int16_t width, height;
    uint16_t levels;
    bool made;
  };
  const Case cases[] = {{64, 48, 4, true}, {448, 192, 6, true}, {50, 30, 3, false}, {64, 40, 4, false},
                        {8, 16, 4, false}, {16, 16, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " from " + std::to_string(c.levels));
    LayerCanvas* picture = LayerCanvasNew(nullptr, 1, 0, 0, c.width, c.height);
    GraphStatus* made = GraphStatusNew(nullptr, picture, kLow, kHigh, kLow, kHigh, c.levels);
    EXPECT_EQ(made != nullptr, c.made);
    if (made) {
      ExprNode* relation = Circle(OpEqual, 1);
      GraphTask* task = GraphStatusAddTask(made, 0, relation, X, Y);
      ExprFree(relation);
      ASSERT_NE(task, nullptr);
      EXPECT_EQ(made->taskCount, 1);
      GraphStatusRemoveTask(made, task);
      GraphStatusFree(made);
    }
    LayerCanvasFree(picture);
  }
  GraphStatus* bare = GraphStatusNew(nullptr, nullptr, kLow, kHigh, kLow, kHigh, 4);
  ExprNode* relation = Circle(OpEqual, 1);
  EXPECT_EQ(GraphStatusAddTask(bare, 0, relation, X, Y), nullptr);  // no picture to graph into
  EXPECT_EQ(bare->taskCount, 0);
  ExprFree(relation);
  GraphStatusFree(bare);
}

TEST_F(GraphTasks, WithoutSubdividingPixelsATaskEndsAbortedAfterSinglePixels) {
  GraphTaskSetVerifyAllowed(false);
  Add(Circle(OpEqual, 1));
  std::vector<int32_t> codes = Run();
  EXPECT_EQ(codes.back(), -32767 + 100);
  EXPECT_STREQ(GraphStatusCurrentText(status), "Aborted");
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 99), 0);  // no verifying pass
}

TEST_F(GraphTasks, ATaskRemovedInTheMiddleOfALevelLeavesTheStatusEmpty) {
  // The pass holds a cell and cache entries of the program here; the sanitizers see any use after free.
  GraphTask* task = Add(Circle(OpEqual, 1));
  HostClockUseFake(1000);
  for (int i = 0; i < 3; ++i) {
    // A slice that has already run out decides one element at most.
    SliceParams params{0.0, -1, 0};
    GraphStatusRunTick(status, &params);
  }
  EXPECT_GE(task->level, 0);
  GraphStatusRemoveTask(status, task);
  EXPECT_EQ(status->taskCount, 0);
  EXPECT_EQ(status->totalWork, 0);
}

TEST_F(GraphTasks, TwoRelationsAtDifferentLevelsRunOnlyTheCoarserOne) {
  GraphTask* a = Add(Circle(OpLess, 1));
  SliceParams params{0.0, 500, 0};
  GraphStatusRunTick(status, &params);  // a finishes its first level
  ASSERT_LT(a->level, 3);
  GraphTask* b = Add(Circle(OpLess, 2));
  EXPECT_EQ(status->highestLevel, 3);
  int16_t aLevel = a->level;
  GraphStatusRunTick(status, &params);
  EXPECT_EQ(a->level, aLevel);
  EXPECT_LT(b->level, 3);
}

TEST_F(GraphTasks, TheStatusFiguresSumOverItsTasks) {
  Add(Circle(OpLess, 1));
  Add(Op(OpEqual, {V(Y), V(X)}));
  uint16_t modes[4];
  GraphStatusQueueModes(status, modes);
  EXPECT_EQ(modes[0], 2);  // a list-mode cell queue and a line queue
  EXPECT_EQ(modes[1], 0);
  EXPECT_EQ(GraphStatusMaxVariables(status), 2);
  double rate = 1.0;
  EXPECT_FALSE(GraphStatusMeanRate(status, &rate));  // no slices yet
  for (int i = 0; i < 6; ++i) {
    SliceParams params{0.0, 500, 0};
    GraphStatusRunTick(status, &params);
  }
  ASSERT_GT(status->tasks[0]->slices, 1u);
  ASSERT_GT(status->tasks[1]->slices, 1u);
  EXPECT_TRUE(GraphStatusMeanRate(status, &rate));
  // Under the still fake clock every slice takes 0 ms and counts as 4 for the rate.
  EXPECT_EQ(rate, (status->tasks[0]->rate + status->tasks[1]->rate) / 2);
  EXPECT_EQ(status->tasks[0]->rate, status->tasks[0]->evaluations * 1000.0 / 4);
  int32_t sliceMs = -1, graphingMs = -1;
  GraphStatusTimes(status, &sliceMs, &graphingMs);
  EXPECT_EQ(sliceMs, int32_t(4 * (status->tasks[0]->slices + status->tasks[1]->slices)));
  EXPECT_EQ(GraphStatusEvaluations(status), status->tasks[0]->totalEvaluations + status->tasks[1]->totalEvaluations);
}

// The passes walk parents of 2 x 2 parts (2 parts for columns): a picture whose partitioned side would give
// an odd number of them is refused. At 4 levels a part is 8 pixels.
TEST_F(GraphTasks, PicturesWithAnOddNumberOfPartsOnAPartitionedSideAreRefused) {
  struct Case {
    const char* name;
    ExprNode* relation;
    int16_t width, height;
    bool made;
  };
  const Case cases[] = {
      {"implicit, 3 x 5 parts", Circle(OpLess, 1), 24, 40, false},
      {"implicit, 4 x 5 parts", Circle(OpLess, 1), 32, 40, false},
      {"implicit, 4 x 6 parts", Circle(OpLess, 1), 32, 48, true},
      {"y = x^2 over 3 columns", Op(OpEqual, {V(Y), Pow(V(X), C(2))}), 24, 32, false},
      {"y = x^2 over 4 columns, 5 parts high", Op(OpEqual, {V(Y), Pow(V(X), C(2))}), 32, 40, false},
      {"y = x^2 over 4 columns, 6 parts high", Op(OpEqual, {V(Y), Pow(V(X), C(2))}), 32, 48, true},
      {"x = y^2 over 5 rows", Op(OpEqual, {V(X), Pow(V(Y), C(2))}), 32, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerCanvas* own = LayerCanvasNew(nullptr, 1, 0, 0, c.width, c.height);
    LayerCanvasSetInactive(own);
    const GraphTaskPlace place{own, kLow, kHigh, kLow, kHigh, 4};
    GraphTask* task = GraphTaskNew(&place, c.relation, X, Y);
    ExprFree(c.relation);
    EXPECT_EQ(task != nullptr, c.made);
    if (task) {
      EXPECT_NE(task->context, nullptr);
      EXPECT_NE(task->level, PassLevelAborted);
      GraphTaskFree(task);
      MemFree(task);
    }
    LayerCanvasFree(own);
  }
}

}  // namespace
