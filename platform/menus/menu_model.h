// The program's menus: a bar holds menus, a menu holds items; each item has a text ("-" is a separator), an
// optional mnemonic and Alt+Ctrl shortcut, an enabled flag and a handler. Every change is mirrored into the
// native menus while the bar is installed (menu_mirror); menus gray themselves when none of their items is
// enabled, and a menu dimmed for a modal window (menu_modal) waits there instead of enabling itself.
#pragma once
#include <cstdint>

#include "platform/containers/counted_array.h"
#include "platform/containers/cursor_list.h"

struct HostMenu;
struct KeyRecord;
struct Menu;
struct MenuBar;

using MenuHandlerFn = void (*)(void* data);

enum MenuItemFlag : uint32_t {
  MenuItemEnabled = 1,
};

enum MenuFlag : int32_t {
  MenuEnabled = 1,
  MenuDimmed = 2,         // dimmed for a modal window
  MenuEnablePending = 4,  // grayed because no item is enabled; enabled again by the first enabled item
};

struct MenuItem {
  Menu* menu;
  char* text;
  uint8_t mnemonic;
  uint8_t shortcut;
  uint32_t flags;
  MenuHandlerFn handler;
  void* data;
  uint16_t commandId;
  CursorListNode* node;
};

struct Menu {
  MenuBar* bar;
  char* title;
  uint8_t mnemonic;
  int32_t flags;
  PtrArray items;
  HostMenu* popup;
  uint16_t commandId;
  CursorListNode* node;
  uint8_t inBar;  // the pop-up is in the native bar now
};

struct MenuBar {
  PtrArray menus;
  HostMenu* native;
  CursorListNode* node;
};

// Listener changes and kinds.
enum MenuChange : int32_t {
  MenuChangeRemoved = 1,
  MenuChangeAdded = 2,
};
enum MenuObjectKind : int32_t {
  MenuKindMenu = 2,
  MenuKindItem = 3,
};
using MenuListener = void (*)(int32_t change, int32_t kind, void* object);

void MenuInitLists();
void MenuFreeAll();  // every bar (with its menus), then every menu (with its items), then every item

MenuBar* MenuBarNew();
void MenuBarInstall(MenuBar* bar);  // null removes the bar
MenuBar* MenuBarCurrent();
void MenuBarFree(MenuBar* bar);
void MenuBarAppendMenu(MenuBar* bar, Menu* menu);
void MenuBarInsertMenu(MenuBar* bar, Menu* after, Menu* menu);  // after null: the front
void MenuBarRemoveMenu(Menu* menu);
Menu* MenuBarFindMenu(MenuBar* bar, const char* title);  // exact title, last match
// Menus from last to first: the menu's own id, then its items from last to first. Either out may be null.
void MenuBarFindCommand(MenuBar* bar, uint16_t commandId, Menu** menuOut, MenuItem** itemOut);

Menu* MenuNew(const char* title);
void MenuFree(Menu* menu);
void MenuSetMnemonic(Menu* menu, uint8_t ch);
void MenuEnable(Menu* menu, bool enable);
bool MenuIsEnabled(const Menu* menu);

MenuItem* MenuItemNew(const char* text);
MenuItem* MenuItemNewSeparator();
void MenuInsertItem(Menu* menu, MenuItem* after, MenuItem* item);  // after null: the top
void MenuAppendItem(Menu* menu, MenuItem* item);
void MenuInsertItemBefore(Menu* menu, MenuItem* before, MenuItem* item);
void MenuRemoveItem(MenuItem* item);
void MenuItemFree(MenuItem* item);
void MenuItemSetMnemonic(MenuItem* item, uint8_t ch);
void MenuItemSetShortcut(MenuItem* item, uint8_t ch);
void MenuItemSetHandler(MenuItem* item, MenuHandlerFn handler, void* data);
void MenuItemEnable(MenuItem* item, bool enable);
bool MenuItemIsEnabled(const MenuItem* item);
void MenuItemSetText(MenuItem* item, const char* text);
// Calls the item's handler with its data, when it has one.
void MenuItemRun(MenuItem* item);

// An Alt+Ctrl key: the first item of the installed bar whose shortcut is the key's base character (without
// regard to case) runs, or beeps when it or its menu is disabled; false when no item has the shortcut.
bool MenuDoShortcutKey(const KeyRecord* key);

void MenuAddListener(MenuListener fn);
void MenuRemoveListener(MenuListener fn);

// Within the menus.
bool MenuIsTitled(const Menu* menu, const char* title);
CursorList* MenuAllMenus();
