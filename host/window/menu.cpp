/*
 * Keeps the menu records and the operations that build, search, change and destroy them. A pop-up
 * is an ordinary menu whose address sits in its holder item's id, so one shared set of live menus
 * decides whether such an address may still be followed, and calls that are handed a menu check it
 * there first. Item lookups run through one search, by position in the given menu or by command id
 * down through its pop-ups. Windows hold plain pointers to their bar and system menu, so
 * destroying a menu first clears it from the windows that use it as a bar.
 */
#include "host/window/menu.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "host/window/frame.h"
#include "host/window/menu_bar.h"
#include "host/window/screen_backend.h"
#include "host/window/window.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

int32_t& DrawCount() {
  static int32_t count = 0;
  return count;
}

// Allocated once and not freed, so the set can still be used while other static objects are being
// destroyed.
std::unordered_set<HostMenu*>& Live() {
  static auto* live = new std::unordered_set<HostMenu*>;
  return *live;
}

// Compares the address only and does not read through it, so a pointer to a destroyed menu can be
// asked about.
bool Alive(const HostMenu* menu) { return menu && Live().count(const_cast<HostMenu*>(menu)); }

// Where an item lives: its menu and position, searched through pop-ups for a command id.
struct ItemPlace {
  // Null means nothing was found, and index then has no meaning.
  HostMenu* menu = nullptr;
  size_t index = 0;
};

// Reads menu without checking it, so callers test Alive first. By position only this menu is
// searched. By command the search goes depth first in item order and the first match wins, so an
// id inside an earlier pop-up is found before the same id further along the bar.
ItemPlace Locate(HostMenu* menu, uint32_t item, uint32_t flags) {
  if (flags & HostMfByPosition) return item < menu->items.size() ? ItemPlace{menu, item} : ItemPlace{};
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const HostMenuItem& it = menu->items[i];
    // A pop-up item's id is an address, so it is not compared with the command; only the menu
    // behind it is searched.
    if (it.flags & HostMfPopup) {
      HostMenu* inner = reinterpret_cast<HostMenu*>(it.id);
      if (Alive(inner) && inner != menu)
        if (ItemPlace p = Locate(inner, item, flags); p.menu) return p;
    } else if (it.id == item && !(it.flags & HostMfSeparator)) {
      return ItemPlace{menu, i};
    }
  }
  return ItemPlace{};
}

// The pointer leads into the menu's vector, so it holds only until items are added or removed
// there.
HostMenuItem* Find(HostMenu* menu, uint32_t item, uint32_t flags) {
  ItemPlace p = Locate(menu, item, flags);
  return p.menu ? &p.menu->items[p.index] : nullptr;
}

// HostMfByPosition says how to find an item and is not part of its state, so it is not stored.
// Null text becomes an empty string, because std::string cannot be built from a null pointer.
HostMenuItem Made(uint32_t flags, uintptr_t id, const char* text) {
  return HostMenuItem{id, flags & ~HostMfByPosition, (flags & HostMfSeparator) || !text ? "" : text};
}

void Append(HostMenu* m, uintptr_t id, const char* text) { m->items.push_back(HostMenuItem{id, HostMfString, text}); }
void Separator(HostMenu* m) { m->items.push_back(HostMenuItem{0, HostMfSeparator, ""}); }

// The display's window: the one shown, or the one that will be when it is first shown.
bool IsDisplayWindow(const ServerWindow* w) {
  if (DisplayOwnsWindow(w)) return true;
  // Before a display window exists, an unowned top-level window without the pop-up style is taken
  // for it.
  return !DisplayWindow() && ServerWindowIsTopLevel(w) && !w->owner && !(w->style & HostWsPopup);
}

// The new menu enters the live set and the caller must keep it. A dialog, here a non-child window
// with the pop-up style, gets just Move, a separator and Close; other windows also get Restore,
// Size, Minimize and Maximize, and a child gets Next with Ctrl+ shortcuts.
HostMenu* StandardSystemMenu(const ServerWindow* w) {
  HostMenu* m = HostCreateMenu();
  if (IsDisplayWindow(w)) {
    Append(m, HostScRestore, "&Restore");
    Append(m, HostScMinimize, "Mi&nimize");
    Append(m, HostScMaximize, "Ma&ximize");
    Separator(m);
    Append(m, HostScClose, "&Close\tAlt+F4");
    return m;
  }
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

// Whether a standard entry can act on the window as it stands. The display's window always fills the
// desktop's usable area, so it counts as maximised.
bool CommandAvailable(const ServerWindow* w, uintptr_t command) {
  const bool minimized = ServerWindowIsMinimized(w);
  const bool maximized = ServerWindowIsMaximized(w) || DisplayOwnsWindow(w);
  switch (command) {
    // The display's window counts as maximised all the time, so for it Restore is available only
    // while it is minimised.
    case HostScRestore: return minimized || (maximized && !DisplayOwnsWindow(w));
    case HostScMove: return !maximized;
    case HostScSize: return (w->style & HostWsThickFrame) && !minimized && !maximized;
    case HostScMinimize: return !minimized && (w->style & HostWsMinimizeBox);
    case HostScMaximize: return !maximized && (w->style & HostWsMaximizeBox);
    // Close and Next do not depend on the window's state.
    default: return true;
  }
}

// Must run while the menu still exists, so that no window keeps its address as a bar.
void Detach(const HostMenu* menu) {
  for (ServerWindow* w : ServerWindowsInOrder())
    if (w->menu == menu) {
      w->menu = nullptr;
      MenuBarChanged(w);
    }
}

void DestroyTree(HostMenu* menu) {
  if (!Alive(menu)) return;
  // Leaving the set before the pop-ups are visited ends the recursion: a pop-up that leads back
  // here, or one held by two items, fails the Alive test the second time and is not deleted twice.
  Live().erase(menu);
  for (HostMenuItem& i : menu->items)
    if (i.flags & HostMfPopup) DestroyTree(reinterpret_cast<HostMenu*>(i.id));
  delete menu;
}

}  // namespace

