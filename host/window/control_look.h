// The look of the window system's own parts: solid fills, 1-pixel frames, raised and pressed bevels, arrow
// triangles, and scroll bars (an arrow at each end, the thumb between) with their layout along the bar. The
// window frames and the native controls draw with these.
#pragma once
#include <cstdint>

#include "host/raster/dc.h"
#include "host/window/messages.h"
#include "host/window/window_record.h"

void LookFill(HostDc* dc, const HostRect& r, HostColor color);
void LookFrame(HostDc* dc, const HostRect& r, HostColor color);
// The dotted frame of the control that has the keyboard focus.
void LookFocusFrame(HostDc* dc, const HostRect& r);
// A raised (or, pressed, sunken) button face.
void LookBevel(HostDc* dc, const HostRect& r, bool pressed);
enum class LookArrow { Up, Down, Left, Right };
// A filled triangle of height h centred in r.
void LookTriangle(HostDc* dc, const HostRect& r, LookArrow dir, int32_t h, HostColor color);

// The parts of a scroll bar along its length: arrows at both ends and the thumb, for drawing and tracking.
struct ScrollBarLayout {
  int32_t length;      // the bar's length in pixels
  int32_t arrow;       // each arrow's length
  int32_t thumbStart;  // from the bar's start; -1 when the bar has no thumb (empty range or too short)
  int32_t thumbLength;
};
ScrollBarLayout ScrollBarLayoutAlong(int32_t length, const ScrollBarState& s);
// The scroll position a thumb dragged to `thumbStart` stands for.
int32_t ScrollBarPosFor(const ScrollBarLayout& lay, const ScrollBarState& s, int32_t thumbStart);
// HostSbLineUp, HostSbLineDown, HostSbPageUp, HostSbPageDown or HostSbThumbTrack at a point along the bar; -1
// for the track of a bar without a thumb.
int32_t ScrollBarPartAt(const ScrollBarLayout& lay, int32_t along);
// A bar in r; pressedPart (a part of ScrollBarPartAt, or -1) is drawn held down.
void LookScrollBar(HostDc* dc, const HostRect& r, bool vertical, const ScrollBarLayout& lay, int32_t pressedPart);
