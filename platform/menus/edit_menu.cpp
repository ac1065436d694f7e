/*
 * Installs the Cut, Copy and Paste items in the current bar's Edit menu and routes their commands
 * to one handler. Each item carries its operation bit as handler data; choosing it runs RunEntry,
 * which passes the bit through CallHandler to gEdit.handler. gEdit also remembers the items, so
 * that a later install can remove them and EditMenuEnable can reach them. Since it does not own
 * the menu, EditMenuForget must be told when a remembered object goes away.
 */
#include "platform/menus/edit_menu.h"

#include <initializer_list>

#include "platform/menus/menu_model.h"

namespace {

struct EditEntry {
  uint16_t mask;
  const char* text;
  uint8_t shortcut;
  uint8_t mnemonic;
};

// Inserted at the top in this order, so that they read Cut, Copy, Paste.
constexpr EditEntry kEntries[] = {
    {EditPaste, "Paste", 'V', 'P'},
    {EditCopy, "Copy", 'C', 'C'},
    {EditCut, "Cut", 'X', 'T'},
};

struct EditState {
  Menu* menu = nullptr;
  MenuItem* cut = nullptr;
  MenuItem* copy = nullptr;
  MenuItem* paste = nullptr;
  MenuItem* separator = nullptr;  // the one the last install put above the menu's own items
  uint16_t mask = 0;
  EditHandler handler{nullptr, nullptr};
};

EditState gEdit;

// A mask other than EditCut or EditCopy lands on the paste slot, so callers pass single bits from
// kEntries.
MenuItem*& Slot(uint16_t mask) { return mask == EditCut ? gEdit.cut : mask == EditCopy ? gEdit.copy : gEdit.paste; }

void CallHandler(uint16_t operation) {
  if (gEdit.handler.fn) gEdit.handler.fn(gEdit.handler.data, operation);
}

void RunEntry(void* data) { CallHandler(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data))); }

void FreeItem(MenuItem*& item) {
  // The slot is cleared before the free, so gEdit does not point at an item while it is being
  // freed.
  MenuItem* gone = item;
  item = nullptr;
  MenuItemFree(gone);
}

}  // namespace

void EditMenuInstall(uint16_t mask) {
  for (const EditEntry& e : kEntries)
    if (Slot(e.mask)) FreeItem(Slot(e.mask));
  if (gEdit.separator) FreeItem(gEdit.separator);
  MenuBar* bar = MenuBarCurrent();
  // A mask of 0 therefore only takes out the earlier items.
  if (mask == 0 || !bar) return;
  Menu* menu = MenuBarFindMenu(bar, "Edit");
  const bool made = !menu;
  if (made) {
    menu = MenuNew("Edit");
    MenuSetMnemonic(menu, 'E');
  }
  gEdit.menu = menu;
  // The separator goes in first, so the items inserted above it are set off from those already
  // there; an empty menu needs none.
  if (menu->items.count > 0) {
    gEdit.separator = MenuItemNewSeparator();
    MenuInsertItem(menu, nullptr, gEdit.separator);
  }
  for (const EditEntry& e : kEntries) {
    // A mask of 5 inserts Paste and then Cut above it, and skips Copy.
    if (!(mask & e.mask)) continue;
    MenuItem* item = MenuItemNew(e.text);
    MenuItemSetShortcut(item, e.shortcut);
    MenuItemSetMnemonic(item, e.mnemonic);
    MenuItemSetHandler(item, RunEntry, reinterpret_cast<void*>(static_cast<uintptr_t>(e.mask)));
    // Items start disabled until EditMenuEnable turns them on.
    MenuItemEnable(item, false);
    Slot(e.mask) = item;
    MenuInsertItem(menu, nullptr, item);
  }
  if (made) MenuBarInsertMenu(bar, MenuBarFindMenu(bar, "File"), menu);
}

void EditMenuEnable(uint16_t mask) {
  gEdit.mask = mask;
  for (const EditEntry& e : kEntries)
    if (MenuItem* item = Slot(e.mask)) MenuItemEnable(item, (mask & e.mask) != 0);
}

uint16_t EditMenuEnabledMask() { return gEdit.mask; }

void EditMenuSetHandler(const EditHandler* handler, EditHandler* old) {
  // The outgoing handler is called while it is still current, and the new one only once it is
  // stored, so it can call EditMenuEnable from its callback.
  CallHandler(EditNoLongerCurrent);
  // Written before handler is read, so the two must not point at the same object.
  if (old) *old = gEdit.handler;
  if (handler) {
    gEdit.handler = *handler;
  } else {
    gEdit.handler = EditHandler{nullptr, nullptr};
    EditMenuEnable(0);
  }
  CallHandler(EditBecameCurrent);
}

bool EditMenuIsEditItem(const MenuItem* item) {
  // The null test comes first because an empty slot is null as well and would match.
  return item && (item == gEdit.cut || item == gEdit.copy || item == gEdit.paste);
}

Menu* EditMenuMenu() { return gEdit.menu; }

void EditMenuForget(const void* object) {
  if (!object) return;
  if (object == gEdit.menu) gEdit.menu = nullptr;
  for (MenuItem** item : {&gEdit.cut, &gEdit.copy, &gEdit.paste, &gEdit.separator})
    if (*item == object) *item = nullptr;
}

void EditMenuReset() { gEdit = EditState{}; }

void EditMenuRunForTest(uint16_t operation) { CallHandler(operation); }
