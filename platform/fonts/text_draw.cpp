/*
 * Draws strings into the current context and starts and ends the text module. TextInit prepares
 * the font cache and hands the drawing styles a table of font operations, through which they reach
 * the font specs. The draw calls do nothing without a context or a text. Grey text is drawn in the
 * grey colour when there is one, and otherwise by the host's greying routine.
 */
#include "platform/fonts/text_draw.h"

#include <cstring>

#include "host/raster/dc_text.h"
#include "host/raster/device.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/fonts/font_cache.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_select.h"
#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_measure.h"

namespace {

uint32_t gGrayColor;

FontSpec* StandardFont() { return FontSpecGet(nullptr, TextStyleFontSize, FontStyleBold, 1.0); }
int16_t SpecSize(const FontSpec* spec) { return spec->size; }

// Filled by position, so the entries must stay in the member order of StyleFontHooks.
const StyleFontHooks kStyleFonts{StandardFont,     FontSpecRetain,    FontSpecRelease,
                                 FontSelect,       FontSpecWithFace,  FontSpecWithSize,
                                 FontSpecWithStyle, FontSpecWithScale, SpecSize};

// The bound keeps the length within int32_t for the cast.
int32_t Length(const char* text) { return static_cast<int32_t>(strnlen(text, INT32_MAX)); }

bool DrawAtOrigin(HostDc* memory, void* data) {
  const char* text = static_cast<const char*>(data);
  return HostTextOut(memory, 0, 0, text, Length(text));
}

}  // namespace

void TextInit() {
  gGrayColor = HostSysColor(HostSysGrayText);
  FontCacheInit();
  DrawStyleSetFontHooks(&kStyleFonts);
}

void TextFreeAll() {
  // Comes first: it gives up the current selection, without which FontCacheFreeAll would pass over
  // that font.
  FontSelect(nullptr);
  DrawStyleSetFontHooks(nullptr);
  FontCacheFreeAll();
  FontFacesFreeAll();
  FontCacheInit();
}

void TextSetGrayColor(uint32_t rgb) { gGrayColor = rgb; }

void DrawStringAt(int16_t x, int16_t y, const char* text) {
  HostDc* dc = PortCurrentDc();
  if (dc && text) HostTextOut(dc, x, y, text, Length(text));
}

void DrawGrayStringAt(int16_t x, int16_t y, const char* text) {
  HostDc* dc = PortCurrentDc();
  if (!dc || !text) return;
  if (gGrayColor != 0) {
    HostColor previous = HostDcSetTextColor(dc, gGrayColor);
    HostTextOut(dc, x, y, text, Length(text));
    HostDcSetTextColor(dc, previous);
    return;
  }
  TextExtent extent;
  TextMeasure(text, &extent);
  // The host wants a box, not a baseline: with y 100, ascent 12 and descent 3, the top is 88 and
  // the height 15. DrawAtOrigin only reads the text, which makes the const_cast harmless.
  HostGrayString(dc, HostStockBlackBrush(), DrawAtOrigin, const_cast<char*>(text), x, y - extent.ascent,
                 extent.right + extent.left, extent.ascent + extent.descent);
}
