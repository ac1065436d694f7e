// The loops that follow the mouse while a frame part is held: moving by the caption, sizing by the thick frame
// (every step a HostSetWindowPos, clamped by WM_GETMINMAXINFO), pressing a caption box, and the window's own
// scroll bars (WM_HSCROLL / WM_VSCROLL, repeated while an arrow or the page area is held). Each loop runs until
// the button is released, Escape is pressed (a move or size goes back) or no more input can arrive.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

struct ServerWindow;

void TrackMove(ServerWindow* w);
void TrackSize(ServerWindow* w, int32_t hit);
// True when the button was released over the box.
bool TrackBox(ServerWindow* w, int32_t hit);
void TrackScrollBar(ServerWindow* w, int32_t bar, HostPoint start);
