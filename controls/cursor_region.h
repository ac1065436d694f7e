// The cursor region: a control with no drawing of its own that shows its cursor while the pointer is over it
// and puts the previous one back when the pointer leaves (or the region goes). Clicks go through it to the
// window's handlers.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

struct CursorRegionData {
  int16_t cursor;  // a CursorKind
  int16_t savedCursor;
  uint8_t inside;
};

extern ControlOps* CursorRegion;
void CursorRegionInitClass();
void CursorRegionSetCursor(ControlRecord* c, int16_t kind);
