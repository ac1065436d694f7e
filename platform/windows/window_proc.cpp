/*
 * Routes the messages of the main window and of the child windows to the platform's handlers. Both
 * procedures first offer a message to a shared step for keys, application activation and palette
 * queries; what that step declines reaches their own switch. A child message also needs its
 * WindowRecord, which hangs on the native window's user data and is attached by the first message
 * to arrive; without one the default processing answers. For WM_NCCALCSIZE the default processing
 * runs in the middle, between reading the proposed window and reading the resulting client area.
 * Scroll codes and native control handles are translated into parts and ControlRecords before a
 * handler is called.
 */
#include "platform/windows/window_proc.h"

#include "host/window/def_window_proc.h"
#include "host/window/message_queue.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "platform/events/activation.h"
#include "platform/graphics/draw_context.h"
#include "platform/events/event_step.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/events/modal_state.h"
#include "platform/platform_startup.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/screen_palette.h"
#include "platform/windows/control_hooks.h"
#include "platform/menus/menu_model.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kIgnoredControlId = 3565;
constexpr uint32_t kCloseCommand = 16;
constexpr uint32_t kNextWindowCommand = 32;

// A native window gets its first messages before the call that creates it returns. The record is
// then taken from WindowTakeBeingCreated, stored in the user data and given its handle, so that
// handlers running during creation can already use w->window. Later messages take the short path.
// Null when neither place has a record.
WindowRecord* RecordOf(HostWindow* h) {
  auto* w = reinterpret_cast<WindowRecord*>(HostGetWindowLong(h, HostGwlUserData));
  if (w) return w;
  w = WindowTakeBeingCreated();
  if (!w) return nullptr;
  HostSetWindowLong(h, HostGwlUserData, reinterpret_cast<intptr_t>(w));
  w->window = h;
  return w;
}

// The answer 1 tells the system that a palette was realized, 0 that there was nothing to do.
HostLResult QueryNewPalette() {
  if (!PortScreenUsesPalette()) return 0;
  PaletteRealizeScreen();
  return 1;
}

// An id that no item of the current menu bar has leaves item null and is dropped. While a modal
// window exists its MenuChosen handler hears of the item first, with its port current; the item
// itself runs afterwards in both cases.
void MenuCommand(uint16_t id) {
  MenuItem* item = nullptr;
  MenuBarFindCommand(MenuBarCurrent(), id, nullptr, &item);
  if (!item) return;
  if (WindowRecord* modal = WindowModalWindow()) {
    PortSetWindow(modal);
    WindowCallMenuChosen(modal, item);
  }
  MenuItemRun(item);
}

// The window rectangle a WM_NCCALCSIZE proposes, read before the default processing replaces it.
HostRect ProposedWindow(HostWParam wParam, HostLParam lParam) {
  // With wParam 0 the message carries a single rectangle in place of the parameter block.
  if (!wParam) return *reinterpret_cast<const HostRect*>(lParam);
  const auto* p = reinterpret_cast<const HostNcCalcSizeParams*>(lParam);
  // The position block gives origin and size, so the far edges are sums: x 10 with cx 200 ends at
  // 210.
  if (!p->pos) return p->rects[0];
  return HostRect{p->pos->x, p->pos->y, p->pos->x + p->pos->cx, p->pos->y + p->pos->cy};
}

// Valid only after the default processing, which writes the client area over the rectangle that
// ProposedWindow reads.
HostRect ComputedClient(HostWParam wParam, HostLParam lParam) {
  if (!wParam) return *reinterpret_cast<const HostRect*>(lParam);
  return reinterpret_cast<const HostNcCalcSizeParams*>(lParam)->rects[0];
}

// The main window's insets turn a child's position (relative to the main window's client area) into
// main-frame coordinates; pop-ups are placed on the screen, whose origin the main window shares.
void ChildOffsets(const WindowRecord* w, int16_t* dx, int16_t* dy) {
  *dx = *dy = 0;
  if (WindowIsPopupKind(w)) return;
  // The cast relies on the port being the first member of MainPort.
  const WinGeometry& p = reinterpret_cast<const MainPort*>(w->parent)->geometry;
  *dx = p.insetLeft;
  *dy = p.insetTop;
}

