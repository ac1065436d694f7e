/*
 * Implements the list box and, with the same window procedure, the dropped list of a combo box.
 * Each window's items, selection and scroll position live in a ListState keyed by window id, made
 * at HostWmNcCreate and erased at HostWmNcDestroy. Keyboard, typing and mouse input end in Select,
 * which scrolls the item into view, redraws and notifies the parent; scroll requests go through
 * ScrollTo. Sent messages can run other code that destroys the list, so a ListState pointer must
 * be looked up again with StateOf after such a call. A list with combo set reports to the combo
 * box instead of the parent.
 */
#include "host/window/list_box_control.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/device.h"
#include "host/window/compositor.h"
#include "host/window/control_look.h"
#include "host/window/cursor.h"
#include "host/window/def_window_proc.h"
#include "host/window/dialog.h"
#include "host/window/keyboard.h"
#include "host/window/native_text.h"
#include "host/window/scroll_bar.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_record.h"

namespace {

constexpr const char* kClass = "listbox";
constexpr int32_t kTextInset = 2;

struct ListState {
  std::vector<std::string> items;
  // -1 when nothing is selected, otherwise an index into items.
  int32_t selected = -1;
  int32_t top = 0;
  HostFont* font = nullptr;
  bool focused = false;
  // True from a press on an item until release, loss of capture or loss of focus.
  bool tracking = false;
  HostWindow* combo = nullptr;  // the dropped list of this combo box
  bool scrollBar = false;       // made with WS_VSCROLL (the style bit then says whether the bar is shown)
};

// Entries of an unordered_map stay in place when others are added, so a ListState pointer holds
// until its own entry is erased.
std::unordered_map<uint32_t, ListState>& States() {
  static auto* states = new std::unordered_map<uint32_t, ListState>;
  return *states;
}

// Null when the window is gone or has no state, which is how callers notice that a message they
// sent ended the list.
ListState* StateOf(HostWindow* h) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return nullptr;
  auto it = States().find(w->id);
  return it == States().end() ? nullptr : &it->second;
}

// The list's own font comes first, then that of the dialog around it; a dropped list asks for the
// parent of its combo box.
HostFont* FontOf(HostWindow* h, const ListState& s) {
  if (s.font) return s.font;
  if (s.combo) return HostDialogFont(HostGetParent(s.combo));
  return HostDialogFont(HostGetParent(h));
}

int32_t ItemHeight(HostWindow* h, const ListState& s) {
  HostTextMetrics tm{};
  if (HostFont* f = FontOf(h, s)) HostFontGetMetrics(f, &tm);
  // At least 1, because the row height is used as a divisor and a painting step.
  return std::max(1, tm.height);
}

int32_t Count(const ListState& s) { return static_cast<int32_t>(s.items.size()); }

// Whole rows that fit the client area (at least one).
int32_t RowsShown(HostWindow* h, const ListState& s) {
  HostRect r{};
  HostGetClientRect(h, &r);
  // Rounds down: a client height of 100 with rows of 16 gives 6.
  return std::max(1, (r.bottom - r.top) / ItemHeight(h, s));
}

void Redraw(HostWindow* h) { HostInvalidateRect(h, nullptr, false); }

// The top row kept in range and the scroll bar following it.
void UpdateScroll(HostWindow* h, ListState* s) {
  // The highest top row that still fills the view: 10 items with 4 rows shown give 6, and 3 items
  // give 0.
  const int32_t last = std::max(0, Count(*s) - RowsShown(h, *s));
  s->top = std::clamp(s->top, 0, last);
  if (!s->scrollBar) return;
  HostSetScrollRange(h, HostSbVert, 0, last, false);
  // Looked up again after the range call, so the position is set only while the list still has its
  // state.
  if ((s = StateOf(h))) HostSetScrollPos(h, HostSbVert, s->top, true);
}

// Takes any top, even one out of range, because UpdateScroll clamps it; VScroll relies on this.
void ScrollTo(HostWindow* h, ListState* s, int32_t top) {
  s->top = top;
  UpdateScroll(h, s);
  Redraw(h);
}

