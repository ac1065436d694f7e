/*
 * Finds or makes the shared font specs and remakes their host fonts on demand. FontSpecGet
 * searches the face's array first and calls FontSpecCreate only for a new combination, so equal
 * requests share one pointer. Metrics are read once, at creation, and outlast the font itself,
 * which the cache may delete and FontSpecRealize bring back. The replacing functions all go
 * through FontSpecReplace.
 */
#include "platform/fonts/font_spec.h"

#include <algorithm>

#include "host/fonts/font_source.h"
#include "host/fonts/fonts.h"
#include "platform/fonts/font_cache.h"
#include "platform/fonts/font_face.h"
#include "platform/memory/memory.h"

namespace {

int16_t Clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

bool SameFont(const FontSpec* spec, int16_t size, uint16_t style, double widthScale) {
  return spec->size == size && spec->style == style && spec->widthScale == widthScale;
}

// The average width times the scale, truncated toward zero, at least 1 and no more than the host makes.
int32_t ScaledWidth(int32_t averageWidth, double widthScale) {
  double width = averageWidth * widthScale;
  // The negated test also catches NaN. The floor of 1 matters because width 0 asks for the natural
  // width.
  if (!(width >= 1)) return 1;
  // Capping before the cast keeps a huge scale away from the conversion to an integer.
  return static_cast<int32_t>(std::min<double>(width, kHostFontMaxPixels));
}

HostFont* MakeFont(const FontFace* face, int16_t size, uint16_t style, int32_t width) {
  HostLogFont request = FontCacheRequest(face, size, style, width);
  return HostFontCreate(&request);
}

// Lists a font spec that has just got its font; the held selection keeps the trim from taking that very font.
void EnterInCache(FontSpec* spec) {
  // If the six fonts already listed are all selected, the seventh is the only one the trim could
  // take, and the caller would be left without the font it just made.
  spec->selectCount++;
  FontCacheAdd(spec);
  spec->selectCount--;
}

}  // namespace

FontSpec* FontSpecGet(FontFace* face, int16_t size, uint16_t style, double widthScale) {
  if (!face) face = FontFaceFind(nullptr);
  if (!face) return nullptr;
  for (uint32_t i = 0; i < face->specs.count; ++i) {
    auto* spec = static_cast<FontSpec*>(face->specs.items[i]);
    if (SameFont(spec, size, style, widthScale)) {
      spec->useCount++;
      return spec;
    }
  }
  FontKey key{face, size, style, widthScale};
  FontSpec* spec = FontSpecCreate(&key);
  if (!spec) return nullptr;
  spec->useCount = 1;
  PtrArrayAppend(&face->specs, spec);
  return spec;
}

FontSpec* FontSpecCreate(const FontKey* key) {
  if (!key->face) return nullptr;
  // Width 0 lets the host choose the natural width.
  int32_t width = 0;
  HostFont* font = MakeFont(key->face, key->size, key->style, width);
  if (!font) return nullptr;
  HostTextMetrics metrics;
  // A scale can only be applied to a known width, so the natural font is measured, deleted and
  // made again: an average width of 7 at scale 1.5 gives 10.5, cut to 10.
  if (key->widthScale != 1) {
    HostFontGetMetrics(font, &metrics);
    width = ScaledWidth(metrics.aveCharWidth, key->widthScale);
    HostFontDelete(font);
    font = MakeFont(key->face, key->size, key->style, width);
    if (!font) return nullptr;
  }
  // Read again because a scaled font is a different font from the one measured above.
  HostFontGetMetrics(font, &metrics);
  auto* spec = static_cast<FontSpec*>(MemAlloc(sizeof(FontSpec)));
  *spec = FontSpec{};
  spec->face = key->face;
  spec->size = key->size;
  spec->style = key->style;
  spec->widthScale = key->widthScale;
  spec->ascent = Clamp16(metrics.ascent);
  spec->descent = Clamp16(metrics.descent);
  spec->leadingAbove = Clamp16(metrics.externalLeading / 2);
  // The lower part takes the odd pixel: a leading of 5 splits into 2 above and 3 below, so the sum
  // is kept.
  spec->leadingBelow = Clamp16(metrics.externalLeading - metrics.externalLeading / 2);
  spec->font = font;
  spec->fontWidth = width;
  EnterInCache(spec);
  return spec;
}

void FontSpecRealize(FontSpec* spec) {
  if (!spec || spec->font) return;
  // The stored width repeats the first request exactly, with no need to measure and scale again.
  spec->font = MakeFont(spec->face, spec->size, spec->style, spec->fontWidth);
  if (spec->font) EnterInCache(spec);
}

void FontSpecRetain(FontSpec* spec) {
  if (spec) spec->useCount++;
}

void FontSpecRelease(FontSpec* spec) {
  if (spec) spec->useCount--;
}

FontSpec* FontSpecReplace(FontSpec* old, FontFace* face, int16_t size, uint16_t style, double widthScale) {
  // The new use is taken before the old one is released. When both are the same spec, its count
  // goes from 1 to 2 and back to 1; on failure old keeps its use.
  FontSpec* spec = FontSpecGet(face, size, style, widthScale);
  if (spec) FontSpecRelease(old);
  return spec;
}

FontSpec* FontSpecWithScale(FontSpec* old, double widthScale) {
  return old ? FontSpecReplace(old, old->face, old->size, old->style, widthScale) : nullptr;
}

FontSpec* FontSpecWithSize(FontSpec* old, int16_t size) {
  return old ? FontSpecReplace(old, old->face, size, old->style, old->widthScale) : nullptr;
}

FontSpec* FontSpecWithStyle(FontSpec* old, uint16_t style) {
  return old ? FontSpecReplace(old, old->face, old->size, style, old->widthScale) : nullptr;
}

FontSpec* FontSpecWithFace(FontSpec* old, FontFace* face) {
  return old ? FontSpecReplace(old, face, old->size, old->style, old->widthScale) : nullptr;
}

void FontSpecHeights(const FontSpec* spec, FontHeights* out) {
  *out = spec ? FontHeights{spec->ascent, spec->descent, spec->leadingAbove, spec->leadingBelow} : FontHeights{};
}
