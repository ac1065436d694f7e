// Menu records: items with a command id, flags and text, or a pop-up menu; a window's menu bar and system menu.
// Items are found by position (HostMfByPosition) or by command id, searched through pop-ups. Showing the bar
// and the pull-downs and tracking them belong to menu_bar, menu_popup and menu_tracking.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/window/messages.h"

struct ServerWindow;

enum HostMenuFlag : uint32_t {
  HostMfString = 0x0000,
  HostMfByCommand = 0x0000,
  HostMfGrayed = 0x0001,
  HostMfDisabled = 0x0002,
  HostMfChecked = 0x0008,
  HostMfPopup = 0x0010,
  HostMfByPosition = 0x0400,
  HostMfSeparator = 0x0800,
};

struct HostMenuItem {
  uintptr_t id;  // the command, or the pop-up menu for HostMfPopup
  uint32_t flags;
  std::string text;
};

struct HostMenu {
  std::vector<HostMenuItem> items;
};

HostMenu* HostCreateMenu();
HostMenu* HostCreatePopupMenu();
bool HostIsMenu(const HostMenu* menu);
// Destroys the menu and the pop-ups it holds; a window whose bar it was loses its bar.
bool HostDestroyMenu(HostMenu* menu);
bool HostAppendMenu(HostMenu* menu, uint32_t flags, uintptr_t id, const char* text);
// Before the item at a position (past the end: appended) or before the item with the command id.
bool HostInsertMenu(HostMenu* menu, uint32_t item, uint32_t flags, uintptr_t id, const char* text);
// Takes an item out: a pop-up it holds is kept (remove) or destroyed with it (delete).
bool HostRemoveMenu(HostMenu* menu, uint32_t item, uint32_t flags);
bool HostDeleteMenu(HostMenu* menu, uint32_t item, uint32_t flags);
// flags: HostMfGrayed, HostMfDisabled or neither (enabled), with HostMfByPosition; the previous gray and
// disabled bits, or -1 for no such item.
int32_t HostEnableMenuItem(HostMenu* menu, uint32_t item, uint32_t flags);
// The item's flags, or 0xFFFFFFFF for no such item.
uint32_t HostGetMenuState(const HostMenu* menu, uint32_t item, uint32_t flags);
HostMenu* HostGetSubMenu(const HostMenu* menu, int32_t position);
// The item at a position (HostMfByPosition) or with a command id (searched through pop-ups) gets new flags, id
// and text.
bool HostModifyMenu(HostMenu* menu, uint32_t item, uint32_t flags, uintptr_t newId, const char* text);
int32_t HostGetMenuItemCount(const HostMenu* menu);
uintptr_t HostGetMenuItemId(const HostMenu* menu, int32_t position);
int32_t HostGetMenuString(const HostMenu* menu, uint32_t item, char* buffer, int32_t bufferSize, uint32_t flags);
// The window's system menu, made on first request from its style; revert puts the standard one back and
// returns it. The display's window gets the entries its desktop window honours (restore, minimise, maximise,
// close).
HostMenu* HostGetSystemMenu(HostWindow* window, bool revert);
// A top-level window's menu bar (null: none). The frame is computed again (WM_NCCALCSIZE, then
// WM_WINDOWPOSCHANGED), so the client area lies below the bar. False for a child window or a dead menu.
bool HostSetMenu(HostWindow* window, HostMenu* menu);
HostMenu* HostGetMenu(HostWindow* window);
// Shows the bar as its records stand now.
bool HostDrawMenuBar(HostWindow* window);

// Within the window system.
bool MenuAlive(const HostMenu* menu);
bool MenuItemIsSeparator(const HostMenuItem& item);
bool MenuItemIsGrayed(const HostMenuItem& item);
HostMenu* MenuItemPopup(const HostMenuItem& item);  // null unless the item holds a live pop-up
// The system menu's standard entries grayed or enabled for the window's state, as before it is shown.
void MenuUpdateSystemMenu(ServerWindow* w);
void MenuForgetWindow(ServerWindow* w);
void MenuReset();  // every menu destroyed
int32_t MenuBarDrawCount();  // DrawMenuBar calls since the reset, for tests
