// The picture pane: the control that shows a view's LayerCanvas in the view window, scrolls it and hands the
// pointer and keys to the tool the current panel installs. The pane owns its canvas (made by
// PicturePaneInit); tool positions are relative to the picture's top-left.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/color16.h"

struct LayerCanvas;

struct PicturePaneTool {
  void (*onEnterLeave)(ControlRecord* pane, bool inside);
  void (*onButton)(ControlRecord* pane, bool down);
  void (*onMove)(ControlRecord* pane, int16_t x, int16_t y);
  void (*onKey)(ControlRecord* pane, KeyRecord* key);
};

struct PicturePaneData {
  int16_t pictureWidth, pictureHeight;
  int16_t originX, originY;  // the picture's top-left relative to the pane's
  int16_t scrollX, scrollY;
  LayerCanvas* canvas;
  Color16 background;
  uint8_t reportAfterButton;
  uint8_t reportBeforeButton;
  uint8_t pointerInside;
  int16_t lastX, lastY;  // the pointer's last window position over the pane
  PicturePaneTool tool;
  void (*afterDraw)(ControlRecord* pane);  // the owner's drawing beyond the picture (decorations), or null
};

extern ControlOps* PicturePane;
void PicturePaneInitClass();

void PicturePaneInit(ControlRecord* pane, uint8_t colour, int16_t width, int16_t height);
LayerCanvas* PicturePaneCanvas(ControlRecord* pane);
void PicturePaneGeometry(ControlRecord* pane, int16_t* h, int16_t* v, int16_t* width, int16_t* height);
void PicturePaneSetOrigin(ControlRecord* pane, int16_t x, int16_t y);
void PicturePaneScroll(ControlRecord* pane, int16_t* x, int16_t* y);
// The window's content inside the pane moves by the change; the uncovered band is painted again.
void PicturePaneScrollTo(ControlRecord* pane, int16_t x, int16_t y);
void PicturePaneSetBackground(ControlRecord* pane, Color16 color);
// Nulls remove the tool.
void PicturePaneSetTool(ControlRecord* pane, void (*onEnterLeave)(ControlRecord*, bool),
                        void (*onButton)(ControlRecord*, bool), void (*onMove)(ControlRecord*, int16_t, int16_t),
                        void (*onKey)(ControlRecord*, KeyRecord*));
void PicturePaneSetReporting(ControlRecord* pane, bool beforeButton, bool afterButton);
bool PicturePanePointerInside(ControlRecord* pane);
void PicturePaneSetAfterDraw(ControlRecord* pane, void (*afterDraw)(ControlRecord* pane));
void PicturePaneSuspendTool(ControlRecord* pane);
void PicturePaneResumeTool(ControlRecord* pane);
