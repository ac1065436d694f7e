/*
 * Maps a task's level and form to one of five operation tables and swaps that table into the task.
 * PassKindForLevel picks the kind, and PassKindInstall stops the old kind before it overwrites the
 * task's copy of the operations. The progress hook and the memory check for the passes are kept
 * here too.
 */
#include "graphing/pass_kind.h"

#include "graphing/explicit_refine_pass.h"
#include "graphing/explicit_verify_pass.h"
#include "graphing/graph_task.h"
#include "graphing/implicit_refine_pass.h"
#include "graphing/implicit_verify_pass.h"
#include "platform/memory/memory_status.h"

namespace {

// The finished kind has empty operations rather than null ones, so callers can call through its
// table without a test.
void FinishedWork(GraphTask*) {}
void FinishedStartStop(GraphTask*, bool, bool) {}
void FinishedDrawPending(GraphTask*) {}
void FinishedSave(ByteStream*, GraphTask*) {}
bool FinishedLoad(ByteStream*, GraphTask*) { return true; }

// Indexed by PassKindId, so the rows must stay in the order of that enum.
constexpr PassKind kKinds[PassKindCount] = {
    {FinishedWork, FinishedStartStop, FinishedStartStop, FinishedDrawPending, FinishedSave, FinishedLoad},
    {RefineImplicitWork, RefineImplicitStart, RefineImplicitStop, RefineImplicitDrawPending, RefineImplicitSaveState,
     RefineImplicitLoadState},
    {VerifyImplicitWork, VerifyImplicitStart, VerifyImplicitStop, VerifyImplicitDrawPending, VerifyImplicitSaveState,
     VerifyImplicitLoadState},
    {RefineExplicitWork, RefineExplicitStart, RefineExplicitStop, RefineExplicitDrawPending, RefineExplicitSaveState,
     RefineExplicitLoadState},
    {VerifyExplicitWork, VerifyExplicitStart, VerifyExplicitStop, VerifyExplicitDrawPending, VerifyExplicitSaveState,
     VerifyExplicitLoadState},
};

struct ProgressHook {
  PassProgressFn fn = nullptr;
  void* data = nullptr;
};
ProgressHook gProgress;

}  // namespace

const PassKind* PassKindTable(uint16_t kind) { return kind < PassKindCount ? &kKinds[kind] : nullptr; }

uint16_t PassKindForLevel(int16_t level, uint16_t form) {
  bool isExplicit = form != TaskFormImplicit;
  // Catches both end levels, -32767 and -32768. They are negative too, so this must come before
  // the test for verifying.
  if (level < PassLevelAborted + 1) return PassKindFinished;
  if (level < 0) return isExplicit ? PassKindVerifyExplicit : PassKindVerifyImplicit;
  return isExplicit ? PassKindRefineExplicit : PassKindRefineImplicit;
}

void PassKindInstall(GraphTask* task, uint16_t kind, bool resuming) {
  const PassKind* table = PassKindTable(kind);
  if (!table) return;
  if (task->installed) {
    if (task->kind == kind) return;
    // Runs through the old table, so it must come before the assignment below; release is false
    // because this is not the task's teardown.
    task->ops.stop(task, false, resuming);
  }
  task->ops = *table;
  task->kind = kind;
  if (task->installed) task->ops.start(task, false, resuming);
}

void PassSetProgressHook(PassProgressFn fn, void* data) {
  gProgress.fn = fn;
  gProgress.data = data;
}

void PassReportProgress(int32_t done) {
  if (gProgress.fn) gProgress.fn(gProgress.data, done);
}

bool PassMemoryCheck(GraphTask* task, uint32_t block, uint32_t total) {
  bool enough = MemCheckFor(block, total, MemCheckNoAlert);
  task->memoryStall = enough ? 0 : 1;
  return enough;
}