void ShowItem(HostWindow* h, ListState* s, int32_t index) {
  if (index < 0) return;
  const int32_t rows = RowsShown(h, *s);
  // Scrolls no further than needed. With top 3 and 4 rows shown, items 3 to 6 are visible: index 2
  // moves top to 2, index 8 moves it to 5, and index 5 leaves it.
  if (index < s->top) ScrollTo(h, s, index);
  else if (index >= s->top + rows) ScrollTo(h, s, index - rows + 1);
}

void Notify(HostWindow* h, uint32_t code) {
  ListState* s = StateOf(h);
  // A dropped list stays silent here, as does a list without the notify style.
  if (!s || s->combo || !(HostGetWindowLong(h, HostGwlStyle) & HostLbsNotify)) return;
  const auto id = static_cast<uint32_t>(HostGetWindowLong(h, HostGwlId));
  // The low word carries the control's id and the high word the notification code.
  HostSendMessage(HostGetParent(h), HostWmCommand, (id & 0xFFFF) | (static_cast<HostWParam>(code) << 16),
                  reinterpret_cast<HostLParam>(h));
}

// The user's selection: shown, drawn, and the parent told when it changed.
void Select(HostWindow* h, ListState* s, int32_t index) {
  if (Count(*s) == 0) return;
  // Callers may pass an index past either end, such as -1 from the Up key on the first item.
  index = std::clamp(index, 0, Count(*s) - 1);
  ShowItem(h, s, index);
  // The item has been scrolled into view by now, even when the selection does not change.
  if (index == s->selected) return;
  s->selected = index;
  Redraw(h);
  // Sent last, so a parent that asks for the selection gets the new one. The handler may destroy
  // the list, so s must not be used after Select without a new lookup.
  Notify(h, HostLbnSelChange);
}

int32_t IndexAt(HostWindow* h, const ListState& s, int32_t y) {
  // Division truncates toward zero, so a y of -5 would land in row 0 without the test. The result
  // can lie past the last item, which callers must handle.
  const int32_t row = y < 0 ? -1 : y / ItemHeight(h, s);
  return s.top + row;
}

void Paint(HostWindow* h) {
  ListState* s = StateOf(h);
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc || !s) return;
  HostRect client{};
  HostGetClientRect(h, &client);
  // Fills the whole client area, because HostWmEraseBkgnd is answered without drawing anything.
  LookFill(dc, client, HostSysColor(HostSysWindow));
  HostFont* font = FontOf(h, *s);
  const int32_t ih = ItemHeight(h, *s);
  const bool enabled = HostIsWindowEnabled(h);
  HostFont* old = HostDcSelectFont(dc, font);
  HostDcSetBkMode(dc, HostBkTransparent);
  // Goes on while a row starts inside the client area, so a row cut off at the bottom is drawn
  // too.
  for (int32_t i = s->top, y = 0; i < Count(*s) && y < client.bottom; ++i, y += ih) {
    const HostRect row{0, y, client.right, y + ih};
    const bool selected = i == s->selected;
    if (selected) LookFill(dc, row, HostSysColor(HostSysHighlight));
    HostDcSetTextColor(dc, HostSysColor(!enabled ? HostSysGrayText : selected ? HostSysHighlightText : HostSysWindowText));
    const std::string& text = s->items[static_cast<size_t>(i)];
    HostTextOut(dc, kTextInset, y, text.data(), static_cast<int32_t>(text.size()));
    if (selected && s->focused) LookFrame(dc, row, HostSysColor(HostSysWindowText));
  }
  // Puts the earlier font back before the context is given up.
  HostDcSelectFont(dc, old);
  HostEndPaint(h, &ps);
}

