/*
 * Turns brushes and colours into surface values and writes them through the context's clip, as
 * spans, single pixels or ternary block transfers. Callers usually get a value from DcPixelValue
 * or a PaintSource from DcBrushPaint, then pass it to DcPlot or DcFillSpan; DcRop builds its own
 * pattern from the selected brush. Context coordinates become surface coordinates by adding
 * originX and originY, while patterns are indexed by context coordinates, so their phase follows
 * the origin. Writes report the touched area with HostSurfaceNoteDamage.
 */
#include "host/raster/paint.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/raster/raster_ops.h"

namespace {

// All bits set, so that bitwise operations on whole words act alike on every bit and bit 0 alone
// holds the one-bit result.
constexpr uint32_t kMonoWhite = 0xFFFFFFFFu;

void WriteMonoBit(uint8_t* row, int32_t x, uint32_t value) {
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  if (value & 1) row[x >> 3] |= bit;
  else row[x >> 3] &= static_cast<uint8_t>(~bit);
}

bool ReadMonoBit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// A solid run of one-bit pixels [x0, x1) in a row, whole bytes at a time inside.
void FillMonoRun(uint8_t* row, int32_t x0, int32_t x1, bool white) {
  while (x0 < x1 && (x0 & 7)) WriteMonoBit(row, x0++, white ? 1 : 0);
  // Here x0 is a multiple of 8 or the run is finished. For [5, 30) the first loop writes pixels 5
  // to 7, two whole bytes cover 8 to 23, and the last loop writes 24 to 29.
  int32_t bytes = (x1 - x0) >> 3;
  if (bytes > 0) {
    std::fill(row + (x0 >> 3), row + (x0 >> 3) + bytes, white ? 0xFF : 0x00);
    x0 += bytes * 8;
  }
  while (x0 < x1) WriteMonoBit(row, x0++, white ? 1 : 0);
}

// Row y of the clip: each rectangle's [left, right) that covers it, in surface coordinates.
template <typename Fn>
void ForClipRuns(const HostDc* dc, int32_t sy, int32_t sx0, int32_t sx1, Fn fn) {
  for (const HostRect& r : DcClipRects(dc)) {
    if (sy < r.top || sy >= r.bottom) continue;
    int32_t a = std::max(sx0, r.left), b = std::min(sx1, r.right);
    if (a < b) fn(a, b);
  }
}

}  // namespace

HostRect DcVisibleFrom(const HostDc* dc, int32_t x, int32_t y) {
  HostRect box = DcClipBounds(dc);
  return HostRect{box.left - x, box.top - y, box.right - x, box.bottom - y};
}

bool DcIsMono(const HostDc* dc) { return HostDcSurface(dc)->format == HostFormatMono; }

// The colour is resolved against the context before the format is looked at; a one-bit surface
// then takes white or black by lightness, without dithering.
uint32_t DcPixelValue(const HostDc* dc, HostColor color) {
  HostColor rgb = HostDcResolveColor(dc, color);
  if (DcIsMono(dc)) return HostColorIsLight(rgb) ? kMonoWhite : 0;
  return rgb;
}

HostColor DcValueColor(const HostDc* dc, uint32_t value) {
  if (DcIsMono(dc)) return (value & 1) ? HostWhite : HostBlack;
  return value & 0xFFFFFF;
}

PaintSource DcSolidPaint(uint32_t value) {
  PaintSource paint;  // the rows are not used by a solid paint
  paint.patterned = false;
  paint.solid = value;
  return paint;
}

// Text and background colours are read now, so a paint built earlier does not follow later changes
// to them. On false, out is left as it was.
bool DcBrushPaint(const HostDc* dc, const HostBrush* brush, PaintSource* out) {
  if (!brush || brush->kind == HostBrushNull) return false;
  if (brush->kind == HostBrushSolid) {
    out->patterned = false;
    out->solid = DcPixelValue(dc, brush->color);
    return true;
  }
  out->patterned = true;
  out->solid = 0;
  uint32_t ink = DcPixelValue(dc, dc->textColor), paper = DcPixelValue(dc, dc->bkColor);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      out->rows[y][x] = brush->monoPattern ? ((brush->monoRows[y] & (0x80 >> x)) ? paper : ink)
                                           : DcPixelValue(dc, brush->colors[y][x]);
  return true;
}

