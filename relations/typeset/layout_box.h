// LayoutBox: the size of a laid-out piece of an equation. The ascent is the distance from the top to the
// box's axis: boxes side by side align on their axes. The empty box is all zeros.
#pragma once
#include <cstdint>

struct LayoutBox {
  int16_t width;
  int16_t height;
  int16_t ascent;
};
