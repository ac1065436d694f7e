// A view's axes decorations: planned from its tick settings and geometry, measured to make element 1 of the
// drawn area (so the area grows to hold the labels), drawn once into one-bit bitmaps and masked over the
// picture by the level-80 overlay in the tick colour, over a halo in the background colour.
#pragma once
#include <cstdint>

#include "graphing/axes_plan.h"
#include "graphing/view_tick_settings.h"
#include "platform/graphics/rect16.h"

struct ViewWindow;

// The settings new views copy (the application sets them from the preferences, through ViewSetPreferences).
ViewTickSettings ViewTickSettingsDefaults();
void ViewSetDefaultTickSettings(const ViewTickSettings* settings);
const ViewTickSettings* ViewDefaultTickSettings();

void ViewDecorationsPlan(ViewWindow* view, Rect16 plot, uint32_t mask, int16_t outline, int16_t density,
                         int16_t fontSize, double scale, AxesPlan* plan, bool compact);
void ViewDecorationsUpdate(ViewWindow* view);
// False, the flag unchanged, when memory for the two bitmaps is short.
bool ViewShowDecorations(ViewWindow* view, bool on);
void ViewDecorationsFree(ViewWindow* view);  // at destruction: the overlay and the bitmaps go
