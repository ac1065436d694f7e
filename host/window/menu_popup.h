// Pull-downs: the layout of a pop-up menu's items below a bar title (kept on the screen), which item lies
// under a point, and how the pull-down is drawn: separators, grayed entries, underlined mnemonics and the
// tab part right-aligned.
#pragma once
#include <cstdint>
#include <vector>

#include "host/window/messages.h"

struct HostMenu;

struct MenuPopupLayout {
  HostRect rect;                // screen pixels, frame included
  std::vector<HostRect> items;  // one per item, screen pixels
};

// Placed with its top-left at the point, moved left or above the anchor rectangle when it would leave the
// screen.
MenuPopupLayout MenuPopupLayoutAt(const HostMenu* menu, HostPoint topLeft, const HostRect& anchor);
// The item under the point, -1 for none.
int32_t MenuPopupItemAt(const MenuPopupLayout& layout, HostPoint screen);
// Items that can be selected (not separators), in order from after `from` (-1: from the start) going by step
// (+1 or -1), wrapping; -1 when there is none.
int32_t MenuPopupNextItem(const HostMenu* menu, int32_t from, int32_t step);
// Drawn on a context whose coordinates are screen pixels.
void MenuPopupDraw(HostDc* dc, const HostMenu* menu, const MenuPopupLayout& layout, int32_t selected);
