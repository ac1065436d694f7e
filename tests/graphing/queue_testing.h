// Shared helpers of the queue tests: fixed memory figures, a layer bitmap, and a driver that runs the refining and verifying walks over a queue with a fake decider, recording
// every sub-cell it is handed.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "graphing/cell_queue.h"
#include "graphing/engine_queues.h"
#include "graphing/graphing_startup.h"
#include "host/kernel/memory_figures.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/port_blit.h"
#include "relations/interval/interval_set.h"
#include "tests/platform/drawing_fixture.h"

// Memory figures large enough for every mask a test makes, and the drawing that layer bitmaps need, brought
// up as start-up does; both are restored after the test.
class QueueTest : public DrawingTest {
 protected:
  void SetUp() override {
    GraphingStartup();
    HostMemAvailableSetFake(uint64_t(1) << 30);
    DrawingTest::SetUp();
  }
  void TearDown() override {
    DrawingTest::TearDown();
    HostMemAvailableUseReal();
  }
};

// A relation's one-bit layer: a bitmap port, every pixel drawn (black) at first.
struct TestLayer {
  BitmapPort* port;
  int32_t width;
  int32_t height;

  TestLayer(int16_t w, int16_t h) : port(BmpNewMono(w, h)), width(w), height(h) {
    for (int16_t y = 0; y < h; ++y)
      for (int16_t x = 0; x < w; ++x) BmpMarkPixel(port, x, y);
  }
  TestLayer(const TestLayer&) = delete;
  TestLayer& operator=(const TestLayer&) = delete;
  ~TestLayer() { BmpFree(port); }
  // Erases a rectangle given from the bottom of the picture, as the passes erase decided-outside cells.
  void EraseFromBottom(int32_t left, int32_t bottom, int32_t w, int32_t h) {
    for (int32_t y = bottom; y < bottom + h; ++y)
      for (int32_t x = left; x < left + w; ++x)
        BmpClearPixel(port, static_cast<int16_t>(x), static_cast<int16_t>(height - 1 - y));
  }
};

// One sub-cell handed to the decider: the level's cell size (0 for verifying levels, with the verifying
// level in pass) and the position in parts (pixels while verifying).
struct Visit {
  uint16_t cellSize;
  uint16_t pass;
  uint16_t x;
  uint16_t y;
  bool operator<(const Visit& o) const {
    return std::tie(cellSize, pass, x, y) < std::tie(o.cellSize, o.pass, o.x, o.y);
  }
  bool operator==(const Visit& o) const {
    return std::tie(cellSize, pass, x, y) == std::tie(o.cellSize, o.pass, o.x, o.y);
  }
};

// A decision that depends only on what is decided: 0 outside, 1 undecided, 2 inside.
using Decider = std::function<uint8_t(const Visit&)>;

inline uint8_t HashDecider(const Visit& v, uint32_t salt) {
  uint32_t h = salt ^ (v.cellSize * 0x9E3779B1u) ^ (v.pass * 0x85EBCA77u) ^ (v.x * 0xC2B2AE3Du) ^ (v.y * 0x27D4EB2Fu);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  uint32_t r = h % 100;
  return r < 35 ? 0 : (r < 75 ? 1 : 2);
}

// A picture of what the relation truly is at each pixel (x, y from the bottom), and the consistent decisions
// that follow from it: a block is outside or inside when all its pixels are, undecided otherwise; rim pixels
// stay undecided until the verifying level that decides them.
enum TruthClass : uint8_t { TruthOutside, TruthInside, TruthRim };

struct TruthPicture {
  int32_t width;
  int32_t height;
  std::vector<uint8_t> classes;

