/*
 * Gives a pass its own drawing style and selects, measures and draws fonts in it. One file-wide
 * record holds that style, the style to return to and the last font selected. TypesetFontBegin
 * fills it and TypesetFontEnd clears it, so the first selection of the next pass sets its font
 * anew.
 */
#include "relations/typeset/typeset_font.h"

#include "platform/graphics/draw_style.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_spec.h"
#include "platform/text/str.h"
#include "platform/fonts/text_draw.h"

namespace {

struct Pass {
  DrawStyle* style;
  DrawStyle* before;
  // The font selected last, so that runs of glyphs in one font select it once.
  char* face;
  uint16_t bits;
  int16_t size;
  double scale;
  bool selected;
};
Pass gPass{};
uint32_t gMeasures = 0;

}  // namespace

void TypesetFontBegin(Color16 color) {
  // Read before the new style is made, because making it changes the current style.
  gPass.before = PortCurrentStyle();
  gPass.style = DrawStyleNewWithColor(color);  // current from here on
  gPass.selected = false;
}

void TypesetFontEnd() {
  DrawStyle* style = gPass.style;
  // The earlier style becomes current before the pass style is freed, so the current style is not
  // a freed one.
  if (gPass.before) PortUseStyle(gPass.before);
  DrawStyleFree(style);
  StrFree(gPass.face);
  gPass = Pass{};
}

void TypesetFontSelect(const char* face, uint16_t styleBits, int16_t size, double widthScale) {
  // The name compared is the one asked for, not the face found, so a missing face that fell back
  // to the default is also recognised the next time.
  if (gPass.selected && gPass.bits == styleBits && gPass.size == size && gPass.scale == widthScale &&
      StrEqual(gPass.face, face))
    return;
  FontFace* f = FontFaceFind(face);
  if (!f) f = FontFaceFind(nullptr);
  FontSpec* spec = FontSpecGet(f, size, styleBits, widthScale);
  // The record is left alone on failure and still describes the font in use.
  if (!spec) return;
  PortSetFont(spec);  // the style takes its own use
  FontSpecRelease(spec);
  StrFree(gPass.face);
  gPass.face = StrDuplicate(face);
  gPass.bits = styleBits;
  gPass.size = size;
  gPass.scale = widthScale;
  gPass.selected = true;
}

void TypesetFontMeasure(const char* text, bool exact, TextExtent* out) {
  // Not reset between passes, so callers compare two readings.
  ++gMeasures;
  if (exact) {
    TextMeasureExact(text, out);
  } else {
    TextMeasure(text, out);
  }
}

void TypesetFontDraw(int16_t x, int16_t y, const char* text) { DrawStringAt(x, y, text); }

void TypesetFontHeights(int16_t* ascent, int16_t* descent) {
  FontHeights h;
  FontCurrentMetrics(&h);
  *ascent = h.ascent;
  *descent = h.descent;
}

int16_t TypesetFontCaretIndex(const char* text, int16_t x) { return TextCaretIndex(text, x); }

uint32_t TypesetFontMeasureCount() { return gMeasures; }
