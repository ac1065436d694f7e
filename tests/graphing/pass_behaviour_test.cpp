#include <gtest/gtest.h>

#include <functional>

#include "graphing/verify_program.h"
#include "graphing/work_area.h"
#include "platform/graphics/draw_primitives.h"
#include "tests/graphing/pass_testing.h"

namespace {

using namespace pass_test;
using namespace expr_test;

ExprNode* Sq(ExprNode* a) { return Pow(a, C(2)); }
ExprNode* RadiusSq() { return Add(Sq(V(X)), Sq(V(Y))); }

using PassBehaviour = PassTest;

TEST(PassKind, LevelAndFormChooseTheKind) {
  struct Case {
    int16_t level;
    uint16_t form;
    uint16_t kind;
  };
  const Case cases[] = {
      {4, TaskFormImplicit, PassKindRefineImplicit},  {0, TaskFormImplicit, PassKindRefineImplicit},
      {-1, TaskFormImplicit, PassKindVerifyImplicit}, {-32766, TaskFormImplicit, PassKindVerifyImplicit},
      {3, TaskFormYOfX, PassKindRefineExplicit},      {0, TaskFormXOfY, PassKindRefineExplicit},
      {-2, TaskFormXOfY, PassKindVerifyExplicit},     {-32766, TaskFormYOfX, PassKindVerifyExplicit},
      {PassLevelAborted, TaskFormImplicit, PassKindFinished},
      {PassLevelFinished, TaskFormYOfX, PassKindFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " form " << c.form);
    EXPECT_EQ(PassKindForLevel(c.level, c.form), c.kind);
  }
  EXPECT_EQ(PassKindTable(PassKindCount), nullptr);
}

TEST_F(PassBehaviour, ASliceEndingInsideACellResumesWithItsNextSubCell) {
  RelationCase circle{"circle", [] { return Op(OpEqual, {RadiusSq(), C(4)}); }, TaskFormImplicit, {}};
  TestTask t(circle, SmallView());
  GraphTask* task = t.Task();
  int32_t start = task->remaining;
  for (uint16_t expected : {1, 2, 3}) {
    t.Slice(true);
    EXPECT_EQ(task->evaluations, 1u);
    ASSERT_NE(task->cellWork.parent, nullptr);
    EXPECT_EQ(task->cellWork.subIndex, expected);
  }
  t.Slice(true);
  EXPECT_EQ(task->cellWork.parent, nullptr);  // the fourth sub-cell ends the queued cell
  EXPECT_EQ(t.Evaluations(), 4u);
  EXPECT_LE(task->remaining, start + 3);
}

TEST_F(PassBehaviour, AViewOfSinglePixelCellsGoesToVerifyingAfterItsOnlyLevel) {
  RelationCase circle{"circle", [] { return Op(OpEqual, {RadiusSq(), C(4)}); }, TaskFormImplicit, {}};
  View view = SmallView();
  view.levels = 1;
  TestTask t(circle, view);
  EXPECT_EQ(t.Task()->blockSize, 1);
  EXPECT_EQ(t.Task()->level, 0);
  while (t.Task()->level == 0) t.Slice(false);
  EXPECT_EQ(t.Task()->level, -1);
  EXPECT_EQ(t.Task()->kind, PassKindVerifyImplicit);
  EXPECT_EQ(t.Task()->blockSize, 0);
}

// x - x is [-w, w] over a piece of width w: undecided at pixel width, empty at half of it.
TEST_F(PassBehaviour, ACellWhoseSamplesAreAllEmptyIsErasedWithoutACornerCheck) {
  View view = SmallView();
  double w = (view.xHi - view.xLo) / view.width;
  static double gap;
  gap = 0.75 * w;
  RelationCase c{"x - x = gap", [] { return Op(OpEqual, {Sub(V(X), V(X)), C(gap)}); }, TaskFormImplicit, {}};
  TestTask t(c, view);
  while (t.Task()->level >= 0) t.Slice(false);
  int32_t cells = t.Task()->remaining;
  EXPECT_EQ(cells, view.width * view.height);
  uint64_t before = t.Evaluations();
  ASSERT_TRUE(t.RunToEnd(false));
  EXPECT_EQ(t.Evaluations() - before, 4u * static_cast<uint64_t>(cells));  // 2 x 2 samples, no corner
  for (bool drawn : t.Bits()) EXPECT_FALSE(drawn);
}

struct CornerCase {
  const char* name;
  ExprNode* (*make)();
  Interval pieceX;
  Interval pieceY;
  uint8_t result;
  uint16_t corners;
  uint32_t evaluations;  // corners, and one more for a cover run over the piece
};

TEST_F(PassBehaviour, CornerChecksFollowTheSignsAtTheCorners) {
  const CornerCase cases[] = {
      // Negative at low-low, positive at high-high; y = x is certainly true over the whole view.
      {"sign change, whole view certain", [] { return Op(OpEqual, {V(Y), V(X)}); }, {0, 1}, {0.4, 0.6}, 2, 3, 3},
      // The same sign change, but the disc is not certain over the view: a cover run over the piece.
      {"sign change, rest certain on the piece",
       [] { return Op(OpAnd, {Op(OpEqual, {V(Y), V(X)}), Op(OpLess, {RadiusSq(), C(4)})}); },
       {0, 1},
       {0.4, 0.6},
       2,
       3,
       4},
      // (x - 0.5)^2 > 0.01 holds at both sides of the piece, not over all of it.
      {"sign change, rest not certain on the piece",
       [] { return Op(OpAnd, {Op(OpEqual, {V(Y), V(X)}), Op(OpLess, {C(0.01), Sq(Sub(V(X), C(0.5)))})}); },
       {0, 1},
       {0.4, 0.6},
       1,
       3,
       4},
      // Every corner straddles zero: over after three corners.
      {"every corner straddles zero", [] { return Op(OpEqual, {V(Y), Add(V(X), ExprNewInterval(-10, 10))}); },
       {0, 1}, {0, 1}, 1, 3, 3},
      // Positive at every corner: no sign change in four corners.
      {"no sign change", [] { return Op(OpEqual, {RadiusSq(), C(0)}); }, {1, 2}, {1, 2}, 1, 4, 4},
      // A branch without an equation is verified where it certainly holds at a corner.
      {"inequality true at a corner", [] { return Op(OpLess, {RadiusSq(), C(4)}); }, {0, 1}, {0, 1}, 2, 1, 2},
      {"inequality false at every corner", [] { return Op(OpLess, {RadiusSq(), C(1)}); }, {2, 3}, {2, 3}, 1, 4, 4},
  };
  for (const CornerCase& k : cases) {
    SCOPED_TRACE(k.name);
    RelationCase c{k.name, k.make, TaskFormImplicit, {}};
    TestTask t(c, SmallView());
    GraphTask* task = t.Task();
    GraphTaskSetLevel(task, 0, -1);  // the verifying kind, started with its program
    ASSERT_EQ(task->kind, PassKindVerifyImplicit);
    task->cellWork.pieceX = k.pieceX;
    task->cellWork.pieceY = k.pieceY;
    task->cellWork.verify.cornerCount = 0;
    task->evaluations = 0;
    uint8_t result = 0;
    for (int i = 0; i < 4 && result == 0; ++i) result = VerifyCornerStep(task);
    EXPECT_EQ(result, k.result);
    EXPECT_EQ(task->cellWork.verify.cornerCount, k.corners);
    EXPECT_EQ(task->evaluations, k.evaluations);
  }
}

TEST_F(PassBehaviour, VerifyingEndsAtTheDeepestLevelKeepingWhatItCannotCertify) {
  // x^2 + y^2 = 0 holds at the origin only and never changes sign: no corner check can certify it.
  RelationCase point{"point", [] { return Op(OpEqual, {RadiusSq(), C(0)}); }, TaskFormImplicit, {}};
  View view = SmallView();
  TestTask t(point, view);
  int16_t lowest = 0;
  uint16_t mostPieces = 0;
  while (!t.Ended()) {
    t.Slice(false);
    if (t.Ended()) break;
    lowest = std::min(lowest, t.Task()->level);
    if (t.Task()->kind == PassKindVerifyImplicit) {
      EXPECT_NE(t.Task()->cellWork.pieces, 0);
      mostPieces = std::max(mostPieces, t.Task()->cellWork.pieces);
    }
  }
  EXPECT_EQ(t.Task()->level, PassLevelFinished);
  EXPECT_EQ(lowest, -static_cast<int16_t>(VerifyMaxPiecesLog2));
  EXPECT_EQ(mostPieces, 1u << VerifyMaxPiecesLog2);
  // The pixel that holds the origin stays drawn, and only it.
  int col = static_cast<int>(-view.xLo / (view.xHi - view.xLo) * view.width);
  int row = view.height - 1 - static_cast<int>(-view.yLo / (view.yHi - view.yLo) * view.height);
  std::vector<bool> bits = t.Bits();
  EXPECT_TRUE(bits[static_cast<size_t>(row) * view.width + col]);
  int drawn = 0;
  for (bool b : bits) drawn += b;
  EXPECT_EQ(drawn, 1);
}

TEST_F(PassBehaviour, MemoryShortnessStallsTheWorkWithoutLosingIt) {
  RelationCase circle{"circle", [] { return Op(OpEqual, {RadiusSq(), C(4)}); }, TaskFormImplicit, {}};
  TestTask t(circle, SmallView());
  std::vector<bool> whole;
  {
    TestTask reference(circle, SmallView());
    ASSERT_TRUE(reference.RunToEnd(false));
    whole = reference.Bits();
  }
  t.Slice(true);
  t.Slice(true);
  MemSetReserveBytes(0xFFFFFFFFu);  // nothing passes the check
  uint64_t evaluations = t.Evaluations();
  uint16_t sub = t.Task()->cellWork.subIndex;
  for (int i = 0; i < 3; ++i) t.Slice(false);
  EXPECT_EQ(t.Task()->memoryStall, 1);
  EXPECT_EQ(t.Evaluations(), evaluations);
  EXPECT_EQ(t.Task()->cellWork.subIndex, sub);
  MemSetReserveBytes(0);
  ASSERT_TRUE(t.RunToEnd(false));
  EXPECT_EQ(t.Task()->memoryStall, 0);
  EXPECT_EQ(t.Bits(), whole);
}

}  // namespace

