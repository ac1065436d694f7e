// Window frames: the non-client part of a window (borders, thick sizing frame, caption with the system-menu,
// minimise and maximise boxes, the window's own scroll bars), measured from the style, drawn into the window's
// backing store and hit-tested. The caption is drawn active or inactive as the last WM_NCACTIVATE said; a
// minimised window has no frame at all.
#pragma once
#include <cstdint>

#include "host/window/control_look.h"
#include "host/window/messages.h"

struct ServerWindow;

constexpr int32_t kFrameBorder = 1;
constexpr int32_t kFrameThick = 4;       // thick (sizing) frames and modal dialog frames
constexpr int32_t kFrameCaption = 18;    // the caption bar below the top frame
constexpr int32_t kFrameScrollBar = 16;  // width of a vertical, height of a horizontal scroll bar
constexpr int32_t kFrameMenuBar = 20;    // a top-level window's menu bar, below the caption
constexpr int32_t kFrameCorner = 16;     // how far along an edge a sizing corner reaches
constexpr int32_t kIconWindowSize = 36;  // a minimised window
constexpr int32_t kExDlgModalFrame = 0x0001;  // extended style: the thick frame of a modal dialog

struct FrameInsets {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The parts of a frame in window coordinates (origin at the window's top-left); empty rects for parts the
// window does not have.
struct FrameParts {
  HostRect caption;  // the whole caption bar, boxes included
  HostRect sysMenu;  // the display's window with a menu bar has its box at the bar's left end instead
  HostRect menuBar;
  HostRect minBox;
  HostRect maxBox;
  HostRect vScroll;
  HostRect hScroll;
  HostRect corner;  // between two shown scroll bars
  int32_t edge;     // width of the outer frame
  bool thick;
};

FrameInsets FrameInsetsFor(uint32_t style, uint32_t exStyle, bool minimized);
// The client rectangle the default WM_NCCALCSIZE gives for a window rectangle (below the menu bar).
HostRect FrameDefaultClient(const ServerWindow* w, const HostRect& windowRect);
FrameParts FramePartsOf(const ServerWindow* w);
// A top-level window with a live menu bar that is not minimised.
bool FrameHasMenuBar(const ServerWindow* w);
// The hit code of a point in screen pixels.
int32_t FrameHitTest(const ServerWindow* w, HostPoint screen);
// Draws the frame into the backing store; pressedHit marks a box or scroll arrow held down (0 for none).
void FrameRedraw(ServerWindow* w, int32_t pressedHit = 0);
// For a window of this style, the window size that holds a client of the given size.
HostPoint FrameWindowSizeFor(uint32_t style, uint32_t exStyle, int32_t clientWidth, int32_t clientHeight);

ScrollBarLayout FrameScrollLayout(const ServerWindow* w, int32_t bar);
// The scroll position a thumb dragged to `thumbStart` stands for.
int32_t FrameScrollPosAt(const ServerWindow* w, int32_t bar, int32_t thumbStart);
