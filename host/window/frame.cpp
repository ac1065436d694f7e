#include "host/window/frame.h"

#include <algorithm>
#include <string>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/window/menu.h"
#include "host/window/screen_backend.h"
#include "host/window/window_record.h"

namespace {

bool HasCaption(uint32_t style) { return (style & HostWsCaption) == HostWsCaption; }

int32_t EdgeFor(uint32_t style, uint32_t exStyle) {
  if (style & HostWsThickFrame) return kFrameThick;
  if (exStyle & kExDlgModalFrame) return kFrameThick;
  if (style & (HostWsBorder | HostWsDlgFrame)) return kFrameBorder;
  return 0;
}

// Fills a rectangle with a solid colour.
void Fill(HostDc* dc, const HostRect& r, HostColor color) {
  if (HostRectEmpty(r)) return;
  HostBrush* brush = HostBrushNewSolid(color);
  HostFillRect(dc, &r, brush);
  HostBrushFree(brush);
}

void FrameRectLines(HostDc* dc, const HostRect& r, HostColor color) {
  Fill(dc, HostRect{r.left, r.top, r.right, r.top + 1}, color);
  Fill(dc, HostRect{r.left, r.bottom - 1, r.right, r.bottom}, color);
  Fill(dc, HostRect{r.left, r.top, r.left + 1, r.bottom}, color);
  Fill(dc, HostRect{r.right - 1, r.top, r.right, r.bottom}, color);
}

// A raised (or, pressed, sunken) button face.
void Bevel(HostDc* dc, const HostRect& r, bool pressed) {
  Fill(dc, r, HostSysColor(HostSysButtonFace));
  HostColor light = HostSysColor(HostSysButtonHighlight), dark = HostSysColor(HostSysButtonShadow);
  if (pressed) std::swap(light, dark);
  Fill(dc, HostRect{r.left, r.top, r.right - 1, r.top + 1}, light);
  Fill(dc, HostRect{r.left, r.top, r.left + 1, r.bottom - 1}, light);
  Fill(dc, HostRect{r.left, r.bottom - 1, r.right, r.bottom}, dark);
  Fill(dc, HostRect{r.right - 1, r.top, r.right, r.bottom}, dark);
}

enum class Arrow { Up, Down, Left, Right };

// A filled triangle of height h centred in r.
void Triangle(HostDc* dc, const HostRect& r, Arrow dir, int32_t h, HostColor color) {
  int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int32_t i = 0; i < h; ++i) {
    int32_t half = i;
    switch (dir) {
      case Arrow::Up: Fill(dc, HostRect{cx - half, cy - h / 2 + i, cx + half + 1, cy - h / 2 + i + 1}, color); break;
      case Arrow::Down: Fill(dc, HostRect{cx - half, cy + h / 2 - i, cx + half + 1, cy + h / 2 - i + 1}, color); break;
      case Arrow::Left: Fill(dc, HostRect{cx - h / 2 + i, cy - half, cx - h / 2 + i + 1, cy + half + 1}, color); break;
      case Arrow::Right: Fill(dc, HostRect{cx + h / 2 - i, cy - half, cx + h / 2 - i + 1, cy + half + 1}, color); break;
    }
  }
}

