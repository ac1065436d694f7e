/*
 * Keeps the menu model as linked records: a bar and its menus point at each other, as do a menu
 * and its items, and each record also sits in a global list through its node. Changes are made in
 * the model first, then passed to the menu_mirror functions, and additions and removals are told
 * to the listeners. Item changes also run AutoGray, which moves the menu between enabled and
 * waiting. Freeing an object detaches it from its parent first, so parents never keep a pointer to
 * a freed child.
 */
#include "platform/menus/menu_model.h"

#include <vector>

#include "host/window/menu.h"
#include "platform/containers/id_allocator.h"
#include "platform/events/event_step.h"
#include "platform/events/key_events.h"
#include "platform/memory/memory.h"
#include "platform/menus/edit_menu.h"
#include "platform/menus/menu_mirror.h"
#include "platform/menus/menu_modal.h"
#include "platform/text/str.h"

namespace {

struct MenuState {
  IdAllocator* ids = nullptr;
  CursorList* bars = nullptr;
  CursorList* menus = nullptr;
  CursorList* items = nullptr;
  MenuBar* installed = nullptr;
  PtrArray listeners{0, nullptr};
};

MenuState gMenus;

// Assigning T{} clears the raw block, so a new record starts with null pointers, zero flags and
// empty arrays.
template <typename T>
T* NewRecord() {
  T* record = static_cast<T*>(MemAlloc(static_cast<int32_t>(sizeof(T))));
  *record = T{};
  return record;
}

// The allocator is created on first use, so menus and items can be made before anyone calls
// MenuInitLists.
uint16_t TakeId() {
  if (!gMenus.ids) MenuInitLists();
  return static_cast<uint16_t>(IdAllocatorTake(gMenus.ids));
}

// Id 0 stands for no command, here and in MenuBarFindCommand, and is not given back.
void ReleaseId(uint16_t id) {
  if (gMenus.ids && id) IdAllocatorRelease(gMenus.ids, id);
}

CursorList* List(CursorList** list) {
  if (!*list) MenuInitLists();
  return *list;
}

// Listeners newest first, over a snapshot: one added during a call is first called by the next.
void Tell(int32_t change, int32_t kind, void* object) {
  std::vector<MenuListener> snapshot;
  for (uint32_t i = gMenus.listeners.count; i > 0; --i)
    snapshot.push_back(reinterpret_cast<MenuListener>(gMenus.listeners.items[i - 1]));
  // A listener removed during this loop is still called, because it is already in the snapshot.
  for (MenuListener fn : snapshot) fn(change, kind, object);
}

bool AnyItemEnabled(const Menu* menu) {
  for (uint32_t i = 0; i < menu->items.count; ++i)
    if (MenuItemIsEnabled(static_cast<const MenuItem*>(menu->items.items[i]))) return true;
  return false;
}

// An enabled menu without an enabled item grays itself and waits; it comes back with the first enabled item,
// unless it is dimmed for a modal window, where it stays dimmed until the modal window goes.
void AutoGray(Menu* menu) {
  const bool any = AnyItemEnabled(menu);
  if ((menu->flags & MenuEnabled) && !any) {
    // Flags 1 become 4 here, and 4 becomes 1 again below. A menu turned off through MenuEnable has
    // flags 0, which neither branch takes, so enabling an item does not bring it back.
    menu->flags = (menu->flags & ~MenuEnabled) | MenuEnablePending;
    MenuMirrorMenu(menu);
  } else if (!(menu->flags & MenuEnabled) && (menu->flags & MenuEnablePending) && any) {
    menu->flags &= ~MenuEnablePending;
    if (MenuModalWouldDim(menu)) {
      // The pending flag 4 is exchanged for the dimmed flag 2, which hands the wait over to
      // MenuBarUndimForModal. The menu is still disabled, so there is nothing to mirror.
      menu->flags |= MenuDimmed;
      return;
    }
    menu->flags |= MenuEnabled;
    MenuMirrorMenu(menu);
  }
}

void ItemChanged(MenuItem* item) {
  // An item outside any menu only changes in the model; MenuInsertItem mirrors it later.
  if (!item->menu) return;
  MenuMirrorMenu(item->menu);
  AutoGray(item->menu);
}

uint32_t IndexOf(const PtrArray& array, const void* object) {
  const int32_t i = PtrArrayIndexOf(&array, object);
  return i < 0 ? array.count : static_cast<uint32_t>(i);
}

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

void FreeFromList(CursorList* list, CursorListNode** node) {
  if (list && *node) CursorListRemoveNode(list, *node);
  *node = nullptr;
}

}  // namespace

