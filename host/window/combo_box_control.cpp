/*
 * Implements the combo box as a closed field plus a separate pop-up list window that holds the
 * items and the current selection, which the field asks for by message. ComboProc creates the list
 * in HostWmCreate and turns kComboListChosen and kComboListCancelled into CloseUp. DropDown
 * records the selection, shows the list and gives it the mouse capture, while keys still come to
 * the field and are passed on. Notifications to the parent can run code that destroys the control,
 * so what follows one either fetches the state again or leaves it alone.
 */
#include "host/window/combo_box_control.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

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
#include "host/window/list_box_control.h"
#include "host/window/native_text.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

constexpr const char* kClass = "combobox";
constexpr int32_t kFieldPadding = 6;  // the field's frame and the room around the text

struct ComboState {
  HostWindow* list = nullptr;  // the dropped list, a hidden pop-up while closed
  HostFont* font = nullptr;
  int32_t droppedHeight = 0;   // the window's height as placed: field and list
  // A cancel puts this selection back, and a choice is reported only when it differs from it.
  int32_t selectionAtDrop = -1;
  bool dropped = false;
  bool focused = false;
};

std::unordered_map<uint32_t, ComboState>& States() {
  static auto* states = new std::unordered_map<uint32_t, ComboState>;
  return *states;
}

// Null before HostWmNcCreate and after HostWmNcDestroy. The pointer dies with the erase there, so
// fetch it again after a call that can run the parent's code.
ComboState* StateOf(HostWindow* h) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return nullptr;
  auto it = States().find(w->id);
  return it == States().end() ? nullptr : &it->second;
}

HostFont* FontOf(HostWindow* h, const ComboState& s) { return s.font ? s.font : HostDialogFont(HostGetParent(h)); }

int32_t ItemHeight(HostWindow* h, const ComboState& s) {
  HostTextMetrics tm{};
  if (HostFont* f = FontOf(h, s)) HostFontGetMetrics(f, &tm);
  // Without a font the metrics stay zero; the floor of 1 keeps a row from having no height.
  return std::max(1, tm.height);
}

int32_t FieldHeight(HostWindow* h, const ComboState& s) { return ItemHeight(h, s) + kFieldPadding; }

void Redraw(HostWindow* h) { HostInvalidateRect(h, nullptr, false); }

int32_t Selected(const ComboState& s) { return static_cast<int32_t>(HostSendMessage(s.list, HostLbGetCurSel, 0, 0)); }

void Notify(HostWindow* h, uint32_t code) {
  // The id fills the low 16 bits and the code the bits above: id 100 with code 1 is sent as
  // 0x10064.
  const auto id = static_cast<uint32_t>(HostGetWindowLong(h, HostGwlId));
  HostSendMessage(HostGetParent(h), HostWmCommand, (id & 0xFFFF) | (static_cast<HostWParam>(code) << 16),
                  reinterpret_cast<HostLParam>(h));
}

