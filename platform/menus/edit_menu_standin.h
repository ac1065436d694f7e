// STAND-IN until the menus module lands: the Edit menu's handler and enabled mask as the edit fields use them
// (Cut 1, Copy 2, Paste 4). The current handler hears 16 when it is replaced and 8 when it becomes current, so
// that it enables what it supports. There are no menu items here.
#pragma once
#include <cstdint>

enum EditOperation : uint16_t {
  EditCut = 1,
  EditCopy = 2,
  EditPaste = 4,
  EditHandlerInstalled = 8,
  EditHandlerRemoved = 16,
};

struct EditHandler {
  void (*fn)(void* data, uint16_t operation);
  void* data;
};

// Null clears the handler and disables the three items; old, when given, receives the handler replaced.
void EditMenuSetHandler(const EditHandler* handler, EditHandler* old);
void EditMenuEnable(uint16_t mask);
uint16_t EditMenuEnabledMask();
bool EditMenuIsEditItem(const void* item);
// Runs an Edit command as choosing its item would (the current handler with the operation).
void EditMenuRunForTest(uint16_t operation);
