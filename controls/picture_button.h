// The picture button: a push button whose face its owner draws (drawContent gets the content rectangle and
// whether the button is pressed) and measures (naturalSize; 16 x 16 without one). A release over the button
// runs its action. Flat or 3-D by the default look when created; pressed in 3-D, the content rectangle loses 4
// pixels at top and left, so the face moves down and right.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/kit_look.h"
#include "platform/graphics/rect16.h"

using KitActionFn = void (*)(ControlRecord* c);
using KitContentFn = void (*)(ControlRecord* c, int32_t user, Rect16 content, bool pressedOrOn);
using KitNaturalSizeFn = void (*)(ControlRecord* c, int32_t user, int16_t* w, int16_t* h);

struct PictureButtonData {
  KitActionFn action;
  KitContentFn drawContent;
  KitNaturalSizeFn naturalSize;
  int32_t user;
  uint8_t inside;
  uint8_t tracking;
  uint8_t emphasis;  // a thick frame
  uint8_t look3D;
  int16_t margin;
  int16_t corner;  // the flat look's corner radius
};

extern ControlOps* PictureButton;
void PictureButtonInitClass();
void PictureButtonSetAction(ControlRecord* c, KitActionFn action);
void PictureButtonSetContent(ControlRecord* c, KitContentFn draw, KitNaturalSizeFn size, int32_t user);
void PictureButtonSetEmphasis(ControlRecord* c, bool emphasis);
int32_t PictureButtonUserValue(ControlRecord* c);
void PictureButtonGet3D(ControlRecord* c, bool* out);
void PictureButtonSetDefaultLook(const KitLook* look);

// Shared by the drawn buttons: the content size from the owner's measure (16 x 16 without one), and a redraw
// now.
void KitContentSize(ControlRecord* c, KitNaturalSizeFn size, int32_t user, int16_t* w, int16_t* h);
void KitRedraw(ControlRecord* c);
// The pressed 3-D face: the content rectangle less 4 pixels at top and left.
Rect16 KitPressedContent(Rect16 content);