HostMenu* HostCreateMenu() {
  auto* menu = new HostMenu;
  Live().insert(menu);
  return menu;
}

HostMenu* HostCreatePopupMenu() { return HostCreateMenu(); }
bool HostIsMenu(const HostMenu* menu) { return Alive(menu); }
bool MenuAlive(const HostMenu* menu) { return Alive(menu); }

// Null or an already destroyed menu gives false, so callers in this code pass a window's pointer
// without testing it.
bool HostDestroyMenu(HostMenu* menu) {
  if (!Alive(menu)) return false;
  Detach(menu);
  DestroyTree(menu);
  return true;
}

bool HostAppendMenu(HostMenu* menu, uint32_t flags, uintptr_t id, const char* text) {
  if (!Alive(menu)) return false;
  menu->items.push_back(Made(flags, id, text));
  return true;
}

bool HostInsertMenu(HostMenu* menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text) {
  if (!Alive(menu)) return false;
  if (flags & HostMfByPosition) {
    // A position past the end is cut to the end: 9 in a menu of 3 items inserts at 3.
    const size_t at = std::min<size_t>(item, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), Made(flags, id, text));
    return true;
  }
  // The item found may lie in a nested pop-up, and the new one then goes into that pop-up, not
  // into the menu passed in.
  ItemPlace p = Locate(menu, item, flags);
  if (!p.menu) return false;
  p.menu->items.insert(p.menu->items.begin() + static_cast<std::ptrdiff_t>(p.index), Made(flags, id, text));
  return true;
}

bool HostRemoveMenu(HostMenu* menu, uint32_t item, uint32_t flags) {
  if (!Alive(menu)) return false;
  ItemPlace p = Locate(menu, item, flags);
  if (!p.menu) return false;
  p.menu->items.erase(p.menu->items.begin() + static_cast<std::ptrdiff_t>(p.index));
  return true;
}

bool HostDeleteMenu(HostMenu* menu, uint32_t item, uint32_t flags) {
  if (!Alive(menu)) return false;
  ItemPlace p = Locate(menu, item, flags);
  if (!p.menu) return false;
  // Copied before the erase, which invalidates references into the vector. The pop-up is destroyed
  // after its item is gone, so the menu does not hold a dead address in between.
  HostMenuItem gone = p.menu->items[p.index];
  p.menu->items.erase(p.menu->items.begin() + static_cast<std::ptrdiff_t>(p.index));
  if (gone.flags & HostMfPopup) HostDestroyMenu(reinterpret_cast<HostMenu*>(gone.id));
  return true;
}

int32_t HostEnableMenuItem(HostMenu* menu, uint32_t item, uint32_t flags) {
  if (!Alive(menu)) return -1;
  HostMenuItem* i = Find(menu, item, flags);
  if (!i) return -1;
  // Only these two bits change. An item with 0x0009 (checked and grayed) that is enabled with
  // flags 0 becomes 0x0008, and the call returns 1.
  constexpr uint32_t kState = HostMfGrayed | HostMfDisabled;
  const int32_t previous = static_cast<int32_t>(i->flags & kState);
  i->flags = (i->flags & ~kState) | (flags & kState);
  return previous;
}

uint32_t HostGetMenuState(const HostMenu* menu, uint32_t item, uint32_t flags) {
  if (!Alive(menu)) return 0xFFFFFFFFu;
  const HostMenuItem* i = Find(const_cast<HostMenu*>(menu), item, flags);
  return i ? i->flags : 0xFFFFFFFFu;
}

HostMenu* HostGetSubMenu(const HostMenu* menu, int32_t position) {
  if (!Alive(menu) || position < 0 || position >= static_cast<int32_t>(menu->items.size())) return nullptr;
  return MenuItemPopup(menu->items[static_cast<size_t>(position)]);
}

