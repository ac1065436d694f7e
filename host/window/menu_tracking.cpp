/*
 * Runs menu tracking as a nested input loop over one shared state record. An entry point fills the
 * record with the bar's titles, usually selects or opens one, and calls the loop, which hands each
 * raw input to a mouse or key handler. Handlers change the selection or record a result that ends
 * the loop; the result is posted only after the pull-down is closed and the record cleared. The
 * overlay painter reads the same record, so each change of selection must also mark the screen
 * area dirty.
 */
#include "host/window/menu_tracking.h"

#include <vector>

#include "host/raster/dc.h"
#include "host/raster/device.h"
#include "host/window/compositor.h"
#include "host/window/frame.h"
#include "host/window/keyboard.h"
#include "host/window/menu.h"
#include "host/window/menu_bar.h"
#include "host/window/menu_popup.h"
#include "host/window/message_queue.h"
#include "host/window/screen_backend.h"
#include "host/window/window_manager.h"
#include "host/window/window_record.h"

namespace {

constexpr uint32_t kDoubleClickMs = 500;

// Windows are held by id and looked up at each use, because a message sent during tracking can run
// program code that destroys them. The titles and their screen rectangles are taken once, when
// tracking begins.
struct Track {
  bool active = false;
  uint32_t barId = 0;     // the window whose bar is tracked, 0 for a system menu alone
  uint32_t systemId = 0;  // the window whose system menu the System title opens
  std::vector<MenuTitle> titles;
  int32_t title = -1;
  bool open = false;
  HostMenu* popup = nullptr;
  MenuPopupLayout layout{};
  int32_t item = -1;
  bool pointerSelected = false;  // the item was selected by the pointer (it leaves with the pointer)
  bool buttonDown = false;
  int32_t startTitle = -1;
  uint32_t startTime = 0;
  bool finished = false;
  uint32_t message = 0;
  uintptr_t command = 0;
  uint32_t targetId = 0;
};

// Allocated once and not deleted, so the record stays usable while other statics are destroyed at
// exit.
Track& T() {
  static Track* t = new Track;
  return *t;
}

ServerWindow* ById(uint32_t id) { return ServerWindowFind(reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(id))); }

// Marks the bar and, if open, the pull-down for repainting. Call it after the title changes, as
// the bar's highlight is drawn from the record.
void Dirty() {
  Track& t = T();
  if (ServerWindow* bar = ById(t.barId)) MenuBarChanged(bar);
  if (t.open) CompositorMarkDirty(t.layout.rect);
}

// The old rectangle is marked while the pull-down still counts as open; after that its area would
// not be repainted. The title stays selected.
void ClosePopup() {
  Track& t = T();
  if (t.open) CompositorMarkDirty(t.layout.rect);
  t.open = false;
  t.popup = nullptr;
  t.item = -1;
  t.pointerSelected = false;
}

bool IsSystemTitle(int32_t i) { return i >= 0 && T().titles[static_cast<size_t>(i)].kind == MenuTitleKind::System; }

// The pull-down a title drops, or null (a command title, a grayed menu, an empty one).
HostMenu* PopupOf(int32_t i) {
  Track& t = T();
  const MenuTitle& title = t.titles[static_cast<size_t>(i)];
  if (title.kind == MenuTitleKind::System) {
    ServerWindow* w = ById(t.systemId);
    if (!w) return nullptr;
    HostMenu* menu = HostGetSystemMenu(ServerWindowHandle(w), false);
    // The window is looked up again by id after the menu has been fetched, and the update comes
    // before the caller measures the items, so that the layout fits what is shown.
    if (ServerWindow* again = ById(t.systemId)) MenuUpdateSystemMenu(again);
    return menu;
  }
  if (title.kind != MenuTitleKind::Popup || title.grayed) return nullptr;
  // For a pull-down title the id field holds the menu pointer itself, while for a command title it
  // is the command. The menu may have been destroyed since the titles were collected, hence the
  // check.
  auto* menu = reinterpret_cast<HostMenu*>(title.id);
  return MenuAlive(menu) ? menu : nullptr;
}

// Moves the highlight without dropping anything; selecting the current title again leaves its
// pull-down as it is.
void Select(int32_t i) {
  Track& t = T();
  if (i == t.title) return;
  ClosePopup();
  t.title = i;
  Dirty();
}

