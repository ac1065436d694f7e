/*
 * Wraps the host window calls for native child controls, turning a window record or the main port
 * into the handle the host wants. No state is kept here: what a caller sets lives in the host
 * window, and a replaced procedure is handed back to the caller. Text takes more work than the
 * other calls. It is converted to CR LF on the way in, and an edit field is read back line by line
 * into one new string joined with LF.
 */
#include "platform/windows/native_window.h"

#include <cstring>

#include "host/window/compositor.h"
#include "host/window/message_queue.h"
#include "host/window/scroll_bar.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/pictures/clipboard.h"
#include "platform/text/line_ends.h"
#include "platform/text/str.h"
#include "platform/windows/window_record.h"

namespace {

// Shared by the size and the position call. Each adds the flag that makes the host ignore the
// other pair of numbers, which is why zeros can stand there.
constexpr uint32_t kPlaceOnly = HostSwpNoActivate | HostSwpNoRedraw | HostSwpNoZOrder;

}  // namespace

// For a child window the menu argument carries the control id, hence the cast that widens the id
// to pointer size. The style is passed on unchanged, so the caller must include NativeWsChild for
// the id to be read that way.
HostWindow* NativeWindowCreate(WindowRecord* parent, const char* className, uint32_t style, int16_t x, int16_t y,
                               int16_t width, int16_t height, int32_t id) {
  if (!parent || !parent->window) return nullptr;
  return HostCreateWindowEx(0, className, "", style, x, y, width, height, parent->window,
                            reinterpret_cast<HostMenu*>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void NativeWindowDestroy(HostWindow* native) { HostDestroyWindow(native); }
void NativeWindowSetId(HostWindow* native, int32_t id) { HostSetWindowLong(native, HostGwlId, id); }
bool NativeWindowIsAlive(HostWindow* native) { return native && HostIsWindow(native); }

intptr_t NativeSend(HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return HostSendMessage(native, message, wParam, lParam);
}

// The caller must keep the returned procedure and pass on, through NativeCallProc, the messages it
// does not handle; otherwise the control loses its built-in behaviour.
NativeProcFn NativeWindowSubclass(HostWindow* native, NativeProcFn proc) {
  return reinterpret_cast<NativeProcFn>(HostSetWindowLong(native, HostGwlWndProc, reinterpret_cast<intptr_t>(proc)));
}

intptr_t NativeCallProc(NativeProcFn proc, HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return HostCallWindowProc(proc, native, message, wParam, lParam);
}

void NativeWindowSetSize(HostWindow* native, int16_t width, int16_t height) {
  HostSetWindowPos(native, nullptr, 0, 0, width, height, kPlaceOnly | HostSwpNoMove);
}

void NativeWindowSetPos(HostWindow* native, int16_t x, int16_t y) {
  HostSetWindowPos(native, nullptr, x, y, 0, 0, kPlaceOnly | HostSwpNoSize);
}

void NativeWindowShow(HostWindow* native, bool show) { HostShowWindow(native, show ? HostSwShow : HostSwHide); }
void NativeWindowInvalidate(HostWindow* native) { HostInvalidateRect(native, nullptr, false); }
void NativeWindowEnable(HostWindow* native, bool enable) { HostEnableWindow(native, enable); }

void NativeWindowSetText(HostWindow* native, const char* text) {
  char* copy = StrLfToCrLf(text ? text : "");
  // The send returns after the message has been handled, so the converted copy can be freed right
  // after it.
  HostSendMessage(native, HostWmSetText, 0, reinterpret_cast<HostLParam>(copy));
  StrFree(copy);
}

void NativeWindowSetFont(HostWindow* native, HostFont* font, bool redraw) {
  HostSendMessage(native, HostWmSetFont, reinterpret_cast<HostWParam>(font), redraw ? 1 : 0);
}

void NativeSetFocus(HostWindow* native) { HostSetFocus(native); }

// With a null record and no main port the focus stays where it is.
void NativeFocusWindow(WindowRecord* w) {
  if (w) {
    HostSetFocus(w->window);
  } else if (MainPort* main = MainPortPeek()) {
    HostSetFocus(main->window);
  }
}

HostWindow* NativeFocus() { return HostGetFocus(); }
void NativeSetCapture(HostWindow* native) { HostSetCapture(native); }
void NativeReleaseCapture() { HostReleaseCapture(); }
HostWindow* NativeCapture() { return HostGetCapture(); }

// Measures the whole window, borders included, not its client area.
void NativeWindowSize(HostWindow* native, int16_t* width, int16_t* height) {
  HostRect r{};
  HostGetWindowRect(native, &r);
  *width = static_cast<int16_t>(r.right - r.left);
  *height = static_cast<int16_t>(r.bottom - r.top);
}

void NativeScrollSetRange(HostWindow* native, int32_t max, bool redraw) { HostSetScrollRange(native, HostSbCtl, 0, max, redraw); }
void NativeScrollSetPos(HostWindow* native, int32_t pos, bool redraw) { HostSetScrollPos(native, HostSbCtl, pos, redraw); }

// Two lines "ab" and "cd" come back as "ab\ncd". If a line can't be read, the loop stops and the
// lines joined so far are returned.
char* NativeEditReadLines(HostWindow* native) {
  const auto lines = static_cast<int32_t>(HostSendMessage(native, HostEmGetLineCount, 0, 0));
  char* text = StrDuplicate("");
  for (int32_t i = 0; i < lines; ++i) {
    const auto start = static_cast<int32_t>(HostSendMessage(native, HostEmLineIndex, static_cast<HostWParam>(i), 0));
    if (start < 0) break;
    // The length message takes a character index, not a line number, so the line's start has to be
    // asked for first.
    const auto length = static_cast<int32_t>(HostSendMessage(native, HostEmLineLength, static_cast<HostWParam>(start), 0));
    if (length < 0 || length > 0xFFFF) break;
    // The line's room goes in the buffer's first 16-bit word; two bytes at least.
    const uint32_t room = static_cast<uint32_t>(length) + 2;
    // A line of 5 characters gets 8 bytes: 5, two spare and the terminator. An empty line still
    // has room for the size word.
    auto* buffer = static_cast<char*>(MemAlloc(room + 1));
    const uint16_t size = static_cast<uint16_t>(length);
    std::memcpy(buffer, &size, sizeof size);
    const auto got = static_cast<int32_t>(HostSendMessage(native, HostEmGetLine, static_cast<HostWParam>(i), reinterpret_cast<HostLParam>(buffer)));
    // The control writes no terminator. For an empty line this zero also overwrites the start of
    // the size word, which would otherwise be read as text.
    buffer[got >= 0 && got <= length ? got : 0] = 0;
    char* joined = StrConcatList({text, buffer, i + 1 < lines ? "\n" : nullptr});
    StrFree(text);
    MemFree(buffer);
    text = joined;
  }
  return text;
}
