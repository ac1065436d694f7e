// The view picture item's settings panel: a centred column with the defaults' view pop-up ("No View" and the
// graph's views) or the picked item's view name, the picked item's "Scaling:" stepped pop-up, and the check box
// "Enforce minimum size". While shown it listens to the canvas's graph (view renamed, added, removed); the
// listener goes with the panel however the panel is disposed, so a panel never outlives its registration.
#pragma once

#include "app/item_canvas.h"

void ViewItemShowSettings(ItemCanvas* canvas, CanvasItem* item);
// Removes the settings listener and the graph listener and frees the panel.
void ViewItemHideSettings(ItemCanvas* canvas);
// The settings listener: the panel's controls shown again from the defaults or the picked item.
void ViewItemPanelRefresh(ItemCanvas* canvas);
// The scaling pop-up shows the item's scale when the item is the canvas's current item and the panel has one.
void ViewItemPanelShowScale(ItemCanvas* canvas, CanvasItem* item);
// The scaling pop-up of the canvas's panel, or null (for tests and the page window's keys).
ControlRecord* ViewItemPanelScaling(ItemCanvas* canvas);
ControlRecord* ViewItemPanelViews(ItemCanvas* canvas);  // the defaults' view pop-up, or null
ControlRecord* ViewItemPanelEnforce(ItemCanvas* canvas);
ControlRecord* ViewItemPanelViewName(ItemCanvas* canvas);  // the picked item's view name label, or null
