// The default processing of messages that a window procedure does not handle itself: frame geometry and hit
// testing, the caption's active look, cursors by hit code, the size clamp of WM_WINDOWPOSCHANGING, erasing
// with the class background, painting nothing, closing by destroying, the frame's mouse handling and the
// window commands (close, minimise, maximise, restore, move, size), and Alt+F4.
#pragma once

#include "host/window/messages.h"

HostLResult HostDefWindowProc(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam);