// Selects the title even when it has nothing to drop, such as a command or a grayed menu; the bar
// then shows it highlighted with no pull-down. Keys ask for the first item to be selected, the
// mouse does not.
void OpenTitle(int32_t i, bool selectFirst) {
  Track& t = T();
  ClosePopup();
  t.title = i;
  HostMenu* menu = PopupOf(i);
  if (menu && !menu->items.empty()) {
    const HostRect& r = t.titles[static_cast<size_t>(i)].rect;
    t.popup = menu;
    t.layout = MenuPopupLayoutAt(menu, HostPoint{r.left, r.bottom}, r);
    t.open = true;
    t.item = selectFirst ? MenuPopupNextItem(menu, -1, 1) : -1;
  }
  Dirty();
}

// Only records the result; the loop sees the flag before taking its next input. Message 0 means
// that nothing is posted.
void Finish(uint32_t message, uintptr_t command, uint32_t targetId) {
  Track& t = T();
  t.finished = true;
  t.message = message;
  t.command = command;
  t.targetId = targetId;
}

void Cancel() { Finish(0, 0, 0); }

// False leaves the loop running, so releasing on a separator, a grayed item or one with a submenu
// keeps the pull-down open. The range check matters, since the index can be -1 from a hit test or
// come from a program's answer to WM_MENUCHAR.
bool ChooseItem(int32_t i) {
  Track& t = T();
  if (!t.open || i < 0 || i >= static_cast<int32_t>(t.popup->items.size())) return false;
  const HostMenuItem& item = t.popup->items[static_cast<size_t>(i)];
  if (MenuItemIsSeparator(item) || MenuItemIsGrayed(item) || MenuItemPopup(item)) return false;
  if (IsSystemTitle(t.title)) Finish(HostWmSysCommand, item.id, t.systemId);
  else Finish(HostWmCommand, item.id, t.barId);
  return true;
}

// False tells callers that the title is no usable command, and the key handlers then open it
// instead.
bool ChooseTitleCommand(int32_t i) {
  Track& t = T();
  const MenuTitle& title = t.titles[static_cast<size_t>(i)];
  if (title.kind != MenuTitleKind::Command || title.grayed) return false;
  Finish(HostWmCommand, title.id, t.barId);
  return true;
}

int32_t TitleAt(HostPoint p) {
  Track& t = T();
  for (size_t i = 0; i < t.titles.size(); ++i)
    if (HostRectContains(t.titles[i].rect, p.x, p.y)) return static_cast<int32_t>(i);
  return -1;
}

bool InPopup(HostPoint p) { return T().open && HostRectContains(T().layout.rect, p.x, p.y); }

void SetItem(int32_t i, bool byPointer) {
  Track& t = T();
  if (i == t.item) return;
  t.item = i;
  // An item reached by keys keeps its selection when the pointer leaves the pull-down; one reached
  // by the pointer loses it. Passing over the item already selected does not change which rule
  // applies.
  t.pointerSelected = byPointer && i >= 0;
  CompositorMarkDirty(t.layout.rect);
}

void OnMove(HostPoint p) {
  Track& t = T();
  const int32_t i = TitleAt(p);
  // Moving over titles switches only while something is open or a button is held. Crossing a
  // command title closes the pull-down, so without a button held the next title no longer opens by
  // itself.
  if (i >= 0 && i != t.title && (t.open || t.buttonDown)) OpenTitle(i, false);
  if (!t.open) return;
  if (InPopup(p)) {
    const int32_t at = MenuPopupItemAt(t.layout, p);
    const bool selectable = at >= 0 && !MenuItemIsSeparator(t.popup->items[static_cast<size_t>(at)]);
    SetItem(selectable ? at : -1, true);
  } else if (t.pointerSelected) {
    SetItem(-1, false);
  }
}

void OnPress(const RawInput& in) {
  Track& t = T();
  const HostPoint p{in.x, in.y};
  const int32_t i = TitleAt(p);
  if (i >= 0) {
    // A second press on the system title that started tracking closes the window: presses at 1000
    // and 1400 ms are 400 apart and count, at 1600 they do not. This must be tested before the
    // next case, which would take the press as closing the menu.
    if (i == t.title && IsSystemTitle(i) && i == t.startTitle && in.time - t.startTime <= kDoubleClickMs) {
      Finish(HostWmSysCommand, HostScClose, t.systemId);
    } else if (i == t.title && t.open) {
      Cancel();
    } else {
      OpenTitle(i, false);
    }
    return;
  }
  // A press inside the pull-down does nothing yet; the release makes the choice.
  if (!InPopup(p)) Cancel();
}

