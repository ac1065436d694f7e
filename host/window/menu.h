// Menu records: items with a command id, flags and text, or a pop-up menu. Here the window's system menu is
// made and changed; showing menus and tracking them belong to the menu bar and pop-ups built on these records.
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
bool HostDestroyMenu(HostMenu* menu);
bool HostAppendMenu(HostMenu* menu, uint32_t flags, uintptr_t id, const char* text);
// The item at a position (HostMfByPosition) or with a command id (searched through pop-ups) gets new flags, id
// and text.
bool HostModifyMenu(HostMenu* menu, uint32_t item, uint32_t flags, uintptr_t newId, const char* text);
int32_t HostGetMenuItemCount(const HostMenu* menu);
uintptr_t HostGetMenuItemId(const HostMenu* menu, int32_t position);
int32_t HostGetMenuString(const HostMenu* menu, uint32_t item, char* buffer, int32_t bufferSize, uint32_t flags);
// The window's system menu, made on first request from its style; revert puts the standard one back.
HostMenu* HostGetSystemMenu(HostWindow* window, bool revert);
bool HostDrawMenuBar(HostWindow* window);

void MenuForgetWindow(ServerWindow* w);
void MenuReset();  // every menu destroyed