// An iconic window keeps the geometry it had, since the position reported then is the icon's and
// not that of the restored window.
void ChildPosChanged(WindowRecord* w, HostWindow* h, HostLParam lParam) {
  if (!HostIsIconic(h)) {
    int16_t dx = 0, dy = 0;
    ChildOffsets(w, &dx, &dy);
    GeometryPosChanged(&w->geometry, reinterpret_cast<const HostWindowPos*>(lParam), dx, dy, w);
  }
  // A position change can also be a change of stacking order or visibility, on which the choice of
  // the active window depends, so the rule is applied again even for an iconic window.
  WindowActivationRun();
  HostWindowPlacement p{};
  // When the placement cannot be read, the flag keeps its former value.
  if (HostGetWindowPlacement(h, &p)) w->minimized = p.showCmd == HostSwShowMinimized ? 1 : 0;
}

// Only the low word tells activation from deactivation. The active flag is set before the handler
// runs, so the handler sees the new state.
void ChildActivate(WindowRecord* w, HostWindow* h, HostWParam wParam) {
  if (HostLoWord(wParam) != HostWaInactive) {
    w->active = 1;
    HostSetFocus(h);
    PortSetWindow(w);
    WindowCallNotify(w, WindowSlotActivate);
  } else {
    w->active = 0;
    PortSetWindow(w);
    WindowCallNotify(w, WindowSlotDeactivate);
  }
}

// A non-zero lParam is the handle of a native scroll bar control, whose own hook is called; with 0
// the window's own bar was used and one of its scroll slots is called. Scrolling in a window that
// is not active selects it first.
void ChildScroll(WindowRecord* w, uint32_t message, HostWParam wParam, HostLParam lParam) {
  if (w != InputActiveWindow()) WindowSelect(w);
  if (lParam) {
    WindowRecord* owner = nullptr;
    ControlRecord* c = nullptr;
    if (ControlFromNative(reinterpret_cast<HostWindow*>(lParam), &owner, &c) && c)
      WindowControls().nativeScroll(c, static_cast<uint16_t>(HostLoWord(wParam)), static_cast<uint16_t>(HostHiWord(wParam)));
    return;
  }
  uint16_t part = 0;
  int16_t value = 0;
  ScrollCodeToPart(HostLoWord(wParam), static_cast<int16_t>(HostHiWord(wParam)), &part, &value);
  // Part 4 has no slot: HScrollLine + 4 would be VScrollLine, and VScrollLine + 4 equals
  // WindowSlotCount, which is past the table.
  if (part >= 4) return;
  // Relies on the slots of each bar standing in the order line, page, end, thumb. A vertical page
  // down gives part 1 and value 1, hence WindowSlotVScrollPage.
  const uint16_t first = message == HostWmHScroll ? WindowSlotHScrollLine : WindowSlotVScrollLine;
  PortSetWindow(w);
  WindowCallScroll(w, static_cast<uint16_t>(first + part), part, value);
}

HostLResult ChildSysCommand(WindowRecord* w, HostWindow* h, HostWParam wParam, HostLParam lParam) {
  // The system uses the low four bits of a system command for itself, so they are masked off
  // before comparing: 0x13 becomes 0x10, which is kCloseCommand. Commands compared here must
  // therefore be multiples of 16.
  const uint32_t command = static_cast<uint32_t>(wParam) & ~0xFu;
  HostLResult result = 0;
  if (command == kCloseCommand || command == HostScClose) {
    // The window may be destroyed when this returns, so nothing below uses w.
    WindowRequestClose(w);
  } else if (command == kNextWindowCommand || command == HostScNextWindow) {
    // The next window comes forward because this one goes to the bottom of the stack. The position
    // change that follows leads to ChildPosChanged, which picks the new active window.
    HostSetWindowPos(h, HostHwndBottom, 0, 0, 0, 0, HostSwpNoSize | HostSwpNoMove | HostSwpNoActivate);
  } else {
    result = HostDefWindowProc(h, HostWmSysCommand, wParam, lParam);
  }
  WindowFocusMain();
  return result;
}

