// The refining pass of explicit relations (y = f(x) or x = f(y)): each queued column of a LineQueue is worked
// as its two sub-columns; the relation is evaluated with the dependent variable bound to the whole range of
// its axis, and the explicit operator hook turns each relation into the set of dependent values where it may
// hold. Pending pixels outside that set are erased; the rest go to the next level as spans.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct ByteStream;
struct EvalContext;
struct GraphTask;
struct PendingCounter;
struct SpanNode;

void RefineExplicitWork(GraphTask* task);
void RefineExplicitStart(GraphTask* task, bool release, bool resuming);
void RefineExplicitStop(GraphTask* task, bool release, bool resuming);
void RefineExplicitDrawPending(GraphTask* task);
void RefineExplicitSaveState(ByteStream* out, GraphTask* task);
bool RefineExplicitLoadState(ByteStream* in, GraphTask* task);

// The hook of operators 2, 3, 4, 17 and 25 in explicit tasks; its user data is the task. Other operators get
// an empty result.
void ExplicitPassOpHook(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount, const uint16_t* words);

// Column positions and the dependent variable bound to the other axis' range (both explicit kinds' Start).
void ColumnWorkBindAxes(GraphTask* task);
// The picture rectangle of pixels from .. to along the other axis within the column's pixels colFrom .. colTo.
Rect16 ColumnSpanRect(const GraphTask* task, int32_t colFrom, int32_t colTo, uint16_t from, uint16_t to);
// The node's column range of the kind as pending rectangles, one for each span.
void ColumnRangeDrawPending(GraphTask* task, const SpanNode* node, uint16_t kind, PendingCounter* counter);
// The queued columns of the task's line queue: the pending list as ranges of pendingKind (ColumnRangeParent
// while refining, ColumnRangeHalf while verifying) and the next level's lists as halves.
void ColumnsDrawPending(GraphTask* task, uint16_t pendingKind, PendingCounter* counter);
// Erases parent's pending pixels that current does not keep, in the column's pixels colFrom .. colTo.
void ColumnEraseOutside(GraphTask* task, const SpanNode* parent, const SpanNode* current, int32_t colFrom,
                        int32_t colTo);