// Next item, after the selection, whose text starts with c (without regard to case).
int32_t NextStartingWith(const ListState& s, uint8_t c) {
  auto lower = [](uint8_t x) { return x >= 'A' && x <= 'Z' ? static_cast<uint8_t>(x - 'A' + 'a') : x; };
  // Folds ASCII letters only; other bytes must match exactly.
  const int32_t n = Count(s);
  for (int32_t step = 1; step <= n; ++step) {
    // Starts after the selection and wraps. With 5 items and 3 selected the order is 4, 0, 1, 2,
    // 3, so the selected item itself comes last. With no selection it starts at 0.
    const int32_t i = ((s.selected < 0 ? -1 : s.selected) + step + n) % n;
    const std::string& t = s.items[static_cast<size_t>(i)];
    if (!t.empty() && lower(static_cast<uint8_t>(t[0])) == lower(c)) return i;
  }
  return -1;
}

HostLResult KeyDown(HostWindow* h, ListState* s, uint32_t vk) {
  const int32_t rows = RowsShown(h, *s);
  const int32_t at = s->selected;
  switch (vk) {
    // With nothing selected, the arrow and page keys pick the first item. Otherwise Select clamps
    // the result, so the ends need no test here.
    case HostVkUp: Select(h, s, at < 0 ? 0 : at - 1); break;
    case HostVkDown: Select(h, s, at < 0 ? 0 : at + 1); break;
    // A page is one row less than the view: with 5 rows shown, Page Up goes from item 10 to 6.
    case HostVkPrior: Select(h, s, at < 0 ? 0 : at - (rows - 1)); break;
    case HostVkNext: Select(h, s, at < 0 ? 0 : at + (rows - 1)); break;
    case HostVkHome: Select(h, s, 0); break;
    case HostVkEnd: Select(h, s, Count(*s) - 1); break;
    default: break;
  }
  return 0;
}

HostLResult VScroll(HostWindow* h, ListState* s, HostWParam wParam) {
  const int32_t rows = RowsShown(h, *s);
  switch (HostLoWord(wParam)) {
    case HostSbLineUp: ScrollTo(h, s, s->top - 1); break;
    case HostSbLineDown: ScrollTo(h, s, s->top + 1); break;
    case HostSbPageUp: ScrollTo(h, s, s->top - rows); break;
    case HostSbPageDown: ScrollTo(h, s, s->top + rows); break;
    case HostSbThumbPosition:
    // The thumb position arrives in the high word and is read as a signed 16-bit number.
    case HostSbThumbTrack: ScrollTo(h, s, static_cast<int16_t>(HostHiWord(wParam))); break;
    case HostSbTop: ScrollTo(h, s, 0); break;
    // One past any valid top; the clamp turns it into the last one.
    case HostSbBottom: ScrollTo(h, s, Count(*s)); break;
    default: break;
  }
  return 0;
}

// Handles a press in two ways. A dropped list first sorts out presses outside its client area,
// while a plain list first takes the focus. Both then select the item under the pointer and start
// tracking.
HostLResult Press(HostWindow* h, HostLParam lParam, bool twice) {
  ListState* s = StateOf(h);
  if (!s) return 0;
  if (s->combo) {
    // A dropped list holds the capture: a press on its scroll bar scrolls it, a press outside it closes it.
    HostRect r{};
    HostGetClientRect(h, &r);
    if (!HostRectContains(r, HostPointX(lParam), HostPointY(lParam))) {
      HostPoint p{HostPointX(lParam), HostPointY(lParam)};
      HostClientToScreen(h, &p);
      // The hit test works in screen coordinates, so the client point is converted first.
      const HostLParam at = HostMakeLParam(p.x, p.y);
      if (HostSendMessage(h, HostWmNcHitTest, 0, at) == HostHtVScroll) {
        HostSendMessage(h, HostWmNcLButtonDown, HostHtVScroll, at);
        // Handling the scroll bar may have moved the capture or closed the list. If it is still a
        // dropped list, it takes the capture back, or it would miss the next press outside.
        if ((s = StateOf(h)) && s->combo && HostGetCapture() != h) HostSetCapture(h);
      } else {
        HostSendMessage(s->combo, kComboListCancelled, 0, 0);
      }
      return 0;
    }
  } else if (HostGetFocus() != h) {
    HostSetFocus(h);
    // Changing the focus sends messages, and one of them may have destroyed the list.
    if (!(s = StateOf(h))) return 0;
  }
  const int32_t index = IndexAt(h, *s, HostPointY(lParam));
  // A press below the last item selects nothing, though a plain list has taken the focus by now.
  if (index >= Count(*s)) return 0;
  s->tracking = true;
  if (!s->combo && HostGetCapture() != h) HostSetCapture(h);
  if (!(s = StateOf(h))) return 0;
  Select(h, s, index);
  // Reports a double click only if the pressed item is still selected after the parent heard of
  // the change.
  if (twice && (s = StateOf(h)) && s->selected == index) Notify(h, HostLbnDblClk);
  return 0;
}