// The control's handle is in lParam and the notification code in the high word of wParam.
// ControlFromNative can succeed without finding a control, hence the extra test of c.
void NativeNotify(HostWParam wParam, HostLParam lParam) {
  WindowRecord* owner = nullptr;
  ControlRecord* c = nullptr;
  if (ControlFromNative(reinterpret_cast<HostWindow*>(lParam), &owner, &c) && c)
    WindowControls().nativeNotify(c, static_cast<uint16_t>(HostHiWord(wParam)));
}

// Keys and menu commands are the same for both procedures.
bool CommonInput(uint32_t message, HostWParam wParam, HostLParam lParam, HostLResult* result) {
  *result = 0;
  switch (message) {
    case HostWmKeyDown: KeyPressed(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)); return true;
    case HostWmKeyUp: KeyReleased(static_cast<uint32_t>(wParam)); return true;
    // The handlers of system keys decide themselves: when they answer false, the message goes on
    // to the caller's switch and from there to the default processing.
    case HostWmSysKeyDown: return SysKeyPressed(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    case HostWmSysKeyUp: return SysKeyReleased();
    case HostWmActivateApp: AppBroadcastActivation(wParam ? 1 : 0); return true;
    case HostWmQueryNewPalette: *result = QueryNewPalette(); return true;
    default: return false;
  }
}

}  // namespace

