// The edit field's text entry: each key inserts, breaks a line, ends entry with its record, is a shortcut or
// does nothing; a click outside and the loss of focus end it; the Edit handler, the clipboard watcher, the
// capture and the dimmed menu bar are taken and put back; the resize threshold; the text read back with its
// lines as typed; and a field disposed by its own callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/edit_field.h"
#include "controls/window_helpers.h"
#include "host/window/keyboard.h"
#include "kit_fixture.h"
#include "platform/events/key_events.h"
#include "platform/events/modal_state.h"
#include "platform/graphics/main_port.h"
#include "platform/menus/edit_menu.h"
#include "platform/menus/menu_modal.h"
#include "platform/menus/menu_model.h"
#include "host/window/menu.h"
#include "platform/pictures/clipboard.h"
#include "platform/text/str.h"
#include "platform/windows/native_window.h"

namespace {

struct Log {
  std::vector<std::string> events;
  // Makes OnDone dispose the field from inside the field's own callback.
  bool disposeOnDone = false;
};
// The callbacks are plain functions, so they find the running test's log here. Null outside SetUp
// to TearDown.
Log* gLog = nullptr;

void OnFocus(ControlRecord*) { gLog->events.push_back("focus"); }
// The key is null when something other than a key ended the entry, such as a click outside, which
// logs a bare "done". Return logs "done 13", the character code in decimal.
void OnDone(ControlRecord* c, KeyRecord* key) {
  gLog->events.push_back(key ? "done " + std::to_string(key->ch) : "done");
  if (gLog->disposeOnDone) ControlDispose(c);
}
// Records the request without carrying it out, so the field keeps its width and the slack range
// stays put between keys.
void OnResize(ControlRecord*, int16_t w, int16_t h) {
  gLog->events.push_back("resize " + std::to_string(w) + " " + std::to_string(h));
}

class EditFields : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gLog = &log_;
  }
  // The base teardown runs first, so a callback fired while the window is torn down still finds a
  // log.
  void TearDown() override {
    KitTest::TearDown();
    gLog = nullptr;
  }

  // Makes a shown field that is not yet in entry. The Settle lets it paint, because activating an
  // unpainted field puts the entry off until its first paint.
  ControlRecord* Field(bool multiline, const char* text = "", int16_t w = 200, int16_t h = 0) {
    ControlRecord* c = ControlCreate(EditField, window_, 20, 20);
    EditFieldSetMultiline(c, multiline);
    EditFieldSetText(c, text);
    ControlResize(c, w, h);
    EditFieldSetEntryHandlers(c, OnFocus, OnDone);
    ControlShow(c);
    Settle();
    return c;
  }
  // Returns a field already in entry, with the "focus" event dropped so that tests see just what
  // they cause. Activation selects all the text, so the first typed key replaces it.
  ControlRecord* Typing(bool multiline, const char* text = "") {
    ControlRecord* c = Field(multiline, text);
    EditFieldActivate(c);
    Settle();
    log_.events.clear();
    return c;
  }
  // Swapping empties the log, so a call returns the events since the previous one.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log_.events);
    return out;
  }
  Log log_;
};

TEST_F(EditFields, ActivatingStartsEntryWithEverythingSelected) {
  ControlRecord* c = Field(false, "hello");
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  EditFieldActivate(c);
  Settle();
  EXPECT_EQ(EditFieldInEntry(), c);
  EXPECT_EQ(Take(), std::vector<std::string>{"focus"});
  // Entry holds the mouse capture in the field's native window, which is how it hears of clicks
  // outside the field.
  EXPECT_EQ(NativeCapture(), static_cast<EditFieldData*>(c->classData)->link.native);
  // Typing replaces the selection.
  Key({}, 'X');
  // The key is 'X' without Shift, so a lower-case letter arrives, and it replaces all of "hello".
  EXPECT_STREQ(EditFieldText(c), "x");
  // Activating the field in entry again does nothing.
  EditFieldActivate(c);
  Settle();
  EXPECT_TRUE(Take().empty());
}

