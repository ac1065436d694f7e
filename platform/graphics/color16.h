// Color16, the program's colour of three 16-bit channels, its conversions to and from RGB values and palette
// entries, and the sixteen standard colours. A channel becomes a device byte by (c - (c >> 8)) >> 8 and a byte a channel by
// b * 257, so channels of the form b * 257 convert back exactly.
#pragma once
#include <cstdint>

struct Color16 {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

uint8_t ColorChannelToByte(uint16_t channel);
uint16_t ColorByteToChannel(uint8_t byte);

// byte(red) | byte(green) << 8 | byte(blue) << 16.
void ColorToRGB(const Color16* color, uint32_t* out);
void ColorFromRGB(const uint32_t* rgb, Color16* out);
void ColorFromBytes(const uint8_t rgb[3], Color16* out);
void ColorToPaletteEntry(const Color16* color, uint8_t out[4]);  // red, green, blue, 0
// Each entry {blue, green, red, 0}.
void ColorsToRgbQuads(uint32_t count, const Color16* colors, uint8_t* out);

// Red 0xFFFF with bit 2, green with bit 1, blue with bit 0.
void ColorFromBits(Color16* out, uint16_t bits);
// Every channel level * 0xFFFF / 7.
void ColorGrey(Color16* out, int16_t level);
void ColorFromSystem(int32_t index, Color16* out);
void ColorBasicFromBits(Color16* out, uint16_t bits);
void ColorGreyLevel(Color16* out, int16_t level);

bool ColorEqual(const Color16* a, const Color16* b);
void ColorCopy(const Color16* src, Color16* dst);

// Entries 0 to 7 the basic colours by their bits (0 black ... 7 white), 8 to 15 the greys of level 0 to 7.
extern Color16 StandardColors[16];
void ColorStandardFill();  // StandardColors (ColorStandardInit, in color_list.h, also makes BlackWhiteList)