// The flags both choose the lookup and replace the item's old flags entirely, so a gray or checked
// state is lost unless it is passed again.
bool HostModifyMenu(HostMenu* menu, uint32_t item, uint32_t flags, uintptr_t newId, const char* text) {
  if (!Alive(menu)) return false;
  HostMenuItem* i = Find(menu, item, flags);
  if (!i) return false;
  *i = Made(flags, newId, text);
  return true;
}

int32_t HostGetMenuItemCount(const HostMenu* menu) {
  return Alive(menu) ? static_cast<int32_t>(menu->items.size()) : -1;
}

// For a pop-up item this is the pop-up's address, not a command. A dead menu or a position out of
// range gives all bits set.
uintptr_t HostGetMenuItemId(const HostMenu* menu, int32_t position) {
  if (!Alive(menu) || position < 0 || position >= static_cast<int32_t>(menu->items.size())) return ~uintptr_t{0};
  return menu->items[position].id;
}

int32_t HostGetMenuString(const HostMenu* menu, uint32_t item, char* buffer, int32_t size, uint32_t flags) {
  // Emptied first, so the buffer holds a terminated string on the failing paths too.
  if (buffer && size > 0) buffer[0] = 0;
  if (!Alive(menu)) return 0;
  HostMenuItem* i = Find(const_cast<HostMenu*>(menu), item, flags);
  if (!i || !buffer || size <= 0) return 0;
  // One byte is kept for the NUL: "&Restore" into a buffer of 5 gives "&Res" and returns 4.
  int32_t n = std::min<int32_t>(static_cast<int32_t>(i->text.size()), size - 1);
  std::memcpy(buffer, i->text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

HostMenu* HostGetSystemMenu(HostWindow* window, bool revert) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !(w->style & HostWsSysMenu)) return nullptr;
  if (revert) {
    // The pointer is cleared after the destroy, so the standard menu is built anew just below and
    // any changes made to the old one are dropped.
    HostDestroyMenu(w->systemMenu);
    w->systemMenu = nullptr;
  }
  if (!w->systemMenu) w->systemMenu = StandardSystemMenu(w);
  return w->systemMenu;
}

// The previous bar is only replaced here, not destroyed. The new one is destroyed together with
// the window in MenuForgetWindow.
bool HostSetMenu(HostWindow* window, HostMenu* menu) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || ServerWindowIsChild(w) || (menu && !Alive(menu))) return false;
  w->menu = menu;
  HostSetWindowPos(window, nullptr, 0, 0, 0, 0,
                   HostSwpNoMove | HostSwpNoSize | HostSwpNoZOrder | HostSwpNoActivate | HostSwpFrameChanged);
  // The frame change sends messages whose handlers may destroy the window, so it is looked up
  // again before use.
  if (ServerWindow* again = ServerWindowFind(window)) MenuBarChanged(again);
  return true;
}

HostMenu* HostGetMenu(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  return w && Alive(w->menu) ? w->menu : nullptr;
}

bool HostDrawMenuBar(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  ++DrawCount();
  FrameRedraw(w);
  MenuBarChanged(w);
  return true;
}

bool MenuItemIsSeparator(const HostMenuItem& item) { return (item.flags & HostMfSeparator) != 0; }
bool MenuItemIsGrayed(const HostMenuItem& item) { return (item.flags & (HostMfGrayed | HostMfDisabled)) != 0; }

HostMenu* MenuItemPopup(const HostMenuItem& item) {
  if (!(item.flags & HostMfPopup)) return nullptr;
  auto* popup = reinterpret_cast<HostMenu*>(item.id);
  return Alive(popup) ? popup : nullptr;
}

// Only the gray bit follows the window's state. Separators, pop-ups and items with ids below
// HostScSize keep their flags, so entries added with lower ids are not touched.
void MenuUpdateSystemMenu(ServerWindow* w) {
  if (!Alive(w->systemMenu)) return;
  for (HostMenuItem& i : w->systemMenu->items) {
    if (i.flags & (HostMfSeparator | HostMfPopup) || i.id < HostScSize) continue;
    i.flags = CommandAvailable(w, i.id) ? (i.flags & ~HostMfGrayed) : (i.flags | HostMfGrayed);
  }
}

void MenuForgetWindow(ServerWindow* w) {
  HostDestroyMenu(w->systemMenu);
  w->systemMenu = nullptr;
  HostMenu* bar = w->menu;
  // Cleared before the destroy, so Detach does not find this window and ask for its bar to be
  // redrawn. Another window sharing the menu still loses it.
  w->menu = nullptr;
  HostDestroyMenu(bar);
}

void MenuReset() {
  // Pop-ups are in the set as well, so each menu is deleted by itself; walking the trees would
  // change the set during the loop.
  for (HostMenu* m : Live()) delete m;
  Live().clear();
  DrawCount() = 0;
}

int32_t MenuBarDrawCount() { return DrawCount(); }
