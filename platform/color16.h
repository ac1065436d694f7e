// Color16: a colour of three 16-bit channels, 0 to 0xFFFF each. Files store it as three 16-bit unsigned
// values, red first.
#pragma once
#include <cstdint>

struct Color16 {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};
