// Placement: moving, sizing, z-order, showing and hiding, minimising and maximising. HostSetWindowPos sends
// WM_WINDOWPOSCHANGING (whose default clamps the size by WM_GETMINMAXINFO for resizable and overlapped windows),
// WM_NCCALCSIZE when the size or the frame changes, then WM_WINDOWPOSCHANGED, all before it returns. Nothing
// here activates a window: activation is the program's own.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

struct ServerWindow;

// x, y in the parent's client coordinates (the screen for top-level windows).
bool HostSetWindowPos(HostWindow* window, HostWindow* insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                      uint32_t flags);
bool HostMoveWindow(HostWindow* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
// True when the window was visible before. Minimised windows sit in icon slots along the bottom of the parent's
// client area; the display's own window is minimised by the display instead.
bool HostShowWindow(HostWindow* window, int32_t cmd);
bool HostBringWindowToTop(HostWindow* window);
bool HostGetWindowPlacement(HostWindow* window, HostWindowPlacement* out);
// Stores the restored rectangle; a minimised or maximised window keeps its state when showCmd asks for it.
bool HostSetWindowPlacement(HostWindow* window, const HostWindowPlacement* placement);

// Within the window system: the defaults of WM_GETMINMAXINFO, and the clamp of a rectangle's size by them.
HostMinMaxInfo WindowPosDefaultMinMax(const ServerWindow* w);
void WindowPosClampSize(const HostMinMaxInfo* info, HostRect* rect);
// The limits the window's procedure gives (WM_GETMINMAXINFO sent with the defaults filled in).
HostMinMaxInfo WindowPosQueryMinMax(ServerWindow* w);