void DcFillSpan(HostDc* dc, int32_t y, int32_t x0, int32_t x1, const PaintSource& paint) {
  if (x0 >= x1) return;
  HostSurface* surface = HostDcSurface(dc);
  int32_t sy = y + dc->originY;
  int32_t shift = dc->originX;
  ForClipRuns(dc, sy, x0 + shift, x1 + shift, [&](int32_t a, int32_t b) {
    HostSurfaceNoteDamage(surface, a, sy, b, sy + 1);
    if (surface->format == HostFormatMono) {
      uint8_t* row = HostSurfaceRow(surface, sy);
      if (!paint.patterned) {
        FillMonoRun(row, a, b, (paint.solid & 1) != 0);
        return;
      }
      const uint32_t* pattern = paint.rows[y & 7];
      // The pattern row as a byte of eight surface pixels starting at a multiple of 8.
      uint8_t byte = 0;
      // Bit j stands for surface pixels whose x is j modulo 8, and subtracting shift gives the
      // pattern column. With originX 3, surface pixel 8 is context x 5, and j = 0 picks column (0
      // - 3) & 7 = 5. The byte is valid only at multiples of 8, hence the single-bit loops at both
      // ends.
      for (int32_t j = 0; j < 8; ++j)
        if (pattern[(j - shift) & 7] & 1) byte |= static_cast<uint8_t>(0x80 >> j);
      int32_t sx = a;
      for (; sx < b && (sx & 7); ++sx) WriteMonoBit(row, sx, pattern[(sx - shift) & 7]);
      for (; sx + 8 <= b; sx += 8) row[sx >> 3] = byte;
      for (; sx < b; ++sx) WriteMonoBit(row, sx, pattern[(sx - shift) & 7]);
      return;
    }
    uint32_t* row = HostSurfaceRow32(surface, sy);
    if (!paint.patterned) {
      std::fill(row + a, row + b, paint.solid & 0xFFFFFF);
      return;
    }
    const uint32_t* pattern = paint.rows[y & 7];
    for (int32_t sx = a; sx < b; ++sx) row[sx] = pattern[(sx - shift) & 7] & 0xFFFFFF;
  });
}

bool DcIsVisible(const HostDc* dc, int32_t x, int32_t y) {
  int32_t sx = x + dc->originX, sy = y + dc->originY;
  for (const HostRect& r : DcClipRects(dc))
    if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) return true;
  return false;
}

void DcPlot(HostDc* dc, int32_t x, int32_t y, uint32_t value) {
  // This is the only bounds test before the row is indexed, so the clip rectangles must stay
  // within the surface.
  if (!DcIsVisible(dc, x, y)) return;
  HostSurface* surface = HostDcSurface(dc);
  int32_t sx = x + dc->originX, sy = y + dc->originY;
  HostSurfaceNoteDamage(surface, sx, sy, sx + 1, sy + 1);
  if (surface->format == HostFormatMono) WriteMonoBit(HostSurfaceRow(surface, sy), sx, value);
  else HostSurfaceRow32(surface, sy)[sx] = value & 0xFFFFFF;
}

HostColor DcReadPixel(const HostDc* dc, int32_t x, int32_t y) {
  if (!DcIsVisible(dc, x, y)) return HostColorInvalid;
  return HostSurfaceGetPixel(HostDcSurface(dc), x + dc->originX, y + dc->originY);
}

