/*
 * Holds the one pointer through which the window layer calls the control kit. It starts at a table
 * of do-nothing functions, so callers need no test for a missing table.
 */
#include "platform/windows/control_hooks.h"

namespace {

void Nothing() {}
ControlRecord* NoControl(WindowRecord*, int16_t, int16_t) { return nullptr; }
void NoControlOp(ControlRecord*) {}
bool NeverRedraw(ControlRecord*) { return false; }
void NoMove(ControlRecord*, int16_t, int16_t) {}
void NoMouse(ControlRecord*, uint16_t, int16_t, int16_t) {}
void NoKey(ControlRecord*, KeyRecord*, int16_t, int16_t) {}
void NoNotify(ControlRecord*, uint16_t) {}
void NoScroll(ControlRecord*, uint16_t, uint16_t) {}
void NoWindowOp(WindowRecord*) {}

// Filled by position, so the order must follow WindowControlHooks.
const WindowControlHooks kNone{Nothing,     Nothing,  NoControl,  NoControlOp, NeverRedraw, NoControlOp,
                               NoControlOp, NoControlOp, NoMove,   NoMouse,     NoMouse,     NoKey,
                               NoKey,       NoNotify,    NoScroll, NoWindowOp,  NoWindowOp,  NoWindowOp};
const WindowControlHooks* gHooks = &kNone;

}  // namespace

// Keeps the pointer, not a copy: the table must stay alive while installed.
void WindowSetControlHooks(const WindowControlHooks* hooks) { gHooks = hooks ? hooks : &kNone; }
const WindowControlHooks& WindowControls() { return *gHooks; }
