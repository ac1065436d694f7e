// The menu bar's part in the window layer's work: redrawing a dirty bar, dimming for modality, shortcut keys
// and finding a command's item. They do nothing (and find nothing) until the program has menus.
#pragma once
#include <cstdint>

struct KeyRecord;

void MenuInitLists();
void MenuFreeAll();
void MenuBarRedrawIfDirty();
void MenuBarDimForModal(bool dim);
void MenuDoShortcutKey(const KeyRecord* key);
// The menu item that owns a command id in the installed bar, or null; and calling its handler.
void* MenuBarFindCommand(uint16_t id);
void MenuItemRun(void* item);
