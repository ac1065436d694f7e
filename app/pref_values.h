// The preferences' value tables and the accessors other modules read them through: resolution factors,
// intervals, tick delays and the tick states they wait for, memory sizes, layer colours and size choices.
// Every index stored in the preferences record has been checked against its table when it was read.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

constexpr uint16_t PrefResolutionCount = 5;
constexpr uint16_t PrefIntervalCount = 7;
constexpr uint16_t PrefTickDelayCount = 12;
constexpr uint16_t PrefTickDelaySeparator = 6;
constexpr uint16_t PrefSizeChoiceCount = 11;
constexpr uint16_t PrefSizeChoiceSeparator = 7;
constexpr uint16_t PrefMonitorSizeCount = 7;  // the monitor-dependent entries 0 to 6
constexpr uint16_t PrefMemorySizeCount = 10;
constexpr uint16_t PrefSplashCount = 3;
constexpr uint16_t PrefLayerColourCount = 7;
constexpr int32_t PrefTickDelayNever = -32768;
// viewSize: -7 to -1 a monitor-dependent size choice (viewSize + 7), else 2 to 96 units of 32 pixels.
constexpr int16_t PrefViewSizeMonitorLow = -7;
constexpr int16_t PrefViewSizeMonitorHigh = -1;
constexpr int16_t PrefViewSizeLow = 2;
constexpr int16_t PrefViewSizeHigh = 96;
constexpr int32_t PrefViewSizeUnit = 32;

// Pop-up texts of the tables, in index order (the separators are empty).
extern const char* const PrefResolutionNames[PrefResolutionCount];
extern const char* const PrefIntervalNames[PrefIntervalCount];
extern const char* const PrefTickDelayNames[PrefTickDelayCount];
extern const char* const PrefSizeChoiceNames[PrefSizeChoiceCount];

double PrefResolutionFactor(uint16_t index);  // 0.5 to 8.33: dots per screen dot
uint32_t PrefIntervalMs(uint16_t index);
// 0 to 30000 ms for the timed choices, PrefTickDelayNever for "never", 65536 for the separator, and the
// polling interval of 1000 ms for the choices that wait for a pass.
int32_t PrefTickDelayMs(uint16_t index);
// Whether a view whose highest pass level is highestLevel has reached tick delay choice index: always for the
// timed choices, never for the separator; the pass choices wait for levels -32768, -1, 0, 1, 2.
bool PrefTickStateReached(int16_t highestLevel, uint16_t index);
uint32_t PrefMemorySize(uint16_t index);  // bytes
uint8_t PrefSplashDepth(uint16_t index);  // bits per pixel: 4, 8, 16
// layerColours[i mod 7] on a colour screen, black otherwise.
void PrefLayerColor(uint16_t i, bool colourScreen, Color16* out);
// The width and height of size choice index on a screen of screenWidth x screenHeight.
void PrefSizeChoice(uint16_t index, int32_t screenWidth, int32_t screenHeight, int32_t* width, int32_t* height);
