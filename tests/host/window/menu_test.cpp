/*
 * Checks menus from label parsing and menu records up to the interactive loop that tracks the
 * mouse and keyboard. The fixture builds a File and an Edit pull-down, and its message hook turns
 * the resulting commands into strings in chosen_. Tests attach the bar with HostSetMenu, queue a
 * gesture or some keys, then call Pump, which runs the menu loop and delivers the command it
 * posts. The last test copies the screen while the loop waits and inspects the pixels of an open
 * pull-down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

#include "host/raster/device.h"
#include "host/raster/surface.h"
#include "host/raster/surface_file.h"
#include "host/window/headless_backend.h"
#include "host/window/frame.h"
#include "host/window/keyboard.h"
#include "host/window/menu.h"
#include "host/window/menu_bar.h"
#include "host/window/menu_label.h"
#include "host/window/menu_popup.h"
#include "host/window/menu_tracking.h"
#include "host/window/window_record.h"
#include "window_server_fixture.h"

namespace {

constexpr uint32_t kDocStyle = HostWsChild | HostWsCaption | HostWsSysMenu | HostWsThickFrame | HostWsMinimizeBox |
                               HostWsMaximizeBox | HostWsVisible;

// Labels come back raw, with their '&' marks and tab parts.
std::vector<std::string> Texts(const HostMenu* m) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < HostGetMenuItemCount(m); ++i) {
    char buffer[64];
    HostGetMenuString(m, static_cast<uint32_t>(i), buffer, sizeof buffer, HostMfByPosition);
    const uint32_t state = HostGetMenuState(m, static_cast<uint32_t>(i), HostMfByPosition);
    // The state decides first, so the buffer's content does not matter for a separator.
    std::string s = state & HostMfSeparator ? "-" : buffer;
    if (state & HostMfGrayed) s += " (gray)";
    out.push_back(s);
  }
  return out;
}

TEST(MenuLabels, MarksTabsAndDoubledAmpersands) {
  // The underline is an index into the text after the marks are taken out, or -1 for none, and the
  // mnemonic is in lower case. In "R&&&D" the first two marks give a literal '&' at index 1 and
  // the third marks the D, now at index 2. When two letters are marked, the first one counts; a
  // mark at the very end is dropped.
  struct Case {
    const char* raw;
    const char* text;
    const char* tab;
    int32_t underline;
    uint8_t mnemonic;
  } cases[] = {
      {"&New Graph\tAlt+Ctrl+N", "New Graph", "Alt+Ctrl+N", 0, 'n'},
      {"Save &As...", "Save As...", "", 5, 'a'},
      {"R&&D", "R&D", "", -1, 0},
      {"R&&&D", "R&D", "", 2, 'd'},
      {"Plain", "Plain", "", -1, 0},
      {"Trailing&", "Trailing", "", -1, 0},
      {"&First &Second", "First Second", "", 0, 'f'},
      {"", "", "", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    MenuLabel label = MenuLabelParse(c.raw);
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.tab, c.tab);
    EXPECT_EQ(label.underline, c.underline);
    EXPECT_EQ(MenuLabelMnemonic(label), c.mnemonic);
  }
  EXPECT_TRUE(MenuMnemonicMatches('n', 'N'));
  // Zero stands for a label without a mnemonic, so it must not match even itself.
  EXPECT_FALSE(MenuMnemonicMatches(0, 0));
}

TEST(MenuRecords, InsertRemoveDeleteAndGray) {
  // This test has no fixture, so it clears the server's state itself.
  HostWindowServerReset();
  HostMenu* bar = HostCreateMenu();
  HostMenu* file = HostCreatePopupMenu();
  HostMenu* edit = HostCreatePopupMenu();
  HostAppendMenu(file, HostMfString, 10, "&Open");
  HostAppendMenu(file, HostMfSeparator, 0, nullptr);
  HostAppendMenu(file, HostMfGrayed, 12, "&Quit");
  // With HostMfByPosition the second argument is an index; without it, as in the next call, it is
  // a command number.
  HostInsertMenu(file, 0, HostMfByPosition, 9, "&New");
  HostInsertMenu(file, 12, 0, 11, "&Close");  // before the item with command 12
  EXPECT_EQ(Texts(file), (std::vector<std::string>{"&New", "&Open", "-", "&Close", "&Quit (gray)"}));
  // The result is the state before the call: grayed here, 0 for the enabled item in the next line,
  // and -1 when there is no such item.
  EXPECT_EQ(HostEnableMenuItem(file, 12, 0), static_cast<int32_t>(HostMfGrayed));
  EXPECT_EQ(HostEnableMenuItem(file, 1, HostMfByPosition | HostMfGrayed), 0);
  EXPECT_EQ(HostEnableMenuItem(file, 99, 0), -1);
  EXPECT_EQ(Texts(file), (std::vector<std::string>{"&New", "&Open (gray)", "-", "&Close", "&Quit"}));

  // For a pop-up item the id argument carries the menu handle.
  HostAppendMenu(bar, HostMfPopup, reinterpret_cast<uintptr_t>(file), "&File");
  HostAppendMenu(bar, HostMfPopup | HostMfGrayed, reinterpret_cast<uintptr_t>(edit), "&Edit");
  EXPECT_EQ(HostGetSubMenu(bar, 1), edit);
  // Commands are found through the pop-ups.
  EXPECT_TRUE(HostModifyMenu(bar, 11, 0, 13, "C&lose all"));
  EXPECT_EQ(Texts(file)[3], "C&lose all");
  // Removing keeps the pop-up; deleting destroys it.
  EXPECT_TRUE(HostRemoveMenu(bar, 1, HostMfByPosition));
  EXPECT_TRUE(HostIsMenu(edit));
  EXPECT_TRUE(HostDeleteMenu(bar, 0, HostMfByPosition));
  EXPECT_FALSE(HostIsMenu(file));
  EXPECT_EQ(HostGetMenuItemCount(bar), 0);
  // The bar is empty by now, so position 0 is out of range.
  EXPECT_FALSE(HostRemoveMenu(bar, 0, HostMfByPosition));
  EXPECT_TRUE(HostDestroyMenu(bar));
  // A destroyed handle is recognised and refused, both here and when appending.
  EXPECT_FALSE(HostDestroyMenu(bar));
  EXPECT_FALSE(HostAppendMenu(bar, 0, 1, "x"));
  // Taking edit off the bar left it without an owner, so destroying the bar did not destroy it.
  EXPECT_TRUE(HostDestroyMenu(edit));
}

// The menus are built but not attached: a test calls HostSetMenu itself, so it can look at the
// window before and after.
class Menus : public WindowServerTest {
 public:
  void SetUp() override {
    WindowServerTest::SetUp();
    main_ = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 800, 600});
    HostSetFocus(main_);
    Pump();
    bar_ = HostCreateMenu();
    file_ = HostCreatePopupMenu();
    HostAppendMenu(file_, 0, 101, "&New Graph\tAlt+Ctrl+N");
    HostAppendMenu(file_, 0, 102, "&Open...");
    // The separator takes position 2, so positions and commands drift apart: position 3 is command
    // 103 and position 4 is command 104.
    HostAppendMenu(file_, HostMfSeparator, 0, nullptr);
    HostAppendMenu(file_, HostMfGrayed, 103, "&Print...");
    HostAppendMenu(file_, 0, 104, "&Quit");
    edit_ = HostCreatePopupMenu();
    HostAppendMenu(edit_, 0, 201, "Cu&t\tAlt+Ctrl+X");
    HostAppendMenu(edit_, 0, 202, "&Copy\tAlt+Ctrl+C");
    HostAppendMenu(bar_, HostMfPopup, reinterpret_cast<uintptr_t>(file_), "&File");
    HostAppendMenu(bar_, HostMfPopup, reinterpret_cast<uintptr_t>(edit_), "&Edit");
    onMessage = [this](HostWindow* h, uint32_t m, HostWParam wp, HostLParam, HostLResult*) {
      if (m == HostWmCommand) chosen_.push_back("COMMAND " + std::to_string(HostLoWord(wp)));
      // The low four bits of a system command are masked off before the comparison. The two
      // commands that merely start the menu loop are left out, so chosen_ holds outcomes only.
      if (m == HostWmSysCommand && (wp & 0xFFF0) != HostScMouseMenu && (wp & 0xFFF0) != HostScKeyMenu)
        chosen_.push_back(std::string(h == main_ ? "main" : "doc") + " SYSCOMMAND " + std::to_string(wp));
      if (m == HostWmClose) {
        chosen_.push_back("CLOSE");
        // Reporting the close as handled keeps the window alive, so later cases can go on using
        // it.
        return true;
      }
      return false;
    };
  }

  ServerWindow* Main() { return ServerWindowFind(main_); }
  // Once the bar is attached to main_, index 0 is the system-menu box, 1 is File and 2 is Edit.
  // The index is not checked, so HostSetMenu must come first.
  MenuTitle Title(int32_t i) { return MenuBarTitles(Main())[static_cast<size_t>(i)]; }
  static HostPoint Centre(const HostRect& r) { return HostPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // The screen rectangle of item i of the pull-down under bar title t.
  HostRect Item(int32_t t, int32_t i) {
    // Computes the layout anew from the title's lower left corner, so the rectangle is known
    // before the pull-down is open and a whole gesture can be queued ahead.
    const MenuTitle title = Title(t);
    auto* menu = reinterpret_cast<HostMenu*>(title.id);
    return MenuPopupLayoutAt(menu, HostPoint{title.rect.left, title.rect.bottom}, title.rect).items[static_cast<size_t>(i)];
  }

  // Queues the events without pumping, so that the rest of a gesture is already waiting when the
  // menu loop starts.
  void Press(HostPoint p) {
    HostHeadlessMouseMove(p.x, p.y);
    HostHeadlessMouseButton(0, true, p.x, p.y);
  }
  void Release(HostPoint p) {
    HostHeadlessMouseMove(p.x, p.y);
    HostHeadlessMouseButton(0, false, p.x, p.y);
  }
  void Keys(std::initializer_list<uint8_t> vks) {
    for (uint8_t vk : vks) {
      HostHeadlessKey(vk, true);
      HostHeadlessKey(vk, false);
    }
  }
  // Alt stays down around the key, which makes it a system key that picks a bar title by its
  // mnemonic.
  void AltKey(uint8_t vk) {
    HostHeadlessKey(HostVkMenu, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    HostHeadlessKey(HostVkMenu, false);
  }

  HostWindow* main_ = nullptr;
  HostMenu* bar_ = nullptr;
  HostMenu* file_ = nullptr;
  HostMenu* edit_ = nullptr;
  std::vector<std::string> chosen_;
};

TEST_F(Menus, SetMenuPutsTheBarBetweenCaptionAndClient) {
  HostRect before{}, after{};
  HostGetClientRect(main_, &before);
  Record({HostWmNcCalcSize, HostWmWindowPosChanged});
  ASSERT_TRUE(HostSetMenu(main_, bar_));
  EXPECT_EQ(Log(), Lines({"main NCCALCSIZE", "main WINDOWPOSCHANGED"}));
  HostGetClientRect(main_, &after);
  // The client area gives up exactly the height of the bar.
  EXPECT_EQ(after.bottom, before.bottom - kFrameMenuBar);
  const HostRect r = MenuBarScreenRect(Main());
  // The window starts at y = 0, so the bar's top is just the border plus the caption.
  EXPECT_EQ(r.top, kFrameThick + kFrameCaption);
  EXPECT_EQ(r.bottom - r.top, kFrameMenuBar);
  EXPECT_EQ(HostSendMessage(main_, HostWmNcHitTest, 0, HostMakeLParam(200, r.top + 5)), HostHtMenu);
  // The display's window has its system-menu box at the left end of the bar, not in the caption.
  EXPECT_EQ(Title(0).kind, MenuTitleKind::System);
  EXPECT_EQ(Title(1).label.text, "File");
  EXPECT_TRUE(HostRectEmpty(FramePartsOf(Main()).sysMenu));
  EXPECT_EQ(HostGetMenu(main_), bar_);
  // Destroying the bar takes it off the window.
  HostDestroyMenu(bar_);
  EXPECT_EQ(HostGetMenu(main_), nullptr);
  EXPECT_FALSE(FrameHasMenuBar(Main()));
}

TEST_F(Menus, APressDragAndReleaseChoosesAndOutsideCloses) {
  HostSetMenu(main_, bar_);
  Pump();
  // Press File, drag onto Open..., release: WM_COMMAND 102 is posted once the loop has ended.
  const MenuTitle file = Title(1);
  Press(Centre(file.rect));
  // Item 1 of File is "&Open...", command 102.
  HostPoint open = Centre(Item(1, 1));
  HostHeadlessMouseMove(open.x, open.y);
  Release(open);
  Pump();
  EXPECT_EQ(chosen_, (std::vector<std::string>{"COMMAND 102"}));
  EXPECT_FALSE(MenuTrackingActive());
  // A click on the title leaves the pull-down open; a click outside closes it without a command.
  chosen_.clear();
  Press(Centre(file.rect));
  Release(Centre(file.rect));
  Press(HostPoint{600, 400});
  Release(HostPoint{600, 400});
  Pump();
  EXPECT_TRUE(chosen_.empty());
  // Releasing on a grayed item chooses nothing; the click that follows on Quit does.
  Press(Centre(file.rect));
  // Item 3 is the grayed "&Print...". The pull-down has to stay open after this release, or the
  // next press would not land on Quit.
  Release(Centre(Item(1, 3)));
  HostPoint quit = Centre(Item(1, 4));
  Press(quit);
  Release(quit);
  Pump();
  EXPECT_EQ(chosen_, (std::vector<std::string>{"COMMAND 104"}));
}

TEST_F(Menus, KeysNavigateTheBarAndThePullDowns) {
  HostSetMenu(main_, bar_);
  Pump();
  // Opening File with Alt+F highlights its first item, so one Down reaches Open, 102. Alt or F10
  // alone only selects the File title: Return or Down then opens the pull-down. Three Ups from New
  // Graph go to Quit, then to the grayed Print, then over the separator to Open: grayed items can
  // be highlighted, separators cannot. Left from File reaches the system menu, where N is
  // Minimize, 61472.
  struct Case {
    const char* name;
    std::function<void(Menus*)> keys;
    std::vector<std::string> chosen;
  } cases[] = {
      {"Alt+F, Down, Return", [](Menus* t) { t->AltKey('F'); t->Keys({HostVkDown, HostVkReturn}); }, {"COMMAND 102"}},
      {"Alt, Return, Return", [](Menus* t) { t->Keys({HostVkMenu, HostVkReturn, HostVkReturn}); }, {"COMMAND 101"}},
      {"F10, Right, Down, Down, Return", [](Menus* t) { t->Keys({HostVkF10, HostVkRight, HostVkDown, HostVkDown, HostVkReturn}); },
       {"COMMAND 202"}},
      {"Alt+E, mnemonic t", [](Menus* t) { t->AltKey('E'); t->Keys({'T'}); }, {"COMMAND 201"}},
      {"Alt+F, Up skips the separator and the wrap", [](Menus* t) { t->AltKey('F'); t->Keys({HostVkUp, HostVkUp, HostVkUp, HostVkReturn}); },
       {"COMMAND 102"}},
      {"Alt+F, Left opens the system menu", [](Menus* t) { t->AltKey('F'); t->Keys({HostVkLeft, 'N'}); },
       {"main SYSCOMMAND 61472"}},
      {"Alt+Space, c", [](Menus* t) { t->AltKey(HostVkSpace); t->Keys({'C'}); }, {"main SYSCOMMAND 61536", "CLOSE"}},
      {"Escape closes the pull-down, then the bar", [](Menus* t) { t->AltKey('F'); t->Keys({HostVkEscape, HostVkEscape, HostVkReturn}); },
       {}},
      {"Alt, Alt leaves", [](Menus* t) { t->Keys({HostVkMenu, HostVkMenu, HostVkReturn}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chosen_.clear();
    c.keys(this);
    Pump();
    EXPECT_EQ(chosen_, c.chosen);
    // A loop still running here would swallow the keys of the next case.
    EXPECT_FALSE(MenuTrackingActive());
  }
}

TEST_F(Menus, AnUnansweredCharacterGoesToMenuCharAndBeeps) {
  HostSetMenu(main_, bar_);
  Pump();
  Record({HostWmMenuChar});
  // The backend keeps a running count, so it starts from zero here and reaches 2 after the second
  // unanswered key.
  HostHeadlessRecord().beeps = 0;
  AltKey('Z');  // no title has it
  Pump();
  // Only the menu-character message is being recorded, so this line can stand for nothing else.
  EXPECT_EQ(Log(), Lines({"main ?"}));
  EXPECT_EQ(HostHeadlessRecord().beeps, 1);
  AltKey('F');
  // Inside an open pull-down the stray letter also beeps but closes nothing: one Escape closes the
  // pull-down and the second leaves the bar.
  Keys({'Z', HostVkEscape, HostVkEscape});
  Pump();
  EXPECT_EQ(HostHeadlessRecord().beeps, 2);
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(Menus, TheLoopRunsNoWindowProcedureAndWaitsWithoutSpinning) {
  HostSetMenu(main_, bar_);
  Pump();
  // Posted before the loop starts, this message must stay in the queue until the loop is over.
  HostPostMessage(main_, HostWmUser, 0, 0);
  std::vector<std::string> order;
  // Replaces the fixture's hook, so both messages land in one list and their order can be
  // compared.
  onMessage = [&](HostWindow*, uint32_t m, HostWParam wp, HostLParam, HostLResult*) {
    if (m == HostWmUser) order.push_back("USER");
    if (m == HostWmCommand) order.push_back("COMMAND " + std::to_string(HostLoWord(wp)));
    return false;
  };
  // The loop starts from a press taken before the posted message is read back; keys come later.
  HostMsg msg;
  const MenuTitle file = Title(1);
  Press(Centre(file.rect));
  Release(Centre(file.rect));
  // The two keys are due at 50 and 100, after the click has been used up, so the loop really has
  // to wait for them. A pull-down opened by a click has nothing highlighted, so this Down lands on
  // the first item, 101, and not on the second as it does after Alt+F.
  HostHeadlessKey(HostVkDown, true, 50);
  HostHeadlessKey(HostVkReturn, true, 100);
  // Drops earlier waits, so the list holds just those made inside the menu loop.
  HostHeadlessRecord().waits.clear();
  // The filter takes the title press out of the queue and leaves the posted user message behind.
  ASSERT_TRUE(HostPeekMessage(&msg, nullptr, HostWmNcLButtonDown, HostWmNcLButtonDown, HostPmRemove));
  // The whole menu loop runs inside this call. On return the order list is still empty, because
  // the chosen command was posted, not sent.
  HostDispatchMessage(&msg);
  EXPECT_TRUE(order.empty());
  // Each wait had no time limit: input alone ends it.
  for (int32_t w : HostHeadlessRecord().waits) EXPECT_EQ(w, -1);
  // Two delayed keys need about one wait each; a loop that polls would record many more.
  EXPECT_LE(HostHeadlessRecord().waits.size(), 3u);
  Pump();
  // The user message was posted first, so it comes out before the command.
  EXPECT_EQ(order, (std::vector<std::string>{"USER", "COMMAND 101"}));
}

TEST_F(Menus, TheBarWorksWhileItsWindowIsDisabled) {
  HostSetMenu(main_, bar_);
  HostWindow* dialog = Make("dialog", HostWsPopup | HostWsCaption | HostWsSysMenu | HostWsVisible, main_,
                            HostRect{300, 30, 500, 200});
  HostEnableWindow(main_, false);
  Pump();
  // The dialog lies over part of the bar, which is drawn and pressed above it.
  const MenuTitle edit = Title(2);
  // The dialog starts at x = 300. If Edit reached that far, the press could hit the dialog and the
  // test would prove nothing.
  ASSERT_LT(edit.rect.right, 300);
  Press(Centre(edit.rect));
  // Item 1 of Edit is "&Copy", command 202; the drag starts on the title and ends on the item.
  Release(Centre(Item(2, 1)));
  Pump();
  EXPECT_EQ(chosen_, (std::vector<std::string>{"COMMAND 202"}));
  // Keys given to the dialog reach its owner's bar.
  chosen_.clear();
  HostSetFocus(dialog);
  HostEnableWindow(main_, false);
  AltKey('F');
  Keys({HostVkReturn});
  Pump();
  EXPECT_EQ(chosen_, (std::vector<std::string>{"COMMAND 101"}));
}

TEST_F(Menus, AChildWindowsSystemMenuDropsFromItsBox) {
  HostWindow* doc = Make("doc", kDocStyle, main_, HostRect{100, 100, 400, 300});
  Pump();
  HostRect r{};
  HostGetWindowRect(doc, &r);
  const HostPoint box{r.left + 8, r.top + 10};
  // Restore is grayed for a normal window, so Down first lands on Move; Close is chosen by its mnemonic.
  Press(box);
  Release(box);
  Keys({'C'});
  Pump();
  // Choosing Close first sends the system command, and its default handling then sends the close
  // message.
  EXPECT_EQ(chosen_, (std::vector<std::string>{"doc SYSCOMMAND 61536", "CLOSE"}));
  const HostMenu* system = HostGetSystemMenu(doc, false);
  // Without HostMfByPosition the items are looked up by their system command.
  EXPECT_TRUE(HostGetMenuState(system, HostScRestore, 0) & HostMfGrayed);
  EXPECT_FALSE(HostGetMenuState(system, HostScMaximize, 0) & HostMfGrayed);
  // Maximize from the menu (a second press on the box at once would be a double click, which closes).
  HostClockAdvance(1000);
  chosen_.clear();
  Press(box);
  Release(box);
  Keys({'X'});
  Pump();
  EXPECT_TRUE(HostIsZoomed(doc));
}

TEST_F(Menus, TheDisplaysSystemMenuHoldsWhatItsDesktopWindowHonours) {
  HostSetMenu(main_, bar_);
  Pump();
  const HostMenu* system = HostGetSystemMenu(main_, false);
  // Nothing is grayed yet: the states are brought up to date when the menu opens, as the checks
  // further down show.
  EXPECT_EQ(Texts(system), (std::vector<std::string>{"&Restore", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4"}));
  Press(Centre(Title(0).rect));
  Release(Centre(Title(0).rect));
  // After a click nothing is highlighted, so three Downs go through Restore and Minimize to
  // Maximize.
  Keys({HostVkDown, HostVkDown, HostVkDown, HostVkReturn});
  Pump();
  // Restore and Maximize are grayed (the window fills the desktop): Return on Maximize chooses nothing.
  EXPECT_EQ(Texts(system)[0], "&Restore (gray)");
  EXPECT_EQ(Texts(system)[2], "Ma&ximize (gray)");
  EXPECT_TRUE(chosen_.empty());
  // F10 selects File, Left moves to the system box, the first Down opens it on Restore and the
  // second reaches Minimize.
  Keys({HostVkF10, HostVkLeft, HostVkDown, HostVkDown, HostVkReturn});
  Pump();
  EXPECT_EQ(chosen_, (std::vector<std::string>{"main SYSCOMMAND 61472"}));
  // The command must also reach the backend, and just once.
  EXPECT_EQ(HostHeadlessRecord().minimizes, 1);
}

}  // namespace

namespace {

// Holds one copy of the screen, which the test has to free.
struct Shot {
  HostSurface* copy = nullptr;
};

void TakeShot(void* data) {
  auto* shot = static_cast<Shot*>(data);
  // Only the first wait counts: by then the queued Alt+F has been handled and the pull-down is
  // drawn.
  if (shot->copy) return;
  const HostSurface* screen = HostScreen()->surface;
  shot->copy = HostSurfaceNew(screen->width, screen->height, HostFormatRgb32);
  for (int32_t y = 0; y < screen->height; ++y)
    std::copy(HostSurfaceRow32(screen, y), HostSurfaceRow32(screen, y) + screen->width, HostSurfaceRow32(shot->copy, y));
}

TEST_F(Menus, AnOpenPullDownShowsSeparatorsGrayedItemsAndTheTabPart) {
  HostSetMenu(main_, bar_);
  Pump();
  Shot shot;
  // The hook runs while the loop waits for input, the one point where the test can see the menu
  // open from inside Pump.
  HostHeadlessOnWait(TakeShot, &shot);
  AltKey('F');
  Pump();
  // The hook points at a local variable, so it is taken off before the test goes on.
  HostHeadlessOnWait(nullptr, nullptr);
  ASSERT_NE(shot.copy, nullptr);
  // Set the variable to a file path to keep the picture and look at it.
  if (const char* out = std::getenv("CURVIX_MENU_SHOT")) HostSurfaceWriteFile(shot.copy, out);
  const MenuTitle file = Title(1);
  // Coordinates are screen coordinates, the same as those of the title and item rectangles.
  auto px = [&](int32_t x, int32_t y) { return HostSurfaceRow32(shot.copy, y)[x]; };
  // The open title and the first item are highlighted.
  EXPECT_EQ(px(file.rect.left + 2, file.rect.top + 2), HostSysColor(HostSysHighlight));
  const HostRect first = Item(1, 0), separator = Item(1, 2), print = Item(1, 3);
  EXPECT_EQ(px(first.left + 2, first.top + 2), HostSysColor(HostSysHighlight));
  // Print... is grayed: its ink is the gray text colour only.
  int32_t gray = 0, dark = 0;
  for (int32_t y = print.top; y < print.bottom; ++y)
    for (int32_t x = print.left; x < print.right; ++x) {
      // Each comparison adds 0 or 1, which makes these pixel counts. Ten gray pixels show that the
      // label was drawn, and no pixel may have the normal text colour.
      gray += px(x, y) == HostSysColor(HostSysGrayText);
      dark += px(x, y) == HostSysColor(HostSysMenuText);
    }
  EXPECT_GT(gray, 10);
  EXPECT_EQ(dark, 0);
  // The separator: a shadow line across the item.
  EXPECT_EQ(px(separator.left + 40, (separator.top + separator.bottom) / 2 - 1), HostSysColor(HostSysButtonShadow));
  // The tab part ends near the item's right edge, in the highlight text colour on the first item.
  int32_t rightmost = 0;
  // Finds the rightmost text pixel of the first item. It must lie within 20 pixels of the right
  // edge, which the tab part "Alt+Ctrl+N" reaches.
  for (int32_t y = first.top; y < first.bottom; ++y)
    for (int32_t x = first.left; x < first.right; ++x)
      if (px(x, y) == HostSysColor(HostSysHighlightText)) rightmost = std::max(rightmost, x);
  EXPECT_GT(rightmost, first.right - 20);
  HostSurfaceFree(shot.copy);
}

}  // namespace
