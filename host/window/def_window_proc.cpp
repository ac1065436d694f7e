/*
 * Gives each window message its fallback behaviour, with HostDefWindowProc as the one entry and
 * the helpers above it doing the longer jobs. Frame presses are not acted on directly:
 * NcButtonDown and NcDoubleClick send a system command to the window itself, so its own procedure
 * can handle or refuse it, and what it passes on comes back here to SysCommand. A sent message can
 * destroy the window, so code that needs the record after a send keeps the handle and looks the
 * record up again.
 */
#include "host/window/def_window_proc.h"

#include "host/raster/dc.h"
#include "host/raster/draw.h"
#include "host/window/compositor.h"
#include "host/window/cursor.h"
#include "host/window/frame.h"
#include "host/window/frame_tracking.h"
#include "host/window/keyboard.h"
#include "host/window/menu_tracking.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

// Opposite edges and opposite corners share an arrow, since each pair resizes along the same line.
// Any other hit code, the caption and menu among them, gets the plain arrow.
uint32_t SizeCursorFor(int32_t hit) {
  switch (hit) {
    case HostHtLeft: case HostHtRight: return HostIdcSizeWe;
    case HostHtTop: case HostHtBottom: return HostIdcSizeNs;
    case HostHtTopLeft: case HostHtBottomRight: return HostIdcSizeNwse;
    case HostHtTopRight: case HostHtBottomLeft: return HostIdcSizeNesw;
    default: return HostIdcArrow;
  }
}

// A child's parent is asked first and may settle the cursor by answering nonzero. Otherwise the
// child's class cursor is used over the client area, and a sizing arrow or the plain arrow
// elsewhere.
HostLResult SetCursorFor(ServerWindow* w, HostWParam wParam, HostLParam lParam) {
  // The hit code is sign-extended from 16 bits, because some codes are negative: 0xFFFF must read
  // as -1, not 65535.
  const int32_t hit = static_cast<int16_t>(HostLoWord(static_cast<uintptr_t>(lParam)));
  if (hit == HostHtClient && ServerWindowIsChild(w)) {
    HostWindow* h = ServerWindowHandle(w);
    if (ServerSend(w->parent, HostWmSetCursor, wParam, lParam)) return 1;
    // The parent's handler may have destroyed the child. Answering 1 then ends the search without
    // touching the old record.
    if (!(w = ServerWindowFind(h))) return 1;
  }
  if (hit == HostHtClient) {
    // wParam names the window under the pointer. When a child has passed the message up, it is not
    // this window, so the answer is 0 and the child goes on to set its own cursor.
    if (reinterpret_cast<HostWindow*>(wParam) != ServerWindowHandle(w)) return 0;
    if (w->cls->cursor) HostSetCursor(w->cls->cursor);
    return w->cls->cursor != nullptr;
  }
  HostSetCursor(HostLoadCursor(nullptr, SizeCursorFor(hit)));
  return 1;
}