void Paint(HostWindow* h) {
  ComboState* s = StateOf(h);
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc || !s) return;
  HostRect r{};
  HostGetClientRect(h, &r);
  const HostColor frame = HostSysColor(HostSysWindowFrame);
  LookFill(dc, r, HostSysColor(HostSysWindow));
  LookFrame(dc, r, frame);
  // The button is a square inside the one-pixel frame: in a 100 by 22 field the side is 20, the
  // button spans x 79 to 99 and the text area x 2 to 78.
  const int32_t side = r.bottom - r.top - 2;
  const HostRect button{r.right - 1 - side, r.top + 1, r.right - 1, r.bottom - 1};
  LookBevel(dc, button, s->dropped);
  LookTriangle(dc, button, LookArrow::Down, std::max(2, side / 4), HostSysColor(HostSysButtonText));
  const int32_t index = Selected(*s);
  const bool enabled = HostIsWindowEnabled(h);
  HostRect text{r.left + 2, r.top + 2, button.left - 1, r.bottom - 2};
  // Highlighted only while closed; the text colour below uses the same test, so the two must
  // change together.
  if (s->focused && !s->dropped) LookFill(dc, text, HostSysColor(HostSysHighlight));
  if (index >= 0) {
    char buffer[512];
    HostListBoxText(s->list, index, buffer, sizeof buffer);
    HostFont* old = HostDcSelectFont(dc, FontOf(h, *s));
    HostDcSetBkMode(dc, HostBkTransparent);
    HostDcSetTextColor(dc, HostSysColor(!enabled ? HostSysGrayText
                                        : s->focused && !s->dropped ? HostSysHighlightText : HostSysWindowText));
    HostRegion* clip = HostRegionNewRect(text.left, text.top, text.right, text.bottom);
    HostDcSelectClip(dc, clip);
    HostRegionFree(clip);
    HostTextOut(dc, text.left + 1, text.top + (text.bottom - text.top - ItemHeight(h, *s)) / 2, buffer,
                static_cast<int32_t>(std::strlen(buffer)));
    HostDcSelectClip(dc, nullptr);
    HostDcSelectFont(dc, old);
  }
  HostEndPaint(h, &ps);
}

void CloseUp(HostWindow* h, ComboState* s, bool choose) {
  if (!s->dropped) return;
  // Cleared first, because releasing the capture, hiding the list and notifying can lead back
  // here; a nested call then returns at once.
  s->dropped = false;
  HostWindow* list = s->list;
  const int32_t before = s->selectionAtDrop;
  if (HostGetCapture() == list) HostReleaseCapture();
  HostShowWindow(list, HostSwHide);
  // Moving through the open list changes the real selection, so a cancel has to restore the old
  // index; -1 selects nothing.
  if (!choose) HostSendMessage(list, HostLbSetCurSel, static_cast<HostWParam>(before), 0);
  Redraw(h);
  Notify(h, HostCbnCloseUp);
  // Opened at 2 and closed at 2 sends no HostCbnSelChange; closed at 3 sends one, after
  // HostCbnCloseUp.
  if (choose && (s = StateOf(h)) && Selected(*s) != before) Notify(h, HostCbnSelChange);
}

// The list goes below the field, or above it when it does not fit below and there is more room above; cut to
// the screen (its scroll bar reaches the rest), as wide as the combo box.
void DropDown(HostWindow* h, ComboState* s) {
  if (s->dropped || !HostIsWindowEnabled(h)) return;
  Notify(h, HostCbnDropDown);
  // The parent may change the items or destroy the combo box while handling HostCbnDropDown, so
  // height and selection are worked out only after it.
  if (!(s = StateOf(h))) return;
  HostRect r{};
  HostGetWindowRect(h, &r);
  // Placed 120 high with a 22 pixel field, the list gets 98, and never less than one row plus 2.
  // If the field spans y 538 to 560 on a 600 pixel screen starting at 0, 40 remain below and 538
  // above, so the list goes above with its top at 440.
  int32_t height = std::max(ItemHeight(h, *s) + 2, s->droppedHeight - (r.bottom - r.top));
  const HostRect screen = HostScreenRect();
  const int32_t below = screen.bottom - r.bottom, above = r.top - screen.top;
  int32_t top = r.bottom;
  if (height > below && above > below) {
    height = std::min(height, above);
    top = r.top - height;
  } else {
    height = std::min(height, std::max(below, 1));
  }
  s->selectionAtDrop = Selected(*s);
  s->dropped = true;
  HostSetWindowPos(s->list, HostHwndTop, r.left, top, r.right - r.left, height, HostSwpNoActivate | HostSwpShowWindow);
  if ((s = StateOf(h))) {
    HostSendMessage(s->list, HostLbSetCurSel, static_cast<HostWParam>(s->selectionAtDrop), 0);
    HostSetCapture(s->list);
  }
  Redraw(h);
}

