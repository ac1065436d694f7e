// The settings panels of the line, arrow and box items: thickness arrows with a swatch, the box's
// "Transparent", the arrow's head check boxes and head width and size with previews. A panel edits the
// canvas's current item of its kind, else the kind's defaults; without a panel parent nothing is built.
#pragma once

#include "app/item_canvas.h"

void LineItemShowSettings(ItemCanvas* canvas, CanvasItem* item);
void ArrowItemShowSettings(ItemCanvas* canvas, CanvasItem* item);
void BoxItemShowSettings(ItemCanvas* canvas, CanvasItem* item);
// Shared HideSettings of the three kinds: the listener removed, the panel freed.
void LineItemHideSettings(ItemCanvas* canvas);
// The settings listener: a panel showing the defaults shows their new values.
void LineItemPanelsRefresh(ItemCanvas* canvas);
