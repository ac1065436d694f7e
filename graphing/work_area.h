// The pending-work overlay of a task: a one-bit bitmap of the picture in which set pixels are still pending,
// shown over the view in one of two colours that blink. The passes mark every area they decide; the marks are
// collected in batches of 16 (one batch of inside and one of outside areas) and cleared from the bitmap when a
// batch is full and at the end of each slice. The view's part (overlay, redraws) comes in through
// WorkAreaSetHooks; every hook may be left null.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "platform/graphics/rect16.h"

struct GraphTask;

constexpr uint16_t WorkAreaBatchSize = 16;
constexpr int32_t WorkAreaBlinkMs = 1000;
constexpr int16_t WorkAreaOverlayLevel = 32;

// What the view does for the overlay. The overlay functions get the task and the level (32).
struct WorkAreaHooks {
  void (*overlayAdd)(GraphTask* task, int16_t level);
  void (*overlayRemove)(GraphTask* task, int16_t level);
  void (*overlayRedraw)(GraphTask* task, int16_t level);
  void (*viewRedraw)(GraphTask* task);
};
void WorkAreaSetHooks(const WorkAreaHooks* hooks);  // null: every hook off

// The colours new tasks start with: the preferences' two colours on a colour screen, black and white on a
// black-and-white one. Set by the caller that reads the preferences.
void WorkAreaSetDefaults(Color16 first, Color16 second, bool colourScreen);
void WorkAreaDefaultColor(uint16_t i, Color16* color);  // i is 0 or 1; other values leave color as it was
void WorkAreaSetColor(GraphTask* task, uint16_t i, Color16 color);

// Show: the bitmap of the canvas size, cleared to white, every pending area drawn in black, the overlay added
// and blinking started. False when the bitmap cannot be made. Shown again: nothing.
bool WorkAreaShow(GraphTask* task);
void WorkAreaHide(GraphTask* task);  // frees the bitmap, cancels the blink, removes the overlay, redraws
bool WorkAreaShown(const GraphTask* task);

// The overlay's drawing into the current port: the work bitmap through itself as mask in the colour of the
// current phase. Nothing while drawing into a picture or for the task whose slice is under way.
void WorkAreaDrawOverlay(GraphTask* task, Rect16 dstRect, bool intoPicture);

void WorkAreaStartBatches(GraphTask* task);  // before a slice's Work, when the areas are shown
void WorkAreaMarkInside(GraphTask* task, Rect16 rect);
void WorkAreaMarkOutside(GraphTask* task, Rect16 rect);
void WorkAreaFlush(GraphTask* task);  // both batches, at the end of a slice
// Nothing pending any more: the whole work bitmap cleared (a finished task shows no work areas, also where a
// verifying pass left areas it never marked) and the view redrawn.
void WorkAreaClearAll(GraphTask* task);
