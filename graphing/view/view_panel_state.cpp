/*
 * Sets up and releases the state a view's panels work on, and holds one set of panel preferences
 * for all views. ViewPanelStateInit reads the picture rectangle and geometry, so both must be in
 * place before it runs.
 */
#include "graphing/view/view_panel_state.h"

#include "controls/control.h"
#include "controls/stack_box.h"
#include "graphing/two_point_readout.h"
#include "graphing/view/draw_panel.h"
#include "graphing/view/tick_instance.h"
#include "graphing/view/two_point_panel.h"
#include "graphing/view/view_window.h"
#include "graphing/view/zoom_panel.h"

namespace {

ViewPanelPreferences gPreferences{1, 0};

constexpr Color16 kYellow{0xFFFF, 0xFFFF, 0x0000};
constexpr Color16 kRed{0xFFFF, 0x0000, 0x0000};
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr Color16 kBlack{0x0000, 0x0000, 0x0000};

}  // namespace

// Null restores the starting preferences.
void ViewPanelsSetPreferences(const ViewPanelPreferences* preferences) {
  gPreferences = preferences ? *preferences : ViewPanelPreferences{1, 0};
}

const ViewPanelPreferences* ViewPanelsPreferences() { return &gPreferences; }

void ViewPanelStateInit(ViewWindow* view) {
  const int16_t w = static_cast<int16_t>(view->pictureRect.right - view->pictureRect.left);
  const int16_t h = static_cast<int16_t>(view->pictureRect.bottom - view->pictureRect.top);
  view->twoPoint = TwoPointState{};
  view->twoPoint.readout = TwoPointDistance;
  // The points start a third and two thirds of the way across: a picture of 300 by 200 gives 100,
  // 66 and 200, 132.
  const Point16 a{static_cast<int16_t>(w / 3), static_cast<int16_t>(h / 3)};
  const Point16 b{static_cast<int16_t>(2 * a.h), static_cast<int16_t>(2 * a.v)};
  TwoPointSetPoints(view, a, b);
  // A view without geometry counts as a colour view.
  const bool colour = view->hasGeometry ? view->geometry.colourView != 0 : true;
  view->zoomColours[0] = colour ? kYellow : kWhite;
  view->zoomColours[1] = colour ? kRed : kBlack;
  view->customTicks = ViewTicksNew(view);
  view->panelData = nullptr;
  DrawLayerInit(view);
}

void ViewPanelStateFree(ViewWindow* view) {
  ZoomForgetView(view);
  DrawLayerFree(view);
  if (view->customTicks) ViewTicksFree(view->customTicks);
  view->customTicks = nullptr;
}

// Works from the innermost boxes outwards, because a box can be fitted only once its children have
// their sizes. Null and controls other than stack boxes are left alone.
void ViewPanelFit(ControlRecord* container) {
  if (!container || container->cls != StackBox) return;
  const uint16_t n = StackBoxChildCount(container);
  for (uint16_t i = 0; i < n; ++i) ViewPanelFit(StackBoxChildAt(container, i));
  ControlSizeToFit(container);
}
