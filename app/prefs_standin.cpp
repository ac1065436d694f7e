#include "app/prefs_standin.h"

#include "controls/ctl_add_basic.h"

namespace {

ViewPreferences gView{};
ViewPanelPreferences gPanels{};
int32_t gFormulaSize[2] = {0, 0};
int16_t gOpenWindows = 0;

}  // namespace

void ViewSetPreferences(const ViewPreferences* prefs) { gView = prefs ? *prefs : ViewPreferences{}; }
const ViewPreferences* ViewPreferencesGet() { return &gView; }

void InfoPanelSetPreferences(const InfoPanelPrefs*) {}
void InfoPanelSetRefresh(int32_t) {}

void CreateViewSetPreferences(bool, bool, int16_t) {}

void ViewPanelsSetPreferences(const ViewPanelPreferences* preferences) { gPanels = *preferences; }
const ViewPanelPreferences* ViewPanelsPreferences() { return &gPanels; }
void TicksPanelSetButtonStyle(bool, bool) {}
void TicksPanelBuildDefaults(ControlRecord* parent, ViewTickSettings*, int16_t) { CtlAddLabel(parent, "Ticks"); }
void TicksPanelFreeDefaults() {}
void TicksPanelSetDefaultsRefit(void (*)(ControlRecord*)) {}

void FormulaWindowSetSize(int32_t width, int32_t height) {
  gFormulaSize[0] = width;
  gFormulaSize[1] = height;
}
void TextWindowSetSize(int32_t, int32_t) {}
void FormulaWindowGetSize(int32_t* width, int32_t* height) {
  *width = gFormulaSize[0];
  *height = gFormulaSize[1];
}

void AppWindowOpened() { ++gOpenWindows; }
void AppWindowClosed() { --gOpenWindows; }
int16_t AppOpenWindowCount() { return gOpenWindows; }
