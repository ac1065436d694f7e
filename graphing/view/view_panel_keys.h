// What panels' key tools share: the view's own keys (ViewSharedKey: arrows move the pointer, letters switch
// panels) and the view whose pane a tool is called for.
#pragma once

#include "controls/control_record.h"
#include "graphing/view/view_window.h"

inline ViewWindow* ViewOfPane(ControlRecord* pane) { return static_cast<ViewWindow*>(pane->userData); }
