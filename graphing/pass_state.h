// The pass state that a graph task holds between slices: the cell or column in progress and what each kind
// needs to resume it. Implicit tasks use CellWork, explicit ones ColumnWork; the verifying kinds also keep
// their own programs here (built by Start, freed by Stop).
#pragma once
#include <cstdint>

#include "graphing/axis_partition.h"
#include "graphing/box_iterator.h"
#include "graphing/cell_queue.h"
#include "graphing/line_queue.h"
#include "graphing/visit_order.h"

struct CompiledRelation;
struct EvalCache;
struct EvalContext;
struct IntervalSet;
struct OpFlagTable;
struct OperatorHookSet;
struct RelationSlots;

// The sign-tracking program of the implicit verifying pass and its corner check.
struct VerifyProgram {
  EvalContext* context;          // runs with hook set 1 (sign hook); owns its variable list
  OperatorHookSet* coverHooks;   // hook set 2 (cover hook)
  OpFlagTable* branches;         // one entry per branch: flags and a certainty byte per cover run
  double edges[2][4];            // {a, a + w, b - w, b} for x and for y, w = 0.001 x (b - a)
  uint16_t cornerCount;
  uint8_t coverRun;              // which certainty byte the cover hook writes
  CompiledRelation* program;     // owned with the context
  EvalCache* cache;
  OperatorHookSet* signHooks;
};

// Sub-pieces per side of a verified cell or column double at each verifying level up to 2^VerifyMaxPiecesLog2;
// at that level what is still undecided stays drawn and the pass ends.
constexpr uint16_t VerifyMaxPiecesLog2 = 6;

enum CellWorkStep : uint16_t {
  CellStepNone = 0,
  CellStepSampling = 2,
  CellStepCorners = 3,
};

struct CellWork {
  Cell* parent;   // the queued cell in progress, null between cells
  Cell* current;  // refining: the copy for the sub-cell being evaluated (the box iterator's cell during one)
  uint16_t subIndex;
  Interval* boxScratch;  // dims intervals handed to the evaluator; with extra dimensions only
  BoxIterator iterator;
  uint8_t boxIdle;  // no box iteration under way
  // Verifying only.
  uint16_t pieces;
  uint16_t piecesLog2;
  RandomVisitOrder pieceOrder;
  uint8_t maxVerdict;
  Interval pieceX;  // the last sub-piece evaluated
  Interval pieceY;
  VerifyProgram verify;
  uint16_t step;  // a CellWorkStep
};

struct ColumnWork {
  SpanNode* parent;
  SpanNode* current;
  uint16_t subIndex;
  Interval otherRange;  // the view's range on the dependent axis
  uint16_t dependentItem;
  uint16_t dependentPosition;  // 0 for x = f(y), 1 for y = f(x)
  uint16_t columnPosition;
  // Verifying only.
  uint16_t pieces;
  uint16_t piecesLog2;
  uint16_t piece;  // the next sub-interval
  IntervalSet* accumulated;
  IntervalSet* scratch;
  EvalContext* ownContext;  // owns its variable list
  RelationSlots* slots;
  OperatorHookSet* edgeHooks;
  uint8_t upperEdge;
  CompiledRelation* ownProgram;
  EvalCache* ownCache;
  OperatorHookSet* verifyHooks;
};
