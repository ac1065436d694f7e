/*
 * Draws a byte string by walking it one code at a time and moving a pen along the baseline. Each
 * glyph with ink goes to a sink, which does the drawing, so the walk knows nothing of the
 * destination. The buffer form is the same walk with PaintGlyph as its sink, which clips the image
 * and sets its ink pixels through PaintPixel.
 */
#include "host/fonts/text_run.h"

#include <algorithm>
#include <cstring>

#include "host/fonts/font_source.h"

namespace {

void PaintPixel(const HostTextTarget* target, int32_t x, int32_t y) {
  uint8_t* row = target->bits + static_cast<int64_t>(y) * target->stride;
  if (target->depth == 32) {
    std::memcpy(row + static_cast<int64_t>(x) * 4, &target->value, 4);
    return;
  }
  // Bit 7 is the leftmost pixel: x = 10 gives byte 1 and the mask 0x80 >> 2 = 0x20.
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
  if (target->value & 1) {
    row[x >> 3] |= mask;
  } else {
    row[x >> 3] &= static_cast<uint8_t>(~mask);
  }
}

void PaintGlyph(void* data, const HostGlyphBitmap* glyph, int32_t x, int32_t y) {
  const auto* target = static_cast<const HostTextTarget*>(data);
  // The loops cover the overlap of buffer, clip and image, computed in 64 bits so that x + width
  // cannot overflow. An empty overlap runs no loop.
  int64_t left = std::max<int64_t>({0, target->clipLeft, x});
  int64_t top = std::max<int64_t>({0, target->clipTop, y});
  int64_t right = std::min<int64_t>({target->width, target->clipRight, int64_t{x} + glyph->width});
  int64_t bottom = std::min<int64_t>({target->height, target->clipBottom, int64_t{y} + glyph->height});
  for (int64_t py = top; py < bottom; ++py) {
    const uint8_t* row = glyph->bits + (py - y) * glyph->stride;
    for (int64_t px = left; px < right; ++px) {
      int64_t gx = px - x;
      if (row[gx >> 3] & (0x80 >> (gx & 7))) PaintPixel(target, static_cast<int32_t>(px), static_cast<int32_t>(py));
    }
  }
}

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

int32_t HostFontDrawText(HostFont* font, int32_t x, int32_t y, const char* text, int32_t length, HostGlyphSink sink,
                         void* data) {
  int64_t pen = x;
  for (int32_t i = 0; i < length && pen <= INT32_MAX; ++i) {
    uint8_t code = static_cast<uint8_t>(text[i]);
    HostGlyphBitmap glyph;
    if (!font->ops->glyph(font, code, &glyph)) {
      // A code without a glyph still moves the pen, so the rest of the run keeps its place.
      pen += font->ops->advance(font, code);
      continue;
    }
    int64_t gx = pen + glyph.left;
    // `top` counts up from the baseline: y = 20 with top 9 puts the first row at 11.
    int64_t gy = int64_t{y} - glyph.top;
    if (glyph.bits && glyph.width > 0 && glyph.height > 0 && FitsInt32(gx) && FitsInt32(gy)) {
      sink(data, &glyph, static_cast<int32_t>(gx), static_cast<int32_t>(gy));
    }
    pen += glyph.advance;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(pen, INT32_MIN, INT32_MAX));
}

int32_t HostFontDrawTextToBuffer(HostFont* font, int32_t x, int32_t y, const char* text, int32_t length,
                                 const HostTextTarget* target) {
  return HostFontDrawText(font, x, y, text, length, PaintGlyph, const_cast<HostTextTarget*>(target));
}
