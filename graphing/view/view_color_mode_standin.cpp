/*
 * Switches a view between colour and black and white, carrying the change to its canvas, pane,
 * panels and graph.
 */
#include "graphing/view/view_color_mode_standin.h"

#include "controls/busy_cursor.h"
#include "graphing/view/view_panel_notify.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_window.h"
#include "graphing/work_area.h"

void ViewApplyColorMode(ViewWindow* view, uint8_t colour) {
  // Reduced to 0 or 1 so that 2 and 1 count as the same mode in the comparison below.
  colour = colour ? 1 : 0;
  if (!view->canvas || ViewColorMode(view) == colour) return;
  BusyCursorBegin();
  LayerCanvasSetColorMode(view->canvas, colour);
  if (view->pane) PicturePaneSetBackground(view->pane, ViewGetColor(view, colour));
  ViewPanelsColourMode(view, colour);
  const ViewGraphOps* ops = ViewGraphOpsGet();
  if (ops->event && !view->destroying) ops->event(view->graph, view, GraphEventViewColourMode);
  ViewInvalidatePicture(view);
  BusyCursorEnd();
}

void ViewSetColorMode(ViewWindow* view, uint8_t colour) {
  ViewApplyColorMode(view, colour);
  constexpr Color16 kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};
  // The mode is read back from the view, not taken from the argument, because ViewApplyColorMode
  // can return without switching.
  for (uint32_t i = 0; !ViewColorMode(view) && i < view->relationCount; ++i) {
    WorkAreaSetColor(view->relations[i]->task, 0, kBlack);
    WorkAreaSetColor(view->relations[i]->task, 1, kWhite);
  }
  ViewPanelsColourMode(view, ViewColorMode(view));
}
