// A small menu bar on the desktop's display, for the display smoke test: File (New Graph, Open..., a
// separator, Quit) and Edit. It prints where the File title and its items lie (window pixels) and then one
// line "chosen TEXT" for every item whose handler runs; Quit ends it.
// Usage: smoke_menu_bar_demo
#include <cstdio>

#include "controls/control_kit.h"
#include "host/window/menu_bar.h"
#include "host/window/menu_popup.h"
#include "host/window/window_record.h"
#include "platform/events/event_step.h"
#include "platform/graphics/main_port.h"
#include "platform/menus/edit_menu.h"
#include "platform/menus/menu_model.h"
#include "platform/platform_startup.h"

namespace {

void Chosen(void* data) {
  std::printf("chosen %s\n", static_cast<const char*>(data));
  std::fflush(stdout);
}

void Quit(void*) {
  std::printf("chosen Quit\n");
  std::fflush(stdout);
  EventQuitMainLoop();
}

MenuItem* Add(Menu* menu, const char* text, uint8_t mnemonic, MenuHandlerFn fn) {
  MenuItem* item = MenuItemNew(text);
  MenuItemSetMnemonic(item, mnemonic);
  MenuItemSetHandler(item, fn, const_cast<char*>(text));
  MenuAppendItem(menu, item);
  return item;
}

void PrintPlaces() {
  const ServerWindow* main = ServerWindowFind(MainPortPeek()->window);
  for (const MenuTitle& t : MenuBarTitles(main)) {
    if (t.label.text != "File") continue;
    std::printf("title File %d %d %d %d\n", t.rect.left, t.rect.top, t.rect.right, t.rect.bottom);
    auto* popup = reinterpret_cast<const HostMenu*>(t.id);
    const MenuPopupLayout layout = MenuPopupLayoutAt(popup, HostPoint{t.rect.left, t.rect.bottom}, t.rect);
    std::printf("popup %d %d %d %d\n", layout.rect.left, layout.rect.top, layout.rect.right, layout.rect.bottom);
    for (size_t i = 0; i < layout.items.size(); ++i) {
      const HostRect& r = layout.items[i];
      std::printf("item %zu %d %d %d %d\n", i, r.left, r.top, r.right, r.bottom);
    }
  }
  std::fflush(stdout);
}

}  // namespace

int main(int /*argc*/, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "smoke_menu_bar_demo: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);
  MenuBar* bar = MenuBarNew();
  Menu* file = MenuNew("File");
  MenuSetMnemonic(file, 'f');
  Add(file, "New Graph", 'n', Chosen);
  Add(file, "Open...", 'o', Chosen);
  MenuAppendItem(file, MenuItemNewSeparator());
  Add(file, "Quit", 'q', Quit);
  MenuBarAppendMenu(bar, file);
  MenuBarInstall(bar);
  EditMenuInstall(7);
  EventPumpOnceAny();
  PrintPlaces();
  EventRunMainLoop();
  PlatformShutdown();
  PlatformCloseDisplay();
  return 0;
}
