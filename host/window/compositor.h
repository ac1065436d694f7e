// Painting and composition. Every window draws into a backing store of its own (so drawing outside WM_PAINT
// persists and an uncovered window needs no repaint); a window's update region collects what must be painted,
// and while it paints the update region is the context's system clip. The screen is the composition of the
// shown windows' stores in z-order (children clipped to their parent's client area), made again and presented
// only where something changed.
#pragma once
#include <cstdint>

#include "host/raster/region.h"
#include "host/window/messages.h"

struct ServerWindow;

// A context on the window's client area (the whole store for a minimised window); give it back with
// HostReleaseDc. A context outlives its window harmlessly: its pixels are then simply never shown.
HostDc* HostGetDc(HostWindow* window);
bool HostReleaseDc(HostWindow* window, HostDc* dc);
// Takes the update region (validating it), erases first when an erase is pending (WM_ERASEBKGND), and gives a
// context clipped to the update region.
HostDc* HostBeginPaint(HostWindow* window, HostPaintStruct* paint);
bool HostEndPaint(HostWindow* window, const HostPaintStruct* paint);

// Rectangles in client coordinates; null for the whole client area. Windows that are not shown have no update
// region (showing one invalidates all of it).
bool HostInvalidateRect(HostWindow* window, const HostRect* rect, bool erase);
bool HostInvalidateRgn(HostWindow* window, const HostRegion* region, bool erase);
bool HostValidateRect(HostWindow* window, const HostRect* rect);
// Copies the update region (client coordinates) into out; the type of what was copied (HostRegionError for a
// dead window).
HostRegionType HostGetUpdateRgn(HostWindow* window, HostRegion* out, bool erase);
bool HostGetUpdateRect(HostWindow* window, HostRect* out);
// Sends WM_PAINT at once when the window is shown and its update region is not empty.
bool HostUpdateWindow(HostWindow* window);
// Moves the client pixels inside scroll (null: the whole client area) by (dx, dy), keeping to clip (null: the
// scroll rectangle), and adds what was uncovered to the update region (no erase).
bool HostScrollWindow(HostWindow* window, int32_t dx, int32_t dy, const HostRect* scroll, const HostRect* clip);
// Composes what changed and presents it now.
void HostDisplayFlush();

// Within the window system.
void CompositorAttach(ServerWindow* w);
void CompositorDetach(ServerWindow* w);
// After a placement: the store follows the window's size, the class's redraw styles decide what is invalid,
// and the old and new screen areas are composed again.
void CompositorWindowPlaced(ServerWindow* w, const HostRect& oldScreen, const HostRect& oldClient, bool wasShown);
// The first shown window (parents first, each level top down) inside filter (null: any) that needs WM_PAINT.
ServerWindow* CompositorPaintCandidate(const ServerWindow* filter);
void CompositorMarkDirty(const HostRect& screenRect);
void CompositorPresent();
void CompositorReset();
