// Graphing passes as tables of six operations: the task installs the kind that its level and form call for
// and calls Work once per time slice. Work returns when the slice's deadline has passed or the pass changed;
// every bit of progress lives in the task's pass state, so the next Work (or a task loaded from a document)
// carries on exactly where the last one stopped.
#pragma once
#include <cstdint>

struct ByteStream;
struct GraphTask;

enum PassKindId : uint16_t {
  PassKindFinished = 0,
  PassKindRefineImplicit = 1,
  PassKindVerifyImplicit = 2,
  PassKindRefineExplicit = 3,
  PassKindVerifyExplicit = 4,
};
constexpr uint16_t PassKindCount = 5;

// Pass levels: log2 of the block size while refining, -1, -2, ... while verifying.
constexpr int16_t PassLevelAborted = -32767;
constexpr int16_t PassLevelFinished = -32768;

// Task forms.
enum TaskForm : uint16_t {
  TaskFormImplicit = 0,
  TaskFormXOfY = 1,  // x = f(y)
  TaskFormYOfX = 2,  // y = f(x)
};

struct PassKind {
  void (*work)(GraphTask* task);
  void (*start)(GraphTask* task, bool release, bool resuming);
  // Refining kinds free the element in progress only with release (task teardown); verifying kinds always.
  // Safe to call again.
  void (*stop)(GraphTask* task, bool release, bool resuming);
  void (*drawPending)(GraphTask* task);  // fills the pending areas with the current style
  void (*saveState)(ByteStream* out, GraphTask* task);
  // False, with the task's pass state as it was, when the record is damaged or does not fit the task's queue.
  bool (*loadState)(ByteStream* in, GraphTask* task);
};

const PassKind* PassKindTable(uint16_t kind);  // null past the last kind
uint16_t PassKindForLevel(int16_t level, uint16_t form);
// Same kind: nothing. Another: the old kind's Stop, the new table, and its Start when a kind was installed
// before (the first Start is the task's).
void PassKindInstall(GraphTask* task, uint16_t kind, bool resuming);

// Progress of DrawPending, reported after every 64 elements (every 16 mask rows); none by default.
using PassProgressFn = void (*)(void* data, int32_t done);
void PassSetProgressHook(PassProgressFn fn, void* data);
void PassReportProgress(int32_t done);

// The memory check of the refining passes: (512, 2048) bytes for implicit and (768, 3072) for explicit work,
// at the first round of every slice and after every 256 rounds. Sets the task's memory-stall flag; true when
// the Work may go on.
constexpr uint16_t PassMemoryCheckRounds = 256;
bool PassMemoryCheck(GraphTask* task, uint32_t block, uint32_t total);
