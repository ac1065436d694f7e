#include "host/raster/dc_text.h"

#include "host/fonts/text_run.h"
#include "host/raster/dc_state.h"
#include "host/raster/draw.h"
#include "host/raster/paint.h"

namespace {

void PaintGlyph(void* data, const HostGlyphBitmap* glyph, int32_t x, int32_t y) {
  HostDcPaintMask(static_cast<HostDc*>(data), x, y, glyph->bits, glyph->stride, glyph->width, glyph->height);
}

bool IsInk(const HostSurface* surface, int32_t x, int32_t y) { return HostSurfaceGetPixel(surface, x, y) == HostBlack; }

}  // namespace

HostFont* HostDcTextFont(const HostDc* dc) { return dc->font ? dc->font : HostFontDefaultGui(); }

bool HostTextOut(HostDc* dc, int32_t x, int32_t y, const char* text, int32_t length) {
  HostFont* font = HostDcTextFont(dc);
  if (!font) return false;
  if (!text || length <= 0) return true;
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
  if (drawn && DcBrushPaint(dc, brush, &paint)) {
    const HostSurface* surface = HostBitmapSurface(image);
    for (int32_t row = 0; row < h; ++row) {
      for (int32_t col = 0; col < w; ++col) {
        if (((x + col + y + row) & 1) == 0 && IsInk(surface, col, row)) DcFillSpan(dc, y + row, x + col, x + col + 1, paint);
      }
    }
  }
  HostDcSelectBitmap(memory, displaced);
  HostDcFree(memory);
  HostBitmapFree(image);
  return drawn;
}
