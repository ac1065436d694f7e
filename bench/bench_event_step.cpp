// The event loop while graphing: a graph task with no view window, run by the scheduler's timer through
// EventPumpOnceAny on the headless display with the real clock. For each slice length (100, 250 and 500 ms,
// chosen by the idle time the scheduler is given) it reports how long the steps that ran a slice took against
// the slice length, and how long a key injected at a random moment of a slice waited for its KeyDown handler.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "controls/control_kit.h"
#include "graphing/engine_queues.h"
#include "graphing/explicit_refine_pass.h"
#include "graphing/graph_scheduler.h"
#include "graphing/graphing_startup.h"
#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "graphing/pass_kind.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "host/window/keyboard.h"
#include "platform/events/event_step.h"
#include "platform/platform_startup.h"
#include "platform/windows/main_window.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_show.h"
#include "relations/expr/defined_functions.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/eval_defaults.h"
#include "relations/expr/expr_node.h"
#include "relations/field/function_names.h"
#include "relations/interval/interval_set.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int16_t kSide = 1024;
const char kRelation[] = "sin(x^2+y^2)=cos(x*y)";

struct Graphing {
  LayerCanvas* canvas = nullptr;
  GraphStatus* status = nullptr;
  GraphTask* task = nullptr;
  ExprNode* tree = nullptr;
  bool sliced = false;       // the last step ran a tick
  double tickMs = 0;         // how long the tick took
  int32_t sliceMs = 0;       // the slice length it was given
  uint32_t idleMs = 0;       // what the scheduler is told of the user's idle time
  std::atomic<int64_t> keyDownAt{0};  // steady-clock nanoseconds of the last KeyDown
};

Graphing gGraph;
ViewWindow* const kView = reinterpret_cast<ViewWindow*>(&gGraph);

void NewTask() {
  if (gGraph.task) GraphStatusRemoveTask(gGraph.status, gGraph.task);
  gGraph.task = GraphStatusAddTask(gGraph.status, 0, gGraph.tree, 'x', 'y');
  GraphStatusActivateTask(gGraph.status, gGraph.task);
}

GraphStatus* StatusOf(ViewWindow*) { return gGraph.status; }

void SliceTick(ViewWindow*, SliceParams* params) {
  // A finished graph starts again, so that every tick has work for its whole slice.
  if (gGraph.task->level == PassLevelFinished) NewTask();
  gGraph.sliced = true;
  gGraph.sliceMs = params->sliceMs;
  const auto start = Clock::now();
  GraphStatusRunTick(gGraph.status, params);
  gGraph.tickMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

uint32_t Idle() { return gGraph.idleMs; }

void KeyDown(WindowRecord*, KeyRecord*, int16_t, int16_t) {
  gGraph.keyDownAt = Clock::now().time_since_epoch().count();
}

void StartUp() {
  static bool done = false;
  if (done) return;
  done = true;
  HostClockUseReal();
  HostHeadlessStart(kSide + 200, kSide);
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, "bench_event_step", 1);
  SplashClose();
  GraphingStartup();
  WindowRecord* w = WindowCreateAt(nullptr, "keys", 0, 20, 60, 200, 200);
  w->handlers[WindowSlotKeyDown] = reinterpret_cast<WindowHandlerFn>(&KeyDown);
  WindowShowFront(w);
  std::string alert;
  gGraph.tree = HarnessParseRelation(kRelation, &alert);
  gGraph.canvas = LayerCanvasNew(nullptr, 1, 0, 0, kSide, kSide);
  LayerCanvasSetInactive(gGraph.canvas);
  gGraph.status = GraphStatusNew(nullptr, gGraph.canvas, -10, 10, -10, 10, 10);
  NewTask();
  static const GraphSchedulerViewOps ops{StatusOf, SliceTick, nullptr};
  GraphSchedulerSetViewOps(&ops);
  GraphSchedulerSetIdleSource(Idle);
  GraphSchedulerAddView(kView);
}

// Runs steps until one of them ran a whole slice (a tick that ended at its deadline rather than at the end of
// a refinement level); that step's length in milliseconds.
double StepUntilSlice() {
  for (;;) {
    gGraph.sliced = false;
    const auto start = Clock::now();
    EventPumpOnceAny();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (gGraph.sliced && gGraph.tickMs >= gGraph.sliceMs / 2.0) return ms;
  }
}

void BM_SliceStep(benchmark::State& state) {
  StartUp();
  gGraph.idleMs = static_cast<uint32_t>(state.range(0));
  double worst = 0, total = 0, tick = 0;
  int64_t steps = 0;
  StepUntilSlice();  // the first slice at this idle time
  for (auto _ : state) {
    const double ms = StepUntilSlice();
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    tick += gGraph.tickMs;
    worst = std::max(worst, ms - gGraph.sliceMs);
    ++steps;
  }
  const double mean = total / static_cast<double>(steps);
  state.counters["slice_ms"] = gGraph.sliceMs;
  state.counters["step_ms"] = mean;
  state.counters["tick_ms"] = tick / static_cast<double>(steps);
  state.counters["overshoot_ms"] = mean - gGraph.sliceMs;
  state.counters["worst_overshoot_ms"] = worst;
}

// A key pressed at a random moment while the loop is graphing: the time until its KeyDown handler runs.
void BM_KeyDelay(benchmark::State& state) {
  StartUp();
  gGraph.idleMs = static_cast<uint32_t>(state.range(0));
  StepUntilSlice();
  const int32_t slice = gGraph.sliceMs;
  std::mt19937 random(7);
  double worst = 0, total = 0;
  int64_t keys = 0;
  for (auto _ : state) {
    const int32_t after = std::uniform_int_distribution<int32_t>(0, slice)(random);
    gGraph.keyDownAt = 0;
    std::atomic<int64_t> pressedAt{0};
    std::thread presser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(after));
      pressedAt = Clock::now().time_since_epoch().count();
      HostHeadlessKey('A', true);
      HostHeadlessKey('A', false);
    });
    while (gGraph.keyDownAt == 0 || pressedAt == 0 || gGraph.keyDownAt < pressedAt) EventPumpOnceAny();
    presser.join();
    const double ms = static_cast<double>(gGraph.keyDownAt - pressedAt) / 1e6;
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    worst = std::max(worst, ms);
    ++keys;
  }
  state.counters["slice_ms"] = slice;
  state.counters["key_delay_ms"] = total / static_cast<double>(keys);
  state.counters["worst_key_delay_ms"] = worst;
}

// Idle times that give the three slice lengths.
BENCHMARK(BM_SliceStep)->Arg(0)->Arg(1500)->Arg(3000)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDelay)->Arg(0)->Arg(1500)->Arg(3000)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace
