// The verifying pass of explicit relations: each pixel column still pending is evaluated over n equal
// sub-intervals with a program of its own in which every relation is a slot; pixels outside all the values
// are erased, and where a sub-interval's two edges prove a relation holds (by continuity between the edges)
// the pixels are verified and need no more work. n doubles at each level, up to the deepest, where what is
// still pending stays drawn. The column in progress is saved with the pass state and starts over on loading.
#pragma once

struct ByteStream;
struct GraphTask;

void VerifyExplicitWork(GraphTask* task);
void VerifyExplicitStart(GraphTask* task, bool release, bool resuming);
void VerifyExplicitStop(GraphTask* task, bool release, bool resuming);
void VerifyExplicitDrawPending(GraphTask* task);
void VerifyExplicitSaveState(ByteStream* out, GraphTask* task);
bool VerifyExplicitLoadState(ByteStream* in, GraphTask* task);