void MenuInitLists() {
  if (!gMenus.ids) gMenus.ids = IdAllocatorNew();
  if (!gMenus.bars) gMenus.bars = CursorListNew();
  if (!gMenus.menus) gMenus.menus = CursorListNew();
  if (!gMenus.items) gMenus.items = CursorListNew();
  MenuMirrorReset();
}

void MenuFreeAll() {
  // Each free call removes the record's own node, so the loops read the first node again until the
  // list is empty. With the bars gone, the second loop meets only menus that were in no bar, and
  // the third only items that were in no menu.
  if (gMenus.bars) while (gMenus.bars->first) MenuBarFree(static_cast<MenuBar*>(gMenus.bars->first->data));
  if (gMenus.menus) while (gMenus.menus->first) MenuFree(static_cast<Menu*>(gMenus.menus->first->data));
  if (gMenus.items) while (gMenus.items->first) MenuItemFree(static_cast<MenuItem*>(gMenus.items->first->data));
  gMenus.installed = nullptr;
  // The listeners are dropped only after the loops above, so they hear of every removal.
  // ModalListener goes with them, and MenuModalReset then clears the matching flag.
  PtrArrayFree(&gMenus.listeners);
  MenuModalReset();
  EditMenuReset();
  MenuMirrorReset();
}

CursorList* MenuAllMenus() { return List(&gMenus.menus); }

MenuBar* MenuBarNew() {
  auto* bar = NewRecord<MenuBar>();
  bar->native = HostCreateMenu();
  bar->node = CursorListAppendNode(List(&gMenus.bars), bar);
  return bar;
}

// The bar installed before is not freed; it stays in the list of bars and can be installed again.
void MenuBarInstall(MenuBar* bar) {
  gMenus.installed = bar;
  MenuMirrorInstall(bar);
}

MenuBar* MenuBarCurrent() { return gMenus.installed; }

void MenuBarFree(MenuBar* bar) {
  if (!bar) return;
  // The bar is uninstalled before its menus go, so ModalListener no longer takes their removal for
  // a change to the current bar. Each MenuFree below takes its menu out of the array, which is
  // what ends the loop.
  if (gMenus.installed == bar) MenuBarInstall(nullptr);
  while (bar->menus.count) MenuFree(static_cast<Menu*>(bar->menus.items[bar->menus.count - 1]));
  PtrArrayFree(&bar->menus);
  HostDestroyMenu(bar->native);
  FreeFromList(gMenus.bars, &bar->node);
  MemFree(bar);
}

void MenuBarAppendMenu(MenuBar* bar, Menu* menu) {
  // The last menu serves as the one to insert after. In an empty bar this is null, and the front
  // is then also the end.
  MenuBarInsertMenu(bar, bar->menus.count ? static_cast<Menu*>(bar->menus.items[bar->menus.count - 1]) : nullptr, menu);
}

void MenuBarInsertMenu(MenuBar* bar, Menu* after, Menu* menu) {
  // A menu belongs to one bar at a time, so it must be removed from its bar before it can be
  // inserted again.
  if (!bar || !menu || menu->bar) return;
  const uint32_t at = after ? IndexOf(bar->menus, after) + 1 : 0;
  PtrArrayInsert(&bar->menus, at, menu);
  menu->bar = bar;
  menu->inBar = 0;
  MenuMirrorBar(bar, false);
  // Its entries were kept in the model while it was in no installed bar.
  MenuMirrorMenu(menu);
  Tell(MenuChangeAdded, MenuKindMenu, menu);
}

void MenuBarRemoveMenu(Menu* menu) {
  if (!menu || !menu->bar) return;
  // Listeners are told while menu->bar is still set, because ModalListener needs it to see that
  // the menu was in the current bar.
  Tell(MenuChangeRemoved, MenuKindMenu, menu);
  MenuBar* bar = menu->bar;
  // The bar is read after the listeners ran and tested again, since one of them may have removed
  // the menu itself.
  if (!bar) return;
  MenuMirrorMenuLeft(menu);
  PtrArrayRemove(&bar->menus, menu);
  MenuMirrorBar(bar, false);
  menu->bar = nullptr;
}

