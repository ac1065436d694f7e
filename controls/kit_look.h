// The look the platform start-up hands to the kit's drawn buttons, arrows and sliders: flat or 3-D (the
// start-up passes 3-D). Each class keeps its own default, taken by the controls created afterwards.
#pragma once
#include <cstdint>

struct KitLook {
  uint8_t look3D;
};
