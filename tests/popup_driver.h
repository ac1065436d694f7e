// Chooses an item of a pop-up menu control as a user does on the headless display: a press on the pop-up opens
// its list, the pointer moves to the item and is released there. settle runs the event steps in between.
#pragma once
#include <functional>
#include <string>

#include "controls/popup_menu.h"
#include "host/window/headless_backend.h"

// False when the list did not open or has no item of that text (the pointer is then released where it was).
inline bool PopupChooseText(ControlRecord* popup, const std::string& text, const std::function<void()>& settle) {
  const WinGeometry& g = popup->window->geometry;
  const int32_t x = g.contentX + popup->x + popup->width / 2, y = g.contentY + popup->y + popup->height / 2;
  HostHeadlessMouseMove(x, y);
  HostHeadlessMouseButton(0, true, x, y);
  settle();
  PopupListData* list = PopupMenuOpenList(popup);
  if (!list) return false;
  int16_t index = -1;
  for (int16_t i = 0; i < PopupMenuCount(popup); ++i) {
    const char* item = reinterpret_cast<const char*>(PopupMenuValueAt(popup, i));
    if (item && text == item) index = i;
  }
  const WinGeometry& lg = list->window->geometry;
  const int32_t lx = lg.contentX + (list->highlightLeft + list->highlightRight) / 2;
  const int32_t ly =
      index < 0 ? y
                : lg.contentY + (PopupListItemY(list, index) + PopupListItemY(list, static_cast<int16_t>(index + 1))) / 2;
  HostHeadlessMouseMove(lx, ly);
  settle();
  HostHeadlessMouseButton(0, false, lx, ly);
  settle();
  return index >= 0;
}
