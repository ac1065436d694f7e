// The view's forwarders to its shown panel (General, Information or Colour), through the panel's
// ViewPanelForwarders table; the graph calls the first three, the view the others.
#pragma once
#include <cstdint>

#include "platform/graphics/draw_style.h"

struct Relation;
struct ViewWindow;

void ViewRenameRelation(ViewWindow* view, Relation* relation, const char* name);
void ViewSetRelationValid(ViewWindow* view, Relation* relation, bool valid);
void ViewAddRelationToPanels(ViewWindow* view, Relation* relation);  // then the view is laid out again
void ViewPanelsRelationOnOff(ViewWindow* view, Relation* relation, bool on);
void ViewPanelsRelationStyled(ViewWindow* view, Relation* relation, ColorStyle style);
void ViewPanelsViewRenamed(ViewWindow* view);
void ViewPanelsColourMode(ViewWindow* view, uint8_t colour);
