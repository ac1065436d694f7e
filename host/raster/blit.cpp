/*
 * Reduces block transfers, stretches and pattern fills to one DcRop call, or hands the request to
 * the recorder when the destination has one. HostPatBlt and stretches between equal sizes go
 * through HostBitBlt; a real stretch first builds a temporary surface already scaled to the
 * destination and then transfers that one to one. Source coordinates are shifted by the source
 * context's origin because BlitSource addresses the surface, while destination coordinates stay in
 * the context's own system.
 */
#include "host/raster/blit.h"

#include <algorithm>
#include <memory>

#include "host/raster/dc_record.h"
#include "host/raster/paint.h"
#include "host/raster/raster_ops.h"

namespace {

bool CanBlit(const HostDc* dc) { return (dc->device->caps[HostCapRasterCaps] & HostRcBitBlt) != 0; }

// Source index range [*from, *to) of destination index i of n when n pixels show m source pixels.
void SourceRange(int64_t i, int64_t n, int64_t m, int64_t* from, int64_t* to) {
  *from = i * m / n;
  *to = std::max(*from + 1, (i + 1) * m / n);
}

}  // namespace

HostSurface* HostStretchSurface(const HostSurface* src, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t dstWidth, int32_t dstHeight, int32_t* cutX, int32_t* cutY,
                                const HostRect* visible) {
  *cutX = *cutY = 0;
  if (width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0) return nullptr;
  const HostRect all{0, 0, dstWidth, dstHeight};
  if (!visible) visible = &all;
  // The destination columns whose source columns lie on the surface and that can be seen, and likewise for rows.
  auto validRange = [](int32_t origin, int32_t count, int32_t dstCount, int32_t limit, int32_t seenFrom,
                       int32_t seenTo, int32_t* first, int32_t* last) {
    *first = dstCount, *last = -1;
    // Only columns that can be seen are walked, so a huge destination costs no more than its
    // visible part.
    for (int32_t i = std::max(seenFrom, 0); i < std::min(seenTo, dstCount); ++i) {
      int64_t from, to;
      // Shrinking 10 pixels to 4 gives i = 1 the range from 10/4 = 2 to 20/4 = 5, three source
      // pixels. Enlarging 2 to 5 gives i = 3 the start 6/5 = 1 and, by the minimum of one pixel,
      // the end 2.
      SourceRange(i, dstCount, count, &from, &to);
      if (origin + to > 0 && origin + from < limit) {
        *first = std::min(*first, i);
        *last = i;
      }
    }
  };
  int32_t x0, x1, y0, y1;
  validRange(x, width, dstWidth, src->width, visible->left, visible->right, &x0, &x1);
  validRange(y, height, dstHeight, src->height, visible->top, visible->bottom, &y0, &y1);
  // When no column or row qualified, first is still the full count and last is -1, which this
  // comparison catches.
  if (x1 < x0 || y1 < y0) return nullptr;
  HostSurface* out = HostSurfaceNew(x1 - x0 + 1, y1 - y0 + 1, src->format);
  if (!out) return nullptr;
  *cutX = x0, *cutY = y0;
  const bool mono = src->format == HostFormatMono;
  for (int32_t j = y0; j <= y1; ++j) {
    int64_t fy, ty;
    SourceRange(j, dstHeight, height, &fy, &ty);
    for (int32_t i = x0; i <= x1; ++i) {
      int64_t fx, tx;
      SourceRange(i, dstWidth, width, &fx, &tx);
      // White is the neutral start for AND: the first source pixel comes through unchanged.
      uint32_t acc = 0xFFFFFF;
      // The block is cut to the surface here. validRange kept only indices whose block overlaps
      // it, so at least one pixel is read.
      for (int64_t sy = std::max<int64_t>(y + fy, 0); sy < std::min<int64_t>(y + ty, src->height); ++sy)
        for (int64_t sx = std::max<int64_t>(x + fx, 0); sx < std::min<int64_t>(x + tx, src->width); ++sx)
          acc &= HostSurfaceGetPixel(src, static_cast<int32_t>(sx), static_cast<int32_t>(sy));
      // In a one-bit image a single black pixel in the block takes acc away from white, so the
      // result is black.
      HostSurfaceSetPixel(out, i - x0, j - y0, mono ? (acc == HostWhite ? HostWhite : HostBlack) : acc);
    }
  }
  return out;
}

bool HostBitBlt(HostDc* dst, int32_t x, int32_t y, int32_t width, int32_t height, const HostDc* src, int32_t srcX,
                int32_t srcY, uint32_t rop) {
  uint8_t op = RopByte(rop);
  if (!CanBlit(dst)) return false;
  if (RopUsesSource(op) && (!src || src->record)) return false;  // a recording context is no source
  if (dst->record) {
    // The recorder gets the source position in the source context's own coordinates, without its
    // origin, and the same size twice to say that nothing is stretched.
    dst->record->blit(dst, x, y, width, height, RopUsesSource(op) ? src : nullptr, srcX, srcY, width, height, rop);
    return true;
  }
  if (!RopUsesSource(op)) {
    DcRop(dst, x, y, width, height, nullptr, op);
    return true;
  }
  if (!src) return false;
  // The background colour is resolved through the source's own palette, as it decides which source
  // pixels turn white on a one-bit destination.
  BlitSource from{HostDcSurface(src), srcX + src->originX, srcY + src->originY,
                  HostDcResolveColor(src, src->bkColor)};
  DcRop(dst, x, y, width, height, &from, op);
  return true;
}

bool HostStretchBlt(HostDc* dst, int32_t x, int32_t y, int32_t width, int32_t height, const HostDc* src,
                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
  if (width == srcWidth && height == srcHeight) return HostBitBlt(dst, x, y, width, height, src, srcX, srcY, rop);
  uint8_t op = RopByte(rop);
  // Without a source its size has no meaning, so the transfer is a plain fill.
  if (!RopUsesSource(op)) return HostBitBlt(dst, x, y, width, height, nullptr, 0, 0, rop);
  if (!src || src->record || !CanBlit(dst) || !(dst->device->caps[HostCapRasterCaps] & HostRcStretchBlt)) return false;
  if (dst->record) {
    dst->record->blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
    return true;
  }
  int32_t cutX, cutY;
  const HostRect visible = DcVisibleFrom(dst, x, y);
  std::unique_ptr<HostSurface, void (*)(HostSurface*)> stretched(
      HostStretchSurface(HostDcSurface(src), srcX + src->originX, srcY + src->originY, srcWidth, srcHeight, width,
                         height, &cutX, &cutY, &visible),
      HostSurfaceFree);
  // Nothing left to draw, as when the rectangle lies wholly outside the visible part, counts as
  // success.
  if (!stretched) return true;
  BlitSource from{stretched.get(), 0, 0, HostDcResolveColor(src, src->bkColor)};
  // The cut moves the target: if the first 30 columns were dropped, cutX is 30 and the narrower
  // image starts at x + 30.
  DcRop(dst, x + cutX, y + cutY, stretched->width, stretched->height, &from, op);
  return true;
}

bool HostPatBlt(HostDc* dst, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
  if (RopUsesSource(RopByte(rop))) return false;
  return HostBitBlt(dst, x, y, width, height, nullptr, 0, 0, rop);
}