HostLResult Release(HostWindow* h, HostLParam lParam) {
  ListState* s = StateOf(h);
  if (!s || !s->tracking) return 0;
  // Cleared before the messages below, so code they run sees the press as finished.
  s->tracking = false;
  if (s->combo) {
    HostRect r{};
    HostGetClientRect(h, &r);
    // Letting go outside a dropped list chooses nothing and leaves the list open.
    if (HostRectContains(r, HostPointX(lParam), HostPointY(lParam)))
      HostSendMessage(s->combo, kComboListChosen, static_cast<HostWParam>(s->selected), 0);
    return 0;
  }
  if (HostGetCapture() == h) HostReleaseCapture();
  return 0;
}

HostLResult Drag(HostWindow* h, HostLParam lParam) {
  ListState* s = StateOf(h);
  if (!s) return 0;
  HostRect r{};
  HostGetClientRect(h, &r);
  const int32_t y = HostPointY(lParam);
  // A dropped list follows the pointer without a press; a held press drags the selection (scrolling at the ends).
  const bool follow = s->combo ? HostRectContains(r, HostPointX(lParam), y) : s->tracking;
  if (!follow) return 0;
  // Beyond the edges the target is one row out of view, so each mouse move scrolls by one row:
  // with top 3 and 4 rows shown, it is 2 above and 7 below. Over empty space under the items,
  // Select clamps to the last item, unlike a press there.
  const int32_t index = y < 0 ? s->top - 1 : y >= r.bottom ? s->top + RowsShown(h, *s) : IndexAt(h, *s, y);
  Select(h, s, index);
  return 0;
}

