// The window system's own records: classes, windows and the desktop that holds the top-level windows, shared by
// the window system's modules. Nothing outside host/window includes it. A record is reached from a handle only
// through ServerWindowFind, which refuses null and destroyed handles (ids are never reused).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/raster/surface.h"
#include "host/window/messages.h"

struct HostRegion;

struct ServerClass {
  std::string name;
  uint32_t style;
  HostWndProc proc;
  int32_t windowExtra;
  void* instance;
  HostIcon* icon;
  HostCursor* cursor;
  int32_t background;  // system colour index + 1, or 0
};

struct ScrollBarState {
  int32_t min = 0;
  int32_t max = 0;
  int32_t pos = 0;
};

struct ServerWindow {
  uint32_t id;
  ServerClass* cls;
  HostWndProc proc;
  uint32_t style;
  uint32_t exStyle;
  ServerWindow* parent;  // the desktop for top-level windows
  ServerWindow* owner;   // top-level windows made with a parent: its top-level ancestor
  std::vector<ServerWindow*> children;  // z-order, topmost first
  HostRect rect;    // window rectangle in the parent's client coordinates (the screen for top-level windows)
  HostRect client;  // client rectangle, same coordinates
  std::string text;
  intptr_t userData = 0;
  intptr_t controlId = 0;
  void* instance = nullptr;
  HostMenu* menu = nullptr;
  HostMenu* systemMenu = nullptr;
  bool ncActive = false;  // the caption as WM_NCACTIVATE last said
  bool destroying = false;
  // Placement: the restored rectangle and the minimised and maximised positions.
  HostRect normalRect{};
  HostPoint minPosition{-1, -1};
  HostPoint maxPosition{-1, -1};
  ScrollBarState vScroll;
  ScrollBarState hScroll;
  // Painting: the update region in client coordinates, whether it asks for an erase, the backing store of the
  // whole window rectangle and what drawing on it changed.
  HostRegion* update = nullptr;
  bool erasePending = false;
  bool painting = false;
  HostSurface* store = nullptr;
  HostSurfaceDamage damage{0, 0, 0, 0};
  int32_t dcsOut = 0;  // contexts on the store not yet given back
};

// The record of a live window, or null for a null, special or destroyed handle.
ServerWindow* ServerWindowFind(const HostWindow* handle);
HostWindow* ServerWindowHandle(const ServerWindow* window);  // null for null
ServerWindow* ServerDesktop();

bool ServerWindowIsTopLevel(const ServerWindow* w);
bool ServerWindowIsChild(const ServerWindow* w);  // WS_CHILD
bool ServerWindowIsMinimized(const ServerWindow* w);
bool ServerWindowIsMaximized(const ServerWindow* w);
// Visible: it and every ancestor have WS_VISIBLE. Enabled for input: neither it nor an ancestor is disabled.
bool ServerWindowIsShown(const ServerWindow* w);
bool ServerWindowTakesInput(const ServerWindow* w);
bool ServerWindowIsDescendant(const ServerWindow* ancestor, const ServerWindow* w);  // w inside, or w itself
ServerWindow* ServerWindowTopLevelOf(ServerWindow* w);

// Screen position of a window's rectangle and of its client rectangle.
HostRect ServerWindowScreenRect(const ServerWindow* w);
HostRect ServerWindowScreenClient(const ServerWindow* w);
// Screen offset of the parent's client origin (0, 0 for top-level windows).
HostPoint ServerWindowParentOrigin(const ServerWindow* w);

// Z-order: unlink from the parent's list and link again after `after` (HostHwndTop / HostHwndBottom / a sibling).
void ServerWindowUnlink(ServerWindow* w);
void ServerWindowLink(ServerWindow* w, HostWindow* after);

// Every live window, parents before children, each level top to bottom (for painting and searches).
std::vector<ServerWindow*> ServerWindowsInOrder();

// Sends a message straight to the window's procedure; 0 for a dead window.
HostLResult ServerSend(ServerWindow* w, uint32_t message, HostWParam wParam, HostLParam lParam);

// Forgets every window and class (tests).
void ServerWindowsReset();

inline bool HostRectEmpty(const HostRect& r) { return r.left >= r.right || r.top >= r.bottom; }
inline HostRect HostRectIntersect(const HostRect& a, const HostRect& b) {
  HostRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
             a.bottom < b.bottom ? a.bottom : b.bottom};
  if (HostRectEmpty(r)) return HostRect{0, 0, 0, 0};
  return r;
}
inline HostRect HostRectOffset(const HostRect& r, int32_t dx, int32_t dy) {
  return HostRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline bool HostRectContains(const HostRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
