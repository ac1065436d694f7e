/*
 * Implements the push button as a window procedure over per-window state kept in a map by window
 * id. HostWmNcCreate adds the entry and HostWmNcDestroy removes it; in between, mouse, key, focus
 * and capture messages change its flags and invalidate the window, and Paint derives the look from
 * those flags and the window's style. A click leaves through Clicked, either from a mouse release
 * or from Space coming up. Messages to the parent or a focus change can end the button, so its
 * state is looked up afresh after them or not touched again.
 */
#include "host/window/button_control.h"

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
#include "host/window/window.h"
#include "host/window/window_manager.h"

namespace {

constexpr const char* kClass = "button";

struct ButtonState {
  // Null until HostWmSetFont gives one; Paint then falls back to the dialog font of the parent.
  HostFont* font = nullptr;
  bool held = false;    // the left button went down on it and is not yet up
  bool inside = false;  // the pointer is over it while held
  // Kept apart from `held`, since Space takes no capture and sinks the button wherever the pointer
  // is.
  bool spaceHeld = false;
  bool focused = false;
};

std::unordered_map<uint32_t, ButtonState>& States() {
  // Allocated once and not destroyed at exit, so a window torn down late still finds the map.
  static auto* states = new std::unordered_map<uint32_t, ButtonState>;
  return *states;
}

// Null when the window is gone or has no entry. The pointer survives other buttons being added, as
// unordered_map keeps its elements in place, but not the erase in HostWmNcDestroy.
ButtonState* StateOf(HostWindow* h) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return nullptr;
  auto it = States().find(w->id);
  return it == States().end() ? nullptr : &it->second;
}

bool InClient(HostWindow* h, HostLParam lParam) {
  HostRect r{};
  HostGetClientRect(h, &r);
  return HostRectContains(r, HostPointX(lParam), HostPointY(lParam));
}

void Paint(HostWindow* h, const ButtonState& s) {
  ServerWindow* w = ServerWindowFind(h);
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc || !w) return;
  HostRect r{};
  HostGetClientRect(h, &r);
  // A mouse press looks raised while the pointer is off the button, yet `held` stays set so that
  // coming back sinks it again.
  const bool sunken = (s.held && s.inside) || s.spaceHeld;
  const HostColor black = HostSysColor(HostSysWindowFrame);
  LookFill(dc, r, HostSysColor(HostSysButtonFace));
  HostRect face = r;
  if (w->style & HostBsDefPushButton) {
    LookFrame(dc, face, black);
    face = HostRect{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  }
  if (sunken) {
    LookFrame(dc, face, HostSysColor(HostSysButtonShadow));
  } else {
    // Light at top and left, black at bottom and right with the shadow inside it.
    LookFill(dc, HostRect{face.left, face.top, face.right - 1, face.top + 1}, HostSysColor(HostSysButtonHighlight));
    LookFill(dc, HostRect{face.left, face.top, face.left + 1, face.bottom - 1}, HostSysColor(HostSysButtonHighlight));
    // Right and bottom edges are exclusive: in a 20 by 10 face at the origin, black takes column
    // 19 and row 9, the shadow column 18 and row 8.
    LookFill(dc, HostRect{face.left, face.bottom - 1, face.right, face.bottom}, black);
    LookFill(dc, HostRect{face.right - 1, face.top, face.right, face.bottom}, black);
    LookFill(dc, HostRect{face.left + 1, face.bottom - 2, face.right - 1, face.bottom - 1}, HostSysColor(HostSysButtonShadow));
    LookFill(dc, HostRect{face.right - 2, face.top + 1, face.right - 1, face.bottom - 1}, HostSysColor(HostSysButtonShadow));
  }
  const bool enabled = !(w->style & HostWsDisabled);
  const int32_t shift = sunken ? 1 : 0;
  HostFont* font = s.font ? s.font : HostDialogFont(HostGetParent(h));
  NativeTextDrawCentred(dc, font, w->text, HostRectOffset(r, shift, shift), enabled);
  if (s.focused) LookFocusFrame(dc, HostRect{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3});
  HostEndPaint(h, &ps);
}

void Redraw(HostWindow* h) { HostInvalidateRect(h, nullptr, false); }

// A dialog's button (WS_TABSTOP) takes the focus as it is pressed; the program's own buttons never do.
bool TakesFocus(HostWindow* h) { return (HostGetWindowLong(h, HostGwlStyle) & HostWsTabStop) != 0; }

