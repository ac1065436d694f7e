/*
 * Empty bodies the window layer can call before menus exist; a command lookup yields null.
 */
#include "platform/windows/menu_bar_calls.h"

void MenuInitLists() {}
void MenuFreeAll() {}
void MenuBarRedrawIfDirty() {}
void MenuBarDimForModal(bool /*dim*/) {}
void MenuDoShortcutKey(const KeyRecord* /*key*/) {}
void* MenuBarFindCommand(uint16_t /*id*/) { return nullptr; }
void MenuItemRun(void* /*item*/) {}
