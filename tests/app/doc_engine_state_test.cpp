/*
 * Checks that graphing tasks saved partway can be loaded and carried on. EngineView builds a view
 * with tasks for some relations, runs them in small slices, and writes or loads their state as
 * bytes. Loading fills tasks that exist already, so the receiving view must first be built with
 * the same relations, size and levels. The main test compares the finished layers of a resumed run
 * with those of an uninterrupted one. The others load records that are mismatched, cut short or
 * changed by one bit, which must be refused or, for a changed bit, may also graph to an end.
 */
#include "app/doc_engine_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/layer_bitmap_coder.h"
#include "graphing/graphing_startup.h"
#include "graphing/queue_state.h"
#include "platform/containers/byte_stream.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "graph_fixture.h"
#include "tests/fuzz/fuzz_tasks.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const ByteStream* s) { return Bytes(s->data, s->data + s->length); }

ByteStream* StreamOf(const Bytes& bytes) {
  ByteStream* in = ByteStreamNew(0, 256);
  // data() of an empty vector may be null, so nothing is written then. The cut-short test comes
  // here with zero bytes.
  if (!bytes.empty()) ByteStreamWriteBytes(in, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return in;
}

// A view of its own with the relations' tasks, switched on, as a rebuilt graph has them.
struct EngineView {
  FuzzView view;
  // In these tests the side and the levels change together: 16 with 3, 32 with 4 and 64 with 5.
  explicit EngineView(const std::vector<const char*>& relations, int16_t side = 32, uint16_t levels = 4)
      : view(side, side, levels, -3.1, 2.9, -2.95, 3.05) {
    for (const char* keys : relations) {
      ExprNode* tree = ParseKeyTextComplete(keys);
      GraphTask* task = GraphStatusAddTask(view.status, view.status->taskCount, tree, 'x', 'y');
      // The tree is freed as soon as the task is added, so the task must not depend on it
      // afterwards.
      ExprFree(tree);
      GraphStatusActivateTask(view.status, task);
    }
  }
  GraphTask* Task(uint16_t i) const { return view.status->tasks[i]; }
  GraphStatus* Status() const { return view.status; }
  // Slices of one evaluation each, the tasks in turn, until every task has ended or the budget is spent.
  void Run(int slices) {
    for (int i = 0; i < slices; ++i) {
      bool any = false;
      // FuzzSlice stands before the ||, so each task gets its slice in the round. With any first,
      // one running task would keep those behind it from being called.
      for (uint16_t t = 0; t < view.status->taskCount; ++t) any = FuzzSlice(Task(t)) || any;
      if (!any) return;
    }
  }
  // Verifying happens at levels below zero but above PassLevelAborted, so a negative level alone
  // does not mean that a task has ended.
  bool Ended() const {
    for (uint16_t t = 0; t < view.status->taskCount; ++t)
      if (Task(t)->level > PassLevelAborted) return false;
    return true;
  }
  Bytes Layers() const {
    ByteStream* out = ByteStreamNew(0, 1024);
    for (uint16_t t = 0; t < view.status->taskCount; ++t) LayerBitmapEncodePort(out, Task(t)->layer->bitmap);
    Bytes bytes = BytesOf(out);
    ByteStreamFree(out);
    return bytes;
  }
  // One task's record alone, so that a difference after loading can be put down to a task and a
  // byte.
  Bytes Record(uint16_t t) const {
    ByteStream* out = ByteStreamNew(0, 1024);
    DocTaskStateWrite(out, Task(t));
    Bytes bytes = BytesOf(out);
    ByteStreamFree(out);
    return bytes;
  }
  Bytes Saved() const {
    ByteStream* out = ByteStreamNew(0, 1024);
    DocStatusTasksWrite(out, view.status, nullptr, nullptr);
    Bytes bytes = BytesOf(out);
    ByteStreamFree(out);
    return bytes;
  }
  bool Load(const Bytes& bytes) const {
    ByteStream* in = StreamOf(bytes);
    // Bytes left over count as a failed load, since the records then did not match the tasks one
    // for one.
    bool loaded = DocStatusTasksRead(in, view.status) && ByteStreamBytesLeft(in) == 0;
    ByteStreamFree(in);
    return loaded;
  }
  // Inactive tasks are left out, as this sum is compared with the totalWork that the status holds
  // after a load.
  int32_t SumRemaining() const {
    int32_t sum = 0;
    for (uint16_t t = 0; t < view.status->taskCount; ++t)
      if (Task(t)->active) sum += Task(t)->remaining;
    return sum;
  }
};

// An upper bound on slices, so that a task that never ends fails a check and does not hang the
// test.
constexpr int kToTheEnd = 400000;

// The platform as the other tests of this folder start it (headless display, fake fonts and clock).
struct DocEngineState : GraphTest {};

struct Case {
  const char* name;
  std::vector<const char*> relations;
  bool mask;  // the cell queues switch to mask mode at their second level, as a memory shortage leaves them
};

// Together these must pass through the pass kinds from 1 up, through mask mode and through a
// restarted cell. The resume test checks that at its end, so removing a case can make it fail.
const Case kCases[] = {
    {"circle", {"x^2+y^2=4"}, false},
    {"circle in mask mode", {"x^2+y^2=4"}, true},
    {"parabola y of x", {"y=x^2-2"}, false},
    {"x of y", {"x=sin(y)"}, false},
    {"hidden variable", {"x^2+y^2<t^2"}, false},
    {"below a wave", {"y<x*cos(x)"}, false},
    {"three together", {"y<x*cos(x)", "x^2+y^2=4", "x=sin(y)"}, true},
};

void RunMasking(EngineView* v, int slices, bool mask) {
  for (int i = 0; i < slices; ++i) {
    bool any = false;
    for (uint16_t t = 0; t < v->Status()->taskCount; ++t) {
      GraphTask* task = v->Task(t);
      uint16_t block = task->blockSize;
      any = FuzzSlice(task) || any;
      // A block size that changed during the slice means that the queue has just gone to its next
      // level. A negative level is excluded because the task is then verifying. Once maskMode is
      // set the test is false, so the switch is made once for a queue.
      if (mask && task->cellQueue && !task->cellQueue->maskMode && task->blockSize != block && task->level >= 0)
        CellQueueToMaskMode(task->cellQueue, task->layer->bitmap);
    }
    if (!any) return;
  }
}

TEST_F(DocEngineState, SavedMidGraphingResumesToTheLayersOfAnUninterruptedRun) {
  bool kindsSeen[PassKindCount] = {};
  bool maskSeen = false;
  bool restartSeen = false;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EngineView whole(c.relations);
    RunMasking(&whole, kToTheEnd, c.mask);
    ASSERT_TRUE(whole.Ended());
    const Bytes expected = whole.Layers();
    // Stop 0 saves tasks that have not had a slice yet; the later stops catch the passes at
    // different depths.
    for (int stop : {0, 1, 7, 25, 40, 60, 90, 150, 300, 500, 900, 1500, 4000, 9000, 20000}) {
      SCOPED_TRACE(stop);
      EngineView part(c.relations);
      RunMasking(&part, stop, c.mask);
      for (uint16_t t = 0; t < part.Status()->taskCount; ++t) {
        kindsSeen[part.Task(t)->kind] = true;
        if (part.Task(t)->cellQueue && part.Task(t)->cellQueue->maskMode) maskSeen = true;
      }
      const Bytes saved = part.Saved();
      EngineView loaded(c.relations);
      ASSERT_TRUE(loaded.Load(saved));
      // Each record is written again as it was read, except that the implicit verifying pass starts a cell in
      // progress over with new random offsets, as it resumes a loaded cell.
      for (uint16_t t = 0; t < loaded.Status()->taskCount; ++t) {
        const GraphTask* task = part.Task(t);
        // cellWork.parent is set while a cell is being worked on, and only then does the reloaded
        // record differ.
        bool restarts = task->kind == PassKindVerifyImplicit && task->cellWork.parent;
        if (!restarts) {
          Bytes a = loaded.Record(t), b = part.Record(t);
          size_t at = 0;
          while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
          EXPECT_TRUE(a == b) << "task " << t << " written again differs at " << at << " of " << b.size()
                              << " kind " << task->kind;
        }
        if (restarts) restartSeen = true;
      }
      EXPECT_EQ(loaded.Status()->totalWork, loaded.SumRemaining());
      // The rest runs without the mask switch. A queue saved before its switch therefore finishes
      // unmasked, and must still give the layers of the masked run.
      loaded.Run(kToTheEnd);
      ASSERT_TRUE(loaded.Ended());
      EXPECT_EQ(loaded.Layers(), expected);
    }
  }
  for (uint16_t kind = 1; kind < PassKindCount; ++kind) EXPECT_TRUE(kindsSeen[kind]) << "pass kind " << kind;
  EXPECT_TRUE(maskSeen);
  EXPECT_TRUE(restartSeen);
}

