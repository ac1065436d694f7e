/*
 * Turns a window's style and rectangles into frame geometry, and uses that one geometry for
 * drawing, hit testing and scroll bar layout. FrameInsetsFor gives the room the frame takes, from
 * which FrameDefaultClient works out a client area. FramePartsOf goes the other way: it reads the
 * window and client rectangles already stored in the window and places the parts around them.
 * FrameHitTest, FrameRedraw and FrameScrollLayout all start from FramePartsOf, so a part moved
 * there moves on the screen and under the mouse together.
 */
#include "host/window/frame.h"

#include <algorithm>
#include <string>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/window/control_look.h"
#include "host/window/menu.h"
#include "host/window/screen_backend.h"
#include "host/window/window_record.h"

namespace {

// Every bit of the mask must be set; a style with just some of them has no caption.
bool HasCaption(uint32_t style) { return (style & HostWsCaption) == HostWsCaption; }

int32_t EdgeFor(uint32_t style, uint32_t exStyle) {
  // The order decides when styles are combined: a thick frame or modal dialog frame wins over a
  // plain border, so the edge is 4 and not 1.
  if (style & HostWsThickFrame) return kFrameThick;
  if (exStyle & kExDlgModalFrame) return kFrameThick;
  if (style & (HostWsBorder | HostWsDlgFrame)) return kFrameBorder;
  return 0;
}

void DrawScrollBar(HostDc* dc, const ServerWindow* w, int32_t bar, const HostRect& r, int32_t pressedHit) {
  // A press on the bar shows its first arrow held down.
  const bool pressed = pressedHit == (bar == HostSbVert ? HostHtVScroll : HostHtHScroll);
  LookScrollBar(dc, r, bar == HostSbVert, FrameScrollLayout(w, bar), pressed ? static_cast<int32_t>(HostSbLineUp) : -1);
}

void DrawCaption(HostDc* dc, const ServerWindow* w, const FrameParts& p, int32_t pressedHit) {
  const bool active = w->ncActive;
  LookFill(dc, p.caption, HostSysColor(active ? HostSysActiveCaption : HostSysInactiveCaption));
  // The lowest row of the caption is a dividing line. The boxes are one pixel shorter than the
  // caption, and the title area stops one pixel early, to leave it visible.
  LookFill(dc, HostRect{p.caption.left, p.caption.bottom - 1, p.caption.right, p.caption.bottom},
       HostSysColor(HostSysWindowFrame));
  HostColor ink = HostSysColor(HostSysButtonText);
  if (!HostRectEmpty(p.sysMenu)) {
    LookBevel(dc, p.sysMenu, false);
    // For a box from 4 to 21 both ways, cy is 12 and the bar covers x 8 to 17 and y 11 to 13, two
    // pixels high.
    int32_t cy = (p.sysMenu.top + p.sysMenu.bottom) / 2;
    LookFill(dc, HostRect{p.sysMenu.left + 4, cy - 1, p.sysMenu.right - 4, cy + 1}, ink);
  }
  if (!HostRectEmpty(p.minBox)) {
    LookBevel(dc, p.minBox, pressedHit == HostHtMinButton);
    LookTriangle(dc, p.minBox, LookArrow::Down, 4, ink);
  }
  if (!HostRectEmpty(p.maxBox)) {
    LookBevel(dc, p.maxBox, pressedHit == HostHtMaxButton);
    // A maximised window shows two smaller arrows, one up and one down, shifted apart from the
    // middle of the box, in place of the single up arrow.
    if (w->style & HostWsMaximize) {
      HostRect upper{p.maxBox.left, p.maxBox.top - 3, p.maxBox.right, p.maxBox.bottom - 3};
      HostRect lower{p.maxBox.left, p.maxBox.top + 4, p.maxBox.right, p.maxBox.bottom + 4};
      LookTriangle(dc, upper, LookArrow::Up, 3, ink);
      LookTriangle(dc, lower, LookArrow::Down, 3, ink);
    } else {
      LookTriangle(dc, p.maxBox, LookArrow::Up, 4, ink);
    }
  }
  // The title gets what the boxes leave. An absent system box has right = 0, which is not beyond
  // the caption's left, so the caption's own edge is taken; on the right the leftmost box present
  // sets the limit.
  HostRect textArea{p.sysMenu.right > p.caption.left ? p.sysMenu.right : p.caption.left, p.caption.top,
                    !HostRectEmpty(p.minBox) ? p.minBox.left : !HostRectEmpty(p.maxBox) ? p.maxBox.left : p.caption.right,
                    p.caption.bottom - 1};
  if (w->text.empty() || HostRectEmpty(textArea)) return;
  HostFont* font = HostFontDefaultGui();
  if (!font) return;
  HostRegion* clip = HostRegionNewRect(textArea.left, textArea.top, textArea.right, textArea.bottom);
  HostDcSelectClip(dc, clip);
  HostRegionFree(clip);
  HostFont* oldFont = HostDcSelectFont(dc, font);
  HostTextSize size{};
  HostFontTextExtent(font, w->text.data(), static_cast<int32_t>(w->text.size()), &size);
  // Centred if it fits, otherwise started 2 pixels in so that the beginning of a long title shows
  // and its tail is clipped. In an area from 21 to 121 a title 150 wide would centre at -4 and is
  // put at 23.
  int32_t x = std::max(textArea.left + 2, (textArea.left + textArea.right - size.cx) / 2);
  int32_t y = (textArea.top + textArea.bottom - size.cy) / 2;
  HostDcSetBkMode(dc, HostBkTransparent);
  HostDcSetTextColor(dc, HostSysColor(active ? HostSysCaptionText : HostSysInactiveCaptionText));
  HostTextOut(dc, x, y, w->text.data(), static_cast<int32_t>(w->text.size()));
  // FrameRedraw goes on to draw the menu bar and scroll bars with this same dc, so the font and
  // the title's clip must not stay selected.
  HostDcSelectFont(dc, oldFont);
  HostDcSelectClip(dc, nullptr);
}

}  // namespace

