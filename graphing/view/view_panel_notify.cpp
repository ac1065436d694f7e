/*
 * Passes changes in relations, names and colour mode to the panel on show. Each public function
 * names one slot of ViewPanelForwarders, and Forward calls it in the table that view->panelKind
 * selects. Panels not shown are told nothing.
 */
#include "graphing/view/view_panel_notify.h"

#include "graphing/view/view_panel_forwarders.h"
#include "graphing/view/view_window.h"

namespace {

const ViewPanelForwarders* Shown(const ViewWindow* view) {
  switch (view->panelKind) {
    case ViewPanelGeneral: return &GeneralPanelForwarders;
    case ViewPanelInformation: return &InfoPanelForwarders;
    case ViewPanelColour: return &ColourPanelForwarders;
    default: return nullptr;
  }
}

// The slot is a pointer to member, so one template serves every signature. A panel kind without a
// table, or a null slot, makes the call do nothing.
template <typename Fn, typename... Args>
void Forward(ViewWindow* view, Fn ViewPanelForwarders::*slot, Args... args) {
  const ViewPanelForwarders* f = Shown(view);
  if (f && f->*slot) (f->*slot)(view, args...);
}

}  // namespace

void ViewRenameRelation(ViewWindow* view, Relation* relation, const char* name) {
  Forward(view, &ViewPanelForwarders::relationRenamed, relation, name);
}

void ViewSetRelationValid(ViewWindow* view, Relation* relation, bool valid) {
  Forward(view, &ViewPanelForwarders::relationValid, relation, valid);
}

void ViewAddRelationToPanels(ViewWindow* view, Relation* relation) {
  Forward(view, &ViewPanelForwarders::relationAdded, relation);
  // Runs even if no panel took the relation.
  ViewRelayout(view);
}

void ViewPanelsRelationOnOff(ViewWindow* view, Relation* relation, bool on) {
  Forward(view, &ViewPanelForwarders::relationOnOff, relation, on);
}

void ViewPanelsRelationStyled(ViewWindow* view, Relation* relation, ColorStyle style) {
  Forward(view, &ViewPanelForwarders::relationStyle, relation, style);
}

void ViewPanelsViewRenamed(ViewWindow* view) { Forward(view, &ViewPanelForwarders::viewRenamed); }

void ViewPanelsColourMode(ViewWindow* view, uint8_t colour) { Forward(view, &ViewPanelForwarders::colourMode, colour); }
