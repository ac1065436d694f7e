/*
 * Takes the installed bar's menus out of use for a modal window by marking them with MenuDimmed,
 * and that mark later tells which ones to enable again. Dimming handles the menus already present
 * and then registers ModalListener for those that come or go. Undimming removes the listener first
 * and then releases every marked menu.
 */
#include "platform/menus/menu_modal.h"

#include "platform/menus/menu_model.h"

namespace {

constexpr const char* kEditTitle = "Edit";

bool gDimmed = false;

bool Spared(const Menu* menu) { return MenuIsTitled(menu, kEditTitle); }

void Dim(Menu* menu) {
  menu->flags |= MenuDimmed;
  MenuEnable(menu, false);
}

void Undim(Menu* menu) {
  if (!(menu->flags & MenuDimmed)) return;
  menu->flags &= ~MenuDimmed;
  // If no item is enabled by now, MenuEnable sets MenuEnablePending instead, so the menu stays
  // gray.
  MenuEnable(menu, true);
}

void ModalListener(int32_t change, int32_t kind, void* object) {
  if (kind != MenuKindMenu) return;
  auto* menu = static_cast<Menu*>(object);
  if (!menu->bar || menu->bar != MenuBarCurrent()) return;
  if (change == MenuChangeAdded && !Spared(menu)) Dim(menu);
  else if (change == MenuChangeRemoved) Undim(menu);
}

}  // namespace

void MenuBarDimForModal() {
  if (gDimmed) return;
  gDimmed = true;
  if (MenuBar* bar = MenuBarCurrent()) {
    for (uint32_t i = bar->menus.count; i > 0; --i) {
      auto* menu = static_cast<Menu*>(bar->menus.items[i - 1]);
      if (MenuIsEnabled(menu) && !Spared(menu)) Dim(menu);
    }
  }
  MenuAddListener(ModalListener);
}

void MenuBarUndimForModal() {
  if (!gDimmed) return;
  gDimmed = false;
  MenuRemoveListener(ModalListener);
  // All menus are walked, not just the current bar's, because another bar may have been installed
  // since the dimming.
  CursorList* menus = MenuAllMenus();
  for (CursorListNode* n = menus->first; n;) {
    CursorListNode* next = n->next;
    Undim(static_cast<Menu*>(n->data));
    n = next;
  }
}

bool MenuBarIsDimmedForModal() { return gDimmed; }

bool MenuModalWouldDim(const Menu* menu) {
  return gDimmed && menu->bar && menu->bar == MenuBarCurrent() && !Spared(menu);
}

void MenuModalReset() { gDimmed = false; }