TEST_F(EditFields, AFieldNotYetPaintedTakesTheFocusAtItsFirstPaint) {
  ControlRecord* c = ControlCreate(EditField, window_, 20, 20);
  EditFieldSetEntryHandlers(c, OnFocus, OnDone);
  ControlResize(c, 100, 0);
  ControlShow(c);
  // There was no Settle after the show, so the field has not painted. The request is remembered,
  // and entry starts during the Settle below.
  EditFieldActivate(c);
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  EXPECT_TRUE(Take().empty());
  Settle();
  EXPECT_EQ(EditFieldInEntry(), c);
  EXPECT_EQ(Take(), std::vector<std::string>{"focus"});
}

TEST_F(EditFields, EachKeyInsertsBreaksEndsOrDoesNothing) {
  struct Case {
    const char* name;
    bool multiline;
    // Modifier keys held down while vk is pressed.
    std::vector<uint8_t> held;
    uint8_t vk;
    const char* text;  // after "ab" was typed and the key
    bool stillInEntry;
    // What the entry handlers log for this key; empty while entry goes on.
    std::vector<std::string> events;
  };
  // The numbers after "done" are character codes: 13 for Return, 9 for Tab and 27 for Escape.
  // Return depends on the kind of field, ending entry in a single-line one and adding a line feed
  // in a multi-line one.
  const Case cases[] = {
      {"a letter", false, {}, 'C', "abc", true, {}},
      {"a shifted letter", false, {HostVkShift}, 'C', "abC", true, {}},
      {"a digit", false, {}, '7', "ab7", true, {}},
      {"space", false, {}, HostVkSpace, "ab ", true, {}},
      {"Return ends a single-line field", false, {}, HostVkReturn, "ab", false, {"done 13"}},
      {"Return breaks a line in a multi-line field", true, {}, HostVkReturn, "ab\n", true, {}},
      {"Tab ends", true, {}, HostVkTab, "ab", false, {"done 9"}},
      {"Escape ends", true, {}, HostVkEscape, "ab", false, {"done 27"}},
      {"Backspace deletes once", false, {}, HostVkBack, "a", true, {}},
      {"Delete at the end does nothing", false, {}, HostVkDelete, "ab", true, {}},
      {"an arrow moves the caret only", false, {}, HostVkLeft, "ab", true, {}},
      {"Ctrl alone is no shortcut: the letter is typed", false, {HostVkControl}, 'C', "abc", true, {}},
      {"Alt+Ctrl is a menu shortcut", false, {HostVkControl, HostVkMenu}, 'C', "ab", true, {}},
      {"a function key is ignored", false, {}, HostVkF1, "ab", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new empty field for each case, so no text, caret or entry state carries over.
    ControlRecord* f = Typing(c.multiline);
    Key({}, 'A');
    Key({}, 'B');
    Key(c.held, c.vk);
    EXPECT_STREQ(EditFieldText(f), c.text);
    EXPECT_EQ(EditFieldInEntry() == f, c.stillInEntry);
    EXPECT_EQ(Take(), c.events);
    // Some cases leave the field in entry, and disposing it is then what ends the entry; the check
    // after the loop relies on that. Anything logged here is cleared by the next Typing.
    ControlDispose(f);
    Settle();
  }
  EXPECT_EQ(EditFieldInEntry(), nullptr);
}

TEST_F(EditFields, AClickOutsideEndsEntryAndDoesNothingElse) {
  static int windowPresses;
  windowPresses = 0;
  WindowSetHandler(window_, WindowSlotMouseDown, reinterpret_cast<WindowHandlerFn>(static_cast<WindowMouseFn>(
                                                     [](WindowRecord*, uint16_t, int16_t, int16_t) { ++windowPresses; })));
  ControlRecord* f = Typing(false, "text");
  Click(400, 300);
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  EXPECT_EQ(Take(), std::vector<std::string>{"done"});
  // The press that ends entry is used up by the field and does not reach the window's handler.
  EXPECT_EQ(windowPresses, 0);
  EXPECT_EQ(NativeCapture(), nullptr);
  // A click inside keeps the entry; the next click outside reaches the window once entry is over.
  EditFieldActivate(f);
  Settle();
  Take();
  Click(f->x + 5, f->y + 5);
  EXPECT_EQ(EditFieldInEntry(), f);
  Click(400, 300);
  Click(400, 300);
  // Of the last two clicks the first ended entry and was swallowed, so the second alone was
  // counted.
  EXPECT_EQ(windowPresses, 1);
}

TEST_F(EditFields, LosingTheFocusEndsEntry) {
  ControlRecord* f = Typing(false, "text");
  WindowRecord* other = WindowCreateAt(nullptr, "other", 0, 300, 300, 100, 80);
  WindowShowFront(other);
  NativeFocusWindow(other);
  Settle();
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  // No key was involved, so the handler got a null record and logged a bare "done".
  EXPECT_EQ(Take(), std::vector<std::string>{"done"});
  (void)f;
}

// During entry the field puts its own function in the modal window's menu slot. That function ends
// the entry, then calls the handler it replaced.
TEST_F(EditFields, AMenuCommandEndsEntryInAModalWindowFirst) {
  static int chosen;
  chosen = 0;
  WindowRecord* modal = WindowCreateAt(nullptr, "modal", WindowFlagModal | WindowFlagEraseWhite, 100, 100, 300, 200);
  WindowSetHandler(modal, WindowSlotMenuChosen, reinterpret_cast<WindowHandlerFn>(static_cast<WindowMenuFn>(
                                                    [](WindowRecord*, void*) { ++chosen; })));
  WindowShowFront(modal);
  Settle();
  ControlRecord* f = ControlCreate(EditField, modal, 10, 10);
  ControlResize(f, 100, 0);
  EditFieldSetEntryHandlers(f, OnFocus, OnDone);
  ControlShow(f);
  Settle();
  EditFieldActivate(f);
  Settle();
  ASSERT_EQ(EditFieldInEntry(), f);
  Take();
  int item = 0;
  // The slot is read at the moment of the call, because entry swaps its contents; a pointer saved
  // earlier would bypass the field.
  reinterpret_cast<WindowMenuFn>(modal->handlers[WindowSlotMenuChosen])(modal, &item);
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  EXPECT_EQ(Take(), std::vector<std::string>{"done"});
  EXPECT_EQ(chosen, 1);
  // The window's own handler is back.
  reinterpret_cast<WindowMenuFn>(modal->handlers[WindowSlotMenuChosen])(modal, &item);
  EXPECT_EQ(chosen, 2);
}

struct Watched {
  int installed = 0, removed = 0, commands = 0, watcherCalls = 0;
};
// Global because the handler and watcher below are captureless lambdas.
Watched gWatched;

TEST_F(EditFields, EntryTakesTheEditHandlerAndWatcherAndPutsThemBack) {
  gWatched = {};
  // The same function hears both the notices that it was installed or replaced and the real edit
  // commands, so the three are counted apart.
  const EditHandler own{[](void*, uint16_t op) {
                          if (op == EditBecameCurrent) ++gWatched.installed;
                          else if (op == EditNoLongerCurrent) ++gWatched.removed;
                          else ++gWatched.commands;
                        },
                        nullptr};
  EditMenuSetHandler(&own, nullptr);
  ClipSetWatcher([](ControlRecord*) { ++gWatched.watcherCalls; }, nullptr);
  // Installing the handler and watcher may already have called them, so counting starts afresh
  // here.
  gWatched = {};

  ControlRecord* f = Typing(false, "hello world");
  // Starting entry told the previous handler that it is no longer current.
  EXPECT_EQ(gWatched.removed, 1);
  // Everything selected, nothing on the clipboard: Cut and Copy on, Paste off.
  EXPECT_EQ(EditMenuEnabledMask(), EditCut | EditCopy);
  EditMenuRunForTest(EditCopy);
  EXPECT_TRUE(ClipHasText());
  // The copy put text on the clipboard, which turns Paste on; the selection is unchanged, so Cut
  // and Copy stay on.
  EXPECT_EQ(EditMenuEnabledMask(), EditCut | EditCopy | EditPaste);
  Key({}, HostVkRight);  // the selection collapses to the end
  EXPECT_EQ(EditMenuEnabledMask(), EditPaste);
  EditMenuRunForTest(EditPaste);
  // The caret was at the end with nothing selected, so the paste appends a second copy.
  EXPECT_STREQ(EditFieldText(f), "hello worldhello world");
  // The field handled both commands itself, and neither its copy nor the clipboard change reached
  // the earlier handler or watcher.
  EXPECT_EQ(gWatched.commands, 0);
  EXPECT_EQ(gWatched.watcherCalls, 0);

  Key({}, HostVkTab);
  // Ending entry makes the earlier handler current again and tells it so.
  EXPECT_EQ(gWatched.installed, 1);
  EXPECT_EQ(EditMenuEnabledMask(), 0);
  EditMenuRunForTest(EditCopy);
  // The command now reaches the restored handler, although the enabled mask is 0.
  EXPECT_EQ(gWatched.commands, 1);
  EXPECT_EQ(gWatched.watcherCalls, 1);  // put back, it is called once
  ClipNotifyWatcher();
  EXPECT_EQ(gWatched.watcherCalls, 2);
  EXPECT_EQ(NativeCapture(), nullptr);
  // The handler is a local of this test, so it is removed before it goes out of scope.
  EditMenuSetHandler(nullptr, nullptr);
  ClipSetWatcher(nullptr, nullptr);
}

TEST_F(EditFields, CutCopyAndPasteRoundTripLines) {
  ControlRecord* f = Typing(true, "one\ntwo");
  // Activation selected everything, so Cut takes both lines and leaves the field empty.
  EditMenuRunForTest(EditCut);
  EXPECT_STREQ(EditFieldText(f), "");
  char* clip = ClipGetText();
  ASSERT_NE(clip, nullptr);
  EXPECT_STREQ(clip, "one\ntwo");
  // The caller owns the string from ClipGetText and must free it.
  StrFree(clip);
  EditMenuRunForTest(EditPaste);
  EditMenuRunForTest(EditPaste);
  // Each paste leaves the caret after the inserted text, and nothing is put between the copies,
  // hence "twoone".
  EXPECT_STREQ(EditFieldText(f), "one\ntwoone\ntwo");
}

TEST_F(EditFields, TheResizeHandlerHearsOnlyWhenTheTextLeavesTheSlack) {
  // Single-line, 100 wide: the natural width is 8 a byte + 10, asked for outside [80, 100].
  ControlRecord* f = Field(false, "aaaaaaaaa", 100);
  EditFieldSetResizeHandler(f, OnResize);
  EditFieldActivate(f);
  Settle();
  // Collapses the selection to the end, so the keys below add to the nine letters instead of
  // replacing them.
  Key({}, HostVkRight);
  Take();
  // The field was asked for height 0, so its actual height is read back for the expected strings.
  const int16_t h = f->height;
  struct Step {
    uint8_t vk;
    std::vector<std::string> events;
  };
  // Entry starts with 9 bytes, a natural width of 8 * 9 + 10 = 82. The twelfth byte gives 106,
  // above 100, and going down to 8 bytes gives 74, below 80. Widths from 82 to 98 stay inside the
  // range and are not reported.
  const Step steps[] = {
      {'A', {}},                                            // 10 bytes: 90
      {'A', {}},                                            // 11: 98
      {'A', {"resize 106 " + std::to_string(h)}},           // 12: 106
      {HostVkBack, {}},                                     // 11: 98
      {HostVkBack, {}},                                     // 10: 90
      {HostVkBack, {}},                                     // 9: 82
      {HostVkBack, {"resize 74 " + std::to_string(h)}},     // 8: 74
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    Key({}, s.vk);
    EXPECT_EQ(Take(), s.events);
  }
}

TEST_F(EditFields, TheTextComesBackWithItsLinesAsTyped) {
  // A narrow multi-line field wraps the paragraph; reading it back adds no line feeds.
  const char* text = "a paragraph long enough to wrap\nand a second line";
  // At 60 wide the first paragraph has to wrap, so the text read back differs from the input if a
  // wrap is taken for a typed line feed.
  ControlRecord* f = Field(true, text, 60, 100);
  EXPECT_STREQ(EditFieldText(f), text);
}

TEST_F(EditFields, AFieldDisposedByItsOwnCallbacksRunsClean) {
  struct Case {
    const char* name;
    bool byKey;
  };
  for (Case c : {Case{"onDone on Return", true}, Case{"onDone on the loss of focus", false}}) {
    SCOPED_TRACE(c.name);
    log_.disposeOnDone = true;
    // The returned pointer is not kept, because the field disposes itself when its entry ends.
    Typing(false, "text");
    if (c.byKey) {
      Key({}, HostVkReturn);
    } else {
      NativeFocusWindow(nullptr);
      // The focus change takes effect as the events are handled, so the dispose happens during
      // this call.
      Settle();
    }
    EXPECT_EQ(EditFieldInEntry(), nullptr);
    EXPECT_EQ(window_->controls.count, 0u);
    Take();
    // With the field gone, a further key must reach no handler, so the log stays empty.
    Key({}, 'A');
    Settle();
    EXPECT_TRUE(Take().empty());
  }
  log_.disposeOnDone = false;
  // onFocus and onResize may dispose the field too.
  static bool disposeNow;
  disposeNow = true;
  ControlRecord* f = Field(false, "text");
  // The field is disposed while activation is still under way. The done handler is null, so an
  // entry that ends here has nothing to report to.
  EditFieldSetEntryHandlers(f, [](ControlRecord* c) { if (disposeNow) ControlDispose(c); }, nullptr);
  EditFieldActivate(f);
  Settle();
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  EXPECT_EQ(window_->controls.count, 0u);
  EXPECT_EQ(NativeCapture(), nullptr);
  ControlRecord* g = Typing(false, "");
  // One letter has a natural width of 8 + 10 = 18 in a field 200 wide, so the first key calls this
  // handler and the field vanishes in the middle of its own key handling.
  EditFieldSetResizeHandler(g, [](ControlRecord* c, int16_t, int16_t) { if (disposeNow) ControlDispose(c); });
  Key({}, 'A');
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  EXPECT_EQ(window_->controls.count, 0u);
  // Typed after the disposal to show that no part of the ended entry still takes keys.
  Key({}, 'B');
  Settle();
}

}  // namespace

