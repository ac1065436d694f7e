// Menu bars: the titles of a top-level window's bar (the display's window has its system-menu box at the
// bar's left end), where they lie on the screen, and how the bar is drawn. Bars are drawn above every window:
// the compositor lays them over the composed windows, and routing gives a press on a bar to the bar's window
// even while that window is disabled for a modal window.
#pragma once
#include <cstdint>
#include <vector>

#include "host/window/menu_label.h"
#include "host/window/messages.h"

struct ServerWindow;
struct HostMenuItem;

enum class MenuTitleKind : uint8_t {
  System,   // the window's system menu
  Popup,    // a bar item holding a pull-down
  Command,  // a bar item that is itself a command
};

struct MenuTitle {
  MenuTitleKind kind;
  int32_t index;  // the item's position in the bar (-1 for the system box)
  HostRect rect;  // screen pixels
  MenuLabel label;
  bool grayed;
  uintptr_t id;  // the command, or the pop-up menu
};

// Screen rectangle of the window's bar (empty when it has none).
HostRect MenuBarScreenRect(const ServerWindow* w);
bool MenuBarHasSystemBox(const ServerWindow* w);
std::vector<MenuTitle> MenuBarTitles(const ServerWindow* w);
// The topmost shown top-level window whose bar holds the point, or null.
ServerWindow* MenuBarWindowAt(HostPoint screen);
// The bar's area is composed again (its records or selection changed).
void MenuBarChanged(const ServerWindow* w);
// Draws the bar on a context whose coordinates are screen pixels; selected is an index into the titles (-1
// for none).
void MenuBarDraw(HostDc* dc, const ServerWindow* w, int32_t selected);
// The system-menu box glyph in a rectangle: a raised square with a bar across (the caption's box too).
void MenuSystemBoxDraw(HostDc* dc, const HostRect& r, bool selected);
