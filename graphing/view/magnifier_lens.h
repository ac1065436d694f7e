// The magnifier lens: a small square control that shows the screen around the pointer enlarged (codes 1 to 5)
// or halved (code -2), with black and white cross-hair markers that march outward. It copies the screen only
// when the pointer moved or once a second; while the pointer rests its refresh timer polls every 100 ms.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

struct BitmapPort;
struct TimerEntry;

struct MagnifierLensData {
  int16_t magnification;
  Rect16 source;       // relative to the pointer
  Rect16 destination;  // window coordinates, centred in the lens
  Rect16 bitmapRect;
  TimerEntry* refreshTimer;
  TimerEntry* phaseTimer;
  int16_t lastH, lastV;  // -1 forces the next refresh
  int16_t phase;
  int16_t markersPerArm;
  int16_t centreH, centreV;
  Rect16 markerSquare;
  int16_t dashLength;
  uint8_t colourOrder;
  BitmapPort* bitmap;
  int32_t lastRefresh;
};

constexpr int32_t MagnifierRefreshMovingMs = 0;
constexpr int32_t MagnifierRefreshRestingMs = 100;
constexpr int32_t MagnifierPhaseMs = 100;
constexpr int32_t MagnifierForcedRefreshMs = 1000;

extern ControlOps* MagnifierLens;
void MagnifierLensInitClass();

void MagnifierLensSetMagnification(ControlRecord* lens, int16_t code);
int16_t MagnifierLensMagnification(ControlRecord* lens);
// One run of the refresh timer's work (the timer calls it; tests call it directly).
void MagnifierLensRefresh(ControlRecord* lens);
void MagnifierLensPhaseStep(ControlRecord* lens);
