// The generic control operations every caller uses: creation in a window or a container, disposal (once;
// the record stays readable until the end of the event step), geometry, visibility and enabling (the class is
// told only of real changes), drawing and invalidation (nothing for hidden controls and hidden windows), event
// dispatch with the port made ready, and dispose listeners and properties.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

ControlRecord* ControlCreate(ControlOps* ops, WindowRecord* window, int16_t x, int16_t y);
ControlRecord* ControlCreateInAt(ControlOps* ops, ControlRecord* container, int16_t x, int16_t y);
ControlRecord* ControlCreateIn(ControlOps* ops, ControlRecord* container);
void ControlDispose(ControlRecord* c);
bool ControlIsDisposed(const ControlRecord* c);
void ControlDetach(ControlRecord* child);

void ControlResize(ControlRecord* c, int16_t width, int16_t height);
void ControlSizeToFit(ControlRecord* c);
void ControlSizeToFitAncestors(ControlRecord* c);
void ControlMove(ControlRecord* c, int16_t x, int16_t y);
void ControlHide(ControlRecord* c);
void ControlShow(ControlRecord* c);
void ControlSetVisible(ControlRecord* c, bool visible);
void ControlEnable(ControlRecord* c);
void ControlDisable(ControlRecord* c);
void ControlSetEnabled(ControlRecord* c, bool enabled);
void ControlSetStyle(ControlRecord* c, DrawStyle* style);
void ControlBounds(const ControlRecord* c, Rect16* out);
bool ControlHitBounds(ControlRecord* c, int16_t x, int16_t y);
bool ControlIsWithin(const ControlRecord* c, const ControlRecord* ancestor);
ControlRecord* ControlGrandparent(const ControlRecord* c);

void ControlSelectPort(ControlRecord* c);
void ControlEnsurePort(ControlRecord* c);
void ControlInvalidate(ControlRecord* c);
void ControlInvalidateArea(ControlRecord* c, Rect16 r);
void ControlInvalidateRect(ControlRecord* c, Rect16 r);
bool ControlNeedsRedraw(ControlRecord* c);
void ControlDraw(ControlRecord* c);

void ControlDispatchMouseEnter(ControlRecord* c);
void ControlDispatchMouseLeave(ControlRecord* c);
void ControlDispatchMouseMove(ControlRecord* c, int16_t x, int16_t y);
void ControlDispatchMouseDown(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);
void ControlDispatchMouseUp(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);
void ControlDispatchKeyDown(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
void ControlDispatchKeyUp(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
// A press when the record has a character, else a release.
void ControlDispatchKey(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
// Class operations that hand the event on to the window's handlers unchanged.
void ControlForwardMouseDown(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);
void ControlForwardMouseMove(ControlRecord* c, int16_t x, int16_t y);
void ControlForwardMouseUp(ControlRecord* c, uint16_t flags, int16_t x, int16_t y);

// Listeners are called with the control when it is disposed, the newest first.
using ControlDisposeFn = HookFn;
void ControlAddDisposeListener(ControlRecord* c, ControlDisposeFn fn, void* data);
void ControlRemoveDisposeListener(ControlRecord* c, ControlDisposeFn fn, void* data);
// Property values are pointer-sized, so a property may hold a record.
void ControlSetProperty(ControlRecord* c, FnPropKey key, intptr_t value);
intptr_t ControlGetProperty(const ControlRecord* c, FnPropKey key);
intptr_t ControlRemoveProperty(ControlRecord* c, FnPropKey key);
bool ControlHasProperty(const ControlRecord* c, FnPropKey key);
