/*
 * Holds the registered canvas table, which is borrowed and not copied.
 */
#include "graphing/view/draw_canvas_ops.h"

namespace {
const DrawCanvasOps* gOps = nullptr;
}

void DrawCanvasSetOps(const DrawCanvasOps* ops) { gOps = ops; }
const DrawCanvasOps* DrawCanvasGetOps() { return gOps; }
