/*
 * Forwards display calls to the one backend in use and remembers which window the display stands
 * for. That window is chosen by the first suitable DisplayWindowShown, and title changes of other
 * windows are not passed on.
 */
#include "host/window/screen_backend.h"

#include "host/window/headless_backend.h"
#include "host/window/window_record.h"

namespace {

struct Display {
  const HostDisplayBackend* backend = nullptr;
  uint32_t windowId = 0;
};

Display& State() {
  static Display d;
  return d;
}

const HostDisplayBackend* Backend() {
  Display& d = State();
  // Falls back to the headless backend on first use, so calls made before HostDisplayUse have a
  // target.
  if (!d.backend) d.backend = HostHeadlessBackend();
  return d.backend;
}

}  // namespace

void HostDisplayUse(const HostDisplayBackend* backend) { State().backend = backend ? backend : HostHeadlessBackend(); }
const HostDisplayBackend* HostDisplay() { return Backend(); }

void HostMessageBeep(int32_t /*type*/) { Backend()->beep(); }

void DisplayPoll() { Backend()->poll(); }
bool DisplayWait(int32_t timeoutMs) { return Backend()->wait(timeoutMs); }
void DisplayPresent(const HostSurface* screen, const HostRect* rects, int32_t count) {
  if (count > 0) Backend()->present(screen, rects, count);
}
void DisplaySetCursor(const HostCursor* cursor) { Backend()->setCursor(cursor); }
void DisplayShowCursor(bool shown) { Backend()->showCursor(shown); }
void DisplaySetCursorPos(int32_t x, int32_t y) { Backend()->setCursorPos(x, y); }

// Resolved from the id on each call, so a destroyed window reads as null and another can take its
// place.
ServerWindow* DisplayWindow() {
  return ServerWindowFind(reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(State().windowId)));
}

bool DisplayOwnsWindow(const ServerWindow* w) { return w && DisplayWindow() == w; }

void DisplayWindowShown(ServerWindow* w) {
  // Owned windows, popups and children never become the display's window, and a living one is not
  // replaced.
  if (DisplayWindow() || !ServerWindowIsTopLevel(w) || w->owner || (w->style & HostWsPopup)) return;
  State().windowId = w->id;
  Backend()->show(w->text.c_str());
}

void DisplayWindowTitleChanged(const ServerWindow* w) {
  if (DisplayOwnsWindow(w)) Backend()->setTitle(w->text.c_str());
}

void DisplayMinimize() { Backend()->minimize(); }
void DisplaySetClipboardText(const char* utf8) { Backend()->setClipboardText(utf8 ? utf8 : ""); }
bool DisplayHasClipboardText() { return Backend()->hasClipboardText(); }
bool DisplayClipboardText(std::string* out) { return Backend()->clipboardText(out); }

// Forgets the window but keeps the chosen backend.
void DisplayReset() { State().windowId = 0; }
