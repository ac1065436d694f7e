// The settings panels of the text and formula items: they edit the picked item of the kind or, without one,
// the defaults of new items (every canvas showing the defaults refreshes). A panel is rebuilt on refresh.
#pragma once

#include "app/item_canvas.h"

void TextItemShowSettings(ItemCanvas* canvas, CanvasItem* item);
void FormulaItemShowSettings(ItemCanvas* canvas, CanvasItem* item);
void TextFormulaHideSettings(ItemCanvas* canvas);
void TextFormulaPanelsRefresh(ItemCanvas* canvas);
