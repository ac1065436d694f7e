/*
 * Measures strings and finds caret positions with the font that drawing would use. MeasuringFont
 * picks that font, TextMeasure takes the host's width with the style font's heights, and
 * TextMeasureExact adds up single glyph boxes, falling back to TextMeasure when it lacks a font or
 * a glyph. Results are clamped to 16 bits.
 */
#include "platform/fonts/text_measure.h"

#include <algorithm>
#include <cstring>

#include "host/fonts/fonts.h"
#include "host/raster/dc_text.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/fonts/font_spec.h"

namespace {

int16_t Clamp16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

FontSpec* StyleFont() {
  DrawStyle* style = DrawContextStyle();
  return style ? style->font : nullptr;
}

// The current context's font; on a print page, a metafile or without a context, the style's font as the
// screen would select it.
HostFont* MeasuringFont() {
  HostDc* dc = PortCurrentDc();
  if (dc && !PortMeasureOnScreen()) return HostDcTextFont(dc);
  if (FontSpec* spec = StyleFont()) {
    // Nothing holds this font as selected, so the pointer is good only until the cache trims;
    // callers use it at once.
    FontSpecRealize(spec);
    if (spec->font) return spec->font;
  }
  HostDc* screen = PortScreenDc();
  return screen ? HostDcTextFont(screen) : HostFontDefaultGui();
}

int32_t Length(const char* text) { return text ? static_cast<int32_t>(strnlen(text, INT32_MAX)) : 0; }

}  // namespace

void TextMeasure(const char* text, TextExtent* out) {
  HostTextSize size{0, 0};
  // Without a font size stays zero, and only the heights are filled in.
  if (HostFont* font = MeasuringFont()) HostFontTextExtent(font, text ? text : "", Length(text), &size);
  const FontSpec* spec = StyleFont();
  int16_t width = Clamp16(size.cx);
  *out = TextExtent{0, width, spec ? spec->ascent : int16_t{0}, spec ? spec->descent : int16_t{0}, width};
}

void TextMeasureExact(const char* text, TextExtent* out) {
  int32_t length = Length(text);
  if (length == 0) {
    *out = TextExtent{};
    return;
  }
  HostFont* font = MeasuringFont();
  if (!font) {
    TextMeasure(text, out);
    return;
  }
  int64_t left = 0, right = 0, ascent = 0, descent = 0, advance = 0;
  for (int32_t i = 0; i < length; ++i) {
    HostGlyphMetrics glyph;
    // The unsigned cast keeps characters above 127 from turning into negative codes.
    if (!HostFontGlyphMetrics(font, static_cast<uint8_t>(text[i]), &glyph)) {
      TextMeasure(text, out);
      return;
    }
    int64_t below = int64_t{glyph.blackBoxY} - glyph.originY;
    // Starting from the first glyph rather than 0 allows negative values: a hyphen with originY 6
    // and blackBoxY 2 has descent -4.
    if (i == 0) {
      // Left counts ink before the starting point as positive, so left + right is the full ink
      // width. With originX -1 and cellIncX 8, then originX 1 and blackBoxX 6, left is 1, right is
      // 8 + 1 + 6 = 15, and the width 16.
      left = -int64_t{glyph.originX};
      ascent = glyph.originY;
      descent = below;
    }
    ascent = std::max<int64_t>(ascent, glyph.originY);
    descent = std::max(descent, below);
    if (i == length - 1) right = advance + glyph.originX + glyph.blackBoxX;
    advance += glyph.cellIncX;
  }
  *out = TextExtent{Clamp16(left), Clamp16(right), Clamp16(ascent), Clamp16(descent), Clamp16(advance)};
}

int16_t TextCaretIndex(const char* text, int16_t x) {
  if (x < 0) return -1;
  if (!text) return 0;
  int32_t sum = 0;
  int16_t i = 0;
  // Stops at the end of the text, whatever x is: characters of no width would otherwise never reach it.
  while (sum < x && text[i] != '\0' && i < INT16_MAX) {
    const char one[2] = {text[i], '\0'};
    TextExtent extent;
    TextMeasure(one, &extent);
    // The caret goes to the nearer side of a character. With characters 8 wide, x 11 stops at the
    // second one's middle, 12, and gives 1; x 13 passes it and gives 2.
    if (sum + (extent.left + extent.right) / 2 >= x) break;
    sum += extent.advance;
    ++i;
  }
  return i;
}

void FontCurrentMetrics(FontHeights* out) { FontSpecHeights(StyleFont(), out); }