namespace {

// Each menu of the installed bar as "title flags", then the native bar's titles with " (gray)" when grayed.
std::vector<std::string> Bar() {
  std::vector<std::string> out;
  MenuBar* bar = MenuBarCurrent();
  for (uint32_t i = 0; i < bar->menus.count; ++i) {
    const Menu* m = static_cast<const Menu*>(bar->menus.items[i]);
    out.push_back(std::string(m->title) + " " + std::to_string(m->flags));
  }
  HostMenu* native = HostGetMenu(MainPortPeek()->window);
  // The native bar is walked on its own count, since it can hold fewer titles than the menu list:
  // a first Apple menu goes to the system menu instead.
  for (int32_t i = 0; i < HostGetMenuItemCount(native); ++i) {
    char label[64];
    HostGetMenuString(native, static_cast<uint32_t>(i), label, sizeof label, HostMfByPosition);
    const bool gray = HostGetMenuState(native, static_cast<uint32_t>(i), HostMfByPosition) & HostMfGrayed;
    out.push_back(std::string(label) + (gray ? " (gray)" : ""));
  }
  return out;
}

// Appends a menu with a single item to the given bar and returns it, so a test can change its
// state later. The bar may already be installed.
Menu* Titled(MenuBar* bar, const char* title, const char* item) {
  Menu* menu = MenuNew(title);
  MenuAppendItem(menu, MenuItemNew(item));
  MenuBarAppendMenu(bar, menu);
  return menu;
}

// Text entry over a real installed bar: File (enabled), Edit (Undo, then Cut, Copy, Paste), Tools (disabled
// before) and Waiting (grayed by its only item, enable pending).
class EntryMenus : public EditFields {
 public:
  // Public so that the case table's lambdas, which receive just an EntryMenus pointer, can make
  // the click.
  void ClickOutside() { Click(400, 300); }

