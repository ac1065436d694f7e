#include "platform/menus/menu_from_list.h"

#include "platform/menus/menu_model.h"
#include "platform/resources/string_list.h"

namespace {

// The leading character at i, 0 for a space or when the text is shorter.
uint8_t Lead(const char* text, int32_t i) {
  for (int32_t k = 0; k < i; ++k)
    if (!text[k]) return 0;
  const auto c = static_cast<uint8_t>(text[i]);
  return c == ' ' ? 0 : c;
}

// What follows the n leading characters, or the empty end of a shorter text.
const char* After(const char* text, int32_t n) {
  int32_t k = 0;
  while (k < n && text[k]) ++k;
  return text + k;
}

}  // namespace

MenuItem* MenuItemFromText(const char* text) {
  if (!text) text = "";
  MenuItem* item = MenuItemNew(After(text, 2));
  MenuItemSetShortcut(item, Lead(text, 0));
  MenuItemSetMnemonic(item, Lead(text, 1));
  return item;
}

Menu* MenuFromText(const char* text) {
  if (!text) text = "";
  Menu* menu = MenuNew(After(text, 1));
  MenuSetMnemonic(menu, Lead(text, 0));
  return menu;
}

MenuItem* MenuItemFromList(uint16_t k) { return MenuItemFromText(StringListGet(k)); }
Menu* MenuFromList(uint16_t k) { return MenuFromText(StringListGet(k)); }
