// Stand-in for the view's colour-mode switch, until the view window's own lands: the canvas switched, the
// background of the new mode shown, the panels told, the graph sent event 8.
#pragma once
#include <cstdint>

struct ViewWindow;

void ViewApplyColorMode(ViewWindow* view, uint8_t colour);
// The same, and in black and white every task's work areas blink black and white.
void ViewSetColorMode(ViewWindow* view, uint8_t colour);