 protected:
  void SetUp() override {
    EditFields::SetUp();
    MenuBar* bar = MenuBarNew();
    file_ = Titled(bar, "File", "Quit");
    edit_ = Titled(bar, "Edit", "Undo");
    tools_ = Titled(bar, "Tools", "Measure");
    MenuEnable(tools_, false);
    waiting_ = Titled(bar, "Waiting", "Only");
    only_ = static_cast<MenuItem*>(waiting_->items.items[0]);
    // Disabling the sole item grays the whole menu, which gives it the flag value 4 rather than
    // the 0 of a menu disabled directly.
    MenuItemEnable(only_, false);
    MenuBarInstall(bar);
    EditMenuInstall(EditCut | EditCopy | EditPaste);
    Settle();
  }
  // The bar during an entry or under a modal window. File goes from 1 to 2, and Edit stays usable.
  // Tools and Waiting keep their 0 and 4, so restoring the bar does not enable them by mistake.
  static std::vector<std::string> Dimmed() {
    return {"File 2", "Edit 1", "Tools 0", "Waiting 4", "File (gray)", "Edit", "Tools (gray)", "Waiting (gray)"};
  }

  Menu* file_ = nullptr;
  Menu* edit_ = nullptr;
  Menu* tools_ = nullptr;
  Menu* waiting_ = nullptr;
  MenuItem* only_ = nullptr;
};

TEST_F(EntryMenus, EntryDimsTheBarAndEveryWayOfEndingPutsItBack) {
  const std::vector<std::string> before = Bar();
  ASSERT_EQ(before, (std::vector<std::string>{"File 1", "Edit 1", "Tools 0", "Waiting 4", "File", "Edit",
                                              "Tools (gray)", "Waiting (gray)"}));
  struct Case {
    const char* name;
    void (*end)(EntryMenus* t, ControlRecord* field);
    // Set when the ending itself disposes the field, so the loop does not dispose it again.
    bool disposes = false;
  };
  const Case cases[] = {
      {"Tab", [](EntryMenus*, ControlRecord*) { Key({}, HostVkTab); }},
      {"Escape", [](EntryMenus*, ControlRecord*) { Key({}, HostVkEscape); }},
      {"Return in a single-line field", [](EntryMenus*, ControlRecord*) { Key({}, HostVkReturn); }},
      {"a click outside", [](EntryMenus* t, ControlRecord*) { t->ClickOutside(); }},
      {"the focus going to another window",
       [](EntryMenus*, ControlRecord*) {
         NativeFocusWindow(nullptr);
         Settle();
       }},
      {"the field disposed",
       [](EntryMenus*, ControlRecord* f) {
         ControlDispose(f);
         Settle();
       },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ControlRecord* f = Typing(false, "text");
    // Checked before the ending runs; otherwise a bar that was never dimmed would pass the
    // comparison afterwards.
    EXPECT_TRUE(MenuBarIsDimmedForModal());
    EXPECT_EQ(Bar(), Dimmed());
    k.end(this, f);
    EXPECT_EQ(EditFieldInEntry(), nullptr);
    EXPECT_FALSE(MenuBarIsDimmedForModal());
    EXPECT_EQ(Bar(), before);
    if (!k.disposes) ControlDispose(f);
    Settle();
  }
}

TEST_F(EntryMenus, ChangesMadeDuringEntryStandAfterIt) {
  ControlRecord* f = Typing(false, "text");
  // An item enabled in the grayed menu and a menu added meanwhile are dimmed, not enabled.
  MenuItemEnable(only_, true);
  Menu* late = Titled(MenuBarCurrent(), "Late", "Thing");
  // Enabling the item makes the menu due to be enabled, but dimming is in force, so it goes from 4
  // to MenuDimmed and becomes 1 when entry ends.
  EXPECT_EQ(waiting_->flags, MenuDimmed);
  EXPECT_EQ(late->flags, MenuDimmed);
  Key({}, HostVkTab);
  EXPECT_EQ(Bar(), (std::vector<std::string>{"File 1", "Edit 1", "Tools 0", "Waiting 1", "Late 1", "File", "Edit",
                                             "Tools (gray)", "Waiting", "Late"}));
  (void)f;
}

// Two things can dim the bar at once, a modal window and an entry inside it. The end of the entry
// must not undo the window's dimming.
TEST_F(EntryMenus, AModalWindowOwnsTheDimmingAroundAnEntry) {
  const std::vector<std::string> before = Bar();
  WindowRecord* modal = WindowCreateAt(nullptr, "modal", WindowFlagModal | WindowFlagEraseWhite, 100, 100, 300, 200);
  // Entry in a field of the modal window: the bar stays dimmed after it ends, and is put back with the window.
  WindowShowFront(modal);
  Settle();
  ASSERT_EQ(WindowModalWindow(), modal);
  EXPECT_EQ(Bar(), Dimmed());
  ControlRecord* f = ControlCreate(EditField, modal, 10, 10);
  ControlResize(f, 100, 0);
  ControlShow(f);
  Settle();
  EditFieldActivate(f);
  Settle();
  ASSERT_EQ(EditFieldInEntry(), f);
  EXPECT_EQ(Bar(), Dimmed());
  Key({}, HostVkTab);
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  // Still dimmed although the entry is over, because the modal window is up.
  EXPECT_EQ(Bar(), Dimmed());
  WindowDestroy(modal);
  Settle();
  EXPECT_EQ(Bar(), before);

  // A modal window that comes up during an entry elsewhere takes the focus, which ends the entry; the bar stays
  // dimmed until that window goes.
  Typing(false, "text");
  modal = WindowCreateAt(nullptr, "modal", WindowFlagModal | WindowFlagEraseWhite, 100, 100, 300, 200);
  WindowShowFront(modal);
  Settle();
  EXPECT_EQ(EditFieldInEntry(), nullptr);
  // The entry ended when the modal window took the focus, and the bar passed to that window's
  // dimming without being enabled.
  EXPECT_EQ(Bar(), Dimmed());
  WindowDestroy(modal);
  Settle();
  EXPECT_EQ(Bar(), before);
}

// The bar as the program builds it: Apple (in the system menu), File, a menu disabled before, and the Edit
// menu made by the Edit install, grayed until an entry enables its items.
TEST_F(EditFields, EntryPutsBackTheProgramsOwnBar) {
  MenuBar* bar = MenuBarNew();
  Titled(bar, "Apple", "About");
  Titled(bar, "File", "Quit");
  // Disabled before any dimming, so its flag must read 0 before, during and after the entry.
  MenuEnable(Titled(bar, "Graph", "Zoom"), false);
  MenuBarInstall(bar);
  // This bar has no Edit menu, so the install makes one and places it after File, ahead of Graph.
  // In the EntryMenus fixture it uses the existing menu instead.
  EditMenuInstall(EditCut | EditCopy | EditPaste);
  Settle();
  const std::vector<std::string> before = Bar();
  // Four menus but three native titles, as Apple is not shown in the native bar. Edit has flag 4
  // because its items are all off until a field is in entry.
  ASSERT_EQ(before, (std::vector<std::string>{"Apple 1", "File 1", "Edit 4", "Graph 0", "File", "&Edit (gray)",
                                              "Graph (gray)"}));
  ControlRecord* f = Typing(false, "text");
  // Entry enables the Edit items, so Edit goes from 4 to 1 while the enabled menus around it are
  // dimmed to 2.
  EXPECT_EQ(Bar(), (std::vector<std::string>{"Apple 2", "File 2", "Edit 1", "Graph 0", "File (gray)", "&Edit",
                                             "Graph (gray)"}));
  Key({}, HostVkEscape);
  // Edit must return to its grayed 4 rather than stay enabled, since its items go off again with
  // the entry.
  EXPECT_EQ(Bar(), before);
  (void)f;
}

}  // namespace