  TruthPicture(int32_t w, int32_t h, const std::function<TruthClass(int32_t, int32_t)>& f)
      : width(w), height(h), classes(static_cast<size_t>(w) * h) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) classes[static_cast<size_t>(y) * w + x] = f(x, y);
  }
  uint8_t At(int32_t x, int32_t y) const { return classes[static_cast<size_t>(y) * width + x]; }
  uint8_t Decide(const Visit& v, uint16_t decidingPass) const {
    if (v.cellSize == 0) {
      uint8_t c = At(v.x, v.y);
      if (c != TruthRim) return c == TruthInside ? 2 : 0;
      return v.pass >= decidingPass ? ((v.x + v.y) % 2 ? 2 : 0) : 1;
    }
    bool allOut = true;
    bool allIn = true;
    for (int32_t y = v.y * v.cellSize; y < (v.y + 1) * v.cellSize; ++y) {
      for (int32_t x = v.x * v.cellSize; x < (v.x + 1) * v.cellSize; ++x) {
        allOut &= At(x, y) == TruthOutside;
        allIn &= At(x, y) == TruthInside;
      }
    }
    return allOut ? 0 : (allIn ? 2 : 1);
  }
};

struct WalkLog {
  std::vector<Visit> visits;
  std::vector<int32_t> undecidedPerLevel;  // the queue's pendingCount after each level change
};

struct WalkOptions {
  int32_t switchAfterLevel = -1;  // switch to mask mode after this many level changes (-1: never)
  BitmapPort* port = nullptr;
  TestLayer* layer = nullptr;  // erased where a sub-cell is decided outside
  int32_t verifyingLevels = 2;
};

// Runs the refining levels down to pixel cells and then the verifying levels, as the implicit passes do.
inline WalkLog RunWalk(CellQueue* queue, const Decider& decide, const WalkOptions& options) {
  static const int kSub[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
  WalkLog log;
  int32_t levelChanges = 0;
  auto decideCell = [&](Cell* cell, const Visit& visit, int32_t side) {
    log.visits.push_back(visit);
    uint8_t verdict = decide(visit);
    if (verdict == 1) {
      CellQueueRequeue(queue, cell);
      return;
    }
    if (verdict == 0 && options.layer) options.layer->EraseFromBottom(cell->x * side, cell->y * side, side, side);
    CellQueueDone(queue, cell);
  };
  for (;;) {
    uint16_t size = queue->x.cellSize;
    while (Cell* parent = CellQueueTake(queue)) {
      for (const auto& d : kSub) {
        Cell* sub = CellQueueCopyCell(queue, parent);
        sub->x = static_cast<uint16_t>(parent->x + d[0]);
        sub->y = static_cast<uint16_t>(parent->y + d[1]);
        decideCell(sub, Visit{size, 0, sub->x, sub->y}, size);
      }
      CellQueueFreeCell(queue, parent);
    }
    if (size < 2) break;
    CellQueueNextLevel(queue);
    ++levelChanges;
    if (levelChanges == options.switchAfterLevel) CellQueueToMaskMode(queue, options.port);
    log.undecidedPerLevel.push_back(queue->pendingCount);
  }
  CellQueueUseHalfCoordinates(queue, false);
  for (int32_t pass = 1; pass <= options.verifyingLevels; ++pass) {
    CellQueueRestartLevel(queue);
    log.undecidedPerLevel.push_back(queue->pendingCount);
    while (Cell* cell = CellQueueTake(queue)) {
      cell->x = static_cast<uint16_t>(cell->x / 2);
      cell->y = static_cast<uint16_t>(cell->y / 2);
      decideCell(cell, Visit{0, static_cast<uint16_t>(pass), cell->x, cell->y}, 1);
    }
  }
  CellQueueRestartLevel(queue);
  log.undecidedPerLevel.push_back(queue->pendingCount);
  return log;
}

inline std::vector<Visit> Sorted(std::vector<Visit> visits) {
  std::sort(visits.begin(), visits.end());
  return visits;
}

inline CellQueue* PlainQueue(uint16_t levels, uint16_t width, uint16_t height) {
  const Interval intervals[2] = {{-1.0, 1.0}, {-2.0, 2.0}};
  return CellQueueNew(levels, width, height, 0, nullptr, intervals);
}

// An interval set built from pieces that frees itself.
struct OwnedTestSet {
  IntervalSet* set;
  explicit OwnedTestSet(const std::vector<IntervalPiece>& pieces) : set(IntervalSetNew()) {
    for (const IntervalPiece& p : pieces) IntervalSetPush(set, p.lo, p.hi, p.flags);
  }
  OwnedTestSet(const OwnedTestSet&) = delete;
  OwnedTestSet& operator=(const OwnedTestSet&) = delete;
  ~OwnedTestSet() { IntervalSetDelete(set); }
};