// Only resizable and overlapped windows are held to the limits; a minimised window keeps its icon size.
void ClampPos(ServerWindow* w, HostWindowPos* pos) {
  // With HostSwpNoSize the cx and cy fields carry no request, so there is nothing to clamp.
  if (pos->flags & HostSwpNoSize) return;
  if (ServerWindowIsMinimized(w)) return;
  if (!(w->style & HostWsThickFrame) && (w->style & (HostWsPopup | HostWsChild))) return;
  HostMinMaxInfo info = WindowPosQueryMinMax(w);
  // The clamp works on edges, so the position and size become a rectangle for it. Only the width
  // and height are copied back; the requested x and y stay as they were.
  HostRect r{pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
  WindowPosClampSize(&info, &r);
  pos->cx = r.right - r.left;
  pos->cy = r.bottom - r.top;
}

// The class background is a system colour index plus one, which leaves 0 free to mean no
// background: a value of 6 paints with colour 5. False tells the sender that nothing was erased.
bool EraseWithClass(ServerWindow* w, HostDc* dc) {
  if (!dc || !w->cls->background) return false;
  HostRect r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  HostBrush* brush = HostBrushNewSolid(HostSysColor(w->cls->background - 1));
  HostFillRect(dc, &r, brush);
  HostBrushFree(brush);
  return true;
}

// A press on the frame of a document window or pop-up brings it to the top of its siblings first.
void RaiseForFramePress(ServerWindow* w) {
  // Plain top-level windows, neither child, pop-up nor owned, are left where they are in the
  // order.
  if (!ServerWindowIsChild(w) && !(w->style & HostWsPopup) && !w->owner) return;
  // The front of the parent's list is the topmost sibling, so a window already there is not raised
  // again.
  if (!w->parent->children.empty() && w->parent->children.front() == w) return;
  HostBringWindowToTop(ServerWindowHandle(w));
}

HostLResult NcButtonDown(ServerWindow* w, int32_t hit, HostLParam lParam) {
  HostWindow* h = ServerWindowHandle(w);
  switch (hit) {
    case HostHtCaption:
      RaiseForFramePress(w);
      // Raising the window sends messages that may end it, hence the lookup by handle before the
      // command goes out.
      if (ServerWindowFind(h)) HostSendMessage(h, HostWmSysCommand, HostScMove | static_cast<uint32_t>(HostHtCaption), lParam);
      return 0;
    case HostHtLeft: case HostHtRight: case HostHtTop: case HostHtTopLeft:
    case HostHtTopRight: case HostHtBottom: case HostHtBottomLeft: case HostHtBottomRight:
      RaiseForFramePress(w);
      // The edge travels in the command's low four bits. With the usual Win32 codes, left is 10
      // and becomes 1, bottom right is 17 and becomes 8; SysCommand adds the 9 back.
      if (ServerWindowFind(h)) HostSendMessage(h, HostWmSysCommand, HostScSize | static_cast<uint32_t>(hit - 9), lParam);
      return 0;
    case HostHtMinButton:
      if (TrackBox(w, hit)) HostSendMessage(h, HostWmSysCommand, HostScMinimize, lParam);
      return 0;
    case HostHtMaxButton:
      if (TrackBox(w, hit))
        HostSendMessage(h, HostWmSysCommand, (w->style & HostWsMaximize) ? HostScRestore : HostScMaximize, lParam);
      return 0;
    case HostHtMenu:
    case HostHtSysMenu:
      HostSendMessage(h, HostWmSysCommand, HostScMouseMenu | static_cast<uint32_t>(hit), lParam);
      return 0;
    case HostHtVScroll:
    case HostHtHScroll:
      RaiseForFramePress(w);
      if (ServerWindow* again = ServerWindowFind(h))
        TrackScrollBar(again, hit == HostHtVScroll ? HostSbVert : HostSbHorz, HostPoint{HostPointX(lParam), HostPointY(lParam)});
      return 0;
    default:
      return 0;
  }
}

// On parts other than the caption and the system menu, a double click counts as another press, so
// quick clicks on a box or scroll bar are not lost.
HostLResult NcDoubleClick(ServerWindow* w, int32_t hit, HostLParam lParam) {
  HostWindow* h = ServerWindowHandle(w);
  if (hit == HostHtSysMenu) return HostSendMessage(h, HostWmSysCommand, HostScClose, lParam);
  if (hit != HostHtCaption) return NcButtonDown(w, hit, lParam);
  // This comes before the maximise test, so a minimised window is restored even when it has a
  // maximise box.
  if (ServerWindowIsMinimized(w)) return HostSendMessage(h, HostWmSysCommand, HostScRestore, lParam);
  if (w->style & HostWsMaximizeBox)
    return HostSendMessage(h, HostWmSysCommand, (w->style & HostWsMaximize) ? HostScRestore : HostScMaximize, lParam);
  return 0;
}

HostLResult SysCommand(ServerWindow* w, HostWParam wParam, HostLParam lParam) {
  HostWindow* h = ServerWindowHandle(w);
  // The low four bits are masked off because they carry a parameter: an edge for sizing, a hit
  // code for moving and the mouse menu.
  switch (wParam & 0xFFF0) {
    case HostScClose: return HostSendMessage(h, HostWmClose, 0, 0);
    case HostScMinimize: HostShowWindow(h, HostSwMinimize); return 0;
    case HostScMaximize: HostShowWindow(h, HostSwShowMaximized); return 0;
    case HostScRestore: HostShowWindow(h, HostSwRestore); return 0;
    case HostScMove:
      // A maximised window is neither moved nor sized by dragging; the command is dropped without
      // an error.
      if (!ServerWindowIsMaximized(w)) TrackMove(w);
      return 0;
    case HostScSize:
      if (!ServerWindowIsMaximized(w) && !ServerWindowIsMinimized(w))
        TrackSize(w, static_cast<int32_t>(wParam & 0xF) + 9);
      return 0;
    case HostScMouseMenu:
      MenuTrackMouse(w, static_cast<int32_t>(wParam & 0xF), HostPoint{HostPointX(lParam), HostPointY(lParam)});
      return 0;
    case HostScKeyMenu: MenuTrackKey(w, static_cast<uint8_t>(lParam & 0xFF)); return 0;
    default: return 0;
  }
}

}  // namespace

