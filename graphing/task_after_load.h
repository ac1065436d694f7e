// What a graph task needs once its state was read from a full document: the status's work sum and texts
// brought up to the loaded remaining work, and the evaluation cache sized for the pass that resumes.
#pragma once

struct GraphTask;

// The status's total work becomes the sum of its active tasks' remaining work again (the task was counted
// with the remaining work it was made with when it was switched on), then the status is refreshed. A task
// with a cell queue gets a cache of the queue's part counts while refining, of pieces x pieces keys while
// verifying.
void GraphTaskAfterLoad(GraphTask* task);
