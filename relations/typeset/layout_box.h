// LayoutBox: the size of a laid-out piece of an equation. The ascent is the distance from the top to the
// box's axis: boxes side by side align on their axes. The empty box is all zeros.
#pragma once
#include <cstdint>

struct LayoutBox {
  int16_t width;
  int16_t height;
  int16_t ascent;
};

// Sizes and positions of boxes are computed in 32 bits and held to what a Rect16 takes, never wrapped.
inline int16_t LayoutHold16(int32_t value) {
  return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}
