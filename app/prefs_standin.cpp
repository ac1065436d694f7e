#include "app/prefs_standin.h"

#include "controls/ctl_add_basic.h"

namespace {

ViewPreferences gView{};
int32_t gMaxSize[2] = {0, 0};
uint32_t gInfoRefresh = 500;
int32_t gFormulaSize[2] = {0, 0};
int32_t gTextSize[2] = {0, 0};
ViewTickSettings* gTicks = nullptr;
int16_t gOpenWindows = 0;

}  // namespace

void ViewSetPreferences(const ViewPreferences* preferences) { gView = *preferences; }
const ViewPreferences* ViewGetPreferences() { return &gView; }

void ViewSetMaxSize(int32_t width, int32_t height) {
  gMaxSize[0] = width;
  gMaxSize[1] = height;
}
void ViewGetMaxSize(int32_t* width, int32_t* height) {
  *width = gMaxSize[0];
  *height = gMaxSize[1];
}

void InfoPanelSetRefresh(uint32_t ms) { gInfoRefresh = ms; }
uint32_t InfoPanelRefresh() { return gInfoRefresh; }

void FormulaWindowSetSize(int32_t width, int32_t height) {
  gFormulaSize[0] = width;
  gFormulaSize[1] = height;
}
void FormulaWindowGetSize(int32_t* width, int32_t* height) {
  *width = gFormulaSize[0];
  *height = gFormulaSize[1];
}
void TextWindowSetSize(int32_t width, int32_t height) {
  gTextSize[0] = width;
  gTextSize[1] = height;
}
void TextWindowGetSize(int32_t* width, int32_t* height) {
  *width = gTextSize[0];
  *height = gTextSize[1];
}

void TicksPanelBuildDefaults(ControlRecord* parent, ViewTickSettings* settings, uint16_t) {
  gTicks = settings;
  CtlAddLabel(parent, "Tick defaults");
}
void TicksPanelFreeDefaults() { gTicks = nullptr; }
bool TicksPanelDefaultsBuilt() { return gTicks != nullptr; }

void AppWindowOpened() { ++gOpenWindows; }
void AppWindowClosed() { --gOpenWindows; }
int16_t AppOpenWindowCount() { return gOpenWindows; }