// A handle with no live window gets 0 for every message, so calls that arrive after destruction do
// nothing.
HostLResult HostDefWindowProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  switch (message) {
    case HostWmNcCreate: {
      auto* cs = reinterpret_cast<const HostCreateStruct*>(lParam);
      if (cs && cs->name) w->text = cs->name;
      return 1;
    }
    case HostWmNcCalcSize:
      // A nonzero wParam means lParam points to a parameter block whose first rectangle is
      // converted in place; with zero it points to a single rectangle. Either goes in as the
      // window's area and comes out as its client area.
      if (wParam) {
        auto* p = reinterpret_cast<HostNcCalcSizeParams*>(lParam);
        p->rects[0] = FrameDefaultClient(w, p->rects[0]);
      } else if (auto* r = reinterpret_cast<HostRect*>(lParam)) {
        *r = FrameDefaultClient(w, *r);
      }
      return 0;
    case HostWmNcHitTest: return FrameHitTest(w, HostPoint{HostPointX(lParam), HostPointY(lParam)});
    case HostWmNcActivate:
      // The dialog manager also reads this flag, to find which captions to dim and light again
      // around a modal dialog.
      w->ncActive = wParam != 0;
      FrameRedraw(w);
      return 1;
    case HostWmActivate:
      if (HostLoWord(wParam) != HostWaInactive && !ServerWindowIsMinimized(w)) HostSetFocus(h);
      return 0;
    case HostWmSetCursor: return SetCursorFor(w, wParam, lParam);
    case HostWmWindowPosChanging: ClampPos(w, reinterpret_cast<HostWindowPos*>(lParam)); return 0;
    // The move and size messages are derived here, so a procedure that keeps this message to
    // itself does not get them from this step. The window is found again in between because the
    // move handler may destroy it.
    case HostWmWindowPosChanged: {
      const HostRect& c = w->client;
      ServerSend(w, HostWmMove, 0, HostMakeLParam(c.left, c.top));
      if (ServerWindow* again = ServerWindowFind(h))
        ServerSend(again, HostWmSize, 0, HostMakeLParam(again->client.right - again->client.left, again->client.bottom - again->client.top));
      return 0;
    }
    case HostWmEraseBkgnd: return EraseWithClass(w, reinterpret_cast<HostDc*>(wParam)) ? 1 : 0;
    // The empty begin and end pair marks the window as painted; without it the paint request would
    // stay pending and keep coming back.
    case HostWmPaint: {
      HostPaintStruct ps;
      HostBeginPaint(h, &ps);
      HostEndPaint(h, &ps);
      return 0;
    }
    case HostWmClose: HostDestroyWindow(h); return 0;
    case HostWmSetText: return HostSetWindowText(h, reinterpret_cast<const char*>(lParam)) ? 1 : 0;
    case HostWmGetText: return HostGetWindowText(h, reinterpret_cast<char*>(lParam), static_cast<int32_t>(wParam));
    case HostWmGetTextLength: return static_cast<HostLResult>(w->text.size());
    case HostWmNcLButtonDown: return NcButtonDown(w, static_cast<int32_t>(wParam), lParam);
    case HostWmNcLButtonDblClk: return NcDoubleClick(w, static_cast<int32_t>(wParam), lParam);
    case HostWmSysCommand: return SysCommand(w, wParam, lParam);
    case HostWmSysKeyDown:
      // Bit 29 of lParam is set while Alt is down. The close goes to the top-level window, so
      // Alt+F4 works with the focus in a child.
      if (wParam == HostVkF4 && (static_cast<uint32_t>(lParam) & (1u << 29)))
        HostSendMessage(ServerWindowHandle(ServerWindowTopLevelOf(w)), HostWmSysCommand, HostScClose, 0);
      return 0;
    case HostWmSysKeyUp:
      // Alt or F10 pressed and released with nothing pressed meanwhile selects the menu bar.
      if ((wParam == HostVkMenu || wParam == HostVkF10) && KeyboardLastPress() == wParam)
        HostSendMessage(h, HostWmSysCommand, HostScKeyMenu, 0);
      return 0;
    case HostWmSysChar:
      // Alt with a character opens the menu by that character, which travels in lParam; a bare Alt
      // sends 0 there.
      if (static_cast<uint32_t>(lParam) & (1u << 29))
        HostSendMessage(h, HostWmSysCommand, HostScKeyMenu, static_cast<HostLParam>(wParam & 0xFF));
      return 0;
    case HostWmMenuChar: return 0;  // the menu loop beeps
    default: return 0;
  }
}
