// A view on the desktop's display with a small typing window standing in for the relation window: keys typed
// into it and Return add the relation to the view and start graphing. When graphing is finished the driver
// writes where the picture lies on the screen and the harness's layer for the same picture, so a script can
// compare a screenshot with it. Developer tooling, not part of the program.
// Usage: curvix-view-demo [--size W H] [--bounds XMIN XMAX YMIN YMAX] [--ticks] [--out PREFIX]
//   PREFIX.txt gets "picture X Y W H R G B" (screen rectangle, relation colour), PREFIX.pbm the harness layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/control_kit.h"
#include "controls/text_block.h"
#include "graphing/pass_kind.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view/view_startup.h"
#include "graphing/view/view_window.h"
#include "graphing/view/picture_pane.h"
#include "platform/events/event_step.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "tools/graph_harness/graph_harness.h"

struct Relation {
  ExprNode* tree;
  int32_t index;
};
struct Graph {
  ViewWindow* view;
  Relation relation;
  std::string keys;
  std::string out;
  bool reported;
};

namespace {

Graph gGraph;

int32_t RelationIndex(Graph*, Relation* r) { return r->index; }
const ExprNode* RelationTree(Graph*, Relation* r) { return r->tree; }
void DeleteView(Graph* g, ViewWindow* view) {
  if (g->view == view) g->view = nullptr;
  ViewDestroy(view);
}

void DrawTyping(WindowRecord* w) {
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Color16{0xFFFF, 0xFFFF, 0xFFFF});
  DrawRectFillXY(0, 0, 400, 40);
  std::string shown = "Relation: " + gGraph.keys;
  TextDrawInRectNormal(Rect16{10, 10, 30, 390}, shown.c_str(), 0, 0);
  (void)w;
}

void Report(void*);

void TypingKey(WindowRecord* w, KeyRecord* key, int16_t, int16_t) {
  if (key->ch == 13) {
    ExprNode* tree = ParseKeyTextComplete(gGraph.keys.c_str());
    if (!tree || !gGraph.view || gGraph.relation.tree) return;
    gGraph.relation = Relation{tree, 0};
    ViewAddRelation(gGraph.view, &gGraph.relation);
    ViewActivateRelation(gGraph.view, &gGraph.relation);
    ViewShowWindow(gGraph.view);
    WindowMoveTo(gGraph.view->window, 40, 370);  // clear of the start-up's loading notice
    ViewStartGraphing(gGraph.view);
    TimerSchedule(Report, nullptr, 200);
    return;
  }
  if (key->ch == 8 && !gGraph.keys.empty()) gGraph.keys.pop_back();
  if (key->ch >= 32 && key->ch < 127) gGraph.keys.push_back(static_cast<char>(key->ch));
  WinInvalidateAll(w);
}

// Once the task is finished: the picture's place on the screen and the harness's layer of the same picture.
void Report(void*) {
  ViewWindow* view = gGraph.view;
  GraphTask* task = view ? ViewTaskForRelation(view, &gGraph.relation) : nullptr;
  if (!task) return;
  if (task->level > PassLevelAborted) {
    TimerSchedule(Report, nullptr, 200);
    return;
  }
  const ViewGeometry& g = view->geometry;
  HarnessOptions o;
  o.keys = gGraph.keys;
  o.xMin = g.pictureXLow, o.xMax = g.pictureXHigh, o.yMin = g.pictureYLow, o.yMax = g.pictureYHigh;
  o.width = g.pictureWidth, o.height = g.pictureHeight;
  HarnessResult result = HarnessRun(o);
  int16_t h = 0, v = 0;
  PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
  const int32_t x = view->window->geometry.contentX + view->pane->x + h;
  const int32_t y = view->window->geometry.contentY + view->pane->y + v;
  const Color16 c = task->layer->style.color;
  if (FILE* f = std::fopen((gGraph.out + ".txt").c_str(), "w")) {
    std::fprintf(f, "picture %d %d %d %d %d %d %d\n", x, y, g.pictureWidth, g.pictureHeight, c.red >> 8,
                 c.green >> 8, c.blue >> 8);
    std::fclose(f);
  }
  if (FILE* f = std::fopen((gGraph.out + ".pbm").c_str(), "w")) {
    std::string pbm = HarnessPbm(o.width, o.height, result.pixels);
    std::fwrite(pbm.data(), 1, pbm.size(), f);
    std::fclose(f);
  }
  std::printf("finished: %s\n", HarnessStatsLine(result).c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int32_t width = 300, height = 200;
  double bounds[4] = {-3, 3, -2, 2};
  gGraph.out = "view_demo";
  bool ticks = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--size") && i + 2 < argc) {
      width = std::atoi(argv[++i]);
      height = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--bounds") && i + 4 < argc) {
      for (double& b : bounds) b = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--ticks")) {
      ticks = true;
    } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      gGraph.out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: curvix-view-demo [--size W H] [--bounds XMIN XMAX YMIN YMAX] [--ticks] [--out PREFIX]\n");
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
  static const ViewGraphOps ops{RelationIndex, RelationTree, DeleteView, nullptr, nullptr, nullptr};
  ViewSetGraphOps(&ops);

  auto* named = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *named = VariableList{};
  ViewGeometry geometry;
  ViewChooseCoordinates(named, &geometry);
  VarListFree(named);
  geometry.axis1Low = bounds[0], geometry.axis1High = bounds[1];
  geometry.axis2Low = bounds[2], geometry.axis2High = bounds[3];
  if (!ViewGeomFit(&geometry, width, height)) {
    std::fprintf(stderr, "curvix-view-demo: the region cannot be fitted\n");
    return 1;
  }
  gGraph.view = ViewNew(&gGraph, &geometry);
  if (ticks) ViewShowDecorations(gGraph.view, true);
  ViewShowWindow(gGraph.view);
  WindowMoveTo(gGraph.view->window, 40, 370);

  WindowRecord* typing = WindowCreateAt(nullptr, "Relation", 8, 40, 20, 400, 40);
  typing->handlers[WindowSlotDraw] = reinterpret_cast<WindowHandlerFn>(DrawTyping);
  typing->handlers[WindowSlotKeyDown] = reinterpret_cast<WindowHandlerFn>(TypingKey);
  WindowShowFront(typing);
  EventRunMainLoop();
  if (gGraph.view) ViewDestroy(gGraph.view);
  if (gGraph.relation.tree) ExprFree(gGraph.relation.tree);
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
