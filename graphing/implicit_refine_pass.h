// The refining pass of implicit relations: each queued cell of a CellQueue is worked as its four sub-cells,
// each evaluated over its world box (and the boxes of its extra dimensions); outside sub-cells are erased
// from the layer, inside ones stay drawn, undecided ones go to the next, finer level. Also here: evaluating
// and deciding one sub-cell, which the verifying pass shares.
#pragma once
#include <cstdint>

struct ByteStream;
struct Cell;
struct DeadlinePoll;
struct GraphTask;

void RefineImplicitWork(GraphTask* task);
void RefineImplicitStart(GraphTask* task, bool release, bool resuming);
void RefineImplicitStop(GraphTask* task, bool release, bool resuming);
void RefineImplicitDrawPending(GraphTask* task);
void RefineImplicitSaveState(ByteStream* out, GraphTask* task);
bool RefineImplicitLoadState(ByteStream* in, GraphTask* task);

// The box scratch of a queue with extra dimensions: made by Start, freed by Stop.
void CellWorkAllocScratch(GraphTask* task);
void CellWorkFreeScratch(GraphTask* task);
// Evaluates the cell held in *cell over its world box. With extra dimensions the box iteration may stop at the
// poll's deadline: false, and the next call with the same cell goes on with it (boxIdle clear). On true *cell is the
// cell to decide (the iteration may have moved it) and *verdict its verdict.
bool CellWorkEvaluate(GraphTask* task, DeadlinePoll* poll, Cell** cell, uint8_t* verdict);
// Outside: erased and done; inside: done, kept drawn; undecided: requeued. Inside and outside lower remaining
// unless the queue reads the layer for its mask.
void CellWorkDecide(GraphTask* task, Cell* cell, uint8_t verdict);
// Decides a cell as inside without evaluating it (the deepest verifying level keeps what it cannot certify).
void CellWorkKeep(GraphTask* task, Cell* cell);
