// The Select tool: picks the front-most unpinned item under the pointer, drags its handles or body, and
// shows the picked item's own settings panel. It makes no items.
#pragma once

#include "app/item_canvas.h"

extern ItemKind SelectToolKind;
