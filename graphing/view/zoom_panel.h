// The Zoom panel: a box that follows the pointer over the picture; a click or Return makes a new view of the
// boxed region, Zoom Out a view of twice the region. Every new region passes ViewGeomPrecise first (the
// accuracy alert otherwise), and ViewZoomTo makes no view of a geometry that ViewGeomFit refuses.
#pragma once
#include <cstdint>

#include "graphing/view_geometry.h"
#include "platform/graphics/rect16.h"

struct ViewWindow;
struct ControlRecord;

void ZoomPanel(ViewWindow* view);  // builder of panel kind 4

// The new view of the geometry (fitted to a square of the larger picture side), with the old view's
// backgrounds, blend and tick settings; the old view is deleted when the Keep box's value equals whether Ctrl
// is held. Null when the geometry does not fit or the graph made no view.
ViewWindow* ViewZoomTo(ViewWindow* view, const ViewGeometry* geometry);
// The old view is deleted from a 0 ms timer after the event that zoomed; a view destroyed before then is
// forgotten here (from the view's destruction).
void ZoomForgetView(ViewWindow* view);
// Ctrl inverts the Keep box: the old view goes when they agree.
bool ZoomDeletesOldView(bool keepChecked, bool ctrlHeld);

// The view's geometry with the bounds replaced by the region of the box (picture pixels, right and bottom
// exclusive): Cartesian corners, or the polar ranges of that rectangle.
void ZoomRegionOfBox(const ViewGeometry* geometry, int32_t pictureWidth, int32_t pictureHeight, Rect16 box,
                     ViewGeometry* out);
// Twice the region: Cartesian spans double about their centres; polar r as the r rules go (never across 0),
// a theta span below 2 pi doubles.
void ZoomOutGeometry(const ViewGeometry* geometry, ViewGeometry* out);
// Pieces to repaint when the box moves from a to b: when they overlap, the union outside the intersection
// shrunk by one pixel (the frame's edge); else both. Returns the count (at most 4).
int32_t ZoomBoxDifference(Rect16 a, Rect16 b, Rect16 out[4]);

// The panel's record while it is shown (tests read it).
struct ZoomPanelData {
  int32_t width, height;  // the box's sides
  Rect16 box;             // picture coordinates
  uint8_t shown;
  Point16 pointer;
  ControlRecord* keepBox;
  ControlRecord* colourPair;
  ControlRecord* zoomOut;
};
ZoomPanelData* ZoomPanelDataOf(ViewWindow* view);  // null unless the panel is shown
// Zoom into the shown box (what a click and Return do); false when nothing was made.
bool ZoomPanelZoom(ViewWindow* view);
bool ZoomPanelZoomOut(ViewWindow* view);