HostLResult ListProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  // The state must exist before the messages handled below, which need it.
  if (message == HostWmNcCreate) {
    ListState state;
    const auto* cs = reinterpret_cast<const HostCreateStruct*>(lParam);
    state.scrollBar = cs && (cs->style & HostWsVScroll);
    States()[w->id] = state;
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  if (message == HostWmNcDestroy) {
    // From here on StateOf gives null, and remaining messages go to the default procedure.
    States().erase(w->id);
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  ListState* s = StateOf(h);
  if (!s) return HostDefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case HostLbAddString:
      // A null text adds an empty item. The reply is the new item's index, since items go at the
      // end.
      s->items.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
      UpdateScroll(h, s);
      Redraw(h);
      return Count(*StateOf(h)) - 1;
    case HostLbResetContent:
      s->items.clear();
      s->selected = -1;
      s->top = 0;
      UpdateScroll(h, s);
      Redraw(h);
      return 0;
    case HostLbSetCurSel: {
      const auto index = static_cast<int32_t>(static_cast<intptr_t>(wParam));
      // An index out of range, such as -1, clears the selection and also returns HostLbErr. The
      // parent is not notified, as this change comes from the program and not from the user.
      s->selected = index >= 0 && index < Count(*s) ? index : -1;
      ShowItem(h, s, s->selected);
      Redraw(h);
      return index >= 0 && index < Count(*s) ? index : HostLbErr;
    }
    case HostLbGetCurSel: return s->selected;
    case HostLbGetCount: return Count(*s);
    case HostLbGetTextLen: {
      const auto index = static_cast<int32_t>(static_cast<intptr_t>(wParam));
      return index >= 0 && index < Count(*s) ? static_cast<HostLResult>(s->items[static_cast<size_t>(index)].size()) : HostLbErr;
    }
    case HostLbGetText: {
      // The buffer must hold LB_GETTEXTLEN + 1 bytes; HostListBoxText is the checked form.
      const auto index = static_cast<int32_t>(static_cast<intptr_t>(wParam));
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || index < 0 || index >= Count(*s)) return HostLbErr;
      const std::string& t = s->items[static_cast<size_t>(index)];
      // Copies the terminator as well, while the returned length leaves it out.
      std::memcpy(out, t.c_str(), t.size() + 1);
      return static_cast<HostLResult>(t.size());
    }
    case HostLbGetTopIndex: return s->top;
    case HostLbSetTopIndex: ScrollTo(h, s, static_cast<int32_t>(static_cast<intptr_t>(wParam))); return 0;
    case HostLbGetItemHeight: return ItemHeight(h, *s);
    case HostWmSetFont:
      s->font = reinterpret_cast<HostFont*>(wParam);
      UpdateScroll(h, s);
      if (lParam) Redraw(h);
      return 0;
    case HostWmGetFont: return reinterpret_cast<HostLResult>(s->font);
    case HostWmCreate: UpdateScroll(h, s); return 0;
    case HostWmSize: UpdateScroll(h, s); Redraw(h); return 0;
    case HostWmVScroll: return VScroll(h, s, wParam);
    case HostWmKeyDown: return KeyDown(h, s, static_cast<uint32_t>(wParam));
    case HostWmChar:
      // Leaves out the space and control characters, which also reach this message.
      if (wParam > ' ' && Count(*s) > 0) {
        const int32_t i = NextStartingWith(*s, static_cast<uint8_t>(wParam));
        if (i >= 0) Select(h, s, i);
      }
      return 0;
    case HostWmGetDlgCode: return HostDlgcWantArrows | HostDlgcWantChars;
    case HostWmSetFocus:
      s->focused = true;
      Redraw(h);
      Notify(h, HostLbnSetFocus);
      return 0;
    case HostWmKillFocus:
      s->focused = false;
      // A dropped list keeps its capture here, because it needs it to see presses outside.
      if (s->tracking && !s->combo && HostGetCapture() == h) HostReleaseCapture();
      if ((s = StateOf(h))) s->tracking = false;
      Redraw(h);
      Notify(h, HostLbnKillFocus);
      return 0;
    case HostWmLButtonDown: return Press(h, lParam, false);
    case HostWmLButtonDblClk: return Press(h, lParam, true);
    case HostWmLButtonUp: return Release(h, lParam);
    case HostWmMouseMove: return Drag(h, lParam);
    case HostWmCaptureChanged:
      // Capture passing to the list itself is not a loss, so the press goes on.
      if (reinterpret_cast<HostWindow*>(lParam) != h) s->tracking = false;
      return 0;
    case HostWmEnable: Redraw(h); return 0;
    case HostWmPaint: Paint(h); return 0;
    case HostWmEraseBkgnd: return 1;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

void ListBoxControlRegister() {
  HostWndClass c{};
  c.style = HostCsDblClks;
  c.proc = ListProc;
  c.className = kClass;
  c.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  HostRegisterClass(&c);
  // The dropped list shares the procedure and cursor under a second class name; it behaves as one
  // only once ListBoxSetCombo has been called.
  c.className = kComboListClass;
  c.style = 0;
  HostRegisterClass(&c);
}

// Copies as much as fits and always ends it with 0, but returns the full length, so a caller can
// tell that text was cut: "Hello" into 4 bytes gives "Hel" and 5.
int32_t HostListBoxText(HostWindow* list, int32_t index, char* out, int32_t outSize) {
  ListState* s = StateOf(list);
  if (!s || index < 0 || index >= Count(*s) || !out || outSize <= 0) return HostLbErr;
  const std::string& t = s->items[static_cast<size_t>(index)];
  const size_t n = std::min(t.size(), static_cast<size_t>(outSize - 1));
  std::memcpy(out, t.data(), n);
  out[n] = 0;
  return static_cast<int32_t>(t.size());
}

// Call it after the list is created, since before that there is no state and the call does
// nothing.
void ListBoxSetCombo(HostWindow* list, HostWindow* combo) {
  if (ListState* s = StateOf(list)) s->combo = combo;
}
