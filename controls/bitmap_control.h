// The bitmap control: shows a bitmap resource (a colour image or a one-bit picture) stretched to its bounds.
// Its natural size is 32 x 32 whatever the bitmap; setting an image neither redraws nor resizes.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

struct BitmapPort;

struct BitmapControlData {
  BitmapPort* bitmap;  // null when none
};

extern ControlOps* BitmapControl;
void BitmapControlInitClass();
void BitmapControlSetImage(ControlRecord* c, uint16_t n);      // bitmap resource 4000 + n
void BitmapControlSetMonoImage(ControlRecord* c, uint16_t n);  // bitmap resource 2000 + n
