/*
 * Copies the menu model into the host's native menus whenever the model changes. Only the current
 * bar is mirrored; calls for another bar leave the native menus alone. Each menu becomes a popup
 * in the native bar, except the one titled Apple, whose items go into the main window's system
 * menu. The inBar flags record which menus hold a native position and must match the native bar,
 * because positions are counted from them. Changes only set gDirty, and MenuBarRedrawIfDirty later
 * draws once for all of them.
 */
#include "platform/menus/menu_mirror.h"

#include "host/window/menu.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/temp_pool.h"
#include "platform/menus/menu_model.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"

namespace {

constexpr const char* kAppleTitle = "Apple";

bool gDirty = false;

HostWindow* MainWindow() {
  MainPort* main = MainPortPeek();
  return main ? main->window : nullptr;
}

// A null bar is not installed, even when there is no current bar either.
bool Installed(const MenuBar* bar) { return bar && bar == MenuBarCurrent(); }

uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c; }

// The text with each "&" doubled and "&" before the first character that is the mnemonic (any case).
char* Marked(const char* text, uint8_t mnemonic) {
  const uint32_t length = StrLength(text);
  // Room for every character doubled, one mnemonic mark and the terminator. "A&B" with mnemonic b
  // becomes "A&&&B", 5 characters in a block of 8. The block belongs to the temporary pool, so
  // callers do not free it.
  auto* out = static_cast<char*>(TempPoolAlloc(static_cast<int32_t>(2 * length + 2)));
  char* at = out;
  // Starting as marked means no mark is added; for an "&" mnemonic it would run into the doubled
  // pair.
  bool marked = mnemonic == 0 || mnemonic == '&';
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (!marked && Lower(c) == Lower(mnemonic)) {
      *at++ = '&';
      marked = true;
    }
    if (c == '&') *at++ = '&';
    *at++ = static_cast<char>(c);
  }
  *at = '\0';
  return out;
}

uint32_t GrayedIf(bool enabled) { return enabled ? 0u : uint32_t{HostMfGrayed}; }

void AppendItems(HostMenu* native, const Menu* menu) {
  for (uint32_t i = 0; i < menu->items.count; ++i) {
    const auto* item = static_cast<const MenuItem*>(menu->items.items[i]);
    // A text of "-" stands for a separator, which gets neither command id nor label.
    if (StrEqual(item->text, "-")) {
      HostAppendMenu(native, HostMfSeparator, 0, nullptr);
      continue;
    }
    HostAppendMenu(native, GrayedIf(MenuItemIsEnabled(item)), item->commandId, MenuItemLabel(item));
  }
}

void FillSystemMenu(const Menu* menu) {
  HostMenu* system = HostGetSystemMenu(MainWindow(), true);
  if (!system) return;
  HostAppendMenu(system, HostMfSeparator, 0, nullptr);
  AppendItems(system, menu);
}

void RebuildEntries(Menu* menu) {
  // Apple items bypass the menu's own popup, which is neither emptied nor filled here.
  if (MenuIsTitled(menu, kAppleTitle)) {
    FillSystemMenu(menu);
    return;
  }
  while (HostGetMenuItemCount(menu->popup) > 0) HostDeleteMenu(menu->popup, 0, HostMfByPosition);
  AppendItems(menu->popup, menu);
}

// The menu's position among the menus of its bar that are in the native bar.
uint32_t InsertedBefore(const Menu* menu) {
  // Counts flags instead of using the index, since some menus have no native entry. With Apple,
  // File and Edit, where only File has inBar set, Edit gets position 1, not 2.
  uint32_t n = 0;
  const PtrArray& menus = menu->bar->menus;
  for (uint32_t i = 0; i < menus.count && menus.items[i] != menu; ++i)
    if (static_cast<const Menu*>(menus.items[i])->inBar) ++n;
  return n;
}

uint32_t PopupFlags(const Menu* menu) { return HostMfByPosition | HostMfPopup | GrayedIf(MenuIsEnabled(menu)); }

}  // namespace

char* MenuItemLabel(const MenuItem* item) {
  char* label = Marked(item->text, item->mnemonic);
  // Without a shortcut the label is the marked title text alone.
  if (!item->shortcut) return label;
  return FormatTempString("%s%\tAlt+Ctrl+%c%", static_cast<const char*>(label), static_cast<char>(item->shortcut));
}

char* MenuTitleLabel(const Menu* menu) { return Marked(menu->title, menu->mnemonic); }

void MenuMirrorMenu(Menu* menu) {
  if (!menu->bar || !Installed(menu->bar)) return;
  if (MenuIsTitled(menu, kAppleTitle)) {
    FillSystemMenu(menu);
    gDirty = true;
    return;
  }
  // The count stops before the menu itself, so the same position serves to remove the old entry
  // and insert the new one.
  const uint32_t at = InsertedBefore(menu);
  // Removed rather than deleted, because the same popup is filled and inserted again below.
  if (menu->inBar) HostRemoveMenu(menu->bar->native, at, HostMfByPosition);
  RebuildEntries(menu);
  HostInsertMenu(menu->bar->native, at, PopupFlags(menu), reinterpret_cast<uintptr_t>(menu->popup), MenuTitleLabel(menu));
  menu->inBar = 1;
  gDirty = true;
}

// With rebuildMenus false the popups keep their entries, and only the bar's titles, order and
// grayed states are redone.
void MenuMirrorBar(MenuBar* bar, bool rebuildMenus) {
  if (!Installed(bar)) return;
  while (HostGetMenuItemCount(bar->native) > 0) HostRemoveMenu(bar->native, 0, HostMfByPosition);
  for (uint32_t i = 0; i < bar->menus.count; ++i) {
    auto* menu = static_cast<Menu*>(bar->menus.items[i]);
    // The native bar is empty at this point, so the flag is cleared until the menu is appended
    // again; for Apple it stays 0.
    menu->inBar = 0;
    if (rebuildMenus) RebuildEntries(menu);
    if (MenuIsTitled(menu, kAppleTitle)) continue;
    HostAppendMenu(bar->native, PopupFlags(menu), reinterpret_cast<uintptr_t>(menu->popup), MenuTitleLabel(menu));
    menu->inBar = 1;
  }
  gDirty = true;
}

// The bar must already be the current one, or MenuMirrorBar returns without filling it. A null bar
// takes the menu off the window.
void MenuMirrorInstall(MenuBar* bar) {
  MenuMirrorBar(bar, true);
  HostSetMenu(MainWindow(), bar ? bar->native : nullptr);
  gDirty = true;
}

// Needs menu->bar still set, since it decides whether the window is affected. The flag is cleared
// even for a bar that is not installed, so a later count skips this menu.
void MenuMirrorMenuLeft(Menu* menu) {
  const bool wasIn = menu->inBar != 0;
  menu->inBar = 0;
  if (!menu->bar || !Installed(menu->bar)) return;
  if (MenuIsTitled(menu, kAppleTitle)) {
    HostGetSystemMenu(MainWindow(), true);
    gDirty = true;
  } else if (wasIn) {
    gDirty = true;
  }
}

void MenuBarRedrawIfDirty() {
  if (!gDirty) return;
  // Cleared even when there is no current bar to draw, so the request is dropped and not kept for
  // a later one.
  gDirty = false;
  if (MenuBarCurrent()) HostDrawMenuBar(MainWindow());
}

bool MenuBarIsDirty() { return gDirty; }
void MenuMirrorReset() { gDirty = false; }
