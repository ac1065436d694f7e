// Graph tasks for the pass tests: a relation compiled as a task prepares it (staged code for implicit form,
// plain code with the explicit hook for explicit forms), a queue, a layer on a canvas of its own, and a
// driver that runs slices as the scheduler does until the task finishes. Also the relations the tests share,
// each with its truth for the high-precision check of erased pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "graphing/cell_queue.h"
#include "graphing/engine_queues.h"
#include "graphing/explicit_refine_pass.h"
#include "graphing/graph_task.h"
#include "graphing/graphing_startup.h"
#include "graphing/layer_canvas.h"
#include "graphing/line_queue.h"
#include "graphing/pass_kind.h"
#include "graphing/queue_state.h"
#include "host/kernel/memory_figures.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/clock_time.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/graphics/port_blit.h"
#include "platform/numbers/random_state.h"
#include "platform/events/deadline.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/interval/math_constants.h"
#include "relations/eval/eval_defaults.h"
#include "relations/expr/expr_node.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/eval/variable_list.h"
#include "tests/platform/drawing_fixture.h"
#include "tests/graphing/pixel_truth.h"
#include "tests/relations/expr_test_trees.h"

namespace pass_test {

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';
constexpr int16_t T = 't';

struct RelationCase {
  const char* name;
  ExprNode* (*make)();
  uint16_t form;
  std::vector<Alternative> truth;
  uint16_t dims = 0;        // extra dimensions: one, the variable t
  Interval extra{0, 0};     // its range
};

// The view of most tests: 64 x 64 pixels, blocks of 16 at first; the bounds keep the origin inside a pixel.
inline View SmallView() { return View{64, 64, -3.1, 2.9, -2.95, 3.05, 5}; }
// Cells with boxes of a hidden variable cost many evaluations at the deeper verifying levels: their tests
// use a smaller view.
inline View ViewFor(const RelationCase& c) {
  return c.dims ? View{32, 32, -3.1, 2.9, -2.95, 3.05, 4} : SmallView();
}

// A fixed state of the program's random generator, so that runs compare.
inline void SeedRandom() {
  std::vector<uint8_t> bytes(RandomStateSize());
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  bytes.back() = 0;
  RandomSetState(bytes.data());
}

// One task over one relation, prepared as a graph task prepares it.
class TestTask {
 public:
  TestTask(const RelationCase& c, View view) : view_(view), case_(c) {
    task_ = GraphTask{};
    canvas_ = LayerCanvasNew(nullptr, 1, 0, 0, view.width, view.height);
    LayerCanvasSetInactive(canvas_);
    task_.layer = RelationLayerNew(canvas_);
    RelationLayerFill(task_.layer, Rect16{0, 0, view.height, view.width});
    task_.tree = c.make();
    task_.form = c.form;
    Interval intervals[3] = {{view.xLo, view.xHi}, {view.yLo, view.yHi}, c.extra};
    if (c.form == TaskFormImplicit) {
      xRange_ = {X, 0, 0};
      yRange_ = {Y, 0, 0};
      program_ = CompileRelationStaged(ExprCopy(task_.tree), &xRange_, &yRange_);
      cache_ = EvalCacheNewStaged(&xRange_, &yRange_);
      hooks_ = HookSetCopy(EvalDefaultHooks());
      uint8_t integer = 0;
      task_.cellQueue = CellQueueNew(view.levels, static_cast<uint16_t>(view.width),
                                     static_cast<uint16_t>(view.height), c.dims, &integer, intervals);
      EvalCacheResize(cache_, task_.cellQueue->x.parts, task_.cellQueue->y.parts);
      task_.remaining = task_.cellQueue->pendingCount;
      task_.blockSize = task_.cellQueue->x.cellSize;
    } else {
      program_ = CompileRelation(ExprCopy(task_.tree));
      cache_ = EvalCacheNewConstOnly();
      hooks_ = HookSetCopy(EvalExplicitPassHooks());
      hooks_->user = &task_;
      task_.lineQueue = LineQueueNew(c.form, view.levels, static_cast<uint16_t>(view.width),
                                     static_cast<uint16_t>(view.height), intervals);
      task_.remaining = task_.lineQueue->pendingCount;
      task_.blockSize = task_.lineQueue->axis.cellSize;
    }
    EXPECT_NE(program_, nullptr);
    task_.context = EvalContextNew(program_, Variables(), cache_, hooks_);
    Interval whole[3] = {{view.xLo, view.xHi}, {view.yLo, view.yHi}, c.extra};
    for (uint16_t p = 0; p < 2 + c.dims; ++p) EvalContextBind(task_.context, p, &whole[p].lo);
    task_.sliceDeadline = DeadlineNew(0);
    GraphTaskLevelFromBlock(&task_);
    task_.hasEngine = 1;
    task_.installed = 1;
    task_.ops.start(&task_, true, false);
  }
  TestTask(const TestTask&) = delete;
  TestTask& operator=(const TestTask&) = delete;
  ~TestTask() {
    if (task_.hasEngine) GraphTaskSetLevel(&task_, 0, PassLevelAborted);
    EvalContextFree(task_.context);
    EvalCacheFree(cache_);
    CompiledRelationFree(program_);
    HookSetFree(hooks_);
    ExprFree(task_.tree);
    DeadlineFree(task_.sliceDeadline);
    LayerCanvasFree(canvas_);
  }