// Up and Down on the closed field choose at once.
void Step(HostWindow* h, ComboState* s, int32_t by) {
  const int32_t count = static_cast<int32_t>(HostSendMessage(s->list, HostLbGetCount, 0, 0));
  // An empty list would also give std::clamp an upper bound below its lower one.
  if (count == 0) return;
  const int32_t at = Selected(*s);
  // With nothing selected, either direction takes item 0. Among three items, Down from 2 clamps to
  // 2 and nothing is sent.
  const int32_t to = std::clamp(at < 0 ? 0 : at + by, 0, count - 1);
  if (to == at) return;
  HostSendMessage(s->list, HostLbSetCurSel, static_cast<HostWParam>(to), 0);
  Redraw(h);
  Notify(h, HostCbnSelChange);
}

// F4 and Alt+Up or Alt+Down drop the list or close it with the choice (Alt+F4 is the window's).
bool Toggle(HostWindow* h, ComboState* s, uint32_t vk, bool system) {
  const bool toggles = system ? vk == HostVkDown || vk == HostVkUp : vk == HostVkF4;
  if (!toggles) return false;
  if (s->dropped) CloseUp(h, s, true);
  else DropDown(h, s);
  // True means the key was used up, even when DropDown refused because the window is disabled.
  return true;
}

HostLResult KeyDown(HostWindow* h, ComboState* s, uint32_t vk) {
  if (Toggle(h, s, vk, false)) return 0;
  if (!s->dropped) {
    if (vk == HostVkUp || vk == HostVkLeft) Step(h, s, -1);
    else if (vk == HostVkDown || vk == HostVkRight) Step(h, s, 1);
    return 0;
  }
  switch (vk) {
    case HostVkReturn: CloseUp(h, s, true); return 0;
    case HostVkEscape: CloseUp(h, s, false); return 0;
    case HostVkTab: CloseUp(h, s, true); return 0;
    // The focus stays on the field while the list is open, so movement keys are handed to the list
    // from here.
    default: return HostSendMessage(s->list, HostWmKeyDown, vk, 0);
  }
}

