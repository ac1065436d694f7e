/*
 * Lays out, hit-tests and paints menu bars. Everything starts from the bar's screen rectangle,
 * which is empty for a window without a bar and makes the other steps do nothing. The titles are
 * computed afresh from the menu records on each call, so drawing uses the layout any other caller
 * gets and no cached positions can go stale. After a change to the records, the bar's rectangle is
 * marked dirty for the compositor.
 */
#include "host/window/menu_bar.h"

#include "host/raster/dc.h"
#include "host/raster/draw.h"
#include "host/raster/gdi_objects.h"
#include "host/window/compositor.h"
#include "host/window/frame.h"
#include "host/window/menu.h"
#include "host/window/screen_backend.h"
#include "host/window/window_record.h"

namespace {

constexpr int32_t kTitlePad = 7;  // each side of a title's text

// The brush lives only for this one fill.
void Fill(HostDc* dc, const HostRect& r, HostColor color) {
  if (HostRectEmpty(r)) return;
  HostBrush* brush = HostBrushNewSolid(color);
  HostFillRect(dc, &r, brush);
  HostBrushFree(brush);
}

}  // namespace

// The frame gives the bar relative to the window's corner, so it is shifted by the window's screen
// position.
HostRect MenuBarScreenRect(const ServerWindow* w) {
  FrameParts p = FramePartsOf(w);
  if (HostRectEmpty(p.menuBar)) return HostRect{0, 0, 0, 0};
  const HostRect wr = ServerWindowScreenRect(w);
  return HostRectOffset(p.menuBar, wr.left, wr.top);
}

bool MenuBarHasSystemBox(const ServerWindow* w) {
  return FrameHasMenuBar(w) && DisplayOwnsWindow(w) && (w->style & HostWsSysMenu);
}

// Titles run left to right and are not cut at the bar's right edge. A place in this list is not an
// item position: with a system box and the items File, separator, Help, the list is the box (index
// -1), File (index 0) and Help (index 2).
std::vector<MenuTitle> MenuBarTitles(const ServerWindow* w) {
  std::vector<MenuTitle> titles;
  const HostRect bar = MenuBarScreenRect(w);
  if (HostRectEmpty(bar)) return titles;
  int32_t x = bar.left;
  if (MenuBarHasSystemBox(w)) {
    titles.push_back(MenuTitle{MenuTitleKind::System, -1, HostRect{x, bar.top, x + kFrameMenuBar, bar.bottom},
                               MenuLabel{"", "", -1}, false, 0});
    x += kFrameMenuBar;
  }
  const HostMenu* menu = w->menu;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const HostMenuItem& item = menu->items[i];
    if (MenuItemIsSeparator(item)) continue;
    MenuLabel label = MenuLabelParse(item.text);
    // Padding goes on both sides: a text 30 pixels wide takes 30 + 2 * 7 = 44, and the next title
    // starts right after it.
    const int32_t width = MenuTextWidth(label.text) + 2 * kTitlePad;
    const MenuTitleKind kind = MenuItemPopup(item) ? MenuTitleKind::Popup : MenuTitleKind::Command;
    titles.push_back(MenuTitle{kind, static_cast<int32_t>(i), HostRect{x, bar.top, x + width, bar.bottom},
                               std::move(label), MenuItemIsGrayed(item), item.id});
    x += width;
  }
  return titles;
}

// The first hit wins, so the result is the topmost window only as long as the desktop's children
// are kept topmost first.
ServerWindow* MenuBarWindowAt(HostPoint pt) {
  for (ServerWindow* t : ServerDesktop()->children) {
    if (!(t->style & HostWsVisible)) continue;
    if (HostRectContains(MenuBarScreenRect(t), pt.x, pt.y)) return t;
  }
  return nullptr;
}

void MenuBarChanged(const ServerWindow* w) {
  const HostRect bar = MenuBarScreenRect(w);
  if (!HostRectEmpty(bar)) CompositorMarkDirty(bar);
}

void MenuSystemBoxDraw(HostDc* dc, const HostRect& r, bool selected) {
  Fill(dc, r, HostSysColor(selected ? HostSysHighlight : HostSysButtonFace));
  // The highlight edges stop one pixel short and the shadow edges run full length, so the top
  // right and bottom left corners are shadow. A selected box is drawn flat.
  if (!selected) {
    Fill(dc, HostRect{r.left, r.top, r.right - 1, r.top + 1}, HostSysColor(HostSysButtonHighlight));
    Fill(dc, HostRect{r.left, r.top, r.left + 1, r.bottom - 1}, HostSysColor(HostSysButtonHighlight));
    Fill(dc, HostRect{r.left, r.bottom - 1, r.right, r.bottom}, HostSysColor(HostSysButtonShadow));
    Fill(dc, HostRect{r.right - 1, r.top, r.right, r.bottom}, HostSysColor(HostSysButtonShadow));
  }
  // The glyph is two pixels high around the middle: from top 0 to bottom 18, cy is 9 and rows 8
  // and 9 are filled.
  const int32_t cy = (r.top + r.bottom) / 2;
  Fill(dc, HostRect{r.left + 4, cy - 1, r.right - 4, cy + 1}, HostSysColor(selected ? HostSysHighlightText : HostSysButtonText));
}

void MenuBarDraw(HostDc* dc, const ServerWindow* w, int32_t selected) {
  const HostRect bar = MenuBarScreenRect(w);
  if (HostRectEmpty(bar)) return;
  // Titles may run past the bar's right edge, and the clip keeps them off what lies beside it.
  HostRegion* clip = HostRegionNewRect(bar.left, bar.top, bar.right, bar.bottom);
  HostDcSelectClip(dc, clip);
  HostRegionFree(clip);
  Fill(dc, bar, HostSysColor(HostSysMenu));
  Fill(dc, HostRect{bar.left, bar.bottom - 1, bar.right, bar.bottom}, HostSysColor(HostSysButtonShadow));
  const std::vector<MenuTitle> titles = MenuBarTitles(w);
  // The bottom pixel row is the shadow line, so text is centred in the height above it; the
  // highlights below stop at r.bottom - 1 for the same reason.
  const int32_t textTop = bar.top + (kFrameMenuBar - 1 - MenuTextHeight()) / 2;
  for (size_t i = 0; i < titles.size(); ++i) {
    const MenuTitle& t = titles[i];
    // Compared with the place in the titles list, which counts the system box and skips
    // separators, not with t.index.
    const bool on = static_cast<int32_t>(i) == selected;
    if (t.kind == MenuTitleKind::System) {
      MenuSystemBoxDraw(dc, HostRect{t.rect.left, t.rect.top, t.rect.right, t.rect.bottom - 1}, on);
      continue;
    }
    if (on) Fill(dc, HostRect{t.rect.left, t.rect.top, t.rect.right, t.rect.bottom - 1}, HostSysColor(HostSysHighlight));
    // Gray wins over the highlight, so a grayed title keeps gray text even when selected.
    const HostColor ink = HostSysColor(t.grayed ? HostSysGrayText : on ? HostSysHighlightText : HostSysMenuText);
    MenuLabelDraw(dc, t.label, t.rect.left + kTitlePad, textTop, ink);
  }
  HostDcSelectClip(dc, nullptr);
}
