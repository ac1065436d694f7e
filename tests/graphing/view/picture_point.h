// The screen point of a picture pixel of a shown view, for tests that move the mouse or read the screen.
#pragma once
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_window.h"
#include "host/raster/shapes.h"
#include "platform/windows/window_record.h"

inline HostPoint ViewPicturePoint(ViewWindow* view, int32_t col, int32_t row) {
  int16_t h = 0, v = 0;
  PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
  const WindowRecord* w = view->window;
  return HostPoint{w->geometry.contentX + view->pane->x + h + col, w->geometry.contentY + view->pane->y + v + row};
}
