// Size steps of the Zoom box (sides in multiples of 8 pixels, u = side / 8 from 1 to 1024) and of the
// preferences' maximum view size (2 to 96): one rule, ZoomStepSide, with the caller's clamp. A box side is
// then fitted to the picture, so a box is never larger than the picture it zooms into.
#pragma once
#include <cstdint>

constexpr int32_t ZoomBoxUnit = 8;      // pixels per box unit
constexpr int32_t ZoomBoxMostUnits = 1024;

// value + e growing, value - e shrinking, e the largest power of two not above value / 4 ((value - 1) / 4
// when shrinking) and at least 1; the result clamped to low .. high.
int32_t ZoomStepSide(int32_t value, bool grow, int32_t low, int32_t high);

// A side fitted to the picture's side: at least 8, at most the picture's side.
int32_t ZoomBoxFitSide(int32_t side, int32_t pictureSide);

// The box's size after an arrow key (28 left, 29 up, 30 right, 31 down): Up and Right grow, Down and Left
// shrink; without Ctrl, Up and Down change the height and Left and Right the width, with Ctrl both; Shift
// applies the step three times. Both sides are then fitted to the picture. False for other keys. The
// modifiers are a key record's (Shift 2, Ctrl 8).
bool ZoomBoxSizeKey(uint8_t key, uint16_t modifiers, int32_t pictureWidth, int32_t pictureHeight, int32_t* width,
                    int32_t* height);

// The first box: a quarter of the picture's sides, fitted.
void ZoomBoxInitialSize(int32_t pictureWidth, int32_t pictureHeight, int32_t* width, int32_t* height);

// Top-left of the box centred on the pointer and kept inside the picture.
void ZoomBoxPlace(int32_t pointerH, int32_t pointerV, int32_t width, int32_t height, int32_t pictureWidth,
                  int32_t pictureHeight, int32_t* left, int32_t* top);
