#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/window/keyboard.h"
#include "host/window/menu.h"
#include "host/window/menu_bar.h"
#include "host/window/menu_popup.h"
#include "host/window/menu_tracking.h"
#include "host/window/window_record.h"
#include "platform/events/modal_state.h"
#include "platform/menus/edit_menu.h"
#include "platform/menus/menu_from_list.h"
#include "platform/menus/menu_mirror.h"
#include "platform/menus/menu_modal.h"
#include "platform/menus/menu_model.h"
#include "platform/resources/string_list.h"
#include "tests/platform/windows/platform_window_fixture.h"

namespace {

// The entries of a native menu as "label", "-" for a separator, " (gray)" appended when grayed.
std::vector<std::string> Native(const HostMenu* m) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < HostGetMenuItemCount(m); ++i) {
    char buffer[96];
    HostGetMenuString(m, static_cast<uint32_t>(i), buffer, sizeof buffer, HostMfByPosition);
    const uint32_t state = HostGetMenuState(m, static_cast<uint32_t>(i), HostMfByPosition);
    std::string s = state & HostMfSeparator ? "-" : buffer;
    if (state & HostMfGrayed) s += " (gray)";
    out.push_back(s);
  }
  return out;
}

using Lines = std::vector<std::string>;

class MenusTest : public PlatformWindowsTest {
 public:
  // Input queued without running the program: the menu loop takes it all, and ends when no more can arrive.
  static void Tap(std::initializer_list<uint8_t> held, uint8_t vk) {
    for (uint8_t h : held) HostHeadlessKey(h, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    for (uint8_t h : held) HostHeadlessKey(h, false);
  }
  static void Press(HostPoint p) {
    HostHeadlessMouseMove(p.x, p.y);
    HostHeadlessMouseButton(0, true, p.x, p.y);
    HostHeadlessMouseButton(0, false, p.x, p.y);
  }

 protected:
  void SetUp() override {
    PlatformWindowsTest::SetUp();
    Chosen().clear();
  }

  static std::vector<std::string>& Chosen() {
    static std::vector<std::string> chosen;
    return chosen;
  }
  // A handler that logs the text it was given as data.
  static void Logged(void* data) { Chosen().push_back(static_cast<const char*>(data)); }

  static MenuItem* Item(Menu* menu, const char* text, uint8_t mnemonic = 0, uint8_t shortcut = 0) {
    MenuItem* item = MenuItemNew(text);
    MenuItemSetMnemonic(item, mnemonic);
    MenuItemSetShortcut(item, shortcut);
    MenuItemSetHandler(item, Logged, const_cast<char*>(text));
    MenuAppendItem(menu, item);
    return item;
  }

  static Menu* MenuTitled(const char* title, uint8_t mnemonic) {
    Menu* menu = MenuNew(title);
    MenuSetMnemonic(menu, mnemonic);
    return menu;
  }

  // File (New Graph, -, Quit) and View (Zoom), installed.
  void Standard() {
    bar_ = MenuBarNew();
    file_ = MenuTitled("File", 'f');
    newGraph_ = Item(file_, "New Graph", 'n', 'N');
    MenuAppendItem(file_, MenuItemNewSeparator());
    quit_ = Item(file_, "Quit", 'q');
    view_ = MenuTitled("View", 'v');
    zoom_ = Item(view_, "Zoom", 'z', 'Z');
    MenuBarAppendMenu(bar_, file_);
    MenuBarAppendMenu(bar_, view_);
    MenuBarInstall(bar_);
    // Keys reach the program through the active window.
    WindowShowFront(Recorded("doc", 0, 40, 40, 300, 200));
    Settle();
  }

  static HostWindow* MainWindow() { return MainPortPeek()->window; }
  static HostMenu* NativeBar() { return HostGetMenu(MainWindow()); }
  static Lines Popup(const Menu* m) { return Native(m->popup); }
  static MenuTitle Title(int32_t i) { return MenuBarTitles(ServerWindowFind(MainWindow()))[static_cast<size_t>(i)]; }
  static HostPoint Centre(const HostRect& r) { return HostPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static HostRect PulldownItem(int32_t t, int32_t i) {
    const MenuTitle title = Title(t);
    auto* menu = reinterpret_cast<HostMenu*>(title.id);
    return MenuPopupLayoutAt(menu, HostPoint{title.rect.left, title.rect.bottom}, title.rect).items[static_cast<size_t>(i)];
  }

  MenuBar* bar_ = nullptr;
  Menu* file_ = nullptr;
  Menu* view_ = nullptr;
  MenuItem* newGraph_ = nullptr;
  MenuItem* quit_ = nullptr;
  MenuItem* zoom_ = nullptr;
};

TEST_F(MenusTest, LabelsMarkTheMnemonicAndAddTheShortcut) {
  struct Case {
    const char* text;
    uint8_t mnemonic;
    uint8_t shortcut;
    const char* label;
  } cases[] = {
      {"New Graph", 'n', 0, "&New Graph"},     // first occurrence, any case
      {"Open Graph", 'g', 0, "Open &Graph"},
      {"New Graph", 'z', 0, "New Graph"},      // absent: no mark
      {"Cut", 't', 'X', "Cu&t\tAlt+Ctrl+X"},
      {"Zoom", 0, 'z', "Zoom\tAlt+Ctrl+z"},    // the shortcut as stored
      {"R&D", 0, 0, "R&&D"},                   // an ampersand of the text shows as itself
      {"R&D", 'd', 0, "R&&&D"},
      {"", 'a', 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MenuItem* item = MenuItemNew(c.text);
    MenuItemSetMnemonic(item, c.mnemonic);
    MenuItemSetShortcut(item, c.shortcut);
    EXPECT_STREQ(MenuItemLabel(item), c.label);
    MenuItemFree(item);
  }
  Menu* menu = MenuTitled("File", 'f');
  EXPECT_STREQ(MenuTitleLabel(menu), "&File");
  MenuFree(menu);
}

TEST_F(MenusTest, TheNativeBarMirrorsEveryChangeAndIsDrawnOncePerStep) {
  Standard();
  EXPECT_EQ(Native(NativeBar()), (Lines{"&File", "&View"}));
  EXPECT_EQ(Popup(file_), (Lines{"&New Graph\tAlt+Ctrl+N", "-", "&Quit"}));
  const int32_t draws = MenuBarDrawCount();

  // Several changes in one step: one DrawMenuBar at the next step.
  MenuItemSetText(quit_, "Exit");
  MenuItemSetMnemonic(quit_, 'x');
  MenuItem* open = MenuItemNew("Open...");
  MenuInsertItem(file_, newGraph_, open);
  Menu* help = MenuTitled("Help", 'h');
  Item(help, "About");
  MenuBarInsertMenu(bar_, file_, help);
  EXPECT_EQ(MenuBarDrawCount(), draws);
  EventPumpOnceAny();
  EXPECT_EQ(MenuBarDrawCount(), draws + 1);
  EventPumpOnceAny();
  EXPECT_EQ(MenuBarDrawCount(), draws + 1);
  EXPECT_EQ(Popup(file_), (Lines{"&New Graph\tAlt+Ctrl+N", "Open...", "-", "E&xit"}));
  // A menu filled before it joined the installed bar shows its items.
  EXPECT_EQ(Popup(help), (Lines{"About"}));
  EXPECT_EQ(Native(NativeBar()), (Lines{"&File", "&Help", "&View"}));

  // Removing, inserting before and at the front.
  MenuRemoveItem(open);
  EXPECT_EQ(open->menu, nullptr);
  MenuInsertItemBefore(file_, newGraph_, open);
  EXPECT_EQ(Popup(file_)[0], "Open...");
  MenuBarRemoveMenu(help);
  EXPECT_EQ(help->bar, nullptr);
  EXPECT_EQ(Native(NativeBar()), (Lines{"&File", "&View"}));
  MenuBarInsertMenu(bar_, nullptr, help);
  EXPECT_EQ(Native(NativeBar()), (Lines{"&Help", "&File", "&View"}));
  // A changed item re-inserts its menu where it stood.
  MenuItemEnable(zoom_, false);
  EXPECT_EQ(Native(NativeBar()), (Lines{"&Help", "&File", "&View (gray)"}));
  EXPECT_EQ(Popup(view_), (Lines{"&Zoom\tAlt+Ctrl+Z (gray)"}));
  MenuItemFree(open);
  EXPECT_EQ(Popup(file_), (Lines{"&New Graph\tAlt+Ctrl+N", "-", "E&xit"}));

  // A bar that is not installed keeps its changes in the model.
  MenuBar* other = MenuBarNew();
  Menu* spare = MenuTitled("Spare", 's');
  Item(spare, "One");
  MenuBarAppendMenu(other, spare);
  EXPECT_EQ(HostGetMenuItemCount(other->native), 0);
  EXPECT_EQ(HostGetMenuItemCount(spare->popup), 0);
  MenuBarInstall(other);
  EXPECT_EQ(MenuBarCurrent(), other);
  EXPECT_EQ(Native(NativeBar()), (Lines{"&Spare"}));
  EXPECT_EQ(Popup(spare), (Lines{"One"}));
  MenuBarFree(other);
  EXPECT_EQ(MenuBarCurrent(), nullptr);
  EXPECT_EQ(NativeBar(), nullptr);
}

TEST_F(MenusTest, MenusGrayThemselvesWhenNoItemIsEnabled) {
  Standard();
  struct Step {
    const char* what;
    MenuItem* item;
    bool enable;
    int32_t flags;  // the View menu's flags afterwards
  } steps[] = {
      {"the last enabled item disabled grays the menu", zoom_, false, MenuEnablePending},
      {"any item enabled restores it", zoom_, true, MenuEnabled},
  };
  EXPECT_EQ(view_->flags, MenuEnabled);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    MenuItemEnable(s.item, s.enable);
    EXPECT_EQ(view_->flags, s.flags);
  }
  // A new menu waits for its first enabled item; a separator is never enabled.
  Menu* fresh = MenuNew("Fresh");
  EXPECT_EQ(fresh->flags, MenuEnablePending);
  MenuAppendItem(fresh, MenuItemNewSeparator());
  EXPECT_EQ(fresh->flags, MenuEnablePending);
  MenuAppendItem(fresh, MenuItemNew("Go"));
  EXPECT_EQ(fresh->flags, MenuEnabled);
  // MenuEnable of a menu without an enabled item only sets the pending flag; disabling clears it.
  MenuItemEnable(zoom_, false);
  MenuEnable(view_, false);
  EXPECT_EQ(view_->flags, 0);
  MenuEnable(view_, true);
  EXPECT_EQ(view_->flags, MenuEnablePending);
  MenuItemEnable(zoom_, true);
  EXPECT_EQ(view_->flags, MenuEnabled);
  MenuFree(fresh);
}

TEST_F(MenusTest, FindCommandSearchesMenusAndItemsFromLastToFirst) {
  Standard();
  Menu* menu = nullptr;
  MenuItem* item = nullptr;
  MenuBarFindCommand(bar_, quit_->commandId, &menu, &item);
  EXPECT_EQ(menu, file_);
  EXPECT_EQ(item, quit_);
  MenuBarFindCommand(bar_, view_->commandId, &menu, &item);
  EXPECT_EQ(menu, view_);
  EXPECT_EQ(item, nullptr);
  MenuBarFindCommand(bar_, 999, &menu, &item);
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(item, nullptr);
  // Ids are reused after release; the title found last wins.
  const uint16_t id = zoom_->commandId;
  MenuItemFree(zoom_);
  MenuItem* again = Item(view_, "Again");
  EXPECT_EQ(again->commandId, id);
  Menu* second = MenuNew("File");
  MenuBarAppendMenu(bar_, second);
  EXPECT_EQ(MenuBarFindMenu(bar_, "File"), second);
  EXPECT_EQ(MenuBarFindMenu(bar_, "file"), nullptr);
}

TEST_F(MenusTest, ShortcutKeysRunTheFirstMatchingItemOrBeep) {
  Standard();
  MenuItem* late = Item(view_, "Also N", 0, 'n');  // found after New Graph's N
  (void)late;
  struct Case {
    const char* what;
    std::vector<uint8_t> held;
    uint8_t vk;
    Lines chosen;
    int32_t beeps;
  } cases[] = {
      {"Alt+Ctrl+N", {HostVkMenu, HostVkControl}, 'N', {"New Graph"}, 0},
      {"Alt+Ctrl+Shift+N", {HostVkMenu, HostVkControl, HostVkShift}, 'N', {"New Graph"}, 0},
      {"Alt+Ctrl+Z", {HostVkMenu, HostVkControl}, 'Z', {"Zoom"}, 0},
      {"no item has Alt+Ctrl+K", {HostVkMenu, HostVkControl}, 'K', {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chosen().clear();
    const int32_t beeps = HostHeadlessRecord().beeps;
    Key(c.held, c.vk);
    EXPECT_EQ(Chosen(), c.chosen);
    EXPECT_EQ(HostHeadlessRecord().beeps - beeps, c.beeps);
  }
  // A disabled item, or an enabled item of a disabled menu, beeps and answers true.
  KeyRecord n{'n', 'n', KeyModAlt | KeyModCtrl};
  MenuItemEnable(newGraph_, false);
  Chosen().clear();
  int32_t beeps = HostHeadlessRecord().beeps;
  EXPECT_TRUE(MenuDoShortcutKey(&n));
  EXPECT_EQ(HostHeadlessRecord().beeps - beeps, 1);
  MenuItemEnable(newGraph_, true);
  MenuEnable(file_, false);
  EXPECT_TRUE(MenuDoShortcutKey(&n));
  EXPECT_EQ(HostHeadlessRecord().beeps - beeps, 2);
  EXPECT_TRUE(Chosen().empty());
  KeyRecord k{'k', 'k', KeyModAlt | KeyModCtrl};
  EXPECT_FALSE(MenuDoShortcutKey(&k));
  MenuBarInstall(nullptr);
  EXPECT_FALSE(MenuDoShortcutKey(&n));
}

TEST_F(MenusTest, ModalDimmingSparesEditAndRestoresOnlyWhatItDimmed) {
  Standard();
  Menu* edit = MenuTitled("Edit", 'e');
  Item(edit, "Undo");
  MenuBarInsertMenu(bar_, file_, edit);
  Menu* tools = MenuTitled("Tools", 't');
  MenuItem* measure = Item(tools, "Measure");
  MenuBarAppendMenu(bar_, tools);
  MenuEnable(tools, false);  // disabled before the modal window
  Menu* waiting = MenuTitled("Waiting", 'w');
  MenuItem* only = Item(waiting, "Only");
  MenuBarAppendMenu(bar_, waiting);
  MenuItemEnable(only, false);  // grayed by its items: enable pending

  MenuBarDimForModal();
  MenuBarDimForModal();  // nothing when already dimmed
  EXPECT_EQ(file_->flags, MenuDimmed);
  EXPECT_EQ(view_->flags, MenuDimmed);
  EXPECT_EQ(edit->flags, MenuEnabled);
  EXPECT_EQ(tools->flags, 0);
  EXPECT_EQ(Native(NativeBar()), (Lines{"&File (gray)", "&Edit", "&View (gray)", "&Tools (gray)", "&Waiting (gray)"}));
  // A menu added meanwhile is dimmed; Edit is not.
  Menu* late = MenuTitled("Late", 'l');
  Item(late, "Thing");
  MenuBarAppendMenu(bar_, late);
  EXPECT_EQ(late->flags, MenuDimmed);
  Menu* edit2 = MenuTitled("Edit", 'd');
  Item(edit2, "Other");
  MenuBarAppendMenu(bar_, edit2);
  EXPECT_EQ(edit2->flags, MenuEnabled);
  // An item enabled in a grayed menu does not enable it under the modal window: it is dimmed instead.
  MenuItemEnable(only, true);
  EXPECT_EQ(waiting->flags, MenuDimmed);
  EXPECT_EQ(Native(NativeBar())[4], "&Waiting (gray)");
  // A menu removed meanwhile is undimmed.
  MenuBarRemoveMenu(late);
  EXPECT_EQ(late->flags, MenuEnabled);

  MenuBarUndimForModal();
  EXPECT_EQ(file_->flags, MenuEnabled);
  EXPECT_EQ(view_->flags, MenuEnabled);
  EXPECT_EQ(waiting->flags, MenuEnabled);
  EXPECT_EQ(tools->flags, 0);  // disabled before: stays so
  EXPECT_EQ(edit->flags, MenuEnabled);
  (void)measure;
  // After undimming, menus added are left alone.
  MenuBarAppendMenu(bar_, late);
  EXPECT_EQ(late->flags, MenuEnabled);
}

TEST_F(MenusTest, AModalWindowDimsTheBarAndSeesCommandsFirst) {
  Standard();
  WindowRecord* modal = WindowCreateAt(nullptr, "Modal", WindowFlagModal, 100, 100, 200, 120);
  static std::vector<std::string>* order = &Chosen();
  modal->handlers[WindowSlotMenuChosen] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowMenuFn>(
      [](WindowRecord*, void* item) { order->push_back(std::string("MenuChosen ") + static_cast<MenuItem*>(item)->text); }));
  WindowShow(modal);
  Settle();
  EXPECT_EQ(file_->flags, MenuDimmed);
  // A command chosen meanwhile (the host posts it while the main window is disabled).
  MenuEnable(file_, true);
  HostPostMessage(MainWindow(), HostWmCommand, quit_->commandId, 0);
  Settle();
  EXPECT_EQ(Chosen(), (Lines{"MenuChosen Quit", "Quit"}));
  WindowDestroy(modal);
  Settle();
  EXPECT_EQ(file_->flags, MenuEnabled);
  EXPECT_EQ(view_->flags, MenuEnabled);
}

TEST_F(MenusTest, TheEditMenuInstallsCutCopyPasteOnce) {
  Standard();
  EditMenuInstall(7);
  Menu* edit = MenuBarFindMenu(bar_, "Edit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->mnemonic, 'E');
  EXPECT_EQ(Native(NativeBar()), (Lines{"&File", "&Edit (gray)", "&View"}));
  EXPECT_EQ(Popup(edit), (Lines{"Cu&t\tAlt+Ctrl+X (gray)", "&Copy\tAlt+Ctrl+C (gray)", "&Paste\tAlt+Ctrl+V (gray)"}));
  // A second call takes out what the first added; with items of its own the menu gets one separator.
  Item(edit, "Select All");
  EditMenuInstall(7);
  EXPECT_EQ(Popup(edit), (Lines{"Cu&t\tAlt+Ctrl+X (gray)", "&Copy\tAlt+Ctrl+C (gray)", "&Paste\tAlt+Ctrl+V (gray)", "-",
                                "Select All"}));
  EditMenuInstall(5);
  EXPECT_EQ(Popup(edit), (Lines{"Cu&t\tAlt+Ctrl+X (gray)", "&Paste\tAlt+Ctrl+V (gray)", "-", "Select All"}));
  EditMenuInstall(0);
  EXPECT_EQ(Popup(edit), (Lines{"Select All"}));
  EditMenuInstall(7);
  EXPECT_TRUE(EditMenuIsEditItem(static_cast<MenuItem*>(edit->items.items[0])));
  EXPECT_FALSE(EditMenuIsEditItem(static_cast<MenuItem*>(edit->items.items[4])));
  // Without a bar nothing is put in.
  MenuBarInstall(nullptr);
  EditMenuInstall(7);
  EXPECT_EQ(edit->items.count, 1u);
}

TEST_F(MenusTest, EditHandlersAreToldWhenTheyBecomeAndStopBeingCurrent) {
  Standard();
  EditMenuInstall(7);
  static Lines calls;
  calls.clear();
  auto fn = [](void* data, uint16_t op) {
    calls.push_back(std::string(static_cast<const char*>(data)) + " " + std::to_string(op));
    if (op == EditBecameCurrent) EditMenuEnable(EditCopy | EditPaste);
  };
  EditHandler a{fn, const_cast<char*>("a")}, b{fn, const_cast<char*>("b")};
  EditMenuSetHandler(&a, nullptr);
  EXPECT_EQ(EditMenuEnabledMask(), EditCopy | EditPaste);
  EditHandler old{};
  EditMenuSetHandler(&b, &old);
  EXPECT_EQ(old.data, a.data);
  Menu* edit = MenuBarFindMenu(bar_, "Edit");
  EXPECT_EQ(Popup(edit), (Lines{"Cu&t\tAlt+Ctrl+X (gray)", "&Copy\tAlt+Ctrl+C", "&Paste\tAlt+Ctrl+V"}));
  // The Paste command and the Alt+Ctrl+V shortcut go to the current handler; Cut is disabled and beeps.
  HostPostMessage(MainWindow(), HostWmCommand, static_cast<MenuItem*>(edit->items.items[2])->commandId, 0);
  Settle();
  const int32_t beeps = HostHeadlessRecord().beeps;
  Key({HostVkMenu, HostVkControl}, 'C');
  Key({HostVkMenu, HostVkControl}, 'X');
  EXPECT_EQ(HostHeadlessRecord().beeps - beeps, 1);
  EditMenuSetHandler(nullptr, nullptr);
  EXPECT_EQ(EditMenuEnabledMask(), 0);
  EXPECT_EQ(edit->flags, MenuEnablePending);
  EXPECT_EQ(calls, (Lines{"a 8", "a 16", "b 8", "b 4", "b 2", "b 16"}));
}

TEST_F(MenusTest, ListTextsGiveShortcutMnemonicAndLabel) {
  struct Case {
    const char* text;
    uint8_t shortcut;
    uint8_t mnemonic;
    const char* label;
    uint8_t menuMnemonic;
    const char* title;
  } cases[] = {
      {"NnNew Graph", 'N', 'n', "New Graph", 'N', "nNew Graph"},
      {" oOpen", 0, 'o', "Open", 0, "oOpen"},
      {"  Plain", 0, 0, "Plain", 0, " Plain"},
      {"Xx", 'X', 'x', "", 'X', "x"},
      {"X", 'X', 0, "", 'X', ""},  // shorter than its leading characters: nothing read past its end
      {"", 0, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MenuItem* item = MenuItemFromText(c.text);
    EXPECT_EQ(item->shortcut, c.shortcut);
    EXPECT_EQ(item->mnemonic, c.mnemonic);
    EXPECT_STREQ(item->text, c.label);
    MenuItemFree(item);
    Menu* menu = MenuFromText(c.text);
    EXPECT_EQ(menu->mnemonic, c.menuMnemonic);
    EXPECT_STREQ(menu->title, c.title);
    MenuFree(menu);
  }
}

TEST_F(MenusTest, AppleItemsGoToTheSystemMenuAndReachTheirHandler) {
  Standard();
  Menu* apple = MenuNew("Apple");
  Item(apple, "About Curvix", 'a');
  MenuBarInsertMenu(bar_, nullptr, apple);
  EXPECT_EQ(Native(NativeBar()), (Lines{"&File", "&View"}));
  const Lines system = Native(HostGetSystemMenu(MainWindow(), false));
  ASSERT_GE(system.size(), 2u);
  EXPECT_EQ(system[system.size() - 2], "-");
  EXPECT_EQ(system.back(), "&About Curvix");
  // Alt+Space opens the system menu; the item's mnemonic chooses it, through WM_SYSCOMMAND.
  Tap({HostVkMenu}, HostVkSpace);
  Tap({}, 'A');
  Settle();
  EXPECT_EQ(Chosen(), (Lines{"About Curvix"}));
  // Taking it out of the bar restores the default system menu.
  MenuBarRemoveMenu(apple);
  EXPECT_EQ(Native(HostGetSystemMenu(MainWindow(), false)).size(), system.size() - 2);
}

TEST_F(MenusTest, TheMouseAndTheKeysChooseFromTheBar) {
  Standard();
  // The titles: the system box, then File and View.
  const MenuTitle file = Title(1);
  ASSERT_EQ(file.label.text, "File");
  struct Case {
    const char* what;
    std::function<void()> act;
    Lines chosen;
  } cases[] = {
      {"a click on File, then on Quit", [] { Press(Centre(Title(1).rect)); Press(Centre(PulldownItem(1, 2))); }, {"Quit"}},
      {"Alt+F, Down (over the separator), Return", [] { Tap({HostVkMenu}, 'F'); Tap({}, HostVkDown); Tap({}, HostVkReturn); },
       {"Quit"}},
      {"Alt, Right, Return, Return", [] { for (uint8_t vk : {HostVkMenu, HostVkRight, HostVkReturn, HostVkReturn}) Tap({}, vk); },
       {"Zoom"}},
      {"Alt+V, Escape, Escape, Return", [] { Tap({HostVkMenu}, 'V'); Tap({}, HostVkEscape); Tap({}, HostVkEscape); Tap({}, HostVkReturn); },
       {}},
      {"a click on File, then outside", [] { Press(Centre(Title(1).rect)); Press(HostPoint{600, 500}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chosen().clear();
    c.act();
    Settle();
    EXPECT_EQ(Chosen(), c.chosen);
    EXPECT_FALSE(MenuTrackingActive());
  }
}

TEST_F(MenusTest, FreeingAllAtShutDownUnlinksEveryObject) {
  Standard();
  EditMenuInstall(7);
  MenuBar* spare = MenuBarNew();
  Menu* loose = MenuNew("Loose");
  MenuAppendItem(loose, MenuItemNew("Inside"));
  MenuItemNew("Alone");
  MenuBarAppendMenu(spare, MenuNew("In spare"));
  // The sanitizer build catches a double free or a leak here.
  MenuFreeAll();
  EXPECT_EQ(MenuBarCurrent(), nullptr);
  EXPECT_EQ(MenuAllMenus()->first, nullptr);
  EXPECT_EQ(EditMenuMenu(), nullptr);
  (void)loose;
}

}  // namespace
