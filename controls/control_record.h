// ControlRecord: a control inside a window (a button, a field, a container, a pane), drawn through the window's
// port and driven by its class table, ControlOps. Coordinates in every operation are the window's content
// coordinates. A control is created hidden at 16 x 16 and enabled; its creator places, sizes and shows it.
#pragma once
#include <cstdint>

#include "platform/events/object_hooks.h"

struct WindowRecord;
struct DrawStyle;
struct KeyRecord;
struct HostWindow;  // a native window, for the classes built on native controls

// A native window procedure, as native-backed classes replace one.
using NativeWindowProc = intptr_t (*)(HostWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

enum ControlFlag : uint32_t {
  ControlVisible = 1,
  ControlEnabled = 2,
  ControlDisposed = 4,
};

struct ControlOps;

struct ControlRecord {
  WindowRecord* window;   // for a child: its container's window
  ControlRecord* parent;  // the container, null for a top-level control
  ControlOps* cls;
  DrawStyle* style;
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
  uint32_t flags;
  void* classData;  // made by the class's Create, freed by its Dispose
  uint32_t anchor;  // the edge or centre a panel keeps when the control is resized
  void* userData;
  ObjectHooks hooks;  // dispose listeners and properties
};

// The class table: 26 operations in this order.
struct ControlOps {
  void (*create)(ControlRecord* c);
  void (*dispose)(ControlRecord* c);
  void (*setStyle)(ControlRecord* c, DrawStyle* style);
  bool (*hitTest)(ControlRecord* c, int16_t x, int16_t y);
  void (*draw)(ControlRecord* c);
  void (*mouseEnter)(ControlRecord* c);
  void (*mouseLeave)(ControlRecord* c);
  void (*mouseDown)(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);
  void (*mouseMove)(ControlRecord* c, int16_t x, int16_t y);
  void (*mouseUp)(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);
  void (*keyDown)(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
  void (*keyUp)(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
  void (*resize)(ControlRecord* c, int16_t width, int16_t height);
  void (*move)(ControlRecord* c, int16_t x, int16_t y);
  void (*hide)(ControlRecord* c);
  void (*show)(ControlRecord* c);
  void (*enable)(ControlRecord* c);
  void (*disable)(ControlRecord* c);
  void (*childAdded)(ControlRecord* container, ControlRecord* child);
  void (*childRemoved)(ControlRecord* container, ControlRecord* child);
  void (*childResize)(ControlRecord* container, ControlRecord* child, int16_t width, int16_t height);
  void (*childMove)(ControlRecord* container, ControlRecord* child, int16_t x, int16_t y);
  void (*nativeNotify)(ControlRecord* c, uint16_t code);
  void (*nativeScroll)(ControlRecord* c, uint16_t code, uint16_t position);
  HostWindow* (*nativeHandle)(ControlRecord* c);
  NativeWindowProc (*nativeProc)(ControlRecord* c);  // the native procedure a subclassing class replaced; not set by default
};
