#include "graphing/view/view_panel_notify.h"

#include "graphing/view/colour_panel.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/view_general_panel.h"
#include "graphing/view/view_window.h"

void ViewPanelsRelationAdded(ViewWindow* view, Relation* relation) {
  GeneralPanelRelationAdded(view, relation);
  InfoPanelRelationAdded(view, relation);
  ColourPanelRelationAdded(view, relation);
  ViewRelayout(view);
}

void ViewPanelsRelationRenamed(ViewWindow* view, Relation* relation) {
  GeneralPanelRelationRenamed(view, relation);
  InfoPanelRelationRenamed(view, relation);
  ColourPanelRelationRenamed(view, relation);
}

void ViewPanelsRelationStyled(ViewWindow* view, Relation* relation) { ColourPanelRelationStyled(view, relation); }

void ViewPanelsRelationOnOff(ViewWindow* view, Relation* relation, bool on) {
  GeneralPanelRefreshStatus(view);
  InfoPanelRelationOnOff(view, relation, on);
  ColourPanelRelationOnOff(view, relation, on);
}

void ViewPanelsRelationGraphable(ViewWindow* view, Relation* relation, bool graphable) {
  ColourPanelRelationGraphable(view, relation, graphable);
}

void ViewPanelsViewRenamed(ViewWindow* view) { GeneralPanelViewRenamed(view); }