namespace {

constexpr Color16 kInk{0, 0, 0};
constexpr Color16 kPaper{0xFFFF, 0xFFFF, 0xFFFF};

// DrawPending of the task into a fresh one-bit bitmap, in black on white; the pixels drawn.
std::vector<bool> PendingPixels(GraphTask* task, int16_t width, int16_t height, BitmapPort** keep = nullptr) {
  BitmapPort* b = BmpNewMono(width, height);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kPaper);
  DrawRectFill(Rect16{0, 0, height, width});
  PortSetForeColor(kInk);
  task->ops.drawPending(task);
  std::vector<bool> bits;
  for (int16_t y = 0; y < height; ++y)
    for (int16_t x = 0; x < width; ++x) bits.push_back(BmpTestPixel(b, x, y));
  if (keep)
    *keep = b;
  else
    BmpFree(b);
  return bits;
}

std::vector<bool> PortBits(BitmapPort* b, int16_t width, int16_t height) {
  std::vector<bool> bits;
  for (int16_t y = 0; y < height; ++y)
    for (int16_t x = 0; x < width; ++x) bits.push_back(BmpTestPixel(b, x, y));
  return bits;
}

int gProgressReports = 0;
void CountProgress(void*, int32_t) { ++gProgressReports; }

}  // namespace