FrameInsets FrameInsetsFor(uint32_t style, uint32_t exStyle, bool minimized) {
  if (minimized) return FrameInsets{0, 0, 0, 0};
  int32_t e = EdgeFor(style, exStyle);
  FrameInsets in{e, e, e, e};
  // A thick frame with a caption and a vertical scroll bar gives left 4, top 22, right 20, bottom
  // 4. The menu bar depends on the window and not on its style, so FrameDefaultClient adds it.
  if (HasCaption(style)) in.top += kFrameCaption;
  if (style & HostWsVScroll) in.right += kFrameScrollBar;
  if (style & HostWsHScroll) in.bottom += kFrameScrollBar;
  return in;
}

bool FrameHasMenuBar(const ServerWindow* w) {
  return !ServerWindowIsChild(w) && !ServerWindowIsMinimized(w) && MenuAlive(w->menu);
}

HostRect FrameDefaultClient(const ServerWindow* w, const HostRect& r) {
  FrameInsets in = FrameInsetsFor(w->style, w->exStyle, ServerWindowIsMinimized(w));
  if (FrameHasMenuBar(w)) in.top += kFrameMenuBar;
  HostRect c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
  // A window smaller than its frame gets an empty client rather than an inverted one: 10 wide with
  // insets 4 and 20, its right edge would be at -10 and is set to 4.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

HostPoint FrameWindowSizeFor(uint32_t style, uint32_t exStyle, int32_t cw, int32_t ch) {
  // Just style bits come in, so no menu bar height is counted. A 100 by 100 client with thick
  // frame and caption needs 108 by 126.
  FrameInsets in = FrameInsetsFor(style, exStyle, false);
  return HostPoint{cw + in.left + in.right, ch + in.top + in.bottom};
}

FrameParts FramePartsOf(const ServerWindow* w) {
  FrameParts p{};
  if (ServerWindowIsMinimized(w)) return p;
  const int32_t width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  p.edge = EdgeFor(w->style, w->exStyle);
  p.thick = (w->style & HostWsThickFrame) != 0;
  const int32_t e = p.edge;
  const bool bar = FrameHasMenuBar(w);
  if (HasCaption(w->style)) {
    p.caption = HostRect{e, e, width - e, e + kFrameCaption};
    const int32_t box = kFrameCaption - 1;
    if ((w->style & HostWsSysMenu) && !(bar && DisplayOwnsWindow(w))) p.sysMenu = HostRect{e, e, e + box, e + box};
    // Boxes are laid from the right end inwards. In a thick frame 200 wide the maximise box is 179
    // to 196 and the minimise box 162 to 179; without a maximise box the minimise box takes the
    // outer place.
    int32_t right = width - e;
    if (w->style & HostWsMaximizeBox) {
      p.maxBox = HostRect{right - box, e, right, e + box};
      right -= box;
    }
    if (w->style & HostWsMinimizeBox) p.minBox = HostRect{right - box, e, right, e + box};
  }
  if (bar) {
    const int32_t top = HasCaption(w->style) ? e + kFrameCaption : e;
    p.menuBar = HostRect{e, top, width - e, top + kFrameMenuBar};
  }
  // The client in window coordinates: the scroll bars sit against it.
  HostRect c = HostRectOffset(w->client, -w->rect.left, -w->rect.top);
  // Placed from the stored client and not from the insets, so the bars follow the client the
  // window really has, even if it differs from the default one.
  if (w->style & HostWsVScroll) p.vScroll = HostRect{c.right, c.top, c.right + kFrameScrollBar, c.bottom};
  if (w->style & HostWsHScroll) p.hScroll = HostRect{c.left, c.bottom, c.right, c.bottom + kFrameScrollBar};
  if ((w->style & HostWsVScroll) && (w->style & HostWsHScroll))
    p.corner = HostRect{c.right, c.bottom, c.right + kFrameScrollBar, c.bottom + kFrameScrollBar};
  (void)height;
  return p;
}

int32_t FrameHitTest(const ServerWindow* w, HostPoint screen) {
  HostRect wr = ServerWindowScreenRect(w);
  if (!HostRectContains(wr, screen.x, screen.y)) return HostHtNowhere;
  // The whole of a minimised window answers as caption, as it has no parts to tell apart.
  if (ServerWindowIsMinimized(w)) return HostHtCaption;
  if (HostRectContains(ServerWindowScreenClient(w), screen.x, screen.y)) return HostHtClient;
  const int32_t x = screen.x - wr.left, y = screen.y - wr.top;
  const int32_t width = wr.right - wr.left, height = wr.bottom - wr.top;
  FrameParts p = FramePartsOf(w);
  if (HostRectContains(p.vScroll, x, y)) return HostHtVScroll;
  if (HostRectContains(p.hScroll, x, y)) return HostHtHScroll;
  // A maximised window offers no sizing codes; its thick edge falls through to the plain border
  // answer at the end.
  if (p.thick && !(w->style & HostWsMaximize)) {
    const bool left = x < p.edge, right = x >= width - p.edge, top = y < p.edge, bottom = y >= height - p.edge;
    const bool nearLeft = x < kFrameCorner, nearRight = x >= width - kFrameCorner;
    const bool nearTop = y < kFrameCorner, nearBottom = y >= height - kFrameCorner;
    // Corners come before sides, or the sides would claim them. Each is an L lying in the edge and
    // reaching 16 pixels along it: with a thick frame (10, 2) is top-left, while (10, 10) is off
    // the edge and goes on to the parts inside.
    if ((top && nearLeft) || (left && nearTop)) return HostHtTopLeft;
    if ((top && nearRight) || (right && nearTop)) return HostHtTopRight;
    if ((bottom && nearLeft) || (left && nearBottom)) return HostHtBottomLeft;
    if ((bottom && nearRight) || (right && nearBottom)) return HostHtBottomRight;
    if (left) return HostHtLeft;
    if (right) return HostHtRight;
    if (top) return HostHtTop;
    if (bottom) return HostHtBottom;
  }
  if (HostRectContains(p.menuBar, x, y)) return HostHtMenu;
  // The boxes lie inside the caption rectangle, so they must be asked before it.
  if (HostRectContains(p.sysMenu, x, y)) return HostHtSysMenu;
  if (HostRectContains(p.minBox, x, y)) return HostHtMinButton;
  if (HostRectContains(p.maxBox, x, y)) return HostHtMaxButton;
  if (HostRectContains(p.caption, x, y)) return HostHtCaption;
  // What is left is the outer edge where it does not size, and the square between two scroll bars.
  return HostHtBorder;
}

void FrameRedraw(ServerWindow* w, int32_t pressedHit) {
  if (!w->store || ServerWindowIsMinimized(w)) return;
  const int32_t width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  HostRect c = HostRectOffset(w->client, -w->rect.left, -w->rect.top);
  if (c.left == 0 && c.top == 0 && c.right == width && c.bottom == height) return;  // no frame
  HostDc* dc = HostDcNewOnSurface(w->store, HostScreen(), 0, 0);
  if (!dc) return;
  // Everything but the client area.
  HostRegion* nonClient = HostRegionNewRect(0, 0, width, height);
  HostRegion* client = HostRegionNewRect(c.left, c.top, c.right, c.bottom);
  HostRegionCombine(nonClient, nonClient, client, HostCombineDiff);
  // The fills below cover the whole window rectangle; this clip is what keeps them from wiping the
  // client's pixels in the shared store.
  HostDcSetSystemClip(dc, nonClient);
  HostRegionFree(client);
  HostRegionFree(nonClient);

  FrameParts p = FramePartsOf(w);
  const HostRect whole{0, 0, width, height};
  const HostColor frame = HostSysColor(HostSysWindowFrame);
  if (p.thick || (w->exStyle & kExDlgModalFrame)) {
    HostColor band = p.thick ? HostSysColor(w->ncActive ? HostSysActiveBorder : HostSysInactiveBorder)
                             : HostSysColor(HostSysButtonFace);
    LookFill(dc, whole, band);
    LookFrame(dc, whole, frame);
    // The inner line runs along the innermost pixels of the band: with an edge of 4 and a width of
    // 200 its rectangle goes from 3 to 197.
    LookFrame(dc, HostRect{p.edge - 1, p.edge - 1, width - p.edge + 1, height - p.edge + 1}, frame);
  } else if (p.edge > 0) {
    LookFrame(dc, whole, frame);
  }
  if (!HostRectEmpty(p.caption)) DrawCaption(dc, w, p, pressedHit);
  LookFill(dc, p.menuBar, HostSysColor(HostSysMenu));  // the bar itself is drawn above every window
  DrawScrollBar(dc, w, HostSbVert, p.vScroll, pressedHit);
  DrawScrollBar(dc, w, HostSbHorz, p.hScroll, pressedHit);
  LookFill(dc, p.corner, HostSysColor(HostSysButtonFace));
  HostDcFree(dc);
}

ScrollBarLayout FrameScrollLayout(const ServerWindow* w, int32_t bar) {
  FrameParts p = FramePartsOf(w);
  const HostRect& r = bar == HostSbVert ? p.vScroll : p.hScroll;
  // Drawing and mouse tracking both take their layout from here, so the thumb that is seen is the
  // thumb that is grabbed. A bar the window lacks has length 0.
  return ScrollBarLayoutAlong(bar == HostSbVert ? r.bottom - r.top : r.right - r.left,
                              bar == HostSbVert ? w->vScroll : w->hScroll);
}

int32_t FrameScrollPosAt(const ServerWindow* w, int32_t bar, int32_t thumbStart) {
  // thumbStart is measured along the bar from its top or left end, not in screen coordinates.
  return ScrollBarPosFor(FrameScrollLayout(w, bar), bar == HostSbVert ? w->vScroll : w->hScroll, thumbStart);
}
