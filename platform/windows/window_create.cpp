/*
 * Builds a window record together with its native window, then gives it a place, a list node and
 * size limits. The record is filled in before the native window is created, because creation
 * already sends messages and the window procedure fetches the record through a file-level pointer.
 * Menu items, placement and limits come afterwards, since they need the finished handle.
 */
#include "platform/windows/window_create.h"

#include "host/window/icon.h"
#include "host/window/menu.h"
#include "host/window/window.h"
#include "host/window/window_pos.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/resources/resource_module.h"
#include "platform/text/str.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/window_place.h"

namespace {

// Creation passes a null parameter, so this pointer is how the window procedure finds the record.
// It holds one record at a time.
WindowRecord* gBeingCreated = nullptr;

constexpr uint16_t kNextWindowCommand = 32;

// The tests run in order of precedence: popup flags win over modal, and modal over the rest.
// Without flags a window gets a thin border and a minimize box; with the resizable flag alone, a
// thick frame and both boxes.
uint32_t StyleFor(uint32_t flags) {
  if (flags & (WindowFlagPopup | WindowFlagPopupAlt)) return HostWsPopup | HostWsBorder;
  if (flags & WindowFlagModal) return HostWsPopup | HostWsCaption;
  uint32_t style = HostWsChild | HostWsClipSiblings | HostWsCaption | HostWsSysMenu;
  if (!(flags & WindowFlagNoMinimize)) style |= HostWsMinimizeBox;
  style |= (flags & WindowFlagResizable) ? HostWsThickFrame | HostWsMaximizeBox : HostWsBorder;
  return style;
}

// The parent's content size, or the screen's when the main window is not known yet.
void ParentContent(GraphicsPort* parent, int16_t* w, int16_t* h) {
  // The cast means that a parent must be a main port.
  const WinGeometry& g = reinterpret_cast<MainPort*>(parent)->geometry;
  *w = g.contentWidth;
  *h = g.contentHeight;
}

void RenameSystemMenu(WindowRecord* w) {
  HostMenu* menu = HostGetSystemMenu(w->window, false);
  HostModifyMenu(menu, HostScClose, HostMfByCommand | HostMfString, HostScClose, "&Close\tCtrl+F4");
  // The item also gets a new command id, so choosing it reports 32 instead of HostScNextWindow.
  HostModifyMenu(menu, HostScNextWindow, HostMfByCommand | HostMfString, kNextWindowCommand, "Nex&t\tCtrl+F6");
  if (HostIsWindowVisible(w->window)) HostDrawMenuBar(w->window);
}

}  // namespace

WindowRecord* WindowCreateAt(GraphicsPort* parent, const char* title, uint32_t flags, int16_t x, int16_t y,
                             int16_t width, int16_t height) {
  if (!parent) parent = &MainPortGet()->port;
  auto* w = static_cast<WindowRecord*>(MemAlloc(sizeof(WindowRecord)));
  *w = WindowRecord{};
  w->port = GraphicsPort{PortKindWindow, 1};
  WinGeomReset(&w->geometry);
  w->title = StrDuplicate(title ? title : "");
  w->parent = parent;
  // Provisional limits, in place before creation can ask for them; WindowSetMinSize below replaces
  // the minimum.
  w->minWidth = w->minHeight = 40;
  ParentContent(parent, &w->maxWidth, &w->maxHeight);
  SlotTableInit(&w->controlIds);
  ObjectHooksInit(&w->hooks);
  w->flags = flags;

  auto* main = reinterpret_cast<MainPort*>(parent);
  gBeingCreated = w;
  HostWindow* h = HostCreateWindowEx(0, "JChildWindow", w->title, StyleFor(flags), HostCwUseDefault, HostCwUseDefault,
                                     HostCwUseDefault, HostCwUseDefault, main->window, nullptr, main->instance, nullptr);
  gBeingCreated = nullptr;
  w->window = h;
  RenameSystemMenu(w);
  // WindowPlace uses the insets known at that moment, and the move itself can make the window
  // system report new ones. The second pass places the content with those.
  for (int i = 0; i < 2; ++i) WindowPlace(w, x, y, width, height, true);
  w->listNode = CursorListAppendNode(WindowList(), w);
  if (WindowList()->count == 1) CursorApplyKind();
  // Zeros ask for the default minimum, worked out from the title and flags; a smaller window is
  // enlarged to it.
  WindowSetMinSize(w, 0, 0);
  return w;
}

WindowRecord* WindowCreate(GraphicsPort* parent, const char* title, uint32_t flags) {
  if (!parent) parent = &MainPortGet()->port;
  const WinGeometry& g = reinterpret_cast<MainPort*>(parent)->geometry;
  // Half the parent's frame becomes the content size: a frame of 800 by 600 gives content of 400
  // by 300, with the new window's insets added outside.
  WindowRecord* w = WindowCreateAt(parent, title, flags, 0, 0, static_cast<int16_t>(g.frameWidth / 2),
                                   static_cast<int16_t>(g.frameHeight / 2));
  WindowControls().windowCenter(w);
  return w;
}

// The old title is freed before the copy is made, so text must not point into it.
void WindowSetTitle(WindowRecord* w, const char* text) {
  StrFree(w->title);
  w->title = StrDuplicate(text ? text : "");
  HostSetWindowText(w->window, w->title);
}

void WindowSetIcon(WindowRecord* w, uint16_t iconId) { w->icon = HostLoadIcon(ResModule(), iconId); }

int32_t WindowAddControlId(WindowRecord* w, ControlRecord* control) { return SlotTableStore(&w->controlIds, control); }
void WindowRemoveControlId(WindowRecord* w, int32_t id) { SlotTableRelease(&w->controlIds, id); }

void WindowDestroyAll() {
  for (CursorListNode* n = WindowList()->first; n; n = n->next) HostDestroyWindow(static_cast<WindowRecord*>(n->data)->window);
}

// Clears the pointer as it hands it over, so a second call gets null until the next creation.
WindowRecord* WindowTakeBeingCreated() {
  WindowRecord* w = gBeingCreated;
  gBeingCreated = nullptr;
  return w;
}
