#include "host/window/menu.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "host/window/frame.h"
#include "host/window/window_record.h"

namespace {

std::unordered_set<HostMenu*>& Live() {
  static auto* live = new std::unordered_set<HostMenu*>;
  return *live;
}

bool Alive(const HostMenu* menu) { return menu && Live().count(const_cast<HostMenu*>(menu)); }

HostMenuItem* Find(HostMenu* menu, uint32_t item, uint32_t flags) {
  if (flags & HostMfByPosition) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (HostMenuItem& i : menu->items) {
    if (i.flags & HostMfPopup) {
      if (HostMenuItem* inner = Find(reinterpret_cast<HostMenu*>(i.id), item, flags)) return inner;
    } else if (i.id == item && !(i.flags & HostMfSeparator)) {
      return &i;
    }
  }
  return nullptr;
}

void Append(HostMenu* m, uintptr_t id, const char* text) { m->items.push_back(HostMenuItem{id, HostMfString, text}); }
void Separator(HostMenu* m) { m->items.push_back(HostMenuItem{0, HostMfSeparator, ""}); }

HostMenu* StandardSystemMenu(const ServerWindow* w) {
  HostMenu* m = HostCreateMenu();
  const bool child = ServerWindowIsChild(w);
  const bool dialog = !child && (w->style & HostWsPopup);
  if (!dialog) Append(m, HostScRestore, "&Restore");
  Append(m, HostScMove, "&Move");
  if (!dialog) {
    Append(m, HostScSize, "&Size");
    Append(m, HostScMinimize, "Mi&nimize");
    Append(m, HostScMaximize, "Ma&ximize");
  }
  Separator(m);
  Append(m, HostScClose, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  if (child) {
    Separator(m);
    Append(m, HostScNextWindow, "Nex&t\tCtrl+F6");
  }
  return m;
}

}  // namespace

HostMenu* HostCreateMenu() {
  auto* menu = new HostMenu;
  Live().insert(menu);
  return menu;
}

bool HostDestroyMenu(HostMenu* menu) {
  if (!Alive(menu)) return false;
  for (HostMenuItem& i : menu->items)
    if (i.flags & HostMfPopup) HostDestroyMenu(reinterpret_cast<HostMenu*>(i.id));
  Live().erase(menu);
  delete menu;
  return true;
}

bool HostAppendMenu(HostMenu* menu, uint32_t flags, uintptr_t id, const char* text) {
  if (!Alive(menu)) return false;
  menu->items.push_back(HostMenuItem{id, flags & ~HostMfByPosition, text ? text : ""});
  return true;
}

bool HostModifyMenu(HostMenu* menu, uint32_t item, uint32_t flags, uintptr_t newId, const char* text) {
  if (!Alive(menu)) return false;
  HostMenuItem* i = Find(menu, item, flags);
  if (!i) return false;
  *i = HostMenuItem{newId, flags & ~HostMfByPosition, text ? text : ""};
  return true;
}

int32_t HostGetMenuItemCount(const HostMenu* menu) {
  return Alive(menu) ? static_cast<int32_t>(menu->items.size()) : -1;
}

uintptr_t HostGetMenuItemId(const HostMenu* menu, int32_t position) {
  if (!Alive(menu) || position < 0 || position >= static_cast<int32_t>(menu->items.size())) return ~uintptr_t{0};
  return menu->items[position].id;
}

int32_t HostGetMenuString(const HostMenu* menu, uint32_t item, char* buffer, int32_t size, uint32_t flags) {
  if (buffer && size > 0) buffer[0] = 0;
  if (!Alive(menu)) return 0;
  HostMenuItem* i = Find(const_cast<HostMenu*>(menu), item, flags);
  if (!i || !buffer || size <= 0) return 0;
  int32_t n = std::min<int32_t>(static_cast<int32_t>(i->text.size()), size - 1);
  std::memcpy(buffer, i->text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

HostMenu* HostGetSystemMenu(HostWindow* window, bool revert) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !(w->style & HostWsSysMenu)) return nullptr;
  if (revert) {
    HostDestroyMenu(w->systemMenu);
    w->systemMenu = nullptr;
  }
  if (!w->systemMenu) w->systemMenu = StandardSystemMenu(w);
  return w->systemMenu;
}

bool HostDrawMenuBar(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  FrameRedraw(w);
  return true;
}

void MenuForgetWindow(ServerWindow* w) {
  HostDestroyMenu(w->systemMenu);
  w->systemMenu = nullptr;
}

void MenuReset() {
  for (HostMenu* m : Live()) delete m;
  Live().clear();
}
