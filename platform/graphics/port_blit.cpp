/*
 * Copies pixels from a port onto the current port, with or without a mask, and reads or changes
 * single pixels of bitmaps. A source is borrowed through a context record and must be given back
 * after use, because a bitmap can be selected in one context at a time. When the source is itself
 * the current port, its present context is used instead. Printing, and some metafile copies, go
 * through a device-independent bitmap.
 */
#include "platform/graphics/port_blit.h"

#include <algorithm>

#include "host/raster/blit.h"
#include "host/raster/dc.h"
#include "host/raster/dib.h"
#include "host/raster/draw.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/dib.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"

namespace {

// The context a source port is read through, and how to give it back.
struct SourceDc {
  // Null until a source has been acquired; the other fields tell what has to be undone.
  HostDc* dc = nullptr;
  GraphicsPort* window = nullptr;      // a window's context, released afterwards
  HostDc* selectedIn = nullptr;        // a memory context the source bitmap was selected into
  HostBitmap* displaced = nullptr;
};

bool SelectInto(HostDc* dc, HostBitmap* bitmap, SourceDc* out) {
  out->displaced = HostDcSelectBitmap(dc, bitmap);
  // A failed selection records nothing, so a later release has nothing to undo.
  if (!out->displaced) return false;
  out->dc = out->selectedIn = dc;
  return true;
}

bool AcquireSource(GraphicsPort* src, HostDc* memory, SourceDc* out) {
  *out = SourceDc{};
  if (src == PortCurrent() && PortCurrentDc()) {  // a bitmap cannot be in two contexts: read the current one
    out->dc = PortCurrentDc();
    return true;
  }
  switch (src->kind) {
    case PortKindWindow:
      out->dc = PortWindowDcOf(src);
      out->window = src;
      return out->dc != nullptr;
    case PortKindBitmap:
      return SelectInto(memory, reinterpret_cast<BitmapPort*>(src)->bitmap, out);
    case PortKindMain:
      // The screen context is borrowed without being recorded for release, as is the current one
      // above.
      out->dc = PortScreenDc();
      return out->dc != nullptr;
    // Print pages and metafiles cannot serve as sources.
    default:
      return false;
  }
}

void ReleaseSource(SourceDc* s) {
  if (s->window && s->dc) PortWindowDcRelease(s->window, s->dc);
  // Putting the displaced bitmap back frees the source bitmap to be selected elsewhere.
  if (s->selectedIn) HostDcSelectBitmap(s->selectedIn, s->displaced);
  *s = SourceDc{};
}

// Zero marks an unknown mode, which PortBlit refuses. TransferCopy and TransferPlainCopy differ
// for one-bit sources alone.
uint32_t RopFor(uint16_t mode, bool oneBitSource) {
  switch (mode) {
    case TransferCopy: return oneBitSource ? HostRopPatOrSrc : HostRopSrcCopy;
    case TransferAnd: return HostRopSrcAnd;
    case TransferPlainCopy: return HostRopSrcCopy;
    case TransferOr: return HostRopSrcPaint;
    default: return 0;
  }
}

void QuadOf(const Color16& c, uint8_t* quad) { ColorsToRgbQuads(1, &c, quad); }

// A bitmap onto a print page or a metafile: through a packed DIB, with the transfer mode's raster operation
// (the DIB's colours stand for the one-bit source's text and background colours).
bool BlitThroughDib(BitmapPort* b, Rect16 srcRect, Rect16 dstRect, uint32_t rop) {
  // Peeking avoids making the main port just to ask for its palette.
  const MainPort* main = MainPortPeek();
  uint32_t bytes = 0;
  uint8_t* dib = DibFromBitmap(b->bitmap, 0, b->depth == 1 ? 1 : 0, main ? main->palette : nullptr, &bytes);
  if (!dib) return false;
  const auto* header = reinterpret_cast<HostDibHeader*>(dib);
  const DrawStyle* style = PortCurrentStyle();
  // The colour table starts right after the header. Entry 0, the black bits, takes the foreground
  // and entry 1 the background, as a one-bit blit would colour them.
  if (b->depth == 1 && b->port.colour == 0 && style) {
    QuadOf(style->fore, dib + header->size);
    QuadOf(style->back, dib + header->size + 4);
  }
  int16_t sw, sh, dw, dh;
  RectSize(srcRect, &sw, &sh);
  RectSize(dstRect, &dw, &dh);
  // The source y counts from the bottom of the bitmap: with height 100 and a rectangle from 10 to
  // 30, it is 100 - 30 = 70.
  DibDraw(PortCurrentDc(), dstRect.left, dstRect.top, dw, dh, dib, bytes, srcRect.left, header->height - srcRect.bottom, sw,
          sh, rop);
  MemFree(dib);
  return true;
}

// The top byte must be zero as well, so a colour value that carries a flag there takes the general
// path.
bool IsWhite(uint32_t device) { return (device & 0xFFFFFF) == HostWhite && (device >> 24) == 0; }
bool IsBlack(uint32_t device) { return device == HostBlack; }

// Runs fn with the bitmap readable: through the current context when it is the current port, else selected in
// the reading context.
template <typename Fn>
void WithBitmapDc(BitmapPort* b, Fn fn) {
  if (&b->port == PortCurrent() && PortCurrentDc()) {
    fn(PortCurrentDc());
    return;
  }
  SourceDc source;
  // When the bitmap cannot be selected fn is not run, so callers set their default result
  // beforehand.
  if (!SelectInto(PortReadDc(), b->bitmap, &source)) return;
  fn(source.dc);
  ReleaseSource(&source);
}

bool Inside(const BitmapPort* b, int16_t x, int16_t y) { return x >= 0 && y >= 0 && x < b->width && y < b->height; }

}  // namespace

