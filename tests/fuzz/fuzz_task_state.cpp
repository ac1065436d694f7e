// A graph task's saved state as a full document carries it: the queue's part and the pass's record loaded
// into a real task made for the relation and view, checked as a reader checks them, saved again (which must
// load into a fresh task), then graphed on for a bounded number of slices.
// The input: relation (byte), view (byte), queue kind (16 bits), level (16 bits), remaining (32 bits), then
// the queue's part and the pass record.
#include <bit>
#include <cstdlib>

#include "graphing/cell_queue.h"
#include "graphing/line_queue.h"
#include "graphing/pass_state.h"
#include "graphing/queue_state.h"
#include "platform/containers/byte_stream.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_tasks.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

// Implicit, with an extra dimension, and both explicit forms.
const char* const kRelations[] = {"x^2+y^2=4", "y=x^2-2", "x=sin(y)", "x^2+y^2<t^2"};

struct ViewChoice {
  int16_t width, height;
  uint16_t levels;
};
// The last is not a whole number of its coarsest cells (3 x 5 parts of 8 pixels), which a view refuses.
const ViewChoice kViews[] = {{32, 32, 4}, {48, 16, 3}, {16, 16, 1}, {64, 64, 5}, {24, 40, 4}};

struct Header {
  uint8_t relation;
  uint8_t view;
  uint16_t queueKind;
  int16_t level;
  int32_t remaining;
};

GraphTask* NewTask(const FuzzView& view, uint8_t relation) {
  if (!view.status) return nullptr;
  ExprNode* tree = ParseKeyTextComplete(kRelations[relation % std::size(kRelations)]);
  GraphTask* task = GraphStatusAddTask(view.status, 0, tree, 'x', 'y');
  ExprFree(tree);
  return task;
}

FuzzView* NewView(uint8_t choice) {
  const ViewChoice& v = kViews[choice % std::size(kViews)];
  return new FuzzView(v.width, v.height, v.levels, -3.1, 2.9, -2.95, 3.05);
}

FuzzBytes SavedState(GraphTask* task, uint8_t relation, uint8_t view) {
  FuzzBytes bytes = {relation, view};
  ByteStream* out = ByteStreamNew(256, 256);
  if (task->cellQueue) {
    FuzzAppendU16(&bytes, CellQueueStateKind(task->cellQueue));
    CellQueueSaveState(out, task->cellQueue, nullptr);
  } else {
    FuzzAppendU16(&bytes, QueueStateLine);
    LineQueueSaveState(out, task->lineQueue);
  }
  task->ops.saveState(out, task);
  FuzzAppendU16(&bytes, static_cast<uint16_t>(task->level));
  FuzzAppendU32(&bytes, static_cast<uint32_t>(task->remaining));
  bytes.insert(bytes.end(), out->data, out->data + out->length);
  ByteStreamFree(out);
  return bytes;
}

// The checks a reader makes of the task header against the queue it read: a refining level names the
// queue's cell size, a verifying level one the passes reach, and no work is negative.
bool HeaderFits(const GraphTask* task, const Header& h) {
  if (h.remaining < 0) return false;
  uint16_t cellSize = task->cellQueue ? task->cellQueue->x.cellSize : task->lineQueue->axis.cellSize;
  if (h.level >= 0) return h.level == std::countr_zero(cellSize);
  return h.level >= -VerifyMaxPiecesLog2;
}

// The state read into the task, as a full document's reader puts it back; false when a part is refused.
bool Load(GraphTask* task, const Header& h, ByteStream* in) {
  bool verifying = h.level < 0;
  if (task->cellQueue) {
    if (!CellQueueLoadState(in, task->cellQueue, h.queueKind, task->layer->bitmap, nullptr) ||
        !CellQueueStateFits(task->cellQueue, verifying))
      return false;
  } else if (h.queueKind != QueueStateLine || !LineQueueLoadState(in, task->lineQueue) ||
             !LineQueueStateFits(task->lineQueue, verifying)) {
    return false;
  }
  if (!HeaderFits(task, h)) return false;
  task->blockSize = verifying ? 0 : (task->cellQueue ? task->cellQueue->x.cellSize : task->lineQueue->axis.cellSize);
  task->level = h.level;
  task->remaining = h.remaining;
  PassKindInstall(task, PassKindForLevel(h.level, task->form), true);
  if (task->cellQueue && !verifying)
    EvalCacheResize(task->context->cache, task->cellQueue->x.parts, task->cellQueue->y.parts);
  return task->ops.loadState(in, task);
}

ByteStream* StreamOf(const uint8_t* data, size_t size) {
  ByteStream* in = ByteStreamNew(0, 256);
  if (size > 0) ByteStreamWriteBytes(in, data, static_cast<uint32_t>(size));
  return in;
}

}  // namespace

// Fake font metrics: nothing here draws text, and the real font lookup's first use would read as a leak.
void FuzzSetUp() {
  HostFontUseSource(HostFakeFontSource());
  HarnessInit();
}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // Every relation on every view the tasks take, saved after growing numbers of slices, in list mode and, from
  // the second level on, in mask mode as a memory shortage at a level change leaves the queue.
  for (uint8_t relation = 0; relation < std::size(kRelations); ++relation)
    for (uint8_t view = 0; view + 1 < std::size(kViews); ++view)
      for (bool mask : {false, true}) {
        FuzzView* v = NewView(view);
        GraphTask* task = NewTask(*v, relation);
        int slices = 0;
        for (int stop : {0, 1, 2, 3, 5, 8, 13, 21, 40, 80, 150, 300, 600, 1200, 3000, 10000, 30000}) {
          uint16_t block = task->blockSize;
          for (; slices < stop && FuzzSlice(task); ++slices) {
            if (mask && task->cellQueue && !task->cellQueue->maskMode && task->blockSize != block &&
                task->level >= 0)
              CellQueueToMaskMode(task->cellQueue, task->layer->bitmap);
            block = task->blockSize;
          }
          if (task->level <= PassLevelAborted) break;
          if (!mask || (task->cellQueue && task->cellQueue->maskMode)) seeds->push_back(SavedState(task, relation, view));
        }
        delete v;
      }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  Header h;
  h.relation = in.U8();
  h.view = in.U8();
  h.queueKind = in.U16();
  h.level = static_cast<int16_t>(in.U16());
  h.remaining = static_cast<int32_t>(in.U32());
  FuzzView* view = NewView(h.view);
  GraphTask* task = NewTask(*view, h.relation);
  if (!task || !task->context) {
    delete view;
    return 0;
  }
  ByteStream* stream = StreamOf(in.Here(), in.Left());
  bool loaded = Load(task, h, stream);
  ByteStreamFree(stream);
  if (loaded) {
    // What the task holds now saves, and loads into a task just made.
    FuzzBytes saved = SavedState(task, h.relation, h.view);
    FuzzView* other = NewView(h.view);
    GraphTask* copy = NewTask(*other, h.relation);
    ByteStream* again = StreamOf(saved.data() + 10, saved.size() - 10);
    if (!Load(copy, h, again)) std::abort();
    ByteStreamFree(again);
    delete other;
    FuzzRunSlices(task, 1000);
  }
  delete view;
  return 0;
}
