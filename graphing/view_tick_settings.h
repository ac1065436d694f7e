// ViewTickSettings: how a view's axes are decorated (which decorations, halo, tick density, tick font size and
// the decorations' colours). Each view keeps one, copied from the preferences' default when it is made.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

constexpr uint32_t AxesDecorationBits = 0x1FFFFF;  // bits 0 to 20; bits 21 to 31 are unused

// AxesDecorationMask bits; axis 1 is x or r, axis 2 is y or theta.
enum AxesMaskBit : uint32_t {
  AxesMaskLine1 = 1u << 0,   // polar: the two rays
  AxesMaskLine2 = 1u << 1,   // polar: the two arcs
  AxesMaskTicks1 = 1u << 2,
  AxesMaskTicks2 = 1u << 3,
  AxesMaskName1 = 1u << 4,
  AxesMaskName2 = 1u << 5,
  AxesMaskLow1 = 1u << 6,    // the first tick's value
  AxesMaskHigh1 = 1u << 7,   // the last tick's value
  AxesMaskLow2 = 1u << 8,
  AxesMaskHigh2 = 1u << 9,
  AxesMaskArrowLow1 = 1u << 10,  // arrowheads: Cartesian only
  AxesMaskArrowHigh1 = 1u << 11,
  AxesMaskArrowLow2 = 1u << 12,
  AxesMaskArrowHigh2 = 1u << 13,
  AxesMaskDots = 1u << 14,
  AxesMaskCrosses = 1u << 15,
  AxesMaskHaloLines = 1u << 16,   // axis lines and ticks
  AxesMaskHaloLabels = 1u << 17,  // names and labels
  AxesMaskHaloArrows = 1u << 18,
  AxesMaskHaloDots = 1u << 19,
  AxesMaskHaloCrosses = 1u << 20,
};
constexpr uint32_t AxesMaskDecorations = 0xFFFF;  // bits 0 to 15: the decorations themselves

struct ViewTickSettings {
  uint32_t mask;         // AxesDecorationMask
  int16_t outline;       // halo width 0-3
  int16_t density;       // 0 sparse, 1 moderate, 2 dense
  int16_t tickFontSize;  // 2, 4, 6, 8, 10, 13, 16 or 20
  Color16 colour;        // decorations in colour mode
  Color16 mono;          // decorations in black-and-white mode
};