// The main port is looked up for each message and may be null; the geometry is then left alone,
// and the message is still answered.
HostLResult J__MainWindow(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  if (PlatformIsShuttingDown()) return HostDefWindowProc(h, message, wParam, lParam);
  HostLResult result = 0;
  if (CommonInput(message, wParam, lParam, &result)) return result;
  switch (message) {
    case HostWmDestroy:
      HostPostQuitMessage(0);
      EventQuitMainLoop();
      return 0;
    case HostWmPaint: WindowPaintMain(); return 0;
    // Because this is answered without the default processing, no WM_SIZE or WM_MOVE follows, and
    // the geometry has to take both size and position from here.
    case HostWmWindowPosChanged:
      if (MainPort* main = MainPortPeek())
        GeometryPosChanged(&main->geometry, reinterpret_cast<const HostWindowPos*>(lParam), 0, 0, nullptr);
      return 0;
    case HostWmNcCalcSize: {
      const HostRect window = ProposedWindow(wParam, lParam);
      result = HostDefWindowProc(h, message, wParam, lParam);
      if (MainPort* main = MainPortPeek()) GeometryNcCalcSize(&main->geometry, window, ComputedClient(wParam, lParam));
      return result;
    }
    case HostWmCommand: MenuCommand(static_cast<uint16_t>(HostLoWord(wParam))); return 0;
    case HostWmSysCommand:
      // The system's own commands start at 0xF000. Smaller ids are menu items of the program and
      // run like any WM_COMMAND.
      if ((wParam & 0xFFFF) < 0xF000) {
        MenuCommand(static_cast<uint16_t>(HostLoWord(wParam)));
        return 0;
      }
      return HostDefWindowProc(h, message, wParam, lParam);
    case HostWmMouseMove: {
      const MainPort* main = MainPortPeek();
      // The insets turn client into frame coordinates: client x 5 with insetLeft 4 is tracked as
      // 9.
      const int16_t dx = main ? main->geometry.insetLeft : 0, dy = main ? main->geometry.insetTop : 0;
      MouseTrack(static_cast<int16_t>(HostPointX(lParam) + dx), static_cast<int16_t>(HostPointY(lParam) + dy));
      return 0;
    }
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

HostLResult J__ChildWindow(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  if (PlatformIsShuttingDown()) return HostDefWindowProc(h, message, wParam, lParam);
  // Comes before the shared input step so that the very first message attaches the record,
  // whatever message it is.
  WindowRecord* w = RecordOf(h);
  if (!w) return HostDefWindowProc(h, message, wParam, lParam);
  HostLResult result = 0;
  if (CommonInput(message, wParam, lParam, &result)) return result;
  switch (message) {
    case HostWmCreate:
    case HostWmDestroy: return 0;
    case HostWmActivate: ChildActivate(w, h, wParam); return 0;
    case HostWmPaint: WindowPaintChild(w); return 0;
    case HostWmGetMinMaxInfo:
      // The default processing goes first so that GeometryMinMax has the last word on the limits.
      HostDefWindowProc(h, message, wParam, lParam);
      GeometryMinMax(w, reinterpret_cast<HostMinMaxInfo*>(lParam));
      return 0;
    case HostWmWindowPosChanged: ChildPosChanged(w, h, lParam); return 0;
    case HostWmNcCalcSize: {
      const HostRect window = ProposedWindow(wParam, lParam);
      result = HostDefWindowProc(h, message, wParam, lParam);
      if (!HostIsIconic(h)) GeometryNcCalcSize(&w->geometry, window, ComputedClient(wParam, lParam));
      return result;
    }
    // Claims all keys, so that dialog-style keyboard handling does not keep Tab, Return or the
    // arrows for itself.
    case HostWmGetDlgCode: return HostDlgcWantAllKeys;
    case HostWmCommand:
      // lParam is the control's handle when a control sent the command and 0 when a menu did.
      if (lParam) NativeNotify(wParam, lParam);
      else MenuCommand(static_cast<uint16_t>(HostLoWord(wParam)));
      return 0;
    case HostWmSysCommand: return ChildSysCommand(w, h, wParam, lParam);
    case HostWmHScroll:
    case HostWmVScroll: ChildScroll(w, message, wParam, lParam); return 0;
    case HostWmMouseMove:
      // Tracking is not tied to a window, so the point is moved by the content origin; the button
      // calls pass w and keep the point relative to its client area.
      MouseTrack(static_cast<int16_t>(HostPointX(lParam) + w->geometry.contentX),
                 static_cast<int16_t>(HostPointY(lParam) + w->geometry.contentY));
      return 0;
    // The second press of a double click arrives as a message of its own instead of another
    // button-down, so both count as a press.
    case HostWmLButtonDown:
    case HostWmLButtonDblClk:
      MouseButtonDown(w, MouseFlagLeft, static_cast<uint32_t>(wParam), static_cast<int16_t>(HostPointX(lParam)),
                      static_cast<int16_t>(HostPointY(lParam)));
      return 0;
    case HostWmRButtonDown:
    case HostWmRButtonDblClk:
      MouseButtonDown(w, MouseFlagRight, static_cast<uint32_t>(wParam), static_cast<int16_t>(HostPointX(lParam)),
                      static_cast<int16_t>(HostPointY(lParam)));
      return 0;
    case HostWmLButtonUp:
    case HostWmRButtonUp:
      MouseButtonUp(w, message == HostWmLButtonUp ? MouseFlagLeft : MouseFlagRight,
                    static_cast<uint32_t>(wParam), static_cast<int16_t>(HostPointX(lParam)),
                    static_cast<int16_t>(HostPointY(lParam)));
      return 0;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

void ScrollCodeToPart(uint32_t code, int32_t position, uint16_t* part, int16_t* value) {
  struct Entry {
    uint32_t code;
    uint16_t part;
    int16_t value;
  };
  static const Entry kTable[] = {{HostSbLineUp, 0, -1}, {HostSbLineDown, 0, 1}, {HostSbPageUp, 1, -1},
                                 {HostSbPageDown, 1, 1}, {HostSbTop, 2, -1},    {HostSbBottom, 2, 1}};
  *part = 4;
  *value = 0;
  // The thumb carries a position where the other codes carry a direction, so it cannot stand in
  // the table.
  if (code == HostSbThumbPosition) {
    *part = 3;
    *value = static_cast<int16_t>(position);
    return;
  }
  for (const Entry& e : kTable)
    if (e.code == code) {
      *part = e.part;
      *value = e.value;
    }
}

// Both outputs stay untouched when the id is refused, so callers preset them to null. The record
// is read from the parent's user data, so the control must be a direct child of a record's window.
// A true answer may still come with a null control, when the id has no entry in the window's
// table.
bool ControlFromNative(HostWindow* child, WindowRecord** window, ControlRecord** control) {
  const auto id = static_cast<uint32_t>(HostGetWindowLong(child, HostGwlId));
  if (id == kIgnoredControlId) return false;
  *window = reinterpret_cast<WindowRecord*>(HostGetWindowLong(HostGetParent(child), HostGwlUserData));
  *control = *window ? static_cast<ControlRecord*>(SlotTableGet(&(*window)->controlIds, static_cast<int32_t>(id))) : nullptr;
  return *window != nullptr;
}
