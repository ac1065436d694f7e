/*
 * Computes the size and place of a box in a picture as keys and the pointer change it. A key press
 * converts each affected side to units, steps it through ZoomStepSide, converts it back and
 * finally fits it to the picture. The functions keep no state: the caller holds the sizes and
 * passes them in again.
 */
#include "graphing/zoom_step.h"

#include <algorithm>

namespace {

constexpr uint8_t kKeyLeft = 28;
constexpr uint8_t kKeyUp = 29;
constexpr uint8_t kKeyRight = 30;
constexpr uint8_t kKeyDown = 31;
constexpr uint16_t kShift = 2;
constexpr uint16_t kCtrl = 8;
constexpr int32_t kShiftSteps = 3;

int32_t LargestPowerOfTwoNotAbove(int32_t n) {
  // Comparing with n / 2 stops the doubling before p can pass n or overflow; n = 5 gives 4.
  int32_t p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// One step of a box side in pixels, through its units.
int32_t StepBoxSide(int32_t side, bool grow) {
  // The division drops a remainder left by fitting: 100 pixels count as 12 units and grow to 14,
  // which is 112 pixels.
  int32_t units = ZoomStepSide(side / ZoomBoxUnit, grow, 1, ZoomBoxMostUnits);
  return units * ZoomBoxUnit;
}

}  // namespace

int32_t ZoomStepSide(int32_t value, bool grow, int32_t low, int32_t high) {
  // Subtracting 1 makes shrinking retrace growing: 16 grows by 4 to 20, and 20 shrinks by 4 to 16.
  // The 64-bit type keeps values near the int32_t limits from overflowing.
  int64_t basis = grow ? int64_t{value} : int64_t{value} - 1;
  int32_t e = basis / 4 >= 1 ? LargestPowerOfTwoNotAbove(static_cast<int32_t>(basis / 4)) : 1;
  int64_t next = grow ? int64_t{value} + e : int64_t{value} - e;
  return static_cast<int32_t>(std::clamp<int64_t>(next, low, high));
}

int32_t ZoomBoxFitSide(int32_t side, int32_t pictureSide) {
  // The picture's side is applied last and wins over the minimum: in a picture 5 pixels wide the
  // side is 5.
  return std::min(std::max(side, ZoomBoxUnit), pictureSide);
}

bool ZoomBoxSizeKey(uint8_t key, uint16_t modifiers, int32_t pictureWidth, int32_t pictureHeight, int32_t* width,
                    int32_t* height) {
  if (key != kKeyLeft && key != kKeyUp && key != kKeyRight && key != kKeyDown) return false;
  bool grow = key == kKeyUp || key == kKeyRight;
  bool ctrl = (modifiers & kCtrl) != 0;
  bool changeWidth = ctrl || key == kKeyLeft || key == kKeyRight;
  bool changeHeight = ctrl || key == kKeyUp || key == kKeyDown;
  int32_t steps = (modifiers & kShift) ? kShiftSteps : 1;
  // The step size is worked out anew each time, and fitting waits until after the loop. With
  // Shift, 64 pixels grow through 80 and 96 to 112.
  for (int32_t i = 0; i < steps; ++i) {
    if (changeWidth) *width = StepBoxSide(*width, grow);
    if (changeHeight) *height = StepBoxSide(*height, grow);
  }
  *width = ZoomBoxFitSide(*width, pictureWidth);
  *height = ZoomBoxFitSide(*height, pictureHeight);
  return true;
}

void ZoomBoxInitialSize(int32_t pictureWidth, int32_t pictureHeight, int32_t* width, int32_t* height) {
  *width = ZoomBoxFitSide(pictureWidth / 4, pictureWidth);
  *height = ZoomBoxFitSide(pictureHeight / 4, pictureHeight);
}

// For a box 50 wide in a picture 200 wide, a pointer at 10 gives left 0 and one at 190 gives 150.
// The inner max keeps the clamp's upper bound from falling below 0 when the box is larger than the
// picture.
void ZoomBoxPlace(int32_t pointerH, int32_t pointerV, int32_t width, int32_t height, int32_t pictureWidth,
                  int32_t pictureHeight, int32_t* left, int32_t* top) {
  *left = std::clamp(pointerH - width / 2, 0, std::max(0, pictureWidth - width));
  *top = std::clamp(pointerV - height / 2, 0, std::max(0, pictureHeight - height));
}