void OnRelease(const RawInput& in) {
  Track& t = T();
  const HostPoint p{in.x, in.y};
  if (InPopup(p)) {
    ChooseItem(MenuPopupItemAt(t.layout, p));
    return;
  }
  const int32_t i = TitleAt(p);
  if (i >= 0) {
    // Releasing over a pull-down title leaves it open, so a menu can be worked by separate clicks
    // as well as by dragging.
    if (i == t.title) ChooseTitleCommand(i);
    return;
  }
  Cancel();
}

void MoveAlongBar(int32_t step) {
  Track& t = T();
  const int32_t n = static_cast<int32_t>(t.titles.size());
  if (n == 0) return;
  // Wraps at both ends: with 3 titles, Left from title 0 gives -1, then 2. With no title selected,
  // either key goes to title 0.
  const int32_t next = ((t.title < 0 ? 0 : t.title + step) % n + n) % n;
  if (t.open) OpenTitle(next, true);
  else Select(next);
}

void MoveInPopup(int32_t step) {
  Track& t = T();
  // With the pull-down closed, Up and Down both open it at its first selectable item.
  if (!t.open) {
    if (t.title >= 0) OpenTitle(t.title, true);
    return;
  }
  SetItem(MenuPopupNextItem(t.popup, t.item, step), false);
}

// A character that no item or title answers to: the owner may say what to do; the default beeps.
void MenuChar(uint8_t ch) {
  Track& t = T();
  ServerWindow* owner = ById(t.barId ? t.barId : t.systemId);
  // WM_MENUCHAR carries the character in the low word and the kind of menu in the high word. The
  // answer has the action in its high word and an item index in its low word.
  const uint32_t kind = t.open ? uint32_t{HostMfPopup} : 0u;
  HostLResult answer = 0;
  if (owner)
    answer = ServerSend(owner, HostWmMenuChar, ch | (static_cast<HostWParam>(kind) << 16),
                        reinterpret_cast<HostLParam>(t.open ? t.popup : owner->menu));
  switch (HostHiWord(static_cast<uintptr_t>(answer))) {
    case HostMncClose: Cancel(); return;
    case HostMncExecute: ChooseItem(static_cast<int32_t>(HostLoWord(static_cast<uintptr_t>(answer)))); return;
    case HostMncSelect:
      if (t.open) SetItem(static_cast<int32_t>(HostLoWord(static_cast<uintptr_t>(answer))), false);
      return;
    default: HostMessageBeep(0); return;
  }
}

// The first match wins, and a space stands for the system title. Grayed titles match as well.
int32_t TitleWithMnemonic(uint8_t ch) {
  Track& t = T();
  for (size_t i = 0; i < t.titles.size(); ++i) {
    const MenuTitle& title = t.titles[i];
    if (title.kind == MenuTitleKind::System ? ch == ' ' : MenuMnemonicMatches(MenuLabelMnemonic(title.label), ch))
      return static_cast<int32_t>(i);
  }
  return -1;
}

void OnChar(uint8_t ch) {
  Track& t = T();
  if (!t.open) {
    const int32_t i = TitleWithMnemonic(ch);
    if (i < 0) {
      MenuChar(ch);
    } else if (!ChooseTitleCommand(i)) {
      OpenTitle(i, true);
    }
    return;
  }
  std::vector<int32_t> matches;
  for (size_t i = 0; i < t.popup->items.size(); ++i) {
    const HostMenuItem& item = t.popup->items[i];
    if (!MenuItemIsSeparator(item) && MenuMnemonicMatches(MenuLabelMnemonic(MenuLabelParse(item.text)), ch))
      matches.push_back(static_cast<int32_t>(i));
  }
  if (matches.empty()) {
    MenuChar(ch);
    return;
  }
  if (matches.size() == 1) {
    // Selecting first matters when the choice is refused: a grayed item or one with a submenu is
    // then left highlighted.
    SetItem(matches[0], false);
    ChooseItem(matches[0]);
    return;
  }
  // Several items with the same mnemonic are only cycled through: with matches 1, 4 and 6, the key
  // goes from 4 to 6 and from 6 back to 1.
  for (int32_t m : matches)
    if (m > t.item) return SetItem(m, false);
  SetItem(matches[0], false);
}

