// ViewTickSettings: how a view's axes are decorated (which decorations, halo, tick density, tick font size and
// the decorations' colours). Each view keeps one, copied from the preferences' default when it is made.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

constexpr uint32_t AxesDecorationBits = 0x1FFFFF;  // bits 0 to 20; bits 21 to 31 are unused

struct ViewTickSettings {
  uint32_t mask;         // AxesDecorationMask
  int16_t outline;       // halo width 0-3
  int16_t density;       // 0 sparse, 1 moderate, 2 dense
  int16_t tickFontSize;  // 2, 4, 6, 8, 10, 13, 16 or 20
  Color16 colour;        // decorations in colour mode
  Color16 mono;          // decorations in black-and-white mode
};