void Clicked(HostWindow* h) {
  // The low 16 bits carry the id and the bits above them the notification code, so only the id's
  // low half is sent: 0x12345 arrives as 0x2345.
  const auto id = static_cast<uint32_t>(HostGetWindowLong(h, HostGwlId));
  HostSendMessage(HostGetParent(h), HostWmCommand, (id & 0xFFFF) | (static_cast<HostWParam>(HostBnClicked) << 16),
                  reinterpret_cast<HostLParam>(h));
}

// The click: the capture goes, the face comes up, and the parent hears of it only when the release was over
// the button.
HostLResult Release(HostWindow* h, HostLParam lParam) {
  ButtonState* s = StateOf(h);
  if (!s || !s->held) return 0;
  // Decided before the flags are cleared. They are cleared before the capture is released, so that
  // a resulting HostWmCaptureChanged finds no press to cancel.
  const bool clicked = s->inside && InClient(h, lParam);
  s->held = false;
  s->inside = false;
  if (HostGetCapture() == h) HostReleaseCapture();
  Redraw(h);
  // Comes last, because the parent may destroy the button while handling it.
  if (clicked) Clicked(h);
  return 0;
}

HostLResult ButtonProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  switch (message) {
    case HostWmNcCreate: States()[w->id] = ButtonState{}; return HostDefWindowProc(h, message, wParam, lParam);
    case HostWmNcDestroy:
      States().erase(w->id);
      return HostDefWindowProc(h, message, wParam, lParam);
    case HostWmSetFont:
      if (ButtonState* s = StateOf(h)) s->font = reinterpret_cast<HostFont*>(wParam);
      if (lParam) Redraw(h);
      return 0;
    case HostWmGetFont: {
      ButtonState* s = StateOf(h);
      return reinterpret_cast<HostLResult>(s ? s->font : nullptr);
    }
    case HostWmSetText:
      HostDefWindowProc(h, message, wParam, lParam);
      Redraw(h);
      return 1;
    case HostBmSetStyle:
      // Replaces only the low four bits: style 0x50010001 with wParam 0 becomes 0x50010000, and
      // the window style bits stay as they were.
      w->style = (w->style & ~0xFu) | (static_cast<uint32_t>(wParam) & 0xFu);
      if (lParam) Redraw(h);
      return 0;
    case HostWmEnable: Redraw(h); return 0;
    case HostWmPaint:
      if (ButtonState* s = StateOf(h)) Paint(h, *s);
      return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
    case HostWmEraseBkgnd: return 1;
    case HostWmLButtonDown:
    case HostWmLButtonDblClk:
      if (TakesFocus(h) && HostGetFocus() != h) HostSetFocus(h);
      // Looked up after HostSetFocus, whose messages may have run other code.
      if (ButtonState* s = StateOf(h)) {
        s->held = s->inside = true;
        HostSetCapture(h);
        Redraw(h);
      }
      return 0;
    case HostWmMouseMove:
      if (ButtonState* s = StateOf(h); s && s->held) {
        const bool inside = InClient(h, lParam);
        if (inside != s->inside) {
          s->inside = inside;
          Redraw(h);
        }
      }
      return 0;
    case HostWmLButtonUp: return Release(h, lParam);
    case HostWmKeyDown:
      // Space presses a focused button; its release clicks.
      if (ButtonState* s = StateOf(h); s && wParam == HostVkSpace && !s->held) {
        s->spaceHeld = true;
        Redraw(h);
      }
      return 0;
    case HostWmKeyUp:
      if (ButtonState* s = StateOf(h); s && wParam == HostVkSpace && s->spaceHeld) {
        s->spaceHeld = false;
        Redraw(h);
        Clicked(h);
      }
      return 0;
    case HostWmSetFocus:
    case HostWmKillFocus:
      if (ButtonState* s = StateOf(h)) {
        s->focused = message == HostWmSetFocus;
        // A Space press ends when the focus changes, so a key release that arrives later does not
        // click.
        s->spaceHeld = false;
      }
      Redraw(h);
      return 0;
    case HostWmGetDlgCode:
      return HostDlgcButton |
             ((HostGetWindowLong(h, HostGwlStyle) & HostBsDefPushButton) ? HostDlgcDefPushButton : HostDlgcUndefPushButton);
    case HostWmCaptureChanged:
      // The capture was taken away while held: the press ends without a click.
      if (ButtonState* s = StateOf(h); s && s->held && reinterpret_cast<HostWindow*>(lParam) != h) {
        s->held = s->inside = false;
        Redraw(h);
      }
      return 0;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

void ButtonControlRegister() {
  HostWndClass c{};
  c.style = HostCsDblClks;
  c.proc = ButtonProc;
  c.className = kClass;
  c.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  HostRegisterClass(&c);
}
