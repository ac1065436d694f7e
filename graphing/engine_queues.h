// The storage that every refinement queue shares, made once at start-up and kept for the whole run: the pool
// of plain cells, the span-node pool, the span-array pool (class n - 1 holds n spans; longer arrays come from
// the heap) and the scratch interval set of the span operations. Each getter makes the storage on first use.
#pragma once
#include <cstdint>

struct BlockPool;
struct SizeClassPool;
struct IntervalSet;

void EngineQueuesInit();
BlockPool* EngineCellPool();
BlockPool* EngineSpanNodePool();
SizeClassPool* EngineSpanArrayPool();
IntervalSet* EngineSpanScratch();