// Works in three stages: refuse what cannot be drawn, trim the rectangle to the source surface,
// then for each clip rectangle gather a row of source and pattern values and run the operation's
// kernel over it. Source and pattern are demanded only if op depends on them.
void DcRop(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, const BlitSource* src, uint8_t op) {
  const bool usesSource = RopUsesSource(op), usesPattern = RopUsesPattern(op);
  if (w <= 0 || h <= 0) return;
  if (usesSource && (!src || !src->surface)) return;
  PaintSource pattern{};
  if (usesPattern && !DcBrushPaint(dc, dc->brush, &pattern)) return;

  HostSurface* surface = HostDcSurface(dc);
  const bool destMono = surface->format == HostFormatMono;
  BlitSource from{};
  std::unique_ptr<HostSurface> copy;
  if (usesSource) {
    from = *src;
    // Only the part of the source rectangle that lies on the source surface is transferred.
    int32_t cutLeft = std::max(0, -from.x), cutTop = std::max(0, -from.y);
    // Destination and source move together so that pixels keep their partners. With x = 20, from.x
    // = -3 and w = 10, the result is x = 23, from.x = 0 and w = 7.
    x += cutLeft, from.x += cutLeft, w -= cutLeft;
    y += cutTop, from.y += cutTop, h -= cutTop;
    w = std::min(w, from.surface->width - from.x);
    h = std::min(h, from.surface->height - from.y);
    if (w <= 0 || h <= 0) return;
    // Sharing a surface is enough to trigger the copy, whether or not the rectangles overlap.
    // Without it, rows written early could be read again as source. It comes after the trimming,
    // so an empty transfer copies nothing.
    if (from.surface == surface) {  // overlapping transfers read a copy of the source
      copy = std::make_unique<HostSurface>(*surface);
      from.surface = copy.get();
    }
  }
  const bool srcMono = usesSource && from.surface->format == HostFormatMono;
  const uint32_t ink = DcPixelValue(dc, dc->textColor), paper = DcPixelValue(dc, dc->bkColor);
  const HostColor srcBk = from.bkColor & 0xFFFFFF;
  const RopRowFn kernel = RopRowFor(op);

  std::vector<uint32_t> dRow, sRow, pRow;
  const int32_t dx = dc->originX, dy = dc->originY;
  for (const HostRect& r : DcClipRects(dc)) {
    int32_t left = std::max(r.left, x + dx), right = std::min(r.right, x + dx + w);
    int32_t top = std::max(r.top, y + dy), bottom = std::min(r.bottom, y + dy + h);
    if (left >= right || top >= bottom) continue;
    HostSurfaceNoteDamage(surface, left, top, right, bottom);
    int32_t n = right - left;
    // The kernel always receives three row pointers, so all buffers are sized even if op ignores
    // some of them.
    dRow.resize(n);
    sRow.resize(n);
    pRow.resize(n);
    for (int32_t sy = top; sy < bottom; ++sy) {
      if (usesSource) {
        // Distance from the trimmed destination corner, added to the source corner. With x = 23,
        // dx = 5 and a clip starting at surface x 30, fx is from.x + 2.
        int32_t fy = from.y + (sy - dy - y), fx = from.x + (left - dx - x);
        if (srcMono) {
          const uint8_t* srow = HostSurfaceRow(from.surface, fy);
          // Between one-bit surfaces the bits pass unchanged; text and background colours come in
          // only on a colour destination.
          const uint32_t values[2] = {destMono ? 0 : ink, destMono ? kMonoWhite : paper};
          for (int32_t i = 0; i < n; ++i) {
            int32_t sx = fx + i;
            sRow[i] = values[(srow[sx >> 3] >> (7 - (sx & 7))) & 1];
          }
        } else {
          const uint32_t* srow = HostSurfaceRow32(from.surface, fy) + fx;
          if (destMono) {
            for (int32_t i = 0; i < n; ++i) sRow[i] = (srow[i] & 0xFFFFFF) == srcBk ? kMonoWhite : 0;
          } else {
            std::copy(srow, srow + n, sRow.begin());
          }
        }
      }
      if (usesPattern) {
        // Uses context coordinates, as DcFillSpan does, so a transfer and a fill with the same
        // brush line up.
        const int32_t py = (sy - dy) & 7;
        for (int32_t i = 0; i < n; ++i)
          pRow[i] = pattern.patterned ? pattern.rows[py][(left - dx + i) & 7] : pattern.solid;
      }
      if (destMono) {
        uint8_t* row = HostSurfaceRow(surface, sy);
        // One-bit pixels are widened to full words for the kernel and only bit 0 is written back.
        // Colour rows skip this and are changed in place.
        for (int32_t i = 0; i < n; ++i) dRow[i] = ReadMonoBit(row, left + i) ? kMonoWhite : 0;
        kernel(dRow.data(), sRow.data(), pRow.data(), n);
        for (int32_t i = 0; i < n; ++i) WriteMonoBit(row, left + i, dRow[i]);
      } else {
        kernel(HostSurfaceRow32(surface, sy) + left, sRow.data(), pRow.data(), n);
      }
    }
  }
}
