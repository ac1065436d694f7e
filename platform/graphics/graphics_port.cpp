/*
 * Puts a window geometry record into its starting state, with positions unknown and insets zero.
 */
#include "platform/graphics/graphics_port.h"

void WinGeomReset(WinGeometry* g) {
  g->contentX = g->contentY = g->contentWidth = g->contentHeight = WinGeomUnknown;
  g->frameX = g->frameY = g->frameWidth = g->frameHeight = WinGeomUnknown;
  g->insetTop = g->insetLeft = g->insetBottom = g->insetRight = 0;
}
