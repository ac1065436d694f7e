/*
 * Turns a menu into a pull-down on the screen: its place, the item a point or an arrow key
 * reaches, and its pixels. The layout call measures the items and returns one rectangle per item,
 * in menu order and separators included, so an index means the same in the layout and in the menu.
 * Hit testing and drawing take that stored layout instead of measuring widths again, so a changed
 * menu needs a new one.
 */
#include "host/window/menu_popup.h"

#include <algorithm>

#include "host/raster/dc.h"
#include "host/raster/draw.h"
#include "host/raster/gdi_objects.h"
#include "host/window/menu.h"
#include "host/window/menu_label.h"
#include "host/window/window_record.h"

namespace {

constexpr int32_t kBorder = 3;        // the frame: a dark line and a raised bevel
constexpr int32_t kTextLeft = 18;     // from the item's left to its text
constexpr int32_t kTextRight = 12;    // from the tab part (or the text) to the item's right
constexpr int32_t kTabGap = 24;       // between the text and the tab part
constexpr int32_t kItemPad = 6;       // added to the text height
constexpr int32_t kSeparator = 8;
constexpr int32_t kMinWidth = 80;

void Fill(HostDc* dc, const HostRect& r, HostColor color) {
  if (HostRectEmpty(r)) return;
  HostBrush* brush = HostBrushNewSolid(color);
  HostFillRect(dc, &r, brush);
  HostBrushFree(brush);
}

// Grayed items pass too, so the arrow keys can stop on an entry that cannot be chosen.
bool Selectable(const HostMenuItem& item) { return !MenuItemIsSeparator(item); }

}  // namespace

MenuPopupLayout MenuPopupLayoutAt(const HostMenu* menu, HostPoint at, const HostRect& anchor) {
  MenuPopupLayout layout{};
  const int32_t itemHeight = MenuTextHeight() + kItemPad;
  int32_t textWidth = 0, tabWidth = 0, height = 0;
  std::vector<int32_t> heights;
  for (const HostMenuItem& item : menu->items) {
    if (MenuItemIsSeparator(item)) {
      heights.push_back(kSeparator);
    } else {
      MenuLabel label = MenuLabelParse(item.text);
      textWidth = std::max(textWidth, MenuTextWidth(label.text));
      if (!label.tab.empty()) tabWidth = std::max(tabWidth, MenuTextWidth(label.tab));
      heights.push_back(itemHeight);
    }
    height += heights.back();
  }
  // Texts 60 wide with tab parts 30 wide give 18 + 60 + 24 + 30 + 12 = 144; text 40 wide without a
  // tab part gives 70, raised to 80.
  const int32_t inner = std::max(kMinWidth, kTextLeft + textWidth + (tabWidth > 0 ? kTabGap + tabWidth : 0) + kTextRight);
  const int32_t width = inner + 2 * kBorder, total = height + 2 * kBorder;
  const HostSurface* screen = HostScreen()->surface;
  int32_t left = at.x, top = at.y;
  if (left + width > screen->width) left = std::max(0, screen->width - width);
  // A pull-down too tall for the space below goes above the anchor if it fits there, otherwise up
  // against the screen's bottom edge; one taller than the screen starts at 0.
  if (top + total > screen->height) top = anchor.top - total >= 0 ? anchor.top - total : std::max(0, screen->height - total);
  layout.rect = HostRect{left, top, left + width, top + total};
  int32_t y = top + kBorder;
  for (int32_t h : heights) {
    layout.items.push_back(HostRect{left + kBorder, y, left + kBorder + inner, y + h});
    y += h;
  }
  return layout;
}

int32_t MenuPopupItemAt(const MenuPopupLayout& layout, HostPoint pt) {
  for (size_t i = 0; i < layout.items.size(); ++i)
    if (HostRectContains(layout.items[i], pt.x, pt.y)) return static_cast<int32_t>(i);
  return -1;
}

int32_t MenuPopupNextItem(const HostMenu* menu, int32_t from, int32_t step) {
  const int32_t n = static_cast<int32_t>(menu->items.size());
  if (n == 0) return -1;
  // Without a current item the walk starts just outside the list: at -1 going down, so item 0 is
  // tried first, or at n going up, so the last one is.
  int32_t at = from < 0 ? (step > 0 ? -1 : n) : from;
  for (int32_t tries = 0; tries < n; ++tries) {
    // Adding n before the second remainder keeps the index positive: with 5 items, going up from 0
    // gives -1, then 4. After n steps the walk is back at its start, so a sole selectable item
    // finds itself.
    at = ((at + step) % n + n) % n;
    if (Selectable(menu->items[static_cast<size_t>(at)])) return at;
  }
  return -1;
}

void MenuPopupDraw(HostDc* dc, const HostMenu* menu, const MenuPopupLayout& layout, int32_t selected) {
  const HostRect& r = layout.rect;
  // Each fill covers all but a thin edge of the one before: a one-pixel frame, then shadow at the
  // right and bottom, highlight at the left and top, and the menu colour inside.
  Fill(dc, r, HostSysColor(HostSysWindowFrame));
  const HostRect bevel{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  Fill(dc, bevel, HostSysColor(HostSysButtonShadow));
  Fill(dc, HostRect{bevel.left, bevel.top, bevel.right - 1, bevel.bottom - 1}, HostSysColor(HostSysButtonHighlight));
  Fill(dc, HostRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, HostSysColor(HostSysMenu));
  const int32_t textHeight = MenuTextHeight();
  // Stops at the shorter list, since the menu may have gained or lost items after the layout was
  // made.
  for (size_t i = 0; i < layout.items.size() && i < menu->items.size(); ++i) {
    const HostMenuItem& item = menu->items[i];
    const HostRect& at = layout.items[i];
    if (MenuItemIsSeparator(item)) {
      const int32_t y = (at.top + at.bottom) / 2 - 1;
      Fill(dc, HostRect{at.left + 1, y, at.right - 1, y + 1}, HostSysColor(HostSysButtonShadow));
      Fill(dc, HostRect{at.left + 1, y + 1, at.right - 1, y + 2}, HostSysColor(HostSysButtonHighlight));
      continue;
    }
    const bool on = static_cast<int32_t>(i) == selected;
    if (on) Fill(dc, at, HostSysColor(HostSysHighlight));
    const bool grayed = MenuItemIsGrayed(item);
    // Gray wins over the highlight colour, so a selected grayed item still reads as disabled.
    const HostColor ink = HostSysColor(grayed ? HostSysGrayText : on ? HostSysHighlightText : HostSysMenuText);
    const MenuLabel label = MenuLabelParse(item.text);
    const int32_t y = at.top + (at.bottom - at.top - textHeight) / 2;
    MenuLabelDraw(dc, label, at.left + kTextLeft, y, ink);
    MenuLabelDrawTab(dc, label, at.right - kTextRight, y, ink);
    if (item.flags & HostMfChecked) {
      const int32_t cy = (at.top + at.bottom) / 2;
      // The check mark is built from columns two pixels high: three step down to the right, then
      // four step up, all within the 18 pixels left of the text.
      for (int32_t k = 0; k < 3; ++k) Fill(dc, HostRect{at.left + 5 + k, cy - 1 + k, at.left + 6 + k, cy + 1 + k}, ink);
      for (int32_t k = 0; k < 4; ++k) Fill(dc, HostRect{at.left + 8 + k, cy + 1 - k, at.left + 9 + k, cy + 3 - k}, ink);
    }
  }
}
