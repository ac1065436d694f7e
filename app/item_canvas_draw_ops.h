// The application's side of the views' draw-layer canvas operations: registers the table through which a
// view's Draw panel makes, drives and frees item canvases over its drawing layer.
#pragma once

void ItemCanvasRegisterDrawOps();
