// The menu loop: a nested loop that takes raw input straight from the queue while a bar title is selected or
// a pull-down is open, so no window procedure, timer or idle poll of the program runs meanwhile; it waits
// for input, never spins, and ends when no more input can arrive. Mouse: press a title, drag, release on an
// item; a click outside closes. Keys: Left and Right go along the bar, Down, Up and Return open and go
// through a pull-down, Return chooses, Escape closes the pull-down (then the bar), Alt or F10 leave,
// mnemonics choose; a character nothing answers goes to WM_MENUCHAR (the default beeps). A choice is posted
// when the loop has ended: WM_COMMAND to the bar's window, WM_SYSCOMMAND from a system menu.
#pragma once
#include <cstdint>

#include "host/raster/surface.h"
#include "host/window/messages.h"

struct ServerWindow;

// A press on the window's bar (HostHtMenu) or system-menu box (HostHtSysMenu) at a screen point.
void MenuTrackMouse(ServerWindow* w, int32_t hit, HostPoint screen);
// SC_KEYMENU: 0 selects the bar's first title, a space opens the system menu, another character the title
// with that mnemonic. A child window hands it to its parent; an owned window without a bar to its owner's bar.
void MenuTrackKey(ServerWindow* w, uint8_t ch);
bool MenuTrackingActive();
// The bars of shown top-level windows and the open pull-down, drawn over the composed windows.
void MenuOverlayCompose(const HostRect& clip, HostSurface* screen);
void MenuTrackingReset();