// False means that nothing was drawn: no source or current context, an unknown mode, or a source
// that could not be read. The blit's own result is not reported.
bool PortBlit(GraphicsPort* src, Rect16 srcRect, Rect16 dstRect, uint16_t mode) {
  HostDc* dst = PortCurrentDc();
  if (!src || !dst) return false;
  const bool oneBit = src->kind == PortKindBitmap && src->colour == 0;
  const uint32_t rop = RopFor(mode, oneBit);
  if (!rop) return false;
  if (src->kind == PortKindBitmap) {
    auto* b = reinterpret_cast<BitmapPort*>(src);
    if (PortIsPrinting() || (PortIsMetafile() && b->depth == 8)) return BlitThroughDib(b, srcRect, dstRect, rop);
  }
  SourceDc source;
  if (!AcquireSource(src, PortReadDc(), &source)) return false;
  int16_t sw, sh, dw, dh;
  RectSize(srcRect, &sw, &sh);
  RectSize(dstRect, &dw, &dh);
  // Stretching is used just when the two sizes differ.
  if (sw == dw && sh == dh)
    HostBitBlt(dst, dstRect.left, dstRect.top, dw, dh, source.dc, srcRect.left, srcRect.top, rop);
  else
    HostStretchBlt(dst, dstRect.left, dstRect.top, dw, dh, source.dc, srcRect.left, srcRect.top, sw, sh, rop);
  ReleaseSource(&source);
  return true;
}

void PortBlitMasked(GraphicsPort* src, GraphicsPort* mask, Rect16 srcRect, Rect16 maskRect, Rect16 dstRect) {
  HostDc* dst = PortCurrentDc();
  const DrawStyle* style = PortCurrentStyle();
  if (!src || !mask || !dst || !style) return;
  SourceDc source;
  if (!AcquireSource(src, PortReadDc(), &source)) return;
  int16_t w, h;
  // The size comes from the destination alone; the masked copy does not stretch.
  RectSize(dstRect, &w, &h);
  const int16_t x = dstRect.left, y = dstRect.top;
  // The first two cases rely on the context already holding the style's colours. White ink on
  // black can be ORed in and black ink on white ANDed in, since the background then leaves the
  // target as it is.
  if (mask == src) {
    // A one-bit image drawn through itself: its black bits are the ink.
    if (IsWhite(style->deviceFore) && IsBlack(style->deviceBack)) {
      HostBitBlt(dst, x, y, w, h, source.dc, srcRect.left, srcRect.top, HostRopSrcPaint);
    } else if (IsBlack(style->deviceFore) && IsWhite(style->deviceBack)) {
      HostBitBlt(dst, x, y, w, h, source.dc, srcRect.left, srcRect.top, HostRopSrcAnd);
    } else {
      // Other colours take two passes. ANDing black ink on white clears the ink pixels and keeps
      // the rest; ORing the foreground on black then fills the cleared pixels and again keeps the
      // rest.
      HostDcSetTextColor(dst, HostBlack);
      HostDcSetBkColor(dst, HostWhite);
      HostBitBlt(dst, x, y, w, h, source.dc, maskRect.left, maskRect.top, HostRopSrcAnd);
      HostDcSetTextColor(dst, style->deviceFore);
      HostDcSetBkColor(dst, HostBlack);
      HostBitBlt(dst, x, y, w, h, source.dc, srcRect.left, srcRect.top, HostRopSrcPaint);
      HostDcSetBkColor(dst, style->deviceBack);
    }
    ReleaseSource(&source);
    return;
  }
  // A colour image with a one-bit mask whose black bits mark the image.
  HostBitBlt(dst, x, y, w, h, source.dc, srcRect.left, srcRect.top, HostRopSrcInvert);
  // The mask gets a context of its own, because the reading context may still hold the source
  // bitmap.
  SourceDc masking;
  if (AcquireSource(mask, PortMaskDc(), &masking)) {
    HostDcSetTextColor(dst, HostBlack);
    HostDcSetBkColor(dst, HostWhite);
    HostBitBlt(dst, x, y, w, h, masking.dc, maskRect.left, maskRect.top, HostRopSrcAnd);
    HostDcSetTextColor(dst, style->deviceFore);
    HostDcSetBkColor(dst, style->deviceBack);
    ReleaseSource(&masking);
  }
  // The second XOR undoes the first where the mask was white. With target F0 and source 3C the
  // first gives CC: a masked pixel was cleared to 0 and becomes 3C, another returns to F0. Without
  // a readable mask the target ends unchanged.
  HostBitBlt(dst, x, y, w, h, source.dc, srcRect.left, srcRect.top, HostRopSrcInvert);
  ReleaseSource(&source);
}