void DrawScrollBar(HostDc* dc, const ServerWindow* w, int32_t bar, const HostRect& r, int32_t pressedHit) {
  if (HostRectEmpty(r)) return;
  const bool vertical = bar == HostSbVert;
  Fill(dc, r, HostSysColor(HostSysScrollBar));
  ScrollBarLayout lay = FrameScrollLayout(w, bar);
  HostRect first = vertical ? HostRect{r.left, r.top, r.right, r.top + lay.arrow}
                            : HostRect{r.left, r.top, r.left + lay.arrow, r.bottom};
  HostRect last = vertical ? HostRect{r.left, r.bottom - lay.arrow, r.right, r.bottom}
                           : HostRect{r.right - lay.arrow, r.top, r.right, r.bottom};
  const bool pressed = pressedHit == (vertical ? HostHtVScroll : HostHtHScroll);
  Bevel(dc, first, pressed);
  Bevel(dc, last, false);
  HostColor ink = HostSysColor(HostSysButtonText);
  Triangle(dc, first, vertical ? Arrow::Up : Arrow::Left, 4, ink);
  Triangle(dc, last, vertical ? Arrow::Down : Arrow::Right, 4, ink);
  if (lay.thumbStart >= 0) {
    HostRect thumb = vertical ? HostRect{r.left, r.top + lay.thumbStart, r.right, r.top + lay.thumbStart + lay.thumbLength}
                              : HostRect{r.left + lay.thumbStart, r.top, r.left + lay.thumbStart + lay.thumbLength, r.bottom};
    Bevel(dc, thumb, false);
  }
}

void DrawCaption(HostDc* dc, const ServerWindow* w, const FrameParts& p, int32_t pressedHit) {
  const bool active = w->ncActive;
  Fill(dc, p.caption, HostSysColor(active ? HostSysActiveCaption : HostSysInactiveCaption));
  Fill(dc, HostRect{p.caption.left, p.caption.bottom - 1, p.caption.right, p.caption.bottom},
       HostSysColor(HostSysWindowFrame));
  HostColor ink = HostSysColor(HostSysButtonText);
  if (!HostRectEmpty(p.sysMenu)) {
    Bevel(dc, p.sysMenu, false);
    int32_t cy = (p.sysMenu.top + p.sysMenu.bottom) / 2;
    Fill(dc, HostRect{p.sysMenu.left + 4, cy - 1, p.sysMenu.right - 4, cy + 1}, ink);
  }
  if (!HostRectEmpty(p.minBox)) {
    Bevel(dc, p.minBox, pressedHit == HostHtMinButton);
    Triangle(dc, p.minBox, Arrow::Down, 4, ink);
  }
  if (!HostRectEmpty(p.maxBox)) {
    Bevel(dc, p.maxBox, pressedHit == HostHtMaxButton);
    if (w->style & HostWsMaximize) {
      HostRect upper{p.maxBox.left, p.maxBox.top - 3, p.maxBox.right, p.maxBox.bottom - 3};
      HostRect lower{p.maxBox.left, p.maxBox.top + 4, p.maxBox.right, p.maxBox.bottom + 4};
      Triangle(dc, upper, Arrow::Up, 3, ink);
      Triangle(dc, lower, Arrow::Down, 3, ink);
    } else {
      Triangle(dc, p.maxBox, Arrow::Up, 4, ink);
    }
  }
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
  int32_t x = std::max(textArea.left + 2, (textArea.left + textArea.right - size.cx) / 2);
  int32_t y = (textArea.top + textArea.bottom - size.cy) / 2;
  HostDcSetBkMode(dc, HostBkTransparent);
  HostDcSetTextColor(dc, HostSysColor(active ? HostSysCaptionText : HostSysInactiveCaptionText));
  HostTextOut(dc, x, y, w->text.data(), static_cast<int32_t>(w->text.size()));
  HostDcSelectFont(dc, oldFont);
  HostDcSelectClip(dc, nullptr);
}

}  // namespace

