// A view of x^2 + y^2 = 4 over [-5, 5] x [-3.5, 3.5] on the display, shown on the Zoom panel with a custom tick set
// active, for a script that clicks into the picture. It prints where the picture lies on the screen and the
// tick lines' columns ("picture X Y W H", "ticks C1 C2 ..."), then for a click the boxed region and the new
// view's picture ranges ("zoomed BOXXL BOXXH BOXYL BOXYH VIEWXL VIEWXH VIEWYL VIEWYH"). Developer tooling.
// Usage: curvix-panels-demo [--ticks KEYTEXT] [--panel KIND] (KIND 3 Ticks ... 7 Two Point; 4 Zoom by default)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/control_kit.h"
#include "graphing/pass_kind.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/tick_instance.h"
#include "graphing/view/view_startup.h"
#include "graphing/view/view_window.h"
#include "graphing/view/zoom_panel.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/memory/memory.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_place.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"

// The view code knows Graph and Relation only by pointer and asks about them through the
// ViewGraphOps callbacks, so this program defines both with just what its callbacks need. main
// owns the tree, which may be null if the text does not parse.
struct Relation {
  ExprNode* tree;
};

// The views stand in order of creation, so the front one is the view main made as long as it is
// open. The ticks belong to main, which frees them after the views.
struct Graph {
  std::vector<ViewWindow*> views;
  Relation relation;
  CustomTicks* ticks;
};

namespace {

Graph gGraph;

int32_t RelationIndex(Graph*, Relation*) { return 0; }
const ExprNode* RelationTree(Graph*, Relation* r) { return r->tree; }

// The view leaves the list before it is destroyed, so the list holds no dead pointer. The loop at
// the end of main also relies on this to finish.
void DeleteView(Graph* g, ViewWindow* view) {
  std::erase(g->views, view);
  ViewDestroy(view);
}

// The screen position adds three offsets: the content's origin, the pane within the content and
// the picture within the pane. With content at 40, 370, the pane at 10, 20 and the picture at 2, 3
// it prints 52 393.
void PrintPicture(ViewWindow* view) {
  int16_t h = 0, v = 0;
  PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
  std::printf("picture %d %d %d %d\n", view->window->geometry.contentX + view->pane->x + h,
              view->window->geometry.contentY + view->pane->y + v, view->geometry.pictureWidth,
              view->geometry.pictureHeight);
}

// The view code calls this with the geometry of the view it wants. The view is set up in main's
// order, and the box is then read from the front view; without Zoom panel data there, no line is
// printed.
ViewWindow* NewView(Graph* g, const ViewGeometry* geometry) {
  ViewWindow* view = ViewNew(g, geometry);
  g->views.push_back(view);
  ViewAddRelation(view, &g->relation);
  ViewActivateRelation(view, &g->relation);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 460, 370);
  ViewWindow* old = g->views.front();
  if (ZoomPanelData* d = ZoomPanelDataOf(old)) {
    double xl = 0, yh = 0, xh = 0, yl = 0;
    const int32_t w = old->geometry.pictureWidth, hh = old->geometry.pictureHeight;
    // The box's right and bottom are exclusive, so a box from column 100 to 150 is converted from
    // columns 100 and 149. Pixel rows grow downwards, so the top gives the high y and the bottom
    // the low one.
    ViewPixelToWorld(&old->geometry, w, hh, d->box.left, d->box.top, &xl, &yh);
    ViewPixelToWorldCorner(&old->geometry, w, hh, d->box.right - 1, d->box.bottom - 1, &xh, &yl);
    // 17 significant digits are enough to read back the same double, so a script can compare the
    // ranges exactly.
    std::printf("zoomed %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", xl, xh, yl, yh, geometry->pictureXLow,
                geometry->pictureXHigh, geometry->pictureYLow, geometry->pictureYHigh);
    // Output to a pipe is buffered in blocks; without the flush a waiting script would not see the
    // line yet.
    std::fflush(stdout);
  }
  return view;
}

void Ready(void*) {
  ViewWindow* view = gGraph.views.front();
  PrintPicture(view);
  TickInstance* instance = TickInstanceOf(view->customTicks, gGraph.ticks);
  // The list stays empty when the view has no instance of the ticks, as when their formula did not
  // parse; the line is then just "ticks".
  TickList list{};
  if (instance) TickInstanceCollect(instance, view->geometry.pictureWidth, view->geometry.pictureHeight, 1.0, &list);
  std::printf("ticks");
  for (int32_t i = 0; i < list.count; ++i) std::printf(" %d", list.entries[i].pixel);
  std::printf("\n");
  std::fflush(stdout);
  TickListFree(&list);
}

}  // namespace

int main(int argc, char** argv) {
  std::string ticks = "x=k\t0<=k<=4";
  int16_t panel = ViewPanelZoom;
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value fails the i + 1 < argc test and ends in the usage
    // message.
    if (!std::strcmp(argv[i], "--panel") && i + 1 < argc) {
      panel = static_cast<int16_t>(std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc) {
      ticks = argv[++i];
    } else {
      std::fprintf(stderr, "usage: curvix-panels-demo [--ticks KEYTEXT] [--panel KIND]\n");
      return 1;
    }
  }
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "curvix-panels-demo: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  ViewLayerStartup();
  ViewGraphOps ops{};
  ops.relationIndex = RelationIndex;
  ops.relationTree = RelationTree;
  ops.deleteView = DeleteView;
  ops.newView = NewView;
  // Set before the first view is created, since views call back through this table. Entries not
  // assigned above stay null.
  ViewSetGraphOps(&ops);
  gGraph.relation.tree = ParseKeyTextComplete("x^2+y^2=4");

  ViewGeometry geometry{};
  auto* named = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *named = VariableList{};
  // The coordinates are chosen first, from an empty variable list, because the ranges assigned
  // below must be the ones that last.
  ViewChooseCoordinates(named, &geometry);
  VarListFree(named);
  geometry.axis1Low = -5, geometry.axis1High = 5, geometry.axis2Low = -3.5, geometry.axis2High = 3.5;
  geometry.colourView = 1;
  // The region is 10 by 7 units, so 390 by 260 means about 39 pixels a unit across and 37 down.
  // The printing code reads the final size from the view instead of assuming these numbers.
  if (!ViewGeomFit(&geometry, 390, 260)) return 1;
  ViewWindow* view = ViewNew(&gGraph, &geometry);
  gGraph.views.push_back(view);
  ViewAddRelation(view, &gGraph.relation);
  ViewActivateRelation(view, &gGraph.relation);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 40, 370);
  ViewStartGraphing(view);
  ViewSwitchPanel(view, panel);
  CustomTicksCreate(&gGraph.ticks, &gGraph);
  CustomTicksSetKeyText(gGraph.ticks, ticks.c_str());
  // A formula that does not parse is not added, and the view opens without ticks.
  if (CustomTicksParseFormula(gGraph.ticks)) ViewAddCustomTicks(view, gGraph.ticks);
  // Ready runs from within the main loop, after the window has been shown and moved, so the
  // position it prints is the later one.
  TimerSchedule(Ready, nullptr, 500);
  EventRunMainLoop();
  while (!gGraph.views.empty()) DeleteView(&gGraph, gGraph.views.back());
  // The ticks and the tree are freed only now, when the views that use them are gone.
  CustomTicksFree(gGraph.ticks);
  if (gGraph.relation.tree) ExprFree(gGraph.relation.tree);
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