// The first task of a view, run until it verifies, and a second task behind it.
EngineView* VerifyingPair(const std::vector<const char*>& relations) {
  EngineView* v = new EngineView(relations);
  // Run(1) gives both tasks a slice in a round, so the second one is partway too when the first
  // starts verifying. The caller deletes the view.
  for (int i = 0; i < kToTheEnd && v->Task(0)->level >= 0; ++i) v->Run(1);
  return v;
}

TEST_F(DocEngineState, AVerifyingTaskReadWhileVerifyingIsForbiddenIsAbortedAndKeepsTheRecordsPaired) {
  for (const char* first : {"x^2+y^2=4", "y=x^2-2"}) {
    SCOPED_TRACE(first);
    EngineView* saved = VerifyingPair({first, "x=sin(y)"});
    ASSERT_LT(saved->Task(0)->level, 0);
    ASSERT_GT(saved->Task(0)->level, PassLevelAborted);
    const Bytes bytes = saved->Saved();
    const Bytes secondLayer = [&] {
      ByteStream* out = ByteStreamNew(0, 256);
      LayerBitmapEncodePort(out, saved->Task(1)->layer->bitmap);
      Bytes b = BytesOf(out);
      ByteStreamFree(out);
      return b;
    }();
    // This switch is shared by all tasks. It is set back before the ASSERT, because a failed
    // ASSERT leaves the function and would keep verifying forbidden for later tests.
    GraphTaskSetVerifyAllowed(false);
    EngineView loaded({first, "x=sin(y)"});
    bool ok = loaded.Load(bytes);
    GraphTaskSetVerifyAllowed(true);
    ASSERT_TRUE(ok);
    // The first task is given up, yet its record must still be read to its end, or the second task
    // would start in the middle of it.
    EXPECT_EQ(loaded.Task(0)->level, PassLevelAborted);
    EXPECT_EQ(loaded.Task(1)->level, saved->Task(1)->level);
    EXPECT_EQ(loaded.Task(1)->remaining, saved->Task(1)->remaining);
    ByteStream* out = ByteStreamNew(0, 256);
    LayerBitmapEncodePort(out, loaded.Task(1)->layer->bitmap);
    EXPECT_EQ(BytesOf(out), secondLayer);
    ByteStreamFree(out);
    delete saved;
  }
}

