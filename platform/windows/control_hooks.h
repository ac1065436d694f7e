// How the window layer reaches the control kit, which lives in the layer above: the kit installs this table
// (registration of its classes, their default looks, the control under a point, drawing and event dispatch,
// and the window helpers the window layer needs). Until it is installed windows have no controls.
#pragma once
#include <cstdint>

struct WindowRecord;
struct ControlRecord;
struct KeyRecord;

struct WindowControlHooks {
  void (*registerClasses)();
  void (*setDefaultLooks)();
  ControlRecord* (*controlAt)(WindowRecord* w, int16_t x, int16_t y);
  void (*dispose)(ControlRecord* c);  // takes the control out of its window's array
  bool (*needsRedraw)(ControlRecord* c);
  void (*draw)(ControlRecord* c);
  void (*mouseEnter)(ControlRecord* c);
  void (*mouseLeave)(ControlRecord* c);
  void (*mouseMove)(ControlRecord* c, int16_t x, int16_t y);
  void (*mouseDown)(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);
  void (*mouseUp)(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);
  void (*keyDown)(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
  void (*keyUp)(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
  void (*nativeNotify)(ControlRecord* c, uint16_t code);
  void (*nativeScroll)(ControlRecord* c, uint16_t code, uint16_t position);
  void (*windowCenter)(WindowRecord* w);
  void (*windowNotifyClosed)(WindowRecord* w);
  void (*windowFreeListeners)(WindowRecord* w);
};

// Null puts back the table that does nothing.
void WindowSetControlHooks(const WindowControlHooks* hooks);
const WindowControlHooks& WindowControls();
