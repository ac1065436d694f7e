// The verifying pass of implicit relations: each pixel still undecided after refining is sampled over n x n
// sub-pieces in a random coarse-first order; a cell whose samples are all empty is erased, one with a certain
// sample is kept, and one with an undecided sample gets the corner check of its sub-piece. What stays
// undecided is looked at again at the next level with n doubled, up to the deepest level, where it is kept.
#pragma once

struct ByteStream;
struct GraphTask;

void VerifyImplicitWork(GraphTask* task);
void VerifyImplicitStart(GraphTask* task, bool release, bool resuming);
void VerifyImplicitStop(GraphTask* task, bool release, bool resuming);
void VerifyImplicitDrawPending(GraphTask* task);
void VerifyImplicitSaveState(ByteStream* out, GraphTask* task);
bool VerifyImplicitLoadState(ByteStream* in, GraphTask* task);
