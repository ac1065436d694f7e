// The One Point panel: the world ranges of the pixel under the pointer (r and theta in polar views) and a
// magnifier lens. Readouts wait for the pointer to rest 200 ms, except the first move after entering the
// pane, which is read out at once; a press snaps the pointer to the nearest set pixel of the picture.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct ViewWindow;
struct ControlRecord;
struct TimerEntry;

void OnePointPanel(ViewWindow* view);  // builder of panel kind 6

constexpr int32_t OnePointRestMs = 200;

struct OnePointPanelData {
  ControlRecord* labels;
  ControlRecord* lens;
  ControlRecord* magnification;
  TimerEntry* readoutTimer;
  uint8_t buttonDown;
  uint8_t firstMove;  // the next move is the first since entering
  Point16 pointer;
  int32_t readouts;   // times the labels were set from a pixel
  int16_t labelsWidth;  // the widest the label pair has been
};
OnePointPanelData* OnePointPanelDataOf(ViewWindow* view);  // null unless the panel is shown

// The label texts' ranges for the pixel: x and y, or in a polar view r and theta (false when either is empty).
bool OnePointPixelRanges(const ViewWindow* view, Point16 pixel, double out[4]);
