/*
 * Converts colours between three 16-bit channels and the byte forms the display uses, and fills
 * the table of standard colours. All conversions go through ColorChannelToByte in one direction
 * and ColorByteToChannel in the other, so they round alike. StandardColors holds zeros until
 * ColorStandardFill has run.
 */
#include "platform/graphics/color16.h"

#include "host/raster/device.h"

Color16 StandardColors[16];

// 0xABAB gives 0xAB00 >> 8 = 0xAB, undoing b * 257 exactly. Other values can differ from a plain
// shift: 0x8000 gives 0x7F80 >> 8 = 0x7F.
uint8_t ColorChannelToByte(uint16_t c) { return static_cast<uint8_t>((c - (c >> 8)) >> 8); }
uint16_t ColorByteToChannel(uint8_t b) { return static_cast<uint16_t>(b * 257); }

void ColorToRGB(const Color16* c, uint32_t* out) {
  *out = HostRgb(ColorChannelToByte(c->red), ColorChannelToByte(c->green), ColorChannelToByte(c->blue));
}

void ColorFromRGB(const uint32_t* rgb, Color16* out) {
  *out = Color16{ColorByteToChannel(HostRed(*rgb)), ColorByteToChannel(HostGreen(*rgb)),
                 ColorByteToChannel(HostBlue(*rgb))};
}

void ColorFromBytes(const uint8_t rgb[3], Color16* out) {
  *out = Color16{ColorByteToChannel(rgb[0]), ColorByteToChannel(rgb[1]), ColorByteToChannel(rgb[2])};
}

void ColorToPaletteEntry(const Color16* c, uint8_t out[4]) {
  out[0] = ColorChannelToByte(c->red);
  out[1] = ColorChannelToByte(c->green);
  out[2] = ColorChannelToByte(c->blue);
  out[3] = 0;
}

// out must have room for 4 * count bytes; blue comes first here, unlike in ColorToPaletteEntry.
void ColorsToRgbQuads(uint32_t count, const Color16* colors, uint8_t* out) {
  for (uint32_t i = 0; i < count; ++i) {
    out[4 * i] = ColorChannelToByte(colors[i].blue);
    out[4 * i + 1] = ColorChannelToByte(colors[i].green);
    out[4 * i + 2] = ColorChannelToByte(colors[i].red);
    out[4 * i + 3] = 0;
  }
}

void ColorFromBits(Color16* out, uint16_t bits) {
  *out = Color16{static_cast<uint16_t>((bits & 4) ? 0xFFFF : 0), static_cast<uint16_t>((bits & 2) ? 0xFFFF : 0),
                 static_cast<uint16_t>((bits & 1) ? 0xFFFF : 0)};
}

// Multiplying before dividing makes level 7 exactly 0xFFFF; level 3 gives 196605 / 7 = 28086.
// Levels are meant to be 0 to 7.
void ColorGrey(Color16* out, int16_t level) {
  uint16_t v = static_cast<uint16_t>(level * 0xFFFF / 7);
  *out = Color16{v, v, v};
}

void ColorFromSystem(int32_t index, Color16* out) {
  uint32_t rgb = HostSysColor(index);
  ColorFromRGB(&rgb, out);
}

void ColorBasicFromBits(Color16* out, uint16_t bits) { ColorFromBits(out, bits); }
void ColorGreyLevel(Color16* out, int16_t level) { ColorGrey(out, level); }

bool ColorEqual(const Color16* a, const Color16* b) {
  return a->red == b->red && a->green == b->green && a->blue == b->blue;
}

void ColorCopy(const Color16* src, Color16* dst) { *dst = *src; }

void ColorStandardFill() {
  // One index serves both halves: i = 6 puts yellow (red and green bits) in entry 6 and grey level
  // 6 in entry 14.
  for (uint16_t i = 0; i < 8; ++i) {
    ColorFromBits(&StandardColors[i], i);
    ColorGrey(&StandardColors[8 + i], static_cast<int16_t>(i));
  }
}
