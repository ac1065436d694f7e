/*
 * Decides whether a metafile's bytes can be kept, and unpacks the bitmaps its records carry.
 * CheckMetafile validates the header, then walks the records, sizing each one before handing it to
 * RecordIsComplete. That function first asks FixedWords for the minimum, so that count words are
 * there to read, and then works out the variable tail from them. Tails holding a
 * device-independent bitmap go through DibInRecord, which also yields a header, table and rows in
 * the form the raster device takes.
 */
#include "host/metafile/wmf_records.h"

#include <cstring>

#include "host/metafile/wmf_format.h"
#include "host/raster/surface.h"

namespace wmf {

namespace {

constexpr uint64_t kMaxMetafileBytes = 64u << 20;
constexpr uint32_t kBitmap16Words = 7;  // type, width, height, width in bytes, planes and bits, bits pointer

uint64_t Words(uint64_t bytes) { return (bytes + 1) / 2; }

// Words a Bitmap16 (its header and its rows) takes, from word `at` on; 0 when it is not there.
uint64_t Bitmap16Words(const Record& r, uint32_t at) {
  if (!Has(r, at + kBitmap16Words)) return 0;
  uint64_t height = static_cast<uint16_t>(Param(r, at + 2));
  uint64_t widthBytes = static_cast<uint16_t>(Param(r, at + 3));
  uint64_t planes = ParamU(r, at + 4) & 0xFF;
  // The product can reach 65535 x 65535 x 255 bytes, hence the 64-bit factors. Rows of 2 bytes, 10
  // high, in 1 plane are 20 bytes: 7 + 10 = 17 words.
  return kBitmap16Words + Words(widthBytes * height * planes);
}

// A record whose fixed part of `fixed` words is followed by a DIB that is not damaged.
bool DibFollows(const Record& r, uint32_t fixed, uint16_t usage) {
  if (!Has(r, fixed)) return false;
  Dib dib;
  // Only the answer is used. A bitmap that is whole but not drawable still passes, so it does not
  // reject the metafile.
  return DibInRecord(r.params + 2 * fixed, 2ull * (r.words - fixed), usage, &dib);
}

// `sourceless` and `fixed` count parameter words. BitBlt's 0x0922 gives 9 for a transfer without a
// source; one with a source has 8 fixed words and at least 6 more of bitmap header, so the exact
// length tells the two apart.
bool TransferComplete(const Record& r, uint32_t sourceless, uint32_t fixed, bool dib) {
  if (r.words == sourceless) return true;
  if (dib) return DibFollows(r, fixed, kDibRgbColors);
  uint64_t bitmap = Bitmap16Words(r, fixed);
  return bitmap && r.words >= fixed + bitmap;
}

// Parameter words that must be present before RecordIsComplete reads any. For counted records this
// covers the count, not what it counts: kPolygon needs 1 here and its points are added later. A
// function not listed needs 0; for kCreatePatternBrush, Bitmap16Words does the check instead.
uint32_t FixedWords(uint16_t function) {
  switch (function) {
    case kSetBkMode: case kSetMapMode: case kSetRop2: case kSetRelAbs: case kSetPolyFillMode:
    case kSetStretchBltMode: case kSetTextCharExtra: case kRestoreDc: case kSelectClipRegion:
    case kSelectObject: case kSetTextAlign: case kDeleteObject: case kSelectPalette: case kPolygon:
    case kPolyline: case kPolyPolygon: case kTextOut: case kInvertRegion: case kPaintRegion:
    case kResizePalette:
      return 1;
    case kSetBkColor: case kSetTextColor: case kSetWindowOrg: case kSetWindowExt: case kSetViewportOrg:
    case kSetViewportExt: case kOffsetWindowOrg: case kOffsetViewportOrg: case kLineTo: case kMoveTo:
    case kOffsetClipRgn: case kSetMapperFlags: case kCreatePalette: case kDibCreatePatternBrush:
    case kFillRegion: case kSetTextJustification:
      return 2;
    case kCreateBrushIndirect: case kScaleWindowExt: case kScaleViewportExt: case kExcludeClipRect:
    case kIntersectClipRect: case kEllipse: case kRectangle: case kSetPixel: case kExtTextOut:
    case kFrameRegion:
      return 4;
    case kCreatePenIndirect: case kFloodFill: case kExtFloodFill:
      return 5;
    case kRoundRect: case kPatBlt:
      return 6;
    case kArc: case kPie: case kChord: case kBitBlt: case kDibBitBlt:
      return 8;
    case kCreateFontIndirect: case kSetDibToDev:
      return 9;
    case kStretchBlt: case kDibStretchBlt:
      return 10;
    case kStretchDib:
      return 11;
    default:
      return 0;
  }
}

}  // namespace

int16_t Param(const Record& r, uint32_t i) { return i < r.words ? S16(r.params + 2 * static_cast<size_t>(i)) : 0; }
uint16_t ParamU(const Record& r, uint32_t i) { return static_cast<uint16_t>(Param(r, i)); }
uint32_t Param32(const Record& r, uint32_t i) { return ParamU(r, i) | static_cast<uint32_t>(ParamU(r, i + 1)) << 16; }

bool RecordIsComplete(const Record& r) {
  if (!Has(r, FixedWords(r.function))) return false;
  switch (r.function) {
    case kPolygon:
    case kPolyline:
      return r.words >= 1 + 2ull * ParamU(r, 0);
    case kPolyPolygon: {
      uint64_t polygons = ParamU(r, 0);
      // The counts must all be present before they are summed, since Param would read missing ones
      // as 0 and understate the size. Polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
      if (r.words < 1 + polygons) return false;
      uint64_t points = 0;
      for (uint32_t i = 0; i < polygons; ++i) points += ParamU(r, 1 + i);
      return r.words >= 1 + polygons + 2 * points;
    }
    case kTextOut:
      return r.words >= 1 + Words(ParamU(r, 0)) + 2;
    case kExtTextOut: {
      // The rectangle is present only when an option uses it. With kEtoOpaque and 5 characters the
      // record needs 4 + 4 + 3 = 11 words; character spacing after the text is not required.
      uint64_t rect = (ParamU(r, 3) & (kEtoOpaque | kEtoClipped)) ? 4 : 0;
      return r.words >= 4 + rect + Words(ParamU(r, 2));
    }
    case kCreatePalette:
      return r.words >= 2 + 2ull * ParamU(r, 1);
    case kDibCreatePatternBrush:
      return DibFollows(r, 2, ParamU(r, 1) == kDibPalColors ? kDibPalColors : kDibRgbColors);
    case kCreatePatternBrush: {
      uint64_t bitmap = Bitmap16Words(r, 0);
      return bitmap && r.words >= bitmap + 9;  // 18 reserved bytes lie between the header and the rows
    }
    case kBitBlt: return TransferComplete(r, SourcelessTransferWords(kBitBlt) - 3, 8, false);
    case kStretchBlt: return TransferComplete(r, SourcelessTransferWords(kStretchBlt) - 3, 10, false);
    case kDibBitBlt: return TransferComplete(r, SourcelessTransferWords(kDibBitBlt) - 3, 8, true);
    case kDibStretchBlt: return TransferComplete(r, SourcelessTransferWords(kDibStretchBlt) - 3, 10, true);
    case kStretchDib: return DibFollows(r, 11, ParamU(r, 2) == kDibPalColors ? kDibPalColors : kDibRgbColors);
    case kSetDibToDev: return DibFollows(r, 9, ParamU(r, 0) == kDibPalColors ? kDibPalColors : kDibRgbColors);
    default:
      return true;
  }
}

uint32_t CheckMetafile(const uint8_t* bytes, uint64_t size) {
  if (!bytes || size < kHeaderBytes) return 0;
  const uint16_t type = U16(bytes), headerWords = U16(bytes + 2), version = U16(bytes + 4);
  if ((type != kTypeMemory && type != kTypeDisk) || headerWords != kHeaderWords ||
      (version != kVersion300 && version != kVersion100))
    return 0;
  const uint64_t length = 2ull * U32(bytes + 6);
  if (length < kHeaderBytes || length > size || length > kMaxMetafileBytes) return 0;
  uint64_t at = kHeaderBytes;
  while (at < length) {
    if (at + 6 > length) return 0;
    const uint8_t* p = bytes + at;
    const uint64_t words = U32(p);
    // A size under 3 words would not get past its own header, and 0 would loop forever.
    if (words < kRecordHeaderWords || at + 2 * words > length) return 0;
    Record r{U16(p + 4), static_cast<uint32_t>(words - kRecordHeaderWords), p + 6};
    if (!RecordIsComplete(r)) return 0;
    // Records that reach `length` exactly without an end record are accepted too.
    if (r.function == kEof) break;
    at += 2 * words;
  }
  return static_cast<uint32_t>(length);
}

// `out` starts empty and unusable, so false or an unusable bitmap leaves no stale rows behind. On
// success `bits` points into the record and is valid only as long as the record's bytes are.
bool DibInRecord(const uint8_t* p, uint64_t bytes, uint16_t usage, Dib* out) {
  out->info.clear();
  out->bits = nullptr;
  out->bitsBytes = 0;
  out->usable = false;
  if (bytes < 4) return false;
  const uint32_t headerBytes = U32(p);
  if (headerBytes == 12) {  // the old core header: known, sized, not drawn
    if (bytes < 12) return false;
    const uint16_t bitCount = U16(p + 10);
    // Core table entries are 3 bytes: 8 bits give 3 << 8 = 768, so 780 bytes with the header.
    const uint64_t table = bitCount <= 8 ? 3ull << bitCount : 0;
    return 12 + table <= bytes;
  }
  if (headerBytes < 40 || headerBytes > bytes) return false;
  HostDibHeader h;
  std::memcpy(&h, p, sizeof h);
  // Negative heights are allowed; widening before negating keeps the lowest 32-bit value from
  // overflowing.
  const int64_t height = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  const uint64_t entrySize = usage == kDibPalColors ? 2 : 4;
  uint64_t entries = h.bitCount <= 8 ? (h.clrUsed ? h.clrUsed : 1ull << h.bitCount) : h.clrUsed;
  if (h.compression == 3 && (h.bitCount == 16 || h.bitCount == 32)) entries = 3, h.clrUsed = 0;  // bit masks
  // At 8 bits with clrUsed 0 and RGB entries this is 40 + 256 x 4 = 1064; with bit masks it is 40
  // + 3 x 4 = 52.
  const uint64_t tableEnd = headerBytes + entries * (h.compression == 3 ? 4 : entrySize);
  if (tableEnd > bytes) return false;
  const uint64_t rest = bytes - tableEnd;
  const bool depthKnown = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24 || h.bitCount == 32;
  out->usable = h.planes == 1 && depthKnown && h.compression == 0 && h.width > 0 && h.width <= HostSurfaceMaxSide &&
                height > 0 && height <= HostSurfaceMaxSide && (h.bitCount > 8 || h.clrUsed <= (1u << h.bitCount));
  if (!out->usable) return h.compression == 0 || h.sizeImage <= rest;
  const uint64_t rows = static_cast<uint64_t>(HostDibStride(h.width, h.bitCount)) * static_cast<uint64_t>(height);
  if (rows > rest) return false;
  // The device takes a 40-byte header with the table right after it, and no table above 8 bits.
  h.size = 40;
  if (h.bitCount > 8) h.clrUsed = 0;
  // The usable test has held clrUsed to 1 << bitCount, so at most 256 entries are copied.
  const uint64_t kept = h.bitCount <= 8 ? entries * entrySize : 0;
  out->info.resize(40 + kept);
  std::memcpy(out->info.data(), &h, 40);
  std::memcpy(out->info.data() + 40, p + headerBytes, kept);
  out->bits = p + tableEnd;
  out->bitsBytes = static_cast<uint32_t>(rows);
  return true;
}

}  // namespace wmf
