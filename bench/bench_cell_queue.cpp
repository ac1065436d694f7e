// The refinement walk of a cell queue over a 512 x 512 picture with a fixed pseudo-random decision per sub-cell,
// in list mode and in mask mode with bits of its own: the cost of the queue itself, without any evaluation.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphing/cell_queue.h"
#include "graphing/graphing_startup.h"

namespace {

uint8_t Decide(uint16_t size, uint16_t x, uint16_t y) {
  uint32_t h = (size * 0x9E3779B1u) ^ (x * 0xC2B2AE3Du) ^ (y * 0x27D4EB2Fu);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  uint32_t r = h % 100;
  return r < 30 ? 0 : (r < 80 ? 1 : 2);
}

void RunRefiningLevels(CellQueue* queue, bool switchToMask) {
  static const int kSub[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
  bool switched = false;
  for (;;) {
    uint16_t size = queue->x.cellSize;
    while (Cell* parent = CellQueueTake(queue)) {
      for (const auto& d : kSub) {
        Cell* sub = CellQueueCopyCell(queue, parent);
        sub->x = static_cast<uint16_t>(parent->x + d[0]);
        sub->y = static_cast<uint16_t>(parent->y + d[1]);
        if (Decide(size, sub->x, sub->y) == 1)
          CellQueueRequeue(queue, sub);
        else
          CellQueueDone(queue, sub);
      }
      CellQueueFreeCell(queue, parent);
    }
    if (size < 2) return;
    CellQueueNextLevel(queue);
    if (switchToMask && !switched) {
      CellQueueToMaskMode(queue, nullptr);
      switched = true;
    }
  }
}

void BM_CellQueueWalk(benchmark::State& state) {
  GraphingStartup();
  const Interval view[2] = {{-1.0, 1.0}, {-1.0, 1.0}};
  for (auto _ : state) {
    CellQueue* queue = CellQueueNew(6, 512, 512, 0, nullptr, view);
    RunRefiningLevels(queue, state.range(0) != 0);
    benchmark::DoNotOptimize(queue->pendingCount);
    CellQueueFree(queue);
  }
}
BENCHMARK(BM_CellQueueWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
