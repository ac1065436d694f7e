// The display: the one backend (headless or SDL2) that shows the composed screen and produces input. The window
// system talks to it only through this table; a backend hands input back through the HostInput calls of the
// window manager. The first overlapped window without an owner that is shown becomes the display's window: its
// title is the display's title, and minimising it minimises the display.
#pragma once
#include <cstdint>
#include <string>

#include "host/raster/region.h"
#include "host/raster/surface.h"

struct HostCursor;
struct ServerWindow;

struct HostDisplayBackend {
  const char* name;
  // Hands every input that is waiting to the window system now.
  void (*poll)();
  // Waits until input arrives or timeoutMs passes (negative: no limit), then hands it over as poll does. False
  // when no input can ever arrive (a headless display with nothing scheduled and a fake clock).
  bool (*wait)(int32_t timeoutMs);
  void (*present)(const HostSurface* screen, const HostRect* rects, int32_t count);
  void (*setCursor)(const HostCursor* cursor);  // null: no cursor image
  void (*showCursor)(bool shown);
  void (*setCursorPos)(int32_t x, int32_t y);
  void (*beep)();
  void (*show)(const char* title);  // the display's window was shown
  void (*setTitle)(const char* title);
  void (*minimize)();
  // The desktop's text clipboard, in UTF-8: set ("" empties it), asked, read (false when it holds no text).
  void (*setClipboardText)(const char* utf8);
  bool (*hasClipboardText)();
  bool (*clipboardText)(std::string* out);
};

// Null selects the headless display. The window system starts on the headless display.
void HostDisplayUse(const HostDisplayBackend* backend);
const HostDisplayBackend* HostDisplay();

// MessageBeep.
void HostMessageBeep(int32_t type);

// Within the window system.
void DisplayPoll();
bool DisplayWait(int32_t timeoutMs);
void DisplayPresent(const HostSurface* screen, const HostRect* rects, int32_t count);
void DisplaySetCursor(const HostCursor* cursor);
void DisplayShowCursor(bool shown);
void DisplaySetCursorPos(int32_t x, int32_t y);
bool DisplayOwnsWindow(const ServerWindow* w);
void DisplayWindowShown(ServerWindow* w);
void DisplayWindowTitleChanged(const ServerWindow* w);
void DisplayMinimize();
void DisplaySetClipboardText(const char* utf8);
bool DisplayHasClipboardText();
bool DisplayClipboardText(std::string* out);
ServerWindow* DisplayWindow();
void DisplayReset();