  GraphTask* Task() { return &task_; }
  const View& ViewOf() const { return view_; }
  const RelationCase& Case() const { return case_; }

  bool Ended() const { return task_.level <= PassLevelAborted; }

  // One slice: Work under a deadline that has already passed (one evaluation) or one that never passes
  // within the slice, then the erased rectangles flushed, as the scheduler runs a task.
  void Slice(bool expired, void (*mode)() = LayerModeBlock) {
    if (Ended()) return;
    if (task_.remaining == 0) {
      GraphTaskSetLevel(&task_, 0, PassLevelFinished);
      return;
    }
    Deadline* d = task_.sliceDeadline;
    uint32_t now = TimeNowMillis();
    d->start = static_cast<int32_t>(expired ? now - 2 : now);
    d->end = static_cast<int32_t>(expired ? now - 1 : now + 1000000000u);
    task_.evaluations = 0;
    mode();
    task_.ops.work(&task_);
    LayerFlushErased(task_.layer);
    evaluations_ += task_.evaluations;
    ++slices_;
  }

  // Slices until the task ends; false when it did not end within the limit.
  bool RunToEnd(bool expired, void (*mode)() = LayerModeBlock, uint64_t limit = 20000000) {
    while (!Ended()) {
      if (slices_ > limit) return false;
      Slice(expired, mode);
    }
    return true;
  }

  uint64_t Evaluations() const { return evaluations_; }
  uint64_t Slices() const { return slices_; }

  // The layer's pixels, row 0 at the top: true where drawn.
  std::vector<bool> Bits() const {
    std::vector<bool> bits;
    for (int16_t y = 0; y < view_.height; ++y)
      for (int16_t x = 0; x < view_.width; ++x) bits.push_back(BmpTestPixel(task_.layer->bitmap, x, y));
    return bits;
  }
  void SetBits(const std::vector<bool>& bits) {
    size_t i = 0;
    for (int16_t y = 0; y < view_.height; ++y)
      for (int16_t x = 0; x < view_.width; ++x)
        if (!bits[i++]) BmpClearPixel(task_.layer->bitmap, x, y);
  }

