// One relation being graphed in one view: its queue, compiled program, layer, counters and the installed
// pass with its state. The passes change the level through GraphTaskSetLevel, which installs the kind that
// the level calls for; at the finished and aborted levels the engine (queues and pass state) is let go. A task
// never changes its status: the status adds, removes, switches and ticks its tasks and keeps their sums.
#pragma once
#include <cstdint>

#include "graphing/pass_kind.h"
#include "graphing/pass_state.h"
#include "platform/graphics/color16.h"

struct BitmapPort;
struct Deadline;
struct EvalContext;
struct ExprNode;
struct GraphStatus;
struct LayerCanvas;
struct RelationLayer;
struct TimerEntry;

// What one scheduler tick gives a view: tasks that evaluated fewer than rateThreshold evaluations per second
// in their last slice sit the tick out; each slice runs for sliceMs; totalMs sums the time spent.
struct SliceParams {
  double rateThreshold;
  int32_t sliceMs;
  int32_t totalMs;
};

// Where a task graphs: the canvas its layer joins, the picture's world bounds and the refine levels its first
// level starts from (initial block 2^initialLevel).
// The largest number of refine levels: the initial block 2^14 is the largest a 16-bit side can hold.
constexpr uint16_t GraphMaxRefineLevels = 14;

// A picture of width x height pixels can be refined from refineLevels levels: the levels from 1 to
// GraphMaxRefineLevels and both sides whole numbers of the coarsest cells (2^refineLevels pixels), as the
// queues take them to be.
bool GraphPictureFits(int32_t width, int32_t height, uint16_t refineLevels);

struct GraphTaskPlace {
  LayerCanvas* canvas;
  double xLow, xHigh, yLow, yHigh;
  int16_t initialLevel;
};

// How a slice's erased blocks reach the layer: LayerModeBlock, LayerModePixel or LayerModeRecompute.
using LayerModeFn = void (*)();

struct GraphTask {
  CellQueue* cellQueue;  // implicit form
  LineQueue* lineQueue;  // explicit form
  GraphStatus* status;  // the owner, set by the status; null for a task graphed alone
  uint16_t blockSize;  // sub-cell size of the current refining level; 0 while verifying
  RelationLayer* layer;
  EvalContext* context;  // with its code, cache and hooks
  ExprNode* tree;
  uint8_t active;
  int32_t remaining;  // queue elements still to decide
  int32_t layerBytes;
  uint32_t slices;
  double rate;
  uint32_t evaluations;  // in the current slice
  uint32_t totalEvaluations;
  Deadline* sliceDeadline;
  int32_t sliceMs;
  int32_t graphingMs;
  Deadline* stopwatch;
  uint8_t hasEngine;
  uint8_t memoryStall;
  CellWork cellWork;
  ColumnWork columnWork;
  int16_t level;
  PassKind ops;
  uint16_t kind;
  uint8_t installed;
  uint16_t form;  // a TaskForm
  uint8_t workAreasShown;
  BitmapPort* workBitmap;
  Color16 workColors[2];
  uint16_t workPhase;
  TimerEntry* blinkTimer;
};

// Level = index of the highest set bit of the block size (-1 for 0), then GraphTaskSetLevel.
void GraphTaskLevelFromBlock(GraphTask* task);
// Stores both and installs the kind for the level. At the finished and aborted levels a task with an engine
// stops its pass (releasing the element in progress) and frees its queues.
void GraphTaskSetLevel(GraphTask* task, uint16_t blockSize, int16_t level);
// The running time measurement: started while the task is active in a running view.
void GraphTaskStopwatchStart(GraphTask* task);
void GraphTaskStopwatchStop(GraphTask* task);
// The layer's pixel height: the picture height of the queue.
uint16_t GraphTaskPictureHeight(const GraphTask* task);

// A new task for the relation (copied, never consumed) in the place: prepared, its layer filled, inactive, its
// pass started, no status. A relation that cannot be prepared (a definition that does not expand, code that
// cannot be made) gives a task without context at the aborted level. Refused (null) when the place has no
// canvas or its canvas does not fit the place's levels (GraphPictureFits): the queues would graph a shifted,
// scaled picture.
GraphTask* GraphTaskNew(const GraphTaskPlace* place, const ExprNode* tree, int16_t xVar, int16_t yVar);
void GraphTaskStart(GraphTask* task);
// Stops the pass before the context, code, cache and hooks it uses are freed, then the queues and the layer.
// The record stays the caller's.
void GraphTaskFree(GraphTask* task);
void GraphTaskAbort(GraphTask* task);
// Active tasks run and show their layer; deactivating also stops the stopwatch. Each does nothing when the task
// is already so.
void GraphTaskActivate(GraphTask* task);
void GraphTaskDeactivate(GraphTask* task);
// One tick of an active task: a slice while work remains (erasing in the given mode), else the finished
// level; the kind is installed again when the slice changed the level. Answers how much the slice changed
// the remaining work.
int32_t GraphTaskTick(GraphTask* task, SliceParams* params, LayerModeFn mode);
void GraphTaskSliceRun(GraphTask* task, SliceParams* params, LayerModeFn mode);
int32_t GraphTaskBytes(const GraphTask* task);
// The Math preference "Subdivide pixels if necessary", set by the preferences: off, a task that would
// start verifying ends at the aborted level instead. On at start.
void GraphTaskSetVerifyAllowed(bool allowed);
bool GraphTaskVerifyAllowed();
