// Stand-ins for what the preferences feed in modules being built beside them, with the names and signatures
// of those modules: the views' preferences (graphing/view/view_window.h), the Information panel's
// (graphing/view/info_panel.h), the Create View dialog's (graphing/view/create_view_dialog.h), the pointer
// panels' and the Ticks panel's (graphing/view/view_panel_state.h, ticks_panel.h), the formula and text window
// sizes, and the shell's open-window counter (app/app_shell.h). Each keeps what it was given for the tests.
#pragma once
#include <cstdint>

#include "graphing/view_tick_settings.h"

struct ControlRecord;

// graphing/view/view_window.h
struct ViewPreferences {
  uint8_t defaultBlend;
  int16_t tickDelayCode;
  int16_t maxPaneWidth, maxPaneHeight;
  uint8_t offerStopAfterPass;
  uint8_t offerAbort;
  uint8_t screenHasColours;
  uint32_t infoReadouts;
  uint8_t infoWorkAreas;
  uint8_t infoPictureSize;
  uint8_t infoCpuTime;
  int32_t infoRefreshMs;
  int32_t (*tickDelayMs)(uint16_t code);
  bool (*tickStateReached)(int16_t highestLevel, uint16_t code);
};
void ViewSetPreferences(const ViewPreferences* prefs);
const ViewPreferences* ViewPreferencesGet();

// graphing/view/info_panel.h
enum InfoReadout : uint32_t {
  InfoRegions = 0x1,
  InfoMemory = 0x2,
  InfoMethod = 0x4,
  InfoRate = 0x8,
  InfoTime = 0x10,
  InfoEvaluations = 0x20,
  InfoDimensions = 0x40,
};
struct InfoPanelPrefs {
  uint8_t show[8];
  uint8_t workAreas;
  uint8_t layerPixelSize;
  uint8_t picturePixelSize;
};
void InfoPanelSetPreferences(const InfoPanelPrefs* prefs);
void InfoPanelSetRefresh(int32_t ms);

// graphing/view/create_view_dialog.h
void CreateViewSetPreferences(bool perturb, bool colourViews, int16_t variableFontSize);

// graphing/view/view_panel_state.h and ticks_panel.h
struct ViewPanelPreferences {
  uint8_t keepAfterZoom;
  uint8_t zoomPanelOnZoom;
};
void ViewPanelsSetPreferences(const ViewPanelPreferences* preferences);
const ViewPanelPreferences* ViewPanelsPreferences();
void TicksPanelSetButtonStyle(bool addRemove, bool toggle);
void TicksPanelBuildDefaults(ControlRecord* parent, ViewTickSettings* settings, int16_t category);
void TicksPanelFreeDefaults();
void TicksPanelSetDefaultsRefit(void (*refit)(ControlRecord* parent));

// The text and formula windows (not built yet).
void FormulaWindowSetSize(int32_t width, int32_t height);
void TextWindowSetSize(int32_t width, int32_t height);
void FormulaWindowGetSize(int32_t* width, int32_t* height);  // the stand-in's own, for tests

// app/app_shell.h
void AppWindowOpened();
void AppWindowClosed();
int16_t AppOpenWindowCount();