TEST_F(DocEngineState, ARecordThatDoesNotFitItsTaskIsRefused) {
  EngineView implicit({"x^2+y^2=4"});
  implicit.Run(30);
  EngineView explicitForm({"y=x^2-2"});
  explicitForm.Run(30);
  struct Mismatch {
    const char* name;
    const EngineView* from;
    std::vector<const char*> into;
    int16_t side;
    uint16_t levels;
  };
  // x^2+y^2=4 is graphed with a cell queue and y=x^2-2 with a line queue, so the first two rows
  // swap the kinds.
  const Mismatch cases[] = {
      {"a cell queue's record into a line queue", &implicit, {"y=x^2-2"}, 32, 4},
      {"a line queue's record into a cell queue", &explicitForm, {"x^2+y^2=4"}, 32, 4},
      {"a layer of another size", &implicit, {"x^2+y^2=4"}, 64, 5},
      {"fewer records than tasks", &implicit, {"x^2+y^2=4", "x^2+y^2=1"}, 32, 4},
  };
  for (const Mismatch& m : cases) {
    SCOPED_TRACE(m.name);
    EngineView into(m.into, m.side, m.levels);
    EXPECT_FALSE(into.Load(m.from->Saved()));
  }
  // Headers that do not name the level the queue is at, or work below zero.
  struct HeaderChange {
    const char* name;
    void (*change)(GraphTask* task);
  };
  const HeaderChange changes[] = {
      {"a coarser level", [](GraphTask* t) { ++t->level; }},
      {"another block size", [](GraphTask* t) { t->blockSize = static_cast<uint16_t>(t->blockSize * 2); }},
      {"negative work", [](GraphTask* t) { t->remaining = -5; }},
  };
  for (const HeaderChange& h : changes) {
    SCOPED_TRACE(h.name);
    GraphTask* task = implicit.Task(0);
    GraphTask kept = *task;
    h.change(task);
    ByteStream* out = ByteStreamNew(0, 256);
    DocTaskStateWrite(out, task);
    // The changed fields are put back once the record is written, because the same task serves the
    // next change.
    task->level = kept.level;
    task->blockSize = kept.blockSize;
    task->remaining = kept.remaining;
    EngineView into({"x^2+y^2=4"});
    EXPECT_FALSE(into.Load(BytesOf(out)));
    ByteStreamFree(out);
  }
}

TEST_F(DocEngineState, ARecordCutShortAnywhereIsRefused) {
  EngineView v({"x^2+y^2=4", "y=x^2-2"}, 16, 3);
  v.Run(60);
  const Bytes bytes = v.Saved();
  // Takes every strict prefix, from no bytes up to one byte short of the whole.
  for (size_t n = 0; n < bytes.size(); ++n) {
    EngineView into({"x^2+y^2=4", "y=x^2-2"}, 16, 3);
    EXPECT_FALSE(into.Load(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n)))) << n;
  }
}

TEST_F(DocEngineState, AFlippedBitIsRefusedOrGraphsToTheEnd) {
  for (int stop : {25, 400}) {
    SCOPED_TRACE(stop);
    EngineView v({"x^2+y^2=4", "y=x^2-2"}, 16, 3);
    v.Run(stop);
    const Bytes bytes = v.Saved();
    int refused = 0;
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
      Bytes flipped = bytes;
      // Counts bits from the top of each byte: bit 10 is mask 0x20 in byte 1.
      flipped[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
      EngineView into({"x^2+y^2=4", "y=x^2-2"}, 16, 3);
      if (!into.Load(flipped)) {
        ++refused;
        continue;
      }
      into.Run(kToTheEnd);
      // A flip that loads may change the picture, but the tasks must still come to an end within
      // the budget.
      EXPECT_TRUE(into.Ended()) << "bit " << bit;
    }
    EXPECT_GT(refused, 0);
  }
}

}  // namespace
