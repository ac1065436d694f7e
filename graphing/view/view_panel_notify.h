// What a view tells its panels about the graph's relations and its own name: each call reaches the General,
// Information and Colour panels, and each of those does nothing unless it is the panel shown.
#pragma once

struct Relation;
struct ViewWindow;

void ViewPanelsRelationAdded(ViewWindow* view, Relation* relation);  // then the view is laid out again
void ViewPanelsRelationRenamed(ViewWindow* view, Relation* relation);
void ViewPanelsRelationStyled(ViewWindow* view, Relation* relation);
void ViewPanelsRelationOnOff(ViewWindow* view, Relation* relation, bool on);  // also refreshes the figures
void ViewPanelsRelationGraphable(ViewWindow* view, Relation* relation, bool graphable);
void ViewPanelsViewRenamed(ViewWindow* view);