// The character a key gives without Ctrl or Alt, 0 for none.
uint8_t KeyChar(const RawInput& in) {
  // The high bit of a key's state means it is down. Clearing it for Ctrl and Alt makes a letter
  // typed with Alt held come out as the plain letter, while Shift still counts.
  uint8_t state[256];
  HostGetKeyboardState(state);
  for (uint8_t vk : {HostVkControl, HostVkLControl, HostVkRControl, HostVkMenu, HostVkLMenu})
    state[vk] = static_cast<uint8_t>(state[vk] & ~0x80);
  uint16_t chars[2] = {0, 0};
  const int32_t n = HostToAscii(KeyMessageCode(in.vk), in.scan, state, chars, 0);
  // Dead keys and two-character results are dropped, as are control characters.
  return n == 1 && chars[0] >= ' ' && chars[0] < 256 ? static_cast<uint8_t>(chars[0]) : 0;
}

void OnKey(const RawInput& in, bool repeat) {
  Track& t = T();
  const uint8_t code = KeyMessageCode(in.vk);
  switch (code) {
    case HostVkMenu:
    case HostVkF10:
      // The auto-repeat of an Alt key still held from opening the menu must not close it again.
      if (!repeat) Cancel();
      return;
    case HostVkEscape:
      // With a bar, Escape first closes the pull-down and keeps the title selected, and a second
      // Escape leaves. A lone system menu has no bar to return to, so it ends at once.
      if (t.open && t.barId) ClosePopup(), Dirty();
      else Cancel();
      return;
    case HostVkLeft: MoveAlongBar(-1); return;
    case HostVkRight: MoveAlongBar(1); return;
    case HostVkDown: MoveInPopup(1); return;
    case HostVkUp: MoveInPopup(-1); return;
    case HostVkReturn:
      if (t.open) ChooseItem(t.item);
      else if (t.title >= 0 && !ChooseTitleCommand(t.title)) OpenTitle(t.title, true);
      return;
    default:
      // A modifier pressed alone gives no character and must not reach the mnemonic search.
      if (KeyIsGenericModifier(code) || code == HostVkLShift || code == HostVkRShift) return;
      if (const uint8_t ch = KeyChar(in)) OnChar(ch);
      return;
  }
}

// The loop ends when the windows it serves are gone, hidden or minimised, or the display lost the focus.
bool StillServing() {
  Track& t = T();
  if (!HostDisplayHasFocus()) return false;
  ServerWindow* w = ById(t.barId ? t.barId : t.systemId);
  return w && ServerWindowIsShown(w) && (!t.barId || FrameHasMenuBar(w));
}

void Run() {
  Track& t = T();
  t.active = true;
  t.finished = false;
  // The time of the input that led here counts as the first click of a possible double click.
  t.startTime = WmLastInputTime();
  Dirty();
  RawInput in;
  while (!t.finished && StillServing()) {
    if (QueueTakeMenuInput(&in) <= 0) break;
    if (in.kind == RawKind::Key) {
      const bool repeat = in.down && in.wasDown;
      if (in.down) OnKey(in, repeat);
    } else if (in.kind == RawKind::Move) {
      OnMove(HostPoint{in.x, in.y});
    } else if (in.button <= 1) {
      if (in.down) {
        t.buttonDown = true;
        OnPress(in);
      } else if (t.buttonDown) {
        // A release counts only after a press that tracking knows of, so letting go of a button
        // held since before a key opened the menu does not cancel it.
        t.buttonDown = false;
        OnRelease(in);
      }
    } else if (in.down) {
      Cancel();
    }
  }
  ClosePopup();
  Dirty();
  // The result is copied out before the record is cleared, and cleared before posting, so tracking
  // is already inactive when the command is handled. The target is looked up last, as it may be
  // gone.
  const uint32_t message = t.message, target = t.targetId;
  const uintptr_t command = t.command;
  t = Track{};
  if (ServerWindow* w = ById(target); w && message) QueuePost(w, message, command, 0);
}

void Begin(uint32_t barId, uint32_t systemId, std::vector<MenuTitle> titles) {
  Track& t = T();
  t = Track{};
  t.barId = barId;
  t.systemId = systemId;
  t.titles = std::move(titles);
}

// The window whose bar a key or press on w works: its own, else its owner's (an owned window without a bar).
ServerWindow* BarWindowFor(ServerWindow* w) {
  if (FrameHasMenuBar(w)) return w;
  if (w->owner && FrameHasMenuBar(w->owner)) return w->owner;
  return nullptr;
}

// A system menu without a bar drops from the window's own box.
std::vector<MenuTitle> LoneSystemTitle(const ServerWindow* w) {
  const FrameParts p = FramePartsOf(w);
  const HostRect wr = ServerWindowScreenRect(w);
  // Frame parts are relative to the window, so they are shifted to screen coordinates. A window
  // without a visible box gets an empty rectangle at its top-left corner, and the menu drops from
  // there.
  HostRect box = HostRectEmpty(p.sysMenu) ? HostRect{wr.left, wr.top, wr.left, wr.top} : HostRectOffset(p.sysMenu, wr.left, wr.top);
  return {MenuTitle{MenuTitleKind::System, -1, box, MenuLabel{"", "", -1}, false, 0}};
}

}  // namespace

