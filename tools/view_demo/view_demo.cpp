// A view and a relation window on the desktop's display over the view tests' graph: keys typed into the
// relation window and Return offer the relation to the view, which graphs it. When graphing is finished the
// driver writes where the picture lies on the screen and the harness's layer for the same picture (of KEYTEXT,
// the keys the script types), so a script can compare a screenshot with it. Developer tooling.
// Usage: curvix-view-demo [--size W H] [--bounds XMIN XMAX YMIN YMAX] [--max W H] [--ticks] [--keys KEYTEXT]
//                         [--out PREFIX]
//   --max: the maximum pane size (a larger picture scrolls).
//   PREFIX.txt gets "picture X Y W H R G B" (screen rectangle, relation colour), PREFIX.pbm the harness layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/control_kit.h"
#include "graphing/pass_kind.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/test_graph.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view/view_startup.h"
#include "graphing/view/view_window.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_place.h"
#include "relations/boxes/relation_window.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

Graph gGraph;
Relation* gRelation = nullptr;
std::string gKeys = "x^2+y^2=4";
std::string gOut = "view_demo";

// Once the relation's task is finished: the picture's place on the screen and the harness's layer of the same
// picture.
void Report(void*) {
  ViewWindow* view = gGraph.views.empty() ? nullptr : gGraph.views.front();
  GraphTask* task = view && gRelation ? ViewTaskForRelation(view, gRelation) : nullptr;
  if (!task || task->level > PassLevelAborted) {
    TimerSchedule(Report, nullptr, 200);
    return;
  }
  const ViewGeometry& g = view->geometry;
  HarnessOptions o;
  o.keys = gKeys;
  o.xMin = g.pictureXLow, o.xMax = g.pictureXHigh, o.yMin = g.pictureYLow, o.yMax = g.pictureYHigh;
  o.width = g.pictureWidth, o.height = g.pictureHeight;
  HarnessResult result = HarnessRun(o);
  int16_t h = 0, v = 0;
  PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
  const int32_t x = view->window->geometry.contentX + view->pane->x + h;
  const int32_t y = view->window->geometry.contentY + view->pane->y + v;
  const Color16 c = task->layer->style.color;
  if (FILE* f = std::fopen((gOut + ".txt").c_str(), "w")) {
    std::fprintf(f, "picture %d %d %d %d %d %d %d\n", x, y, g.pictureWidth, g.pictureHeight, c.red >> 8,
                 c.green >> 8, c.blue >> 8);
    std::fclose(f);
  }
  if (FILE* f = std::fopen((gOut + ".pbm").c_str(), "w")) {
    std::string pbm = HarnessPbm(o.width, o.height, result.pixels);
    std::fwrite(pbm.data(), 1, pbm.size(), f);
    std::fclose(f);
  }
  std::printf("finished: %s\n", HarnessStatsLine(result).c_str());
  std::fflush(stdout);
}

// Where the pointer must rest for keys to reach the relation window's equations: PREFIX.at gets "X Y".
void WhereToType(void*) {
  if (!gRelation || !gRelation->window) return;
  const WinGeometry& g = gRelation->window->window->geometry;
  if (FILE* f = std::fopen((gOut + ".at").c_str(), "w")) {
    std::fprintf(f, "%d %d\n", g.contentX + 30, g.contentY + g.contentHeight - 12);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int32_t width = 300, height = 200;
  double bounds[4] = {-3, 3, -2, 2};
  bool ticks = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--size") && i + 2 < argc) {
      width = std::atoi(argv[++i]);
      height = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--bounds") && i + 4 < argc) {
      for (double& b : bounds) b = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--max") && i + 2 < argc) {
      const int16_t w = static_cast<int16_t>(std::atoi(argv[++i]));
      ViewSetMaxSize(w, static_cast<int16_t>(std::atoi(argv[++i])));
    } else if (!std::strcmp(argv[i], "--ticks")) {
      ticks = true;
    } else if (!std::strcmp(argv[i], "--keys") && i + 1 < argc) {
      gKeys = argv[++i];
    } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      gOut = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: curvix-view-demo [--size W H] [--bounds XMIN XMAX YMIN YMAX] [--max W H] [--ticks] "
                   "[--keys KEYTEXT] [--out PREFIX]\n");
      return 1;
    }
  }
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "curvix-view-demo: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  ViewLayerStartup();
  TestGraphInstall();
  ViewWindow* view = TestGraphNewView(&gGraph, bounds[0], bounds[1], bounds[2], bounds[3], width, height);
  if (!view) {
    std::fprintf(stderr, "curvix-view-demo: the region cannot be fitted\n");
    return 1;
  }
  if (ticks) ViewShowDecorations(view, true);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 40, 370);  // clear of the start-up's loading notice
  ViewStartGraphing(view);
  gRelation = TestGraphOpenRelationWindow(&gGraph, 40, 20);
  TimerSchedule(WhereToType, nullptr, 100);
  TimerSchedule(Report, nullptr, 200);
  EventRunMainLoop();
  TestGraphFree(&gGraph);
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
