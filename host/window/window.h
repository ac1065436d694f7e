// Windows: classes, creation and destruction, the window tree and its queries, window longs and texts, enabling,
// and sending messages. Creation sends WM_GETMINMAXINFO (resizable and overlapped windows), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE in that order; the first of them reaches the window procedure
// before HostCreateWindowEx returns the handle. Every call on a null or destroyed handle does nothing and fails.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

// False when the name is missing or taken.
bool HostRegisterClass(const HostWndClass* wndClass);
bool HostUnregisterClass(const char* className);
bool HostClassExists(const char* className);
intptr_t HostGetClassLong(HostWindow* window, int32_t index);
intptr_t HostSetClassLong(HostWindow* window, int32_t index, intptr_t value);  // the previous value

// Children of a window are linked at the bottom of their siblings, top-level windows at the top. A top-level
// window made with a parent is owned by the parent's top-level window and stays above it. HostCwUseDefault
// places a child at (0, 0) with no size and a top-level window cascaded at three quarters of the screen.
// Null when the class is unknown, a child's parent is not a window, or WM_NCCREATE / WM_CREATE refuse.
HostWindow* HostCreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                               int32_t y, int32_t width, int32_t height, HostWindow* parent, HostMenu* menu,
                               void* instance, void* createParams);
// Owned windows first; then the window is hidden, loses focus and capture, gets WM_DESTROY (before its
// children) and WM_NCDESTROY (after them), and its handle dies.
bool HostDestroyWindow(HostWindow* window);
bool HostIsWindow(HostWindow* window);

intptr_t HostGetWindowLong(HostWindow* window, int32_t index);
intptr_t HostSetWindowLong(HostWindow* window, int32_t index, intptr_t value);  // the previous value
bool HostSetWindowText(HostWindow* window, const char* text);
int32_t HostGetWindowText(HostWindow* window, char* buffer, int32_t bufferSize);
int32_t HostGetClassName(HostWindow* window, char* buffer, int32_t bufferSize);

// A child's parent, or a top-level window's owner.
HostWindow* HostGetParent(HostWindow* window);
HostWindow* HostGetWindow(HostWindow* window, uint32_t cmd);
// The topmost child of parent; a null parent means the desktop (the topmost top-level window).
HostWindow* HostGetTopWindow(HostWindow* parent);
HostWindow* HostGetDesktopWindow();
bool HostIsChild(HostWindow* parent, HostWindow* window);

// A disabled window and everything inside it get no input and no focus. True when it was disabled before.
bool HostEnableWindow(HostWindow* window, bool enable);
bool HostIsWindowEnabled(HostWindow* window);
bool HostIsWindowVisible(HostWindow* window);  // it and its ancestors are shown
bool HostIsIconic(HostWindow* window);
bool HostIsZoomed(HostWindow* window);

bool HostGetWindowRect(HostWindow* window, HostRect* out);  // screen pixels
HostRect HostScreenRect();  // the desktop's rectangle (GetWindowRect of the desktop window)
bool HostGetClientRect(HostWindow* window, HostRect* out);  // {0, 0, width, height}
bool HostClientToScreen(HostWindow* window, HostPoint* point);
bool HostScreenToClient(HostWindow* window, HostPoint* point);
// The deepest shown window under a screen point (a disabled window's children are not looked into).
HostWindow* HostWindowFromPoint(HostPoint screen);

HostLResult HostSendMessage(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam);
HostLResult HostCallWindowProc(HostWndProc proc, HostWindow* window, uint32_t message, HostWParam wParam,
                               HostLParam lParam);

// Every window, class, queued message and input state forgotten; the headless display with the US keyboard
// layout and a 1024 x 768 screen (tests).
void HostWindowServerReset();
