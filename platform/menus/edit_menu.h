// The standard Edit menu: Cut, Copy and Paste, whose commands go to the current edit handler. A handler is
// told 8 when it becomes the current one (it then enables the items it supports) and 16 when it stops being
// it; installing again first takes out the items and the separator the last install added.
#pragma once
#include <cstdint>

struct Menu;
struct MenuItem;

enum EditOperation : uint16_t {
  EditCut = 1,
  EditCopy = 2,
  EditPaste = 4,
  EditBecameCurrent = 8,
  EditNoLongerCurrent = 16,
};

using EditHandlerFn = void (*)(void* data, uint16_t operation);

struct EditHandler {
  EditHandlerFn fn;
  void* data;
};

void EditMenuInstall(uint16_t mask);
void EditMenuEnable(uint16_t mask);
uint16_t EditMenuEnabledMask();
// The new handler (null: none, and every item disabled); the old one into old when given.
void EditMenuSetHandler(const EditHandler* handler, EditHandler* old);
bool EditMenuIsEditItem(const MenuItem* item);
Menu* EditMenuMenu();

// Within the menus: the menu or item is being freed.
void EditMenuForget(const void* object);
void EditMenuReset();
// Tests only: runs an Edit command as choosing its item would (the current handler with the operation).
void EditMenuRunForTest(uint16_t operation);
