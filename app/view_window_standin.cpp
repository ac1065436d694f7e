/*
 * Makes views that have a picture's size but graph nothing, and adds a few operations on existing
 * views. Both public constructors pass a size to PictureView, which builds an ordinary view and
 * then strips its graphing state. They take ownership of the bitmap and free it before returning,
 * so the caller must not use it afterwards.
 */
#include "app/view_window_standin.h"

#include "controls/control_record.h"
#include "graphing/graph_status.h"
#include "graphing/layer_canvas.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/memory/memory.h"
#include "platform/windows/window_record.h"
#include "relations/eval/variable_list.h"

namespace {

// A normal view of the picture's size that then stops graphing: no status, no relations.
ViewWindow* PictureView(Graph* graph, const ViewGeometry* given, int16_t width, int16_t height) {
  ViewGeometry geometry{};
  if (given) {
    geometry = *given;
  } else {
    // With no region given, the coordinates are chosen from an empty variable list, needed only
    // for that call.
    auto* none = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
    *none = VariableList{};
    ViewChooseCoordinates(none, &geometry);
    VarListFree(none);
  }
  // Each side is raised to at least 2, so a 1 x 300 picture is fitted as 2 x 300; if that fit
  // fails, 64 x 64 is used.
  if (!ViewGeomFit(&geometry, width > 1 ? width : 2, height > 1 ? height : 2)) ViewGeomFit(&geometry, 64, 64);
  ViewWindow* view = ViewNew(graph, &geometry);
  if (view->status) GraphStatusFree(view->status);
  view->status = nullptr;
  view->graphsRelations = 0;
  // Tells a region the caller gave from one chosen here, since the view has coordinates either
  // way.
  view->hasGeometry = given ? 1 : 0;
  return view;
}

}  // namespace

ViewWindow* ViewNewPictureOnly(Graph* graph, BitmapPort* picture) {
  ViewWindow* view = PictureView(graph, nullptr, picture ? picture->width : 64, picture ? picture->height : 64);
  if (picture) BmpFree(picture);
  return view;
}

ViewWindow* ViewNewPictureWithGeometry(Graph* graph, const ViewGeometry* geometry, BitmapPort* picture, Rect16 plot) {
  ViewWindow* view = PictureView(graph, geometry, static_cast<int16_t>(plot.right - plot.left),
                                 static_cast<int16_t>(plot.bottom - plot.top));
  if (picture) BmpFree(picture);
  return view;
}

// Content 500 wide with a side column of 120 gives 500 - 120 - 3 = 377; without a side column it
// gives 497.
int16_t ViewPictureAreaWidth(const ViewWindow* view) {
  const int16_t side = view->sideColumn ? view->sideColumn->width : 0;
  return static_cast<int16_t>(view->window->geometry.contentWidth - side - 3);
}

void ViewSetColorMode(ViewWindow* view, uint8_t colour) {
  if (view->canvas) LayerCanvasSetColorMode(view->canvas, colour ? 1 : 0);
  ViewScheduleChangeNotice(view);
}

void ViewAddRelationToPanels(ViewWindow* view, Relation*) { ViewRelayout(view); }
void ViewRenameRelation(ViewWindow*, Relation*) {}
void ViewSetRelationValid(ViewWindow*, Relation*, bool) {}
