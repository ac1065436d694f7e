// The Create View dialog on the desktop's display over a stand-in graph of one relation: Create (Ctrl for View
// Options) makes the view, which graphs the relation; its panels switch with the letter keys. For a script it
// prints where the first bound field is ("field X Y"), the view made ("created KIND A1LO A1HI A2LO A2HI W H")
// and the end of graphing ("finished"). Developer tooling, not part of the program.
// Usage: curvix-view-dialogs-demo [KEYTEXT]
#include <cstdio>
#include <string>

#include "controls/control_kit.h"
#include "controls/control_record.h"
#include "graphing/pass_kind.h"
#include "graphing/view/create_view_dialog.h"
#include "graphing/view/view_general_panel.h"
#include "graphing/view/view_startup.h"
#include "graphing/view/view_window.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/memory/memory.h"
#include "platform/platform_startup.h"
#include "platform/windows/window_place.h"
#include "relations/eval/variable_list.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"

// The state behind the callbacks for the one relation. The style is kept here as well as in the
// view, so that a view created after a change of style starts with the current one. main frees the
// tree.
struct Relation {
  ExprNode* tree;
  ColorStyle style;
  bool on;
};
struct Graph {
  Relation relation;
  // Null until Create makes a view and again after DeleteView, so each user of it checks first.
  ViewWindow* view;
};

namespace {

Graph gGraph;

int32_t RelationIndex(Graph*, Relation*) { return 0; }
const ExprNode* RelationTree(Graph*, Relation* r) { return r->tree; }
void DeleteView(Graph* g, ViewWindow* view) {
  // Cleared before the view is destroyed, so that neither the polling timer nor main reaches a
  // dead view.
  if (g->view == view) g->view = nullptr;
  ViewDestroy(view);
}
// Polls the view's task: while its level is above PassLevelAborted, the timer is set again for
// another 200. If the view or its task is gone, the polling ends without a line.
void ReportFinished(void*) {
  GraphTask* task = gGraph.view ? ViewTaskForRelation(gGraph.view, &gGraph.relation) : nullptr;
  if (!task) return;
  if (task->level > PassLevelAborted) {
    TimerSchedule(ReportFinished, nullptr, 200);
    return;
  }
  std::printf("finished\n");
  std::fflush(stdout);
}

ViewWindow* NewView(Graph* g, const ViewGeometry* geometry) {
  // One view at a time: a second request gets null, and the view already there stays untouched.
  if (g->view) return nullptr;
  g->view = ViewNew(g, geometry);
  // The relation must be in the view before its style is set and it is activated, since both calls
  // look it up there.
  ViewAddRelation(g->view, &g->relation);
  ViewSetRelationStyle(g->view, &g->relation, g->relation.style);
  ViewActivateRelation(g->view, &g->relation);
  g->relation.on = true;
  ViewShowWindow(g->view);
  WindowMoveTo(g->view->window, 40, 300);
  // %g keeps six significant digits, so a bound of 0.1234567 is printed as 0.123457.
  std::printf("created %d %g %g %g %g %d %d\n", geometry->kind, geometry->axis1Low, geometry->axis1High,
              geometry->axis2Low, geometry->axis2High, geometry->pictureWidth, geometry->pictureHeight);
  std::fflush(stdout);
  TimerSchedule(ReportFinished, nullptr, 200);
  return g->view;
}
// Passes the graph's name back unchanged, so only the view's own name is replaced.
void RenameView(Graph*, ViewWindow* view, const char* name) { ViewSetName(view, view->graphName, name); }
void OpenRelationWindow(Graph*, Relation*) { std::printf("open the relation window\n"); }
bool Graphable(Graph*, Relation*) { return true; }
// The state is stored even when there is no view, so RelationIsOn answers correctly either way; an
// open view is told as well. RelationOff and SetStyle work the same way.
void RelationOn(Graph* g, Relation* r, int16_t) {
  r->on = true;
  if (g->view) ViewActivateRelation(g->view, r);
}
void RelationOff(Graph* g, Relation* r) {
  r->on = false;
  if (g->view) ViewRelationOff(g->view, r);
}
void SetStyle(Graph* g, Relation* r, ColorStyle style) {
  r->style = style;
  if (g->view) ViewSetRelationStyle(g->view, r, style);
}
uint16_t RelationCount(Graph*) { return 1; }
// Indexes start at 0 and RelationCount says 1, so any other index gets null.
Relation* RelationAt(Graph* g, uint16_t i) { return i == 0 ? &g->relation : nullptr; }
const char* RelationName(Graph*, Relation*) { return "Relation #1"; }
ColorStyle RelationStyle(Graph*, Relation* r) { return r->style; }
bool RelationIsOn(Graph*, Relation* r) { return r->on; }

}  // namespace

int main(int argc, char** argv) {
  const std::string keys = argc > 1 ? argv[1] : "x^2+y^2=4";
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "curvix-view-dialogs-demo: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  ViewLayerStartup();
  // The colour channels have 16 bits, so 0xFFFF, 0, 0 is full red. The relation starts switched
  // off, and NewView switches it on.
  gGraph.relation = Relation{ParseKeyTextComplete(keys.c_str()), ColorStyle{{0xFFFF, 0, 0}, 1, {0, 0}}, false};
  // Checked before the callbacks are installed, so RelationTree has a tree to hand out from the
  // start.
  if (!gGraph.relation.tree) {
    std::fprintf(stderr, "curvix-view-dialogs-demo: the relation does not parse\n");
    return 1;
  }
  ViewGraphOps ops{};
  ops.relationIndex = RelationIndex;
  ops.relationTree = RelationTree;
  ops.deleteView = DeleteView;
  ops.newView = NewView;
  ops.renameView = RenameView;
  ops.openRelationWindow = OpenRelationWindow;
  ops.relationGraphable = Graphable;
  ops.relationOn = RelationOn;
  ops.relationOff = RelationOff;
  ops.setRelationStyle = SetStyle;
  ops.relationCount = RelationCount;
  ops.relationAt = RelationAt;
  ops.relationName = RelationName;
  ops.relationStyle = RelationStyle;
  ops.relationIsOn = RelationIsOn;
  // In place before the dialog opens, since Create reaches NewView through this table.
  ViewSetGraphOps(&ops);
  GeneralPanelSetOptions(true, true);

  auto* variables = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *variables = VariableList{};
  // Only x is tallied, whatever KEYTEXT holds, and the coordinates offered at first are chosen
  // from this list.
  VarListTally(variables, 'x');
  ViewGeometry geometry;
  ViewChooseCoordinates(variables, &geometry);
  // The call returns with the dialog open instead of waiting for an answer; the dialog is then
  // served by the main loop below, and NewView runs from there.
  CreateViewState* state = CreateViewDialog(&gGraph, variables, &geometry);
  ControlRecord* field = state->fields[0];
  // The middle of the field, ready to be clicked: content at 100, the field at 20 and a width of
  // 60 give 100 + 20 + 30 = 150.
  std::printf("field %d %d\n", state->window->geometry.contentX + field->x + field->width / 2,
              state->window->geometry.contentY + field->y + field->height / 2);
  std::fflush(stdout);
  EventRunMainLoop();
  // The view goes before the tree, because RelationTree has given it a pointer into that tree.
  if (gGraph.view) ViewDestroy(gGraph.view);
  ExprFree(gGraph.relation.tree);
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
