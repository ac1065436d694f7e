// The Formula window: a modal window (its page or view cannot close under it) with one equation box over two
// scroll bars, above Cancel, the pop-up of the graph's relation lines and Ok. Ok gives the item the box's key
// text (always led by the font-size escape) and size; Cancel drops a new item that still has no text. One
// window at a time; it refers to its canvas and item, which outlive it. The opener is replaceable for tools.
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

struct ControlRecord;
struct EquationBox;
struct Graph;
struct WindowRecord;

using FormulaWindowOpenFn = void (*)(ItemCanvas* canvas, CanvasItem* item, uint16_t fontSize, const char* keyText,
                                     Graph* graph);
// A null graph means the application's current graph (the one of the page or view clicked in).
void FormulaWindowOpen(ItemCanvas* canvas, CanvasItem* item, uint16_t fontSize, const char* keyText, Graph* graph);
void FormulaWindowSetOpenerForTest(FormulaWindowOpenFn fn);  // null restores the window
void FormulaWindowSetSize(int16_t width, int16_t height);    // the remembered size (the preferences')
void FormulaWindowSize(int16_t* width, int16_t* height);
// The content size the window opens at: 70 wider and 50 higher than the remembered size when the boxes show
// the palette chooser and the remembered height is below 200.
void FormulaWindowOpenSize(bool paletteShown, int16_t* width, int16_t* height);

// The open window (null pointers when none is open) and its buttons, for tests and tools.
WindowRecord* FormulaWindowCurrent();
EquationBox* FormulaWindowBox();
ControlRecord* FormulaWindowLinePopup();
void FormulaWindowOk();
void FormulaWindowCancel();
