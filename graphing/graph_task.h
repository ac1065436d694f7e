// One relation being graphed in one view: its queue, compiled program, layer, counters and the installed
// pass with its state. The passes change the level through GraphTaskSetLevel, which installs the kind that
// the level calls for; at the finished and aborted levels the engine (queues and pass state) is let go.
#pragma once
#include <cstdint>

#include "graphing/pass_kind.h"
#include "graphing/pass_state.h"
#include "platform/color16.h"

struct BitmapPort;
struct Deadline;
struct EvalContext;
struct ExprNode;
struct GraphStatus;
struct RelationLayer;
struct TimerEntry;
struct SliceParams;

struct GraphTask {
  CellQueue* cellQueue;  // implicit form
  LineQueue* lineQueue;  // explicit form
  GraphStatus* status;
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

// A new task for the relation (copied, never consumed) at index of the status's task list: prepared, its
// layer filled, inactive, its pass started. A relation that cannot be prepared (a definition that does not
// expand, code that cannot be made) gives a task without context at the aborted level. Refused (null, the
// status unchanged) when the status has no canvas or its canvas does not fit the status's levels
// (GraphPictureFits): the queues would graph a shifted, scaled picture.
GraphTask* GraphTaskNew(GraphStatus* status, uint16_t index, const ExprNode* tree, int16_t xVar, int16_t yVar);
void GraphTaskStart(GraphTask* task);
// Stops the pass before the context, code, cache and hooks it uses are freed, then the queues and the layer.
void GraphTaskFree(GraphTask* task);
void GraphTaskRemove(GraphTask* task);  // out of its status, then freed with the record
void GraphTaskAbort(GraphTask* task);
void GraphTaskActivate(GraphTask* task);
void GraphTaskDeactivate(GraphTask* task);
// One tick of the task within its status; true when the task ran.
bool GraphTaskTick(GraphTask* task, SliceParams* params);
void GraphTaskSliceRun(GraphTask* task, SliceParams* params);
int32_t GraphTaskBytes(const GraphTask* task);
// The Math preference "Subdivide pixels if necessary", set by the preferences: off, a task that would
// start verifying ends at the aborted level instead. On at start.
void GraphTaskSetVerifyAllowed(bool allowed);
