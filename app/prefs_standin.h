// Stand-ins for setters and builders of other modules that the preferences feed but that do not exist yet:
// the views' preferences record and maximum pane size, the Information panel's refresh, the formula and
// text window sizes, the Ticks panel's defaults version and the shell's open-window counter. Each keeps what
// it was given so that tests can read it back; the real module replaces it.
#pragma once
#include <cstdint>

#include "graphing/view_tick_settings.h"
#include "platform/graphics/color16.h"

struct ControlRecord;

// What new and open views take from the preferences.
struct ViewPreferences {
  uint16_t tickDelay;    // index of the tick delay choices
  uint8_t viewColour;
  uint8_t blend;
  Color16 layerColours[7];
  uint32_t informMs;     // dependents are told of a view change at most this often
  uint8_t perturbBounds;
  uint8_t keepOldView;
  uint8_t zoomModeNewView;
  uint8_t toggleButtons;
  uint8_t setToButtons;
  uint8_t infoShow[8];
  uint8_t showWorkAreas;
  uint8_t layerPixelSize;
  uint8_t picturePixelSize;
  uint8_t abortControl;
  uint8_t stopAfterPassControl;
};
void ViewSetPreferences(const ViewPreferences* preferences);
const ViewPreferences* ViewGetPreferences();

void ViewSetMaxSize(int32_t width, int32_t height);
void ViewGetMaxSize(int32_t* width, int32_t* height);
void InfoPanelSetRefresh(uint32_t ms);
uint32_t InfoPanelRefresh();
void FormulaWindowSetSize(int32_t width, int32_t height);
void FormulaWindowGetSize(int32_t* width, int32_t* height);
void TextWindowSetSize(int32_t width, int32_t height);
void TextWindowGetSize(int32_t* width, int32_t* height);

// The Ticks panel's preferences version: edits *settings in place inside parent.
void TicksPanelBuildDefaults(ControlRecord* parent, ViewTickSettings* settings, uint16_t category);
void TicksPanelFreeDefaults();
bool TicksPanelDefaultsBuilt();

void AppWindowOpened();
void AppWindowClosed();
int16_t AppOpenWindowCount();
