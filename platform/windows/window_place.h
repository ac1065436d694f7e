// Placement and size limits of a WindowRecord, and the geometry the window system reports (insets from
// WM_NCCALCSIZE, frame from WM_WINDOWPOSCHANGED, limits for WM_GETMINMAXINFO). Sizes the program sets are
// counted so that they never reach the Resized handler; sizes the user drags do, once per step. The limits
// are content sizes: the window system is given them with the frame's insets added.
#pragma once
#include <cstdint>

#include "host/window/messages.h"
#include "platform/windows/window_record.h"

void WindowPlace(WindowRecord* w, int16_t x, int16_t y, int16_t width, int16_t height, bool counted);
void WindowSetSize(WindowRecord* w, int16_t width, int16_t height);
void WindowSetMinSize(WindowRecord* w, int16_t width, int16_t height);
void WindowSetMaxSize(WindowRecord* w, int16_t width, int16_t height);
void WindowMoveTo(WindowRecord* w, int16_t x, int16_t y);
void WindowMoveInside(WindowRecord* w, int16_t x, int16_t y);
// While raised, sizes the window system reports do not reach the Resized handler.
void WindowSizeCountRaise();
void WindowSizeCountLower();

// The geometry messages, for the window procedures. offsetX/offsetY: what turns a reported position into
// main-frame coordinates (the main window's insets for its children, 0 otherwise). record is null for the main
// window, which has no Resized handler.
void GeometryNcCalcSize(WinGeometry* g, const HostRect& window, const HostRect& client);
void GeometryPosChanged(WinGeometry* g, const HostWindowPos* pos, int16_t offsetX, int16_t offsetY,
                        WindowRecord* record);
void GeometryMinMax(const WindowRecord* w, HostMinMaxInfo* info);
// Content = frame less the insets.
void GeometryContentFromFrame(WinGeometry* g);