HostLResult ComboProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  if (message == HostWmNcCreate) {
    States()[w->id] = ComboState{};
    w->style &= ~static_cast<uint32_t>(HostWsVScroll | HostWsHScroll);  // the dropped list scrolls, not the field
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  ComboState* s = StateOf(h);
  if (message == HostWmNcDestroy) {
    // The list goes while the state still exists, so messages it sends back during its destruction
    // still find an entry.
    if (s) HostDestroyWindow(s->list);
    States().erase(w->id);
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  if (!s) return HostDefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case HostWmCreate: {
      const auto* cs = reinterpret_cast<const HostCreateStruct*>(lParam);
      HostWindow* list = HostCreateWindowEx(0, kComboListClass, "", HostWsPopup | HostWsBorder | HostWsVScroll, 0, 0, cs->cx, 1, h,
                                            nullptr, nullptr, nullptr);
      // Creating the list runs message handlers, so the state is fetched again; -1 makes the
      // creation of the combo box fail.
      if (!list || !(s = StateOf(h))) return -1;
      s->list = list;
      ListBoxSetCombo(list, h);
      // Applies the created size again through HostWmWindowPosChanging: with cy 120 and a 16 pixel
      // row, 120 is kept as droppedHeight and the window shrinks to 22.
      HostSetWindowPos(h, nullptr, 0, 0, cs->cx, cs->cy, HostSwpNoMove | HostSwpNoZOrder | HostSwpNoActivate);
      return 0;
    }
    case HostWmWindowPosChanging: {
      // The height placed is the field's and the dropped list's; the window keeps the field's.
      auto* pos = reinterpret_cast<HostWindowPos*>(lParam);
      // A request without a size leaves droppedHeight alone. Any other replaces it, so a resize
      // must pass the height of field and list together, not the field's alone.
      if (pos && !(pos->flags & HostSwpNoSize)) {
        s->droppedHeight = pos->cy;
        pos->cy = FieldHeight(h, *s);
      }
      return HostDefWindowProc(h, message, wParam, lParam);
    }
    case HostCbAddString: {
      const HostLResult at = HostSendMessage(s->list, HostLbAddString, 0, lParam);
      Redraw(h);
      return at;
    }
    case HostCbResetContent:
      HostSendMessage(s->list, HostLbResetContent, 0, 0);
      Redraw(h);
      return 0;
    case HostCbGetCount: return HostSendMessage(s->list, HostLbGetCount, 0, 0);
    case HostCbGetCurSel: return Selected(*s);
    case HostCbSetCurSel: {
      const HostLResult at = HostSendMessage(s->list, HostLbSetCurSel, wParam, 0);
      Redraw(h);
      return at;
    }
    case HostCbGetLbText: return HostSendMessage(s->list, HostLbGetText, wParam, lParam);
    case HostCbGetLbTextLen: return HostSendMessage(s->list, HostLbGetTextLen, wParam, 0);
    case HostCbGetItemHeight:
      // An index of -1 asks for the field's height, any other for a row's: 22 against 16 with a 16
      // pixel font.
      return static_cast<intptr_t>(wParam) == -1 ? FieldHeight(h, *s) : ItemHeight(h, *s);
    case HostCbShowDropDown:
      // Closing by message keeps the current selection, unlike Escape.
      if (wParam) DropDown(h, s);
      else CloseUp(h, s, true);
      return 1;
    case HostCbGetDroppedState: return s->dropped ? 1 : 0;
    case kComboListChosen: CloseUp(h, s, true); return 0;
    case kComboListCancelled: CloseUp(h, s, false); return 0;
    case HostWmSetFont:
      s->font = reinterpret_cast<HostFont*>(wParam);
      // The list needs the same font, as DropDown sizes it by the field's row height.
      HostSendMessage(s->list, HostWmSetFont, wParam, 0);
      if (lParam) Redraw(h);
      return 0;
    case HostWmGetFont: return reinterpret_cast<HostLResult>(s->font);
    // While open, all keys are claimed so that Return, Escape and Tab reach KeyDown instead of the
    // dialog; while closed only the arrows are, leaving those keys to the dialog.
    case HostWmGetDlgCode: return HostDlgcWantArrows | (s->dropped ? HostDlgcWantAllKeys : 0u);
    case HostWmKeyDown: return KeyDown(h, s, static_cast<uint32_t>(wParam));
    case HostWmSysKeyDown:
      if (Toggle(h, s, static_cast<uint32_t>(wParam), true)) return 0;
      return HostDefWindowProc(h, message, wParam, lParam);
    case HostWmChar:
      if (s->dropped) HostSendMessage(s->list, HostWmChar, wParam, lParam);
      return 0;
    case HostWmLButtonDown:
    case HostWmLButtonDblClk:
      if (HostGetFocus() != h) HostSetFocus(h);
      if ((s = StateOf(h))) {
        // A press on the field while the list is open cancels, restoring the earlier selection.
        if (s->dropped) CloseUp(h, s, false);
        else DropDown(h, s);
      }
      return 0;
    case HostWmSetFocus:
      s->focused = true;
      Redraw(h);
      Notify(h, HostCbnSetFocus);
      return 0;
    case HostWmKillFocus:
      s->focused = false;
      // Losing the focus cancels an open list, so the parent hears HostCbnCloseUp before
      // HostCbnKillFocus. The state is not used after this call.
      CloseUp(h, s, false);
      Redraw(h);
      Notify(h, HostCbnKillFocus);
      return 0;
    case HostWmEnable:
      if (!wParam) CloseUp(h, s, false);
      Redraw(h);
      return 0;
    case HostWmPaint: Paint(h); return 0;
    case HostWmEraseBkgnd: return 1;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

void ComboBoxControlRegister() {
  HostWndClass c{};
  c.style = HostCsDblClks;
  c.proc = ComboProc;
  c.className = kClass;
  c.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  HostRegisterClass(&c);
}