void MenuTrackMouse(ServerWindow* w, int32_t hit, HostPoint screen) {
  // Program code run by a message sent from the loop may ask for tracking again; a second start
  // would overwrite the record in use.
  if (T().active) return;
  if (hit == HostHtMenu && FrameHasMenuBar(w)) {
    Begin(w->id, w->id, MenuBarTitles(w));
    const int32_t i = TitleAt(screen);
    if (i < 0) return;
    // The press that led here was taken before the loop began, so it is noted by hand; otherwise
    // its release would be ignored and dragging to an item would not work.
    T().buttonDown = true;
    T().startTitle = i;
    OpenTitle(i, false);
  } else if (hit == HostHtSysMenu && (w->style & HostWsSysMenu)) {
    Begin(0, w->id, LoneSystemTitle(w));
    T().buttonDown = true;
    T().startTitle = 0;
    OpenTitle(0, false);
  } else {
    return;
  }
  Run();
}

void MenuTrackKey(ServerWindow* w, uint8_t ch) {
  if (T().active) return;
  if (ServerWindowIsChild(w)) {
    // Each child passes the request on, so it climbs to the first window that is not a child.
    ServerSend(w->parent, HostWmSysCommand, HostScKeyMenu, ch);
    return;
  }
  ServerWindow* barWindow = BarWindowFor(w);
  const bool boxInBar = barWindow == w && MenuBarHasSystemBox(w);
  // A space normally finds the system title in the bar; this branch serves windows whose bar has
  // no system box, or that have no bar.
  if (ch == ' ' && !boxInBar && (w->style & HostWsSysMenu)) {
    Begin(0, w->id, LoneSystemTitle(w));
    OpenTitle(0, true);
    Run();
    return;
  }
  if (!barWindow) {
    if (ch) HostMessageBeep(0);
    return;
  }
  Begin(barWindow->id, barWindow->id, MenuBarTitles(barWindow));
  Track& t = T();
  if (t.titles.empty()) return;
  if (ch == 0) {
    // The system title is passed over when another follows it: with a system box and two menus the
    // first menu, index 1, is selected.
    const int32_t first = !t.titles.empty() && IsSystemTitle(0) && t.titles.size() > 1 ? 1 : 0;
    Select(first);
  } else {
    const int32_t i = TitleWithMnemonic(ch);
    if (i < 0) {
      // Nothing is open and the loop has not started, so an answer asking to execute or select an
      // item has no effect, and clearing the record drops a request to close.
      MenuChar(ch);
      t = Track{};
      return;
    }
    if (ChooseTitleCommand(i)) {
      t.title = i;
    } else {
      OpenTitle(i, true);
    }
  }
  Run();
}

bool MenuTrackingActive() { return T().active; }

void MenuOverlayCompose(const HostRect& clip, HostSurface* screen) {
  Track& t = T();
  std::vector<const ServerWindow*> bars;
  const ServerWindow* desktop = ServerDesktop();
  // Children are walked from last to first, so an earlier child's bar is painted over a later
  // one's.
  for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {
    const ServerWindow* w = *it;
    if (!(w->style & HostWsVisible) || !FrameHasMenuBar(w)) continue;
    if (!HostRectEmpty(HostRectIntersect(MenuBarScreenRect(w), clip))) bars.push_back(w);
  }
  // The menu can be destroyed while its pull-down is open, so it is checked before its items are
  // read.
  const bool popup = t.active && t.open && MenuAlive(t.popup) && !HostRectEmpty(HostRectIntersect(t.layout.rect, clip));
  if (bars.empty() && !popup) return;
  HostDc* dc = HostDcNewOnSurface(screen, HostScreen(), 0, 0);
  if (!dc) return;
  HostRegion* region = HostRegionNewRect(clip.left, clip.top, clip.right, clip.bottom);
  HostDcSetSystemClip(dc, region);
  HostRegionFree(region);
  for (const ServerWindow* w : bars) MenuBarDraw(dc, w, t.active && w->id == t.barId ? t.title : -1);
  if (popup) MenuPopupDraw(dc, t.popup, t.layout, t.item);
  HostDcFree(dc);
}

// Forgets the tracking state without repainting or posting a choice.
void MenuTrackingReset() { T() = Track{}; }
