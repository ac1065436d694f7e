// Making windows: the record and its native window (hidden), the renamed system-menu items, the first
// placements, the window list; and the record's title, icon and native control ids.
#pragma once
#include <cstdint>

#include "platform/windows/window_record.h"

struct GraphicsPort;
struct HostWindow;

WindowRecord* WindowCreateAt(GraphicsPort* parent, const char* title, uint32_t flags, int16_t x, int16_t y,
                             int16_t width, int16_t height);
// At (0, 0) with half the parent's frame size, then centred in the parent.
WindowRecord* WindowCreate(GraphicsPort* parent, const char* title, uint32_t flags);
void WindowSetTitle(WindowRecord* w, const char* text);
void WindowSetIcon(WindowRecord* w, uint16_t iconId);
int32_t WindowAddControlId(WindowRecord* w, ControlRecord* control);
void WindowRemoveControlId(WindowRecord* w, int32_t id);
void WindowDestroyAll();

// For the child window procedure: the record whose native window is being made (taken by its first message).
WindowRecord* WindowTakeBeingCreated();
