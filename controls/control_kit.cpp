/*
 * Fills the window layer's hook table with the kit's functions, so that the window code reaches
 * controls without calling the kit by name.
 */
#include "controls/control_kit.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/window_helpers.h"
#include "platform/windows/control_hooks.h"

namespace {

// The native operations have no dispatcher in control.cpp, so these two call the class table
// directly and leave the port as it is.
void NativeNotify(ControlRecord* c, uint16_t code) { c->cls->nativeNotify(c, code); }
void NativeScroll(ControlRecord* c, uint16_t code, uint16_t position) { c->cls->nativeScroll(c, code, position); }

// The entries are matched by position, so their order must follow the fields of
// WindowControlHooks. The table is static because its address is handed over.
const WindowControlHooks kKit{ControlRegisterClasses,   ControlSetDefaultLooks,   WindowControlAt,
                              ControlDispose,           ControlNeedsRedraw,       ControlDraw,
                              ControlDispatchMouseEnter, ControlDispatchMouseLeave, ControlDispatchMouseMove,
                              ControlDispatchMouseDown, ControlDispatchMouseUp,   ControlDispatchKeyDown,
                              ControlDispatchKeyUp,     NativeNotify,             NativeScroll,
                              WindowCenter,             WindowNotifyClosed,       WindowFreeListeners};

}  // namespace

void ControlKitInstall() { WindowSetControlHooks(&kKit); }