FrameInsets FrameInsetsFor(uint32_t style, uint32_t exStyle, bool minimized) {
  if (minimized) return FrameInsets{0, 0, 0, 0};
  int32_t e = EdgeFor(style, exStyle);
  FrameInsets in{e, e, e, e};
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
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

HostPoint FrameWindowSizeFor(uint32_t style, uint32_t exStyle, int32_t cw, int32_t ch) {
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
  if (ServerWindowIsMinimized(w)) return HostHtCaption;
  if (HostRectContains(ServerWindowScreenClient(w), screen.x, screen.y)) return HostHtClient;
  const int32_t x = screen.x - wr.left, y = screen.y - wr.top;
  const int32_t width = wr.right - wr.left, height = wr.bottom - wr.top;
  FrameParts p = FramePartsOf(w);
  if (HostRectContains(p.vScroll, x, y)) return HostHtVScroll;
  if (HostRectContains(p.hScroll, x, y)) return HostHtHScroll;
  if (p.thick && !(w->style & HostWsMaximize)) {
    const bool left = x < p.edge, right = x >= width - p.edge, top = y < p.edge, bottom = y >= height - p.edge;
    const bool nearLeft = x < kFrameCorner, nearRight = x >= width - kFrameCorner;
    const bool nearTop = y < kFrameCorner, nearBottom = y >= height - kFrameCorner;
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
  if (HostRectContains(p.sysMenu, x, y)) return HostHtSysMenu;
  if (HostRectContains(p.minBox, x, y)) return HostHtMinButton;
  if (HostRectContains(p.maxBox, x, y)) return HostHtMaxButton;
  if (HostRectContains(p.caption, x, y)) return HostHtCaption;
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
  HostDcSetSystemClip(dc, nonClient);
  HostRegionFree(client);
  HostRegionFree(nonClient);

  FrameParts p = FramePartsOf(w);
  const HostRect whole{0, 0, width, height};
  const HostColor frame = HostSysColor(HostSysWindowFrame);
  if (p.thick || (w->exStyle & kExDlgModalFrame)) {
    HostColor band = p.thick ? HostSysColor(w->ncActive ? HostSysActiveBorder : HostSysInactiveBorder)
                             : HostSysColor(HostSysButtonFace);
    Fill(dc, whole, band);
    FrameRectLines(dc, whole, frame);
    FrameRectLines(dc, HostRect{p.edge - 1, p.edge - 1, width - p.edge + 1, height - p.edge + 1}, frame);
  } else if (p.edge > 0) {
    FrameRectLines(dc, whole, frame);
  }
  if (!HostRectEmpty(p.caption)) DrawCaption(dc, w, p, pressedHit);
  Fill(dc, p.menuBar, HostSysColor(HostSysMenu));  // the bar itself is drawn above every window
  DrawScrollBar(dc, w, HostSbVert, p.vScroll, pressedHit);
  DrawScrollBar(dc, w, HostSbHorz, p.hScroll, pressedHit);
  Fill(dc, p.corner, HostSysColor(HostSysButtonFace));
  HostDcFree(dc);
}

ScrollBarLayout FrameScrollLayout(const ServerWindow* w, int32_t bar) {
  FrameParts p = FramePartsOf(w);
  const HostRect& r = bar == HostSbVert ? p.vScroll : p.hScroll;
  const ScrollBarState& s = bar == HostSbVert ? w->vScroll : w->hScroll;
  ScrollBarLayout lay{};
  lay.length = bar == HostSbVert ? r.bottom - r.top : r.right - r.left;
  lay.arrow = std::min(kFrameScrollBar, lay.length / 2);
  lay.thumbLength = kFrameScrollBar;
  lay.thumbStart = -1;
  const int32_t track = lay.length - 2 * lay.arrow - lay.thumbLength;
  if (s.max <= s.min || track < 0) return lay;
  const int64_t offset = static_cast<int64_t>(std::clamp(s.pos, s.min, s.max) - s.min) * track / (s.max - s.min);
  lay.thumbStart = lay.arrow + static_cast<int32_t>(offset);
  return lay;
}

int32_t FrameScrollPosAt(const ServerWindow* w, int32_t bar, int32_t thumbStart) {
  ScrollBarLayout lay = FrameScrollLayout(w, bar);
  const ScrollBarState& s = bar == HostSbVert ? w->vScroll : w->hScroll;
  const int32_t track = lay.length - 2 * lay.arrow - lay.thumbLength;
  if (track <= 0 || s.max <= s.min) return s.min;
  const int32_t along = std::clamp(thumbStart - lay.arrow, 0, track);
  return s.min + static_cast<int32_t>((static_cast<int64_t>(along) * (s.max - s.min) + track / 2) / track);
}
