// The proxy control: a class that hands most operations to one inner control (kept as its property under the
// key ProxySetInner) and copies the inner control's bounds after every move and resize it passes on.
#pragma once

#include "controls/control_record.h"

void ProxySetInner(ControlRecord* proxy, ControlRecord* inner);
ControlRecord* ProxyInner(const ControlRecord* proxy);
void ControlCopyBounds(ControlRecord* to, const ControlRecord* from);
// Puts the proxy's operations into a class table.
void ProxyOpsInstall(ControlOps* ops);
