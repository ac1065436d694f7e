/*
 * Connects the graphing engine to the views by handing the scheduler, the work areas and the layer
 * blend the callbacks they need. ViewLayerStartup starts the engine as well and registers the
 * pane's class; ViewLayerWire sets the hooks alone. A work area's call goes from its task through
 * the task's status to the view, and ends in the view's overlay list, with the task as the entry's
 * owner.
 */
#include "graphing/view/view_startup.h"

#include "graphing/graph_scheduler.h"
#include "graphing/graph_task.h"
#include "graphing/graphing_startup.h"
#include "graphing/layer_blend.h"
#include "graphing/view/draw_panel.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_window.h"
#include "graphing/work_area.h"
#include "platform/events/input_state.h"
#include "platform/memory/memory_status.h"

namespace {

// A task without a status has no view, and the hooks below then do nothing.
ViewWindow* ViewOfTask(GraphTask* task) { return task->status ? task->status->view : nullptr; }

GraphStatus* StatusOfView(ViewWindow* view) { return view->status; }
bool ViewHasWork(ViewWindow* view) { return view->status && GraphStatusHasWork(view->status); }

uint32_t IdleMillis() {
  const int32_t idle = InputIdleMillis();
  // A negative idle time would turn into a huge unsigned one, so it is reported as 0.
  return idle > 0 ? static_cast<uint32_t>(idle) : 0;
}

void WorkAreaScreen(ViewWindow*, OverlayDrawRecord* record) {
  if (record->before) return;
  WorkAreaDrawOverlay(static_cast<GraphTask*>(record->owner), record->record.picture, false);
}

void OverlayAdd(GraphTask* task, int16_t level) {
  ViewWindow* view = ViewOfTask(task);
  // Level and task together identify an entry, so a repeated call adds nothing. The null picture
  // callback keeps work areas out of exported pictures.
  if (view && !ViewHasOverlay(view, static_cast<uint16_t>(level), task))
    ViewAddOverlay(view, WorkAreaScreen, nullptr, static_cast<uint16_t>(level), task);
}

void OverlayRemove(GraphTask* task, int16_t level) {
  if (ViewWindow* view = ViewOfTask(task)) ViewRemoveOverlay(view, static_cast<uint16_t>(level), task);
}

void OverlayRedraw(GraphTask* task, int16_t level) {
  if (ViewWindow* view = ViewOfTask(task)) ViewRedrawOverlaysFrom(view, static_cast<uint16_t>(level));
}

// The whole picture again: the layers under the work areas come back where the areas were.
void ViewRedraw(GraphTask* task) {
  ViewWindow* view = ViewOfTask(task);
  if (view && view->canvas) LayerCanvasRedrawRect(view->canvas, view->canvas->bounds);
}

// The blend's buffers are asked for without an alert: short of memory it goes row by row.
bool BlendMemCheck(int32_t block, int32_t total) {
  // Tested before the casts, which would turn a negative size into a huge request.
  if (block < 0 || total < 0) return false;
  return MemCheckFor(static_cast<uint32_t>(block), static_cast<uint32_t>(total), MemCheckNoAlert);
}

}  // namespace

// The drawing layer's delay ran out: the layer is shown.
static void ShowDrawLayer(ViewWindow* view) { ViewSetDrawLayerActive(view, true); }

void ViewLayerStartup() {
  GraphingStartup();
  ViewLayerWire();
  PicturePaneInitClass();
}

void ViewLayerWire() {
  GraphingWire();
  // Static, like the tables below, so that the addresses passed on stay valid after the return.
  static const GraphSchedulerViewOps viewOps{StatusOfView, ViewSliceTick, ViewHasWork};
  GraphSchedulerSetViewOps(&viewOps);
  GraphSchedulerSetIdleSource(IdleMillis);
  static const WorkAreaHooks hooks{OverlayAdd, OverlayRemove, OverlayRedraw, ViewRedraw};
  WorkAreaSetHooks(&hooks);
  static const LayerBlendServices blend{BlendMemCheck};
  LayerBlendSetServices(&blend);
  ViewSetDrawLayerShow(ShowDrawLayer);
}