bool BmpTestPixel(BitmapPort* b, int16_t x, int16_t y) {
  if (!Inside(b, x, y)) return false;
  bool ink = false;
  if (&b->port == PortCurrent() && PortCurrentDc()) {
    // The current port's pixel is copied to the scratch bitmap and read there, overwriting scratch
    // pixel (0, 0).
    HostBitBlt(PortScratchDc(), 0, 0, 1, 1, PortCurrentDc(), x, y, HostRopSrcCopy);
    return HostGetPixel(PortScratchDc(), 0, 0) != HostWhite;
  }
  WithBitmapDc(b, [&](HostDc* dc) { ink = HostGetPixel(dc, x, y) != HostWhite; });
  return ink;
}

uint32_t BmpRead32Pixels(BitmapPort* b, int16_t x, int16_t y) {
  HostDc* scratch = PortScratchDc();
  HostPatBlt(scratch, 0, 0, 32, 1, HostRopWhiteness);  // pixels past the bitmap's edge read as white
  WithBitmapDc(b, [&](HostDc* dc) { HostBitBlt(scratch, 0, 0, 32, 1, dc, x, y, HostRopSrcCopy); });
  struct {
    HostDibHeader header;
    HostRgbQuad colors[2];
  } info{};
  // One row of 32 one-bit pixels is exactly the 4 bytes of row. Colour 0 stays black from the
  // zeroed record.
  info.header = HostDibHeader{40, 32, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  info.colors[1] = HostRgbQuad{255, 255, 255, 0};
  uint8_t row[4] = {};
  HostGetDIBits(scratch, PortScratchBitmap(), 0, 1, row, &info.header, HostDibRgbColors);
  // The first byte holds the leftmost pixels, so it goes to the top and bit 31 stands for the
  // pixel at x.
  uint32_t word = static_cast<uint32_t>(row[0]) << 24 | static_cast<uint32_t>(row[1]) << 16 |
                  static_cast<uint32_t>(row[2]) << 8 | row[3];
  // White reads as 1, so the inversion makes ink the set bits: 7FFFFFFF becomes 80000000, ink at x
  // alone. An unreadable bitmap gives 0.
  return ~word;
}

void BmpClearPixel(BitmapPort* b, int16_t x, int16_t y) {
  WithBitmapDc(b, [&](HostDc* dc) { HostSetPixel(dc, x, y, HostWhite); });
}

void BmpTestPixels(BitmapPort* b, const Point16* points, int32_t n, bool* ink) {
  if (&b->port == PortCurrent() && PortCurrentDc()) {
    for (int32_t i = 0; i < n; ++i) ink[i] = BmpTestPixel(b, points[i].h, points[i].v);
    return;
  }
  // Points outside the bitmap are skipped below, and an unreadable bitmap skips them all, so the
  // answers must start as false.
  std::fill(ink, ink + n, false);
  WithBitmapDc(b, [&](HostDc* dc) {
    for (int32_t i = 0; i < n; ++i)
      if (Inside(b, points[i].h, points[i].v)) ink[i] = HostGetPixel(dc, points[i].h, points[i].v) != HostWhite;
  });
}

void BmpClearPixels(BitmapPort* b, const Point16* points, int32_t n) {
  // The bitmap is selected once for the whole list rather than once per point.
  WithBitmapDc(b, [&](HostDc* dc) {
    for (int32_t i = 0; i < n; ++i) HostSetPixel(dc, points[i].h, points[i].v, HostWhite);
  });
}

void BmpMarkPixel(BitmapPort* b, int16_t x, int16_t y) {
  WithBitmapDc(b, [&](HostDc* dc) { HostSetPixel(dc, x, y, HostBlack); });
}

// Grows the ink of src by one pixel in each direction, diagonals included. It leaves dst as the
// current port with the standard style. The two bitmaps must differ, or each pass would also
// spread the ink added by the passes before.
void BmpDilateInto(BitmapPort* src, BitmapPort* dst) {
  PortSetBitmap(dst);
  PortUseStyle(StyleStandard);
  Rect16 bounds;
  BmpBounds(src, &bounds);
  PortBlit(&src->port, bounds, bounds, TransferCopy);
  // ANDing keeps ink already drawn and adds the shifted copy's: a black pixel at (5, 5) ends as
  // the square from (4, 4) to (6, 6).
  for (int16_t i = -1; i <= 1; ++i)
    for (int16_t j = -1; j <= 1; ++j) {
      Rect16 moved;
      RectOffset(bounds, i, j, &moved);
      PortBlit(&src->port, bounds, moved, TransferAnd);
    }
}
