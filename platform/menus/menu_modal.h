// Menus dimmed while a modal window is up: every enabled menu of the installed bar but "Edit" is dimmed
// (flag 2) and disabled, menus added meanwhile are dimmed and removed ones undimmed; when the modal window
// goes, the dimmed menus are enabled again and those disabled before stay so. A grayed menu that an item
// would enable meanwhile is dimmed instead, so no command of it runs under the modal window.
#pragma once

struct Menu;

void MenuBarDimForModal();
void MenuBarUndimForModal();
bool MenuBarIsDimmedForModal();
// Whether an enabled menu would now be dimmed: dimming is on, the menu is in the installed bar, not "Edit".
bool MenuModalWouldDim(const Menu* menu);
void MenuModalReset();
