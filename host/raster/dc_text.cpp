/*
 * Draws text with the context's font, either on a surface glyph by glyph or as one recorder call,
 * and paints greyed text from a scratch image. HostTextOut works out the baseline and lets
 * HostFontDrawText hand the glyphs to PaintGlyph. HostGrayString has a callback draw into a
 * one-bit memory context and then paints half of the ink pixels, or for a recording context lets
 * RecordGray thin the image and send it as a single transfer.
 */
#include "host/raster/dc_text.h"

#include "host/fonts/text_run.h"
#include "host/raster/blit.h"
#include "host/raster/dc_record.h"
#include "host/raster/dc_state.h"
#include "host/raster/draw.h"
#include "host/raster/paint.h"

namespace {

// The data pointer is the context that HostTextOut gave to HostFontDrawText.
void PaintGlyph(void* data, const HostGlyphBitmap* glyph, int32_t x, int32_t y) {
  HostDcPaintMask(static_cast<HostDc*>(data), x, y, glyph->bits, glyph->stride, glyph->width, glyph->height);
}

bool IsInk(const HostSurface* surface, int32_t x, int32_t y) { return HostSurfaceGetPixel(surface, x, y) == HostBlack; }

// A recording context gets the grey text as a transfer of the thinned ink with the brush as pattern: the
// pattern where the image is black, the destination where it is white (with black and white as the text and
// background colours, so that the image's bits stand for themselves).
void RecordGray(HostDc* dc, const HostBrush* brush, HostDc* memory, int32_t x, int32_t y, int32_t w, int32_t h) {
  constexpr uint32_t kPatternWhereBlack = 0xB8074A;
  HostSurface* surface = HostBitmapSurface(HostDcBitmap(memory));
  // Whitens the pixels whose coordinate sum is odd. At x = 3, y = 2 the first pixel has sum 5 and
  // is cleared, the next has 6 and stays, the same choice HostGrayString makes when it paints
  // directly.
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col)
      if (((x + col + y + row) & 1) != 0) HostSurfaceSetPixel(surface, col, row, HostWhite);
  // The transfer takes its pattern from the selected brush. A null brush leaves the current one
  // selected, and the null returned here makes the restoring call below do nothing.
  HostBrush* previousBrush = HostDcSelectBrush(dc, const_cast<HostBrush*>(brush));
  HostColor text = HostDcSetTextColor(dc, HostBlack);
  HostColor back = HostDcSetBkColor(dc, HostWhite);
  HostBitBlt(dc, x, y, w, h, memory, 0, 0, kPatternWhereBlack);
  HostDcSetTextColor(dc, text);
  HostDcSetBkColor(dc, back);
  HostDcSelectBrush(dc, previousBrush);
}

}  // namespace

HostFont* HostDcTextFont(const HostDc* dc) { return dc->font ? dc->font : HostFontDefaultGui(); }

bool HostTextOut(HostDc* dc, int32_t x, int32_t y, const char* text, int32_t length) {
  HostFont* font = HostDcTextFont(dc);
  if (!font) return false;
  if (!text || length <= 0) return true;
  if (dc->record) {
    // The recorder gets the point as given, so it has to consider the text alignment itself.
    dc->record->textOut(dc, x, y, text, length);
    return true;
  }
  // Glyphs are placed by their baseline, so a cell top is moved down by the ascent: y = 10 with
  // ascent 12 becomes 22. HostTaBaseline has two bits, and both must be set to count.
  if ((dc->textAlign & HostTaBaseline) != HostTaBaseline) {
    HostTextMetrics metrics;
    HostFontGetMetrics(font, &metrics);
    y += metrics.ascent;
  }
  HostFontDrawText(font, x, y, text, length, PaintGlyph, dc);
  return true;
}

bool HostGrayString(HostDc* dc, const HostBrush* brush, HostGrayOutputFn output, void* data, int32_t x, int32_t y,
                    int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || !output) return false;
  HostBitmap* image = HostBitmapNewMono(w, h);
  if (!image) return false;
  // Whatever output leaves untouched must be white, or it would count as ink.
  HostSurfaceFill(HostBitmapSurface(image), HostWhite);
  HostDc* memory = HostDcNewMemory(dc);
  HostBitmap* displaced = HostDcSelectBitmap(memory, image);
  HostDcSelectFont(memory, dc->font);
  HostDcSetTextColor(memory, HostBlack);
  HostDcSetBkColor(memory, HostWhite);
  HostDcSetBkMode(memory, HostBkTransparent);
  HostDcSetTextAlign(memory, HostTaTop);
  bool drawn = output(memory, data);
  PaintSource paint;
  if (drawn && dc->record) {
    RecordGray(dc, brush, memory, x, y, w, h);
  } else if (drawn && DcBrushPaint(dc, brush, &paint)) {
    const HostSurface* surface = HostBitmapSurface(image);
    for (int32_t row = 0; row < h; ++row) {
      for (int32_t col = 0; col < w; ++col) {
        if (((x + col + y + row) & 1) == 0 && IsInk(surface, col, row)) DcFillSpan(dc, y + row, x + col, x + col + 1, paint);
      }
    }
  }
  // The image leaves the context before it is freed, so the context never holds a dead bitmap.
  // This cleanup also runs when output answered false.
  HostDcSelectBitmap(memory, displaced);
  HostDcFree(memory);
  HostBitmapFree(image);
  return drawn;
}
