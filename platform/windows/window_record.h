// WindowRecord: every window of the program but the main window (document windows, borderless pop-ups, modal
// dialog windows). The record begins with its graphics port, so drawing goes to it directly; it holds the window's
// geometry, size limits, top-level controls, scroll-bar state and the 22 handler slots through which the window
// procedures deliver events. A null slot is the default (nothing; CanClose answers yes). A record lives until the
// end of the event step in which it was destroyed, and its native handle may be null when creation failed.
#pragma once
#include <cstdint>

#include "platform/containers/counted_array.h"
#include "platform/containers/cursor_list.h"
#include "platform/graphics/graphics_port.h"
#include "platform/events/object_hooks.h"
#include "platform/containers/slot_table.h"

struct HostWindow;
struct HostIcon;
struct KeyRecord;
struct ControlRecord;

enum WindowFlag : uint32_t {
  WindowFlagResizable = 0x2,
  WindowFlagEraseWhite = 0x8,
  WindowFlagPopup = 0x10,
  WindowFlagModal = 0x20,
  WindowFlagPopupAlt = 0x40,
  WindowFlagClosing = 0x100,
  WindowFlagNoMinimize = 0x200,
};

enum WindowHandlerSlot : uint16_t {
  WindowSlotDraw,
  WindowSlotMouseDown,
  WindowSlotMouseUp,
  WindowSlotMenuChosen,
  WindowSlotMouseMove,
  WindowSlotKeyDown,
  WindowSlotKeyUp,
  WindowSlotCanClose,
  WindowSlotClosing,
  WindowSlotResized,
  WindowSlotActivate,
  WindowSlotDeactivate,
  WindowSlotMouseEnter,
  WindowSlotMouseLeave,
  WindowSlotHScrollLine,
  WindowSlotHScrollPage,
  WindowSlotHScrollEnd,
  WindowSlotHScrollThumb,
  WindowSlotVScrollLine,
  WindowSlotVScrollPage,
  WindowSlotVScrollEnd,
  WindowSlotVScrollThumb,
  WindowSlotCount,
};

// A slot holds one of these, stored as a WindowHandlerFn and called as its slot's type.
using WindowHandlerFn = void (*)();
using WindowNotifyFn = void (*)(WindowRecord* w);  // Draw, Closing, Resized, Activate, Deactivate, Enter, Leave
using WindowMouseFn = void (*)(WindowRecord* w, uint16_t flags, int16_t x, int16_t y);
using WindowMoveFn = void (*)(WindowRecord* w, int16_t x, int16_t y);
using WindowKeyFn = void (*)(WindowRecord* w, KeyRecord* key, int16_t x, int16_t y);
using WindowMenuFn = void (*)(WindowRecord* w, void* menuItem);
using WindowCanCloseFn = bool (*)(WindowRecord* w);
using WindowScrollFn = void (*)(WindowRecord* w, uint16_t part, int16_t value);

struct WindowRecord {
  GraphicsPort port;  // kind 1, colour 1
  char* title;
  WindowHandlerFn handlers[WindowSlotCount];
  void* userData;
  WinGeometry geometry;  // frame coordinates of the main window
  int16_t showCount;
  GraphicsPort* parent;  // the main port
  int16_t maxWidth;
  int16_t maxHeight;
  int16_t minWidth;
  int16_t minHeight;
  PtrArray controls;  // the top-level ControlRecords, in the order added
  uint32_t flags;
  uint8_t vScrollShown;
  int16_t vScrollMax;
  int16_t vScrollPos;
  uint8_t hScrollShown;
  int16_t hScrollMax;
  int16_t hScrollPos;
  ObjectHooks hooks;
  HostWindow* window;
  uint8_t active;
  SlotTable controlIds;
  HostIcon* icon;  // null: the system's application icon
  uint8_t minimized;
  WindowRecord* previousModal;
  CursorListNode* listNode;
};

bool WindowIsPopupKind(const WindowRecord* w);  // flags 0x10, 0x20 or 0x40

// Calls of the handler slots (the default when a slot is null). The caller has made the port current.
void WindowCallNotify(WindowRecord* w, uint16_t slot);
void WindowCallMouse(WindowRecord* w, uint16_t slot, uint16_t flags, int16_t x, int16_t y);
void WindowCallMouseMove(WindowRecord* w, int16_t x, int16_t y);
void WindowCallKey(WindowRecord* w, uint16_t slot, KeyRecord* key, int16_t x, int16_t y);
void WindowCallMenuChosen(WindowRecord* w, void* menuItem);
bool WindowCallCanClose(WindowRecord* w);
void WindowCallScroll(WindowRecord* w, uint16_t slot, uint16_t part, int16_t value);

// The window list: every record in creation order.
void WindowListInit();
CursorList* WindowList();
WindowRecord* WindowFromNative(HostWindow* window);  // null for a null handle