Menu* MenuBarFindMenu(MenuBar* bar, const char* title) {
  if (!bar) return nullptr;
  for (uint32_t i = bar->menus.count; i > 0; --i) {
    auto* menu = static_cast<Menu*>(bar->menus.items[i - 1]);
    if (MenuIsTitled(menu, title)) return menu;
  }
  return nullptr;
}

void MenuBarFindCommand(MenuBar* bar, uint16_t id, Menu** menuOut, MenuItem** itemOut) {
  if (menuOut) *menuOut = nullptr;
  if (itemOut) *itemOut = nullptr;
  if (!bar || id == 0) return;
  for (uint32_t m = bar->menus.count; m > 0; --m) {
    auto* menu = static_cast<Menu*>(bar->menus.items[m - 1]);
    if (menu->commandId == id) {
      // Only menuOut is filled here; the null itemOut tells the caller that the id is the menu's
      // own.
      if (menuOut) *menuOut = menu;
      return;
    }
    for (uint32_t i = menu->items.count; i > 0; --i) {
      auto* item = static_cast<MenuItem*>(menu->items.items[i - 1]);
      if (item->commandId != id) continue;
      if (menuOut) *menuOut = menu;
      if (itemOut) *itemOut = item;
      return;
    }
  }
}

Menu* MenuNew(const char* title) {
  auto* menu = NewRecord<Menu>();
  menu->title = StrDuplicate(title ? title : "");
  // A new menu has no items, so it starts out waiting and becomes enabled with its first enabled
  // item.
  menu->flags = MenuEnablePending;
  menu->popup = HostCreatePopupMenu();
  menu->commandId = TakeId();
  menu->node = CursorListAppendNode(List(&gMenus.menus), menu);
  return menu;
}

void MenuFree(Menu* menu) {
  if (!menu) return;
  // Detaching comes first, while the title and the pop-up still exist for the listeners and the
  // mirror.
  MenuBarRemoveMenu(menu);
  while (menu->items.count) MenuItemFree(static_cast<MenuItem*>(menu->items.items[menu->items.count - 1]));
  PtrArrayFree(&menu->items);
  EditMenuForget(menu);
  StrFree(menu->title);
  HostDestroyMenu(menu->popup);
  ReleaseId(menu->commandId);
  FreeFromList(gMenus.menus, &menu->node);
  MemFree(menu);
}

void MenuSetMnemonic(Menu* menu, uint8_t ch) {
  if (menu->mnemonic == ch) return;
  menu->mnemonic = ch;
  MenuMirrorMenu(menu);
}

// Enabling a menu without an enabled item is only remembered as pending, and AutoGray completes it
// later.
void MenuEnable(Menu* menu, bool enable) {
  const bool enabled = (menu->flags & MenuEnabled) != 0;
  if (enable != enabled) {
    if (enable && !AnyItemEnabled(menu)) {
      menu->flags |= MenuEnablePending;
      return;
    }
    if (enable) menu->flags |= MenuEnabled;
    else menu->flags &= ~MenuEnabled;
    MenuMirrorMenu(menu);
    return;
  }
  // Disabling a menu that is already gray cancels its wait, so a later enabled item no longer
  // brings it back.
  if (!enable) menu->flags &= ~MenuEnablePending;
}

bool MenuIsEnabled(const Menu* menu) { return (menu->flags & MenuEnabled) != 0; }

MenuItem* MenuItemNew(const char* text) {
  auto* item = NewRecord<MenuItem>();
  item->text = StrDuplicate(text ? text : "");
  // Text starting with "-" makes a disabled item, so a menu holding nothing but separators counts
  // as having no enabled item and stays gray.
  item->flags = item->text[0] == '-' ? 0u : uint32_t{MenuItemEnabled};
  item->commandId = TakeId();
  item->node = CursorListAppendNode(List(&gMenus.items), item);
  return item;
}

MenuItem* MenuItemNewSeparator() { return MenuItemNew("-"); }

void MenuInsertItem(Menu* menu, MenuItem* after, MenuItem* item) {
  if (!menu || !item || item->menu) return;
  const uint32_t at = after ? IndexOf(menu->items, after) + 1 : 0;
  PtrArrayInsert(&menu->items, at, item);
  item->menu = menu;
  MenuMirrorMenu(menu);
  // AutoGray runs before the listeners are told, so they find the menu's enabled state already
  // settled.
  AutoGray(menu);
  Tell(MenuChangeAdded, MenuKindItem, item);
}

