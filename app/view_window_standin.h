// Stand-in for the view operations the graph document calls that the views do not have yet: picture views,
// the picture area's width, switching the colour mode, and the panels' relation rows. The view window's own
// module replaces this one; the names and signatures are the view's.
#pragma once
#include <cstdint>

#include "graphing/view/view_window.h"

struct BitmapPort;

// A view that shows the picture (taken) and graphs nothing; with geometry it keeps the region as well.
ViewWindow* ViewNewPictureOnly(Graph* graph, BitmapPort* picture);
ViewWindow* ViewNewPictureWithGeometry(Graph* graph, const ViewGeometry* geometry, BitmapPort* picture, Rect16 plot);
int16_t ViewPictureAreaWidth(const ViewWindow* view);  // content width less the side column and 3
void ViewSetColorMode(ViewWindow* view, uint8_t colour);
void ViewAddRelationToPanels(ViewWindow* view, Relation* relation);
void ViewRenameRelation(ViewWindow* view, Relation* relation);
void ViewSetRelationValid(ViewWindow* view, Relation* relation, bool valid);
