// Message boxes: a caption, a text wrapped to fit, an optional error icon, and OK or Yes and No with the chosen
// default (the focus starts on it). Owned by a window, the box disables it while it runs; task-modal without an
// owner, it stands above every window and every other top-level window is disabled until it is answered.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

enum HostMessageBoxFlag : uint32_t {
  HostMbOk = 0x0000,
  HostMbYesNo = 0x0004,
  HostMbIconHand = 0x0010,  // the error icon
  HostMbDefButton2 = 0x0100,
  HostMbTaskModal = 0x2000,
};

// HostIdOk, HostIdYes or HostIdNo; Escape (and the close box) answers OK in a box with only OK. When no input
// can arrive any more the box answers OK, or No; -1 when it cannot be made.
int32_t HostMessageBox(HostWindow* owner, const char* text, const char* caption, uint32_t flags);
