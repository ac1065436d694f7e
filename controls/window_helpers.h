// Helpers on a WindowRecord for the kit and the application: handler slots, coordinate conversions, dispatch
// to the window's handlers (each with the window as the current port), the control under a point, rectangles
// and the frame-from-content arithmetic, placement in the parent's content area (integer divisions truncate
// toward zero), and close listeners and properties.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"
#include "platform/windows/window_record.h"

void WindowSetHandler(WindowRecord* w, uint16_t slot, WindowHandlerFn fn);
void WindowSetDefaultHandlers(WindowRecord* w);
void WindowSetHScrollHandlers(WindowRecord* w, WindowScrollFn line, WindowScrollFn page, WindowScrollFn end,
                              WindowScrollFn thumb);
void WindowSetVScrollHandlers(WindowRecord* w, WindowScrollFn line, WindowScrollFn page, WindowScrollFn end,
                              WindowScrollFn thumb);
void WindowSetHScrollHandler(WindowRecord* w, WindowScrollFn fn);
void WindowSetVScrollHandler(WindowRecord* w, WindowScrollFn fn);

// Packed points (h low, v high); a null window copies the point unchanged.
void WindowGlobalToLocal(const WindowRecord* w, uint32_t point, Point16* out);
void WindowLocalToGlobal(const WindowRecord* w, uint32_t point, Point16* out);
bool WindowPointInContent(const WindowRecord* w, int16_t x, int16_t y);

void WindowDispatchMouseMove(WindowRecord* w, int16_t x, int16_t y);
void WindowDispatchMouseEnter(WindowRecord* w);
void WindowDispatchMouseLeave(WindowRecord* w);
void WindowDispatchMouseDown(WindowRecord* w, uint16_t flags, int16_t x, int16_t y);
void WindowDispatchMouseUp(WindowRecord* w, uint16_t flags, int16_t x, int16_t y);
void WindowDispatchResized(WindowRecord* w);
void WindowPollMouseMove(WindowRecord* w);

// The top-level control hit at a point, searching from the last added.
ControlRecord* WindowControlAt(WindowRecord* w, int16_t x, int16_t y);

void WindowContentRect(const WindowRecord* w, Rect16* out);
void WindowFrameRect(const WindowRecord* w, Rect16* out);
void WindowLocalContentRect(const WindowRecord* w, Rect16* out);
void WindowSizeToMax(WindowRecord* w);
void WindowSizeToMin(WindowRecord* w);

void WinGeomFrameFromContent(WinGeometry* g);
void WinGeomContentFromFrame(WinGeometry* g);
void MainGeomFrameFromContent();
void MainGeomContentFromFrame();
void WindowGeomFrameFromContent(WindowRecord* w);
void WindowGeomContentFromFrame(WindowRecord* w);

void WindowPlaceAtFraction(WindowRecord* w, int16_t a, int16_t b, int16_t c, int16_t d);
void WindowCenter(WindowRecord* w);
void WindowPlaceAtDivision(WindowRecord* w, int16_t a, int16_t b, int16_t c, int16_t d);
void WindowPlaceAlert(WindowRecord* w);

void WindowNotifyClosed(WindowRecord* w);
void WindowFreeListeners(WindowRecord* w);
void WindowAddCloseListener(WindowRecord* w, HookFn fn, void* data);
void WindowRemoveCloseListener(WindowRecord* w, HookFn fn, void* data);
void WindowSetProperty(WindowRecord* w, FnPropKey key, intptr_t value);
intptr_t WindowGetProperty(const WindowRecord* w, FnPropKey key);
bool WindowHasProperty(const WindowRecord* w, FnPropKey key);
intptr_t WindowRemoveProperty(WindowRecord* w, FnPropKey key);
