// The window manager: keyboard focus, mouse capture, the pointer, and the routing of raw input to windows. Input
// is routed when it is taken from the queue (so a capture set while handling a press holds for the moves after
// it): keys to the focus window, the mouse to the capture window or the window under the pointer after
// WM_NCHITTEST, as client or non-client messages. A window that is disabled, or inside one, gets no input (a
// press on it beeps) and no focus. The manager never activates a window; WM_ACTIVATEAPP follows the display's
// focus.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

struct ServerWindow;

// Previous focus; null and nothing changed for a window that cannot take input.
HostWindow* HostSetFocus(HostWindow* window);
HostWindow* HostGetFocus();
HostWindow* HostSetCapture(HostWindow* window);  // the previous capture
bool HostReleaseCapture();
HostWindow* HostGetCapture();
bool HostDisplayHasFocus();

// Input from the display backend, in screen pixels. Buttons: 0 left, 1 right, 2 middle.
void HostInputKey(uint8_t vk, uint8_t scan, bool extended, bool down);
void HostInputMouseMove(int32_t x, int32_t y);
void HostInputMouseButton(int32_t button, bool down, int32_t x, int32_t y);
void HostInputDisplayFocus(bool focused);
// The display asks to close (its window's close box, or the process was asked to end): WM_CLOSE to the
// display's window, or WM_QUIT when there is none.
void HostInputClose();

// Within the window system.
enum class RawKind : uint8_t { Key, Move, Button };

struct RawInput {
  RawKind kind;
  uint8_t vk;
  uint8_t scan;
  bool extended;
  bool down;
  uint8_t button;
  int32_t x;
  int32_t y;
  uint32_t time;
  bool wasDown = false;  // set by the menu loop's take: the key was already down (a repeat)
};

struct RoutedInput {
  ServerWindow* target;  // null: the input gives no message
  uint32_t message;
  HostWParam wParam;
  HostLParam lParam;
  int32_t hit;
  ServerWindow* under;  // the window under the pointer (for WM_SETCURSOR), null when captured
  bool blocked;         // aimed at a window that takes no input
};

// What the input becomes now; false when it gives no message (it is then dropped).
bool WmRoute(const RawInput& in, RoutedInput* out);
// The input was taken: key and button state, double-click tracking, WM_SETCURSOR, the beep of a blocked press.
void WmTaken(const RawInput& in, const RoutedInput& routed);
// The deepest shown window under a screen point; a disabled window's children are not looked into.
ServerWindow* WmWindowAt(HostPoint screen);
HostPoint WmCursorPos();
void WmSetCursorPos(HostPoint screen);
uint32_t WmLastInputTime();
void WmForgetWindow(ServerWindow* w);
void WmWindowHidden(ServerWindow* w);
void WmWindowDisabled(ServerWindow* w);
void WmReset();
