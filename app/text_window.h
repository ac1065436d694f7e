// The Text window: a modal window (its page cannot close under it) with "Use specified display font", a
// multi-line edit field and Cancel / Ok. Ok sets the item's text; Cancel drops a new item that has none.
// One window at a time; it refers to its canvas and item, which outlive it.
#pragma once

#include "app/item_canvas.h"

struct ControlRecord;
struct WindowRecord;

void TextWindowShow(ItemCanvas* canvas, CanvasItem* item, const char* text);
WindowRecord* TextWindowCurrent();  // null when none is open
ControlRecord* TextWindowField();
void TextWindowOk();
void TextWindowCancel();
