// The title picture without a window: the colour schemes by hour, three-corner gradients with their dither
// amplitudes, the palette grid, rendering two one-bit masks into a 24-bit or an 8-bit (palette index) buffer,
// block colours for the reveal and the background's rotation. Every rendering also fills a top-down RGB copy
// of what is shown, which the block colours are taken from.
// Decisions: a block's colour is the exact mean of its pixels at every block size (the host's stretch ANDs
// colours, which darkens them); a dither amplitude never goes below 0 and channels are held to 0..0xFFFF, so a
// scheme whose fourth corner leaves the range cannot wrap; a scheme group must be exactly 18 hex digits.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

struct PixelBuffer;

struct TitleGradient {
  Color16 c[3];  // c2 the top-left corner, c0 the bottom-left, c1 the bottom-right
};

constexpr int16_t TitleGradientCount = 3;  // 0 the background, 1 mask A's ink, 2 mask B's ink
constexpr int16_t TitlePaletteGridMax = 8;

// The scheme string (1400 + k) of a local hour 0 to 23, from the letters of string 1400.
uint16_t TitleSchemeForHour(uint8_t hour);
// Reads the three gradients of a scheme string; false (gradients untouched) when it does not scan.
bool TitleSchemeParse(const char* text, TitleGradient out[TitleGradientCount]);
// The colour at (x, y) of a W x H picture, evaluated as rendering does it (integer steps, channels held
// to 0..0xFFFF).
Color16 TitleGradientAt(const TitleGradient* g, int32_t x, int32_t y, int32_t width, int32_t height);
// Per channel: min(smallest corner, 0xFFFF - largest corner) over the four corners, within 0..512.
void TitleDitherAmplitude(const TitleGradient* g, int32_t out[3]);
// The palette grid side a for so many free palette entries: isqrt(free / 3), at most 8; the palette is used
// only when a > 2.
int16_t TitlePaletteGrid(int32_t freeEntries);
// The background rotated by angle radians, from the original background.
void TitleGradientRotate(const TitleGradient* original, double angle, TitleGradient* out);

// What a rendering reads: the two masks (one-bit buffers as read from their ports, bottom row first) and the
// gradients; for the 8-bit path the a x a samples per gradient with their palette indexes.
struct TitleRenderInput {
  uint16_t width;
  uint16_t height;
  const PixelBuffer* maskA;
  const PixelBuffer* maskB;
  TitleGradient gradients[TitleGradientCount];
  int16_t grid;  // a; 0 for the 24-bit path
  Color16 samples[TitleGradientCount][TitlePaletteGridMax * TitlePaletteGridMax];  // row j, column i at j * a + i
  uint8_t sampleIndex[TitleGradientCount][TitlePaletteGridMax * TitlePaletteGridMax];
};

// The a x a sample colours of each gradient (the gradient over an a x a picture).
void TitleSampleGrid(TitleRenderInput* in);
// rgb: width x height x 3 bytes, top row first, red, green, blue.
void TitleRender24(const TitleRenderInput* in, PixelBuffer* out, uint8_t* rgb);
void TitleRender8(const TitleRenderInput* in, PixelBuffer* out, uint8_t* rgb);

// Block colours of one block size b over the RGB copy: the mean of each block clipped to the picture, made once
// per block size (for b = 1 the pixel itself).
struct TitleBlockColours {
  int32_t block;
  int32_t columns;
  int32_t rows;
  uint8_t* rgb;  // columns x rows x 3
};
void TitleBlockColoursMake(TitleBlockColours* cache, const uint8_t* rgb, int32_t width, int32_t height, int32_t block);
void TitleBlockColoursFree(TitleBlockColours* cache);
Color16 TitleBlockColour(const TitleBlockColours* cache, const uint8_t* rgb, int32_t width, int32_t x, int32_t y);
