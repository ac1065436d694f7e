// Menus and items made from string-list texts. An item's text is its Alt+Ctrl shortcut, its mnemonic and its
// label; a menu's is its mnemonic and its title; a space stands for none. A text shorter than its leading
// characters gives none of those it lacks and an empty label (a missing string is empty).
#pragma once
#include <cstdint>

struct Menu;
struct MenuItem;

MenuItem* MenuItemFromList(uint16_t k);
Menu* MenuFromList(uint16_t k);
// The same from a text (the string-list text of k).
MenuItem* MenuItemFromText(const char* text);
Menu* MenuFromText(const char* text);
