// The native side of the menus: labels, and the installed bar's menus mirrored into the main window's bar and
// pop-ups (the menu titled "Apple" into its system menu). Changes to a bar that is not installed stay in the
// model. Each refresh marks the bar dirty; the event step draws it once (MenuBarRedrawIfDirty).
#pragma once
#include <cstdint>

struct Menu;
struct MenuBar;
struct MenuItem;

// Temporary strings: the text with "&" before the first occurrence of the mnemonic (any case) and every "&"
// of the text itself doubled, so it shows as written; an item's label then gets "\tAlt+Ctrl+" and its shortcut.
char* MenuItemLabel(const MenuItem* item);
char* MenuTitleLabel(const Menu* menu);

// A menu's entries rebuilt and its pop-up put back at its place in the bar.
void MenuMirrorMenu(Menu* menu);
// The bar's pop-ups taken out and appended again in order, optionally rebuilding each menu first.
void MenuMirrorBar(MenuBar* bar, bool rebuildMenus);
// The bar rebuilt with all its menus and set as the main window's menu (null: no menu).
void MenuMirrorInstall(MenuBar* bar);
// A menu leaves the installed bar: its pop-up is no longer there (the system menu is restored for "Apple").
void MenuMirrorMenuLeft(Menu* menu);

void MenuBarRedrawIfDirty();
bool MenuBarIsDirty();
void MenuMirrorReset();
