// A view's graphing status: its graph tasks, the sums over them, and the status text of the General panel
// with its code. The text and code are composed from the running flag, the highest level of the active tasks
// and the largest block size; a stall text, when set, stands in front of them. Tasks are added, removed,
// switched on and off and ticked through the status, which keeps its sums right.
#pragma once
#include <cstdint>

#include "graphing/graph_task.h"

struct ExprNode;
struct LayerCanvas;
struct ViewWindow;

struct GraphStatus {
  ViewWindow* view;
  LayerCanvas* canvas;
  double xLow, xHigh, yLow, yHigh;  // the picture's world bounds
  int32_t totalWork;                // sum of the active tasks' remaining
  int32_t canvasBytes;
  int32_t recordBytes;
  uint16_t maxBlock, minBlock;  // largest and smallest block size of the active tasks
  uint16_t initialBlock;        // 2^initialLevel
  int16_t initialLevel;
  uint8_t anyActive;
  uint16_t taskCount;
  GraphTask** tasks;
  uint8_t running;  // the view's graphing is not halted
  char* stallText;
  char* levelText;
  int16_t highestLevel;  // among the active tasks
  uint16_t stallCode;
  int32_t levelCode;
  uint8_t explicitActive;  // an active task is in explicit form
};

constexpr int32_t GraphStatusRecordBytes = 88;
constexpr int32_t GraphStatusCodeWaiting = 500;
constexpr int32_t GraphStatusCodeIdle = 501;
constexpr uint16_t GraphStatusCodeMemoryStall = 1;

// A status with no tasks, not running, for a picture of the given world bounds graphed from refineLevels
// levels (initial block 2^refineLevels). view may be null (tools and tests graph without a window); the
// canvas's byte figure is taken when there is a canvas. Refused (null) for levels the picture cannot be
// refined from: outside 1..GraphMaxRefineLevels, or a canvas whose sides the picture does not fit.
GraphStatus* GraphStatusNew(ViewWindow* view, LayerCanvas* canvas, double xLow, double xHigh, double yLow,
                            double yHigh, uint16_t refineLevels);
// The owner removes every task first.
void GraphStatusFree(GraphStatus* status);

// A new task for the relation (copied, never consumed) at index of the task list, prepared for the status's
// picture, inactive; the status's figures and texts follow. Null, the status unchanged, when the status has
// no picture or its picture does not fit its levels.
GraphTask* GraphStatusAddTask(GraphStatus* status, uint16_t index, const ExprNode* tree, int16_t xVar, int16_t yVar);
// Out of the list, freed with its record.
void GraphStatusRemoveTask(GraphStatus* status, GraphTask* task);
// Switched on or off with its remaining work added to or taken from the total; the stopwatch runs while the
// task is active in a running status.
void GraphStatusActivateTask(GraphStatus* status, GraphTask* task);
void GraphStatusDeactivateTask(GraphStatus* status, GraphTask* task);

void GraphStatusText(GraphStatus* status);  // composes levelText and levelCode
// Running while the view is registered with the scheduler; both compose the text again.
void GraphStatusStart(GraphStatus* status);
void GraphStatusStop(GraphStatus* status);

// Block sizes, highest level and the active flags taken again from the active tasks; the text is composed
// again when the highest level changed.
void GraphStatusRefresh(GraphStatus* status);
// "Memory Stall" (code 1) while every task of the status is stalled for memory, else none.
void GraphStatusStallText(GraphStatus* status);
// One tick of the view's graphing: every active task at the highest level, from the last to the first.
void GraphStatusRunTick(GraphStatus* status, SliceParams* params);
void GraphStatusAbortAll(GraphStatus* status);
// Some active task has not yet finished or been aborted.
bool GraphStatusHasWork(const GraphStatus* status);
uint32_t GraphStatusEvaluations(const GraphStatus* status);
int32_t GraphStatusBytes(const GraphStatus* status);
// Mean of the tasks' rates; false (and 0) unless every task has had more than one slice.
bool GraphStatusMeanRate(const GraphStatus* status, double* rate);
// Sum of the slice times and the largest graphing time, a running stopwatch included.
void GraphStatusTimes(const GraphStatus* status, int32_t* sliceMs, int32_t* graphingMs);
// Tasks with list-mode or line queues, in mask mode, mask mode on the layer bitmap, mask mode with own bits.
void GraphStatusQueueModes(const GraphStatus* status, uint16_t counts[4]);
uint16_t GraphStatusMaxVariables(const GraphStatus* status);  // 2 + extra dimensions, 2 for explicit tasks

const char* GraphStatusCurrentText(const GraphStatus* status);
int32_t GraphStatusCode(const GraphStatus* status);
