// The view's part of the pointer panels and custom ticks, made with the view and freed with it: Two Point
// defaults, the zoom box colours, the drawing layer and the view's ViewTicks; and the panels' preferences (set
// by the shell, read when a panel opens or a zoom is made).
#pragma once
#include <cstdint>

struct ControlRecord;
struct ViewWindow;

struct ViewPanelPreferences {
  uint8_t keepAfterZoom;    // the Zoom panel's "Keep this view" box starts checked
  uint8_t zoomPanelOnZoom;  // a zoomed view opens on the Zoom panel
};
void ViewPanelsSetPreferences(const ViewPanelPreferences* preferences);
const ViewPanelPreferences* ViewPanelsPreferences();

// At view creation: A at a third of the picture, B at two thirds, readout Distance; the zoom colours for the
// view's colour mode; an empty ViewTicks. ViewPanelStateFree undoes it at destruction.
void ViewPanelStateInit(ViewWindow* view);
void ViewPanelStateFree(ViewWindow* view);

// Sizes every stack box inside the container to its children, innermost first, then the container: panels
// call it after filling or changing nested rows and columns.
void ViewPanelFit(ControlRecord* container);