void MenuAppendItem(Menu* menu, MenuItem* item) {
  MenuInsertItem(menu, menu->items.count ? static_cast<MenuItem*>(menu->items.items[menu->items.count - 1]) : nullptr, item);
}

void MenuInsertItemBefore(Menu* menu, MenuItem* before, MenuItem* item) {
  if (!menu || !item || item->menu) return;
  // The item goes after the predecessor of before: with before at index 3, it follows item 2 and
  // takes index 3. With before at index 0 there is no predecessor, and null puts it at the top.
  const int32_t at = before ? PtrArrayIndexOf(&menu->items, before) : -1;
  MenuInsertItem(menu, at > 0 ? static_cast<MenuItem*>(menu->items.items[at - 1]) : nullptr, item);
}

void MenuRemoveItem(MenuItem* item) {
  if (!item || !item->menu) return;
  // As with menus, listeners hear of the removal while item->menu is still set, and the menu is
  // read again afterwards.
  Tell(MenuChangeRemoved, MenuKindItem, item);
  Menu* menu = item->menu;
  if (!menu) return;
  PtrArrayRemove(&menu->items, item);
  MenuMirrorMenu(menu);
  item->menu = nullptr;
}

void MenuItemFree(MenuItem* item) {
  if (!item) return;
  MenuRemoveItem(item);
  EditMenuForget(item);
  StrFree(item->text);
  ReleaseId(item->commandId);
  FreeFromList(gMenus.items, &item->node);
  MemFree(item);
}

void MenuItemSetMnemonic(MenuItem* item, uint8_t ch) {
  if (item->mnemonic == ch) return;
  item->mnemonic = ch;
  ItemChanged(item);
}

void MenuItemSetShortcut(MenuItem* item, uint8_t ch) {
  if (item->shortcut == ch) return;
  item->shortcut = ch;
  ItemChanged(item);
}

// The handler and its data appear nowhere in the native menu, so nothing is mirrored.
void MenuItemSetHandler(MenuItem* item, MenuHandlerFn handler, void* data) {
  item->handler = handler;
  item->data = data;
}

void MenuItemEnable(MenuItem* item, bool enable) {
  if (enable) item->flags |= MenuItemEnabled;
  else item->flags &= ~uint32_t{MenuItemEnabled};
  ItemChanged(item);
}

bool MenuItemIsEnabled(const MenuItem* item) { return (item->flags & MenuItemEnabled) != 0; }

void MenuItemSetText(MenuItem* item, const char* text) {
  StrFree(item->text);
  item->text = StrDuplicate(text ? text : "");
  ItemChanged(item);
}

void MenuItemRun(MenuItem* item) {
  if (item && item->handler) item->handler(item->data);
}

bool MenuDoShortcutKey(const KeyRecord* key) {
  MenuBar* bar = gMenus.installed;
  if (!bar || !key) return false;
  const uint8_t wanted = Upper(key->baseChar);
  // A key without a base character must stop here, as 0 also marks an item without a shortcut.
  if (!wanted) return false;
  for (uint32_t m = 0; m < bar->menus.count; ++m) {
    auto* menu = static_cast<Menu*>(bar->menus.items[m]);
    for (uint32_t i = 0; i < menu->items.count; ++i) {
      auto* item = static_cast<MenuItem*>(menu->items.items[i]);
      if (!item->shortcut || Upper(item->shortcut) != wanted) continue;
      // The first match ends the search even when it is disabled: the beep answers the key, and a
      // later item with the same shortcut is not tried.
      if (MenuItemIsEnabled(item) && MenuIsEnabled(menu)) MenuItemRun(item);
      else PlayBeep();
      return true;
    }
  }
  return false;
}

void MenuAddListener(MenuListener fn) { PtrArrayAppend(&gMenus.listeners, reinterpret_cast<void*>(fn)); }
void MenuRemoveListener(MenuListener fn) { PtrArrayRemove(&gMenus.listeners, reinterpret_cast<void*>(fn)); }

bool MenuIsTitled(const Menu* menu, const char* title) { return StrEqual(menu->title, title); }
