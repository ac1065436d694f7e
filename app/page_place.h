// Placing a view on a page's canvas: its picture as a view picture item centred in a rectangle, and its graph's
// relations as formula items, one per line, in rows that fill a rectangle (the size shrunk until they fit).
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

struct ViewWindow;

// The item, scaled by min((w + 1) / picture width, (h + 1) / picture height) of the rect.
CanvasItem* PagePlaceViewPicture(ItemCanvas* canvas, ViewWindow* view, Rect16 rect);
// False when the view's graph has no relations (nothing placed). fontSize: the preferences' equation size.
bool PagePlaceViewEquations(ItemCanvas* canvas, ViewWindow* view, Rect16 rect, int16_t fontSize);
