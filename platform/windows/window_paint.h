// Painting and invalidation of windows, and how drawing reaches a window's device context (the port host the
// drawing context uses): a window being painted draws on its paint context, clipped to the update region; any
// other time on its own context. Invalidation never asks for an erase.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"
#include "platform/windows/window_record.h"

struct HostDc;

// WM_PAINT of a child window and of the main window.
void WindowPaintChild(WindowRecord* w);
void WindowPaintMain();

void WindowUpdateNow(WindowRecord* w);
void WinInvalidateXY(WindowRecord* w, int16_t left, int16_t top, int16_t right, int16_t bottom);
void PortInvalidateXY(int16_t left, int16_t top, int16_t right, int16_t bottom);
void WinInvalidateRect(WindowRecord* w, Rect16 r);
void PortInvalidateRect(Rect16 r);
void WinInvalidateAll(WindowRecord* w);
// During a paint: the update region's bounding box (false outside a paint or when empty), and whether a
// rectangle meets the update region (false outside a paint).
bool WinGetUpdateBounds(Rect16* out);
bool WinRectNeedsRedraw(Rect16 r);
// The current window's content inside r moved by (dx, dy); what was uncovered becomes invalid.
void WinScrollArea(Rect16 r, int16_t dx, int16_t dy);
void WinCursorLocal(WindowRecord* w, int16_t* h, int16_t* v);
void WinMoveCursorTo(WindowRecord* w, int16_t h, int16_t v);

// The drawing context's way to windows' device contexts; installed with the window list.
void WindowPortHostInstall();
void WindowPaintFree();  // the window layer's scratch region (shut-down)
