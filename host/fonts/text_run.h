// Drawing a byte string as a run of glyphs from a baseline point, transparently: only the glyphs' set pixels
// are drawn. A raster device hands each glyph image to its own blitter through the sink; the buffer form paints
// straight into a one-bit or 32-bit pixel buffer, clipped to a rectangle.
#pragma once
#include <cstdint>

#include "host/fonts/fonts.h"

// Called once for every glyph with ink, with the device position of the image's top-left pixel.
using HostGlyphSink = void (*)(void* data, const HostGlyphBitmap* glyph, int32_t x, int32_t y);

// Draws text[0..length) with the pen starting at (x, y), y the baseline; returns the pen's x after the run.
int32_t HostFontDrawText(HostFont* font, int32_t x, int32_t y, const char* text, int32_t length, HostGlyphSink sink,
                         void* data);

// A pixel buffer: depth 1 (bit 7 leftmost; an ink pixel's bit becomes `value` & 1) or depth 32 (an ink pixel
// becomes `value`). Pixels outside the buffer or the clip rectangle [clipLeft, clipRight) x [clipTop, clipBottom)
// are left alone.
struct HostTextTarget {
  uint8_t* bits;
  int32_t width;
  int32_t height;
  int32_t stride;  // bytes a row
  int32_t depth;   // 1 or 32
  uint32_t value;
  int32_t clipLeft;
  int32_t clipTop;
  int32_t clipRight;
  int32_t clipBottom;
};

int32_t HostFontDrawTextToBuffer(HostFont* font, int32_t x, int32_t y, const char* text, int32_t length,
                                 const HostTextTarget* target);
