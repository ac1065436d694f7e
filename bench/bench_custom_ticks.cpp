// Custom ticks at 1024 x 1024 over x, y in [-10, 10]: TickInstanceRebuild from nothing (the plan: bounds,
// range search and compiling, then both passes) and with the plan kept (drawing only), for a few formulas.
#include <benchmark/benchmark.h>

#include "controls/control_kit.h"
#include "graphing/graphing_startup.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/tick_instance.h"
#include "graphing/view/view_startup.h"
#include "graphing/view/view_window.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "platform/platform_startup.h"
#include "platform/windows/main_window.h"

namespace {

// Width and height of the plot; over the 20 units of each axis this is 51.2 pixels a unit.
constexpr int32_t kSide = 1024;

struct Formula {
  const char* name;
  const char* keys;
  int16_t labels;
  int16_t outline;
};

// Rows are picked by index from the benchmark's first argument, so a new row also needs its index
// in ArgsProduct. In keys, tabs separate the formula from its parameter ranges. The \xF0 escape
// ends at k only because k is no hex digit; a digit or a letter from a to f there would be read as
// part of it.
const Formula kFormulas[] = {
    {"lines_x_eq_k", "x=k\t-10<=k<=10", TickLabelsNone, 0},
    {"labelled_pi_k_over_2", "x=\xF0k/2\t-6<=k<=6", TickLabelsBoth, 0},
    {"halo_y_eq_k_over_2", "y=k/2\t-20<=k<=20", TickLabelsUpper, 3},
    {"two_parameters", "x=k+j/4\t-3<=k<=3\t0<=j<=3", TickLabelsNone, 1},
};

// The static view makes the startup calls run once per process, although the library may enter the
// benchmark function several times for one row. All rows share this view.
ViewWindow* View() {
  static ViewWindow* view = nullptr;
  if (view) return view;
  HostClockUseReal();
  HostHeadlessStart(kSide + 400, kSide + 100);
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, "bench_custom_ticks", 1);
  SplashClose();
  GraphingStartup();
  ViewLayerStartup();
  ViewGeometry g{};
  g.kind = ViewKindCartesian;
  g.axis1Low = -10;
  g.axis1High = 10;
  g.axis1Var = ViewVarX;
  g.axis2Low = -10;
  g.axis2High = 10;
  g.axis2Var = ViewVarY;
  g.otherKind = ViewKindPolar;
  g.otherVar1 = ViewVarR;
  g.otherVar2 = ViewVarTheta;
  g.colourView = 1;
  ViewGeomFit(&g, kSide, kSide);
  view = ViewNew(nullptr, &g);
  return view;
}

// The caller owns the result and must free it. The flags mark labels and outline as the fields
// being set; the formula is parsed last, once the key text is in place.
CustomTicks* TicksOf(const Formula& f) {
  CustomTicks* ticks = nullptr;
  CustomTicksCreate(&ticks, nullptr);
  CustomTicksSetKeyText(ticks, f.keys);
  TickSettingsChange change{};
  change.flags = TickChangeLabels | TickChangeOutline;
  change.labels = f.labels;
  change.outline = f.outline;
  CustomTicksApplySettings(ticks, &change);
  CustomTicksParseFormula(ticks);
  return ticks;
}

void BM_TickInstanceRebuild(benchmark::State& state) {
  const Formula& f = kFormulas[state.range(0)];
  const bool keepPlan = state.range(1) != 0;
  state.SetLabel(std::string(f.name) + (keepPlan ? " drawing" : " plan+drawing"));
  ViewWindow* view = View();
  CustomTicks* ticks = TicksOf(f);
  ViewAddCustomTicks(view, ticks);
  TickInstance* instance = TickInstanceOf(view->customTicks, ticks);
  for (auto _ : state) {
    if (!keepPlan) {
      // This path times freeing the old instance as well as building the new one. The variable
      // must be reassigned, as the lines after the loop read the plan through it.
      TickInstanceFree(instance);
      instance = TickInstanceNew(view->customTicks, ticks);
    } else {
      TickInstanceRebuild(instance);
    }
    benchmark::DoNotOptimize(instance->picture);
  }
  // Read while the ticks are still attached to the view; an instance without a plan reports 0.
  state.counters["combinations"] = instance->plan ? instance->plan->combinations : 0;
  // The view outlives this run, so ticks left on it would stay for later rows; they are detached
  // before being freed.
  ViewRemoveCustomTicks(view, ticks);
  CustomTicksFree(ticks);
}

}  // namespace

// Four formulas times two modes give eight runs; a second argument of 0 rebuilds the plan each
// time and 1 keeps it.
BENCHMARK(BM_TickInstanceRebuild)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