  // What a full document keeps of the task: counters, the queue and the pass state, and the layer.
  struct Saved {
    int16_t level;
    uint16_t blockSize;
    int32_t remaining;
    uint16_t queueKind;
    std::vector<uint8_t> bytes;
    std::vector<bool> bits;
  };
  Saved Save() {
    Saved s{task_.level, task_.blockSize, task_.remaining, 0, {}, Bits()};
    ByteStream* out = ByteStreamNew(256, 256);
    if (task_.cellQueue) {
      s.queueKind = CellQueueStateKind(task_.cellQueue);
      CellQueueSaveState(out, task_.cellQueue, nullptr);
    } else {
      s.queueKind = QueueStateLine;
      LineQueueSaveState(out, task_.lineQueue);
    }
    task_.ops.saveState(out, &task_);
    s.bytes.assign(out->data, out->data + out->length);
    ByteStreamFree(out);
    return s;
  }
  // Into a task just made for the same relation; false when a part was refused.
  bool Load(const Saved& s) {
    SetBits(s.bits);
    ByteStream* in = ByteStreamNew(0, 256);
    ByteStreamWriteBytes(in, s.bytes.data(), static_cast<uint32_t>(s.bytes.size()));
    bool ok = LoadQueue(in, s) && LoadPass(in, s);
    ByteStreamFree(in);
    return ok;
  }
  // The pass state record alone, and reading one back into this task.
  std::vector<uint8_t> PassBytes() {
    ByteStream* out = ByteStreamNew(64, 64);
    task_.ops.saveState(out, &task_);
    std::vector<uint8_t> bytes(out->data, out->data + out->length);
    ByteStreamFree(out);
    return bytes;
  }
  bool LoadPassBytes(const std::vector<uint8_t>& bytes) {
    ByteStream* in = ByteStreamNew(0, 64);
    if (!bytes.empty()) ByteStreamWriteBytes(in, bytes.data(), static_cast<uint32_t>(bytes.size()));
    bool ok = task_.ops.loadState(in, &task_);
    ByteStreamFree(in);
    return ok;
  }
  bool LoadQueue(ByteStream* in, const Saved& s) {
    if (task_.cellQueue) {
      if (!CellQueueLoadState(in, task_.cellQueue, s.queueKind, task_.layer->bitmap, nullptr)) return false;
    } else if (!LineQueueLoadState(in, task_.lineQueue)) {
      return false;
    }
    return true;
  }
  bool LoadPass(ByteStream* in, const Saved& s) {
    task_.blockSize = s.blockSize;
    task_.level = s.level;
    task_.remaining = s.remaining;
    PassKindInstall(&task_, PassKindForLevel(s.level, task_.form), true);
    if (task_.cellQueue && s.level >= 0) EvalCacheResize(cache_, task_.cellQueue->x.parts, task_.cellQueue->y.parts);
    return task_.ops.loadState(in, &task_);
  }

 private:
  // x at position 0, y at 1, then t.
  VariableList* Variables() {
    VariableList* items = VarListFromProgram(program_);
    const int16_t ids[3] = {X, Y, T};
    uint16_t count = static_cast<uint16_t>(2 + case_.dims);
    auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
    list->count = count;
    list->entries = static_cast<VarListEntry*>(MemAlloc(static_cast<int32_t>(count * sizeof(VarListEntry))));
    for (uint16_t p = 0; p < count; ++p) {
      int32_t at = VarListIndexOf(items, ids[p]);
      list->entries[p] = {ids[p], static_cast<int16_t>(at < 0 ? -1 : items->entries[at].value)};
    }
    VarListFree(items);
    return list;
  }

  View view_;
  const RelationCase& case_;
  GraphTask task_;
  LayerCanvas* canvas_ = nullptr;
  CompiledRelation* program_ = nullptr;
  EvalCache* cache_ = nullptr;
  OperatorHookSet* hooks_ = nullptr;
  StageRange xRange_{X, 0, 0};
  StageRange yRange_{Y, 0, 0};
  uint64_t evaluations_ = 0;
  uint64_t slices_ = 0;
};

// The tests of the passes: the graphing and the layers below brought up, memory figures fixed and ample, the
// random generator seeded.
class PassTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    GraphingStartup();
    HostMemAvailableSetFake(uint64_t(1) << 30);
    MemSetReserveBytes(0);
    LayerModeBlock();
    SeedRandom();
  }
  void TearDown() override {
    HostMemAvailableUseReal();
    PortSetNone();
    DrawingTest::TearDown();
  }
};

// The relations most tests run over.
const std::vector<RelationCase>& Relations();

// The pixels (column, row from the top) that the layer erased although the relation holds at a point of them.
inline std::vector<std::pair<int, int>> ErasedPixelsHolding(const RelationCase& c, const View& view,
                                                            const std::vector<bool>& bits, int samples) {
  return ErasedPixelsHolding(c.truth, view, bits, samples);
}

}  // namespace pass_test