// The work areas start as DrawPending draws them; the marks of every decided area keep them equal to what
// is still pending, slice after slice, and pending pixels are always drawn in the layer.
TEST_F(PassBehaviour, WorkAreasFollowThePendingAreasThatDrawPendingDraws) {
  PassSetProgressHook(CountProgress, nullptr);
  for (const RelationCase& c : Relations()) {
    if (c.dims) continue;
    SCOPED_TRACE(c.name);
    View view = SmallView();
    TestTask t(c, view);
    GraphTask* task = t.Task();
    for (int slice = 0; slice < 60 && !t.Ended(); ++slice) {
      for (int i = 0; i < 37 && !t.Ended(); ++i) t.Slice(true);
      if (t.Ended()) break;
      std::vector<bool> pending = PendingPixels(task, view.width, view.height);
      std::vector<bool> layer = t.Bits();
      for (size_t p = 0; p < pending.size(); ++p) ASSERT_TRUE(layer[p] || !pending[p]) << "pixel " << p;
      if (!task->workAreasShown) {
        PendingPixels(task, view.width, view.height, &task->workBitmap);
        task->workAreasShown = 1;
        continue;
      }
      WorkAreaFlush(task);
      if (task->kind == PassKindRefineImplicit || task->kind == PassKindRefineExplicit) {
        ASSERT_EQ(PortBits(task->workBitmap, view.width, view.height), pending) << "slice " << slice;
      } else {
        std::vector<bool> work = PortBits(task->workBitmap, view.width, view.height);
        for (size_t p = 0; p < pending.size(); ++p) ASSERT_TRUE(work[p] || !pending[p]) << "pixel " << p;
      }
    }
    WorkAreaFlush(task);
    task->workAreasShown = 0;
    BmpFree(task->workBitmap);
    task->workBitmap = nullptr;
  }
  EXPECT_GT(gProgressReports, 0);
  PassSetProgressHook(nullptr, nullptr);
}
