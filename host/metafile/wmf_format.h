// The Windows metafile format as the recorder writes it and the player reads it: little-endian 16-bit words,
// an 18-byte header, then records of {32-bit size in words, 16-bit function, 16-bit parameters}, the last one
// the end record (function 0). Objects that records create take the lowest free slot of the metafile's object
// table; records select and delete them by slot.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace wmf {

constexpr uint32_t kHeaderBytes = 18;
constexpr uint16_t kHeaderWords = 9;
constexpr uint16_t kTypeMemory = 1;
constexpr uint16_t kTypeDisk = 2;
constexpr uint16_t kVersion300 = 0x0300;
constexpr uint16_t kVersion100 = 0x0100;
constexpr uint32_t kRecordHeaderWords = 3;

// Record functions.
enum Function : uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kRealizePalette = 0x0035,
  kSetPalEntries = 0x0037,
  kCreatePalette = 0x00F7,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetRelAbs = 0x0105,
  kSetPolyFillMode = 0x0106,
  kSetStretchBltMode = 0x0107,
  kSetTextCharExtra = 0x0108,
  kRestoreDc = 0x0127,
  kInvertRegion = 0x012A,
  kPaintRegion = 0x012B,
  kSelectClipRegion = 0x012C,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kResizePalette = 0x0139,
  kDibCreatePatternBrush = 0x0142,
  kDeleteObject = 0x01F0,
  kCreatePatternBrush = 0x01F9,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetTextJustification = 0x020A,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kOffsetWindowOrg = 0x020F,
  kOffsetViewportOrg = 0x0211,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kOffsetClipRgn = 0x0220,
  kFillRegion = 0x0228,
  kSetMapperFlags = 0x0231,
  kSelectPalette = 0x0234,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kScaleWindowExt = 0x0410,
  kScaleViewportExt = 0x0412,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kFloodFill = 0x0419,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kFrameRegion = 0x0429,
  kAnimatePalette = 0x0436,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kExtFloodFill = 0x0548,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kEscape = 0x0626,
  kCreateRegion = 0x06FF,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kBitBlt = 0x0922,
  kDibBitBlt = 0x0940,
  kExtTextOut = 0x0A32,
  kStretchBlt = 0x0B23,
  kDibStretchBlt = 0x0B41,
  kSetDibToDev = 0x0D33,
  kStretchDib = 0x0F43,
};

// True for the records that put a new object in the table (each takes a slot, even when it cannot be made).
constexpr bool CreatesObject(uint16_t function) {
  return function == kCreatePalette || function == kDibCreatePatternBrush || function == kCreatePatternBrush ||
         function == kCreatePenIndirect || function == kCreateFontIndirect || function == kCreateBrushIndirect ||
         function == kCreateRegion;
}

// The block transfers written without a source bitmap have exactly this many words.
constexpr uint32_t SourcelessTransferWords(uint16_t function) { return (function >> 8) + kRecordHeaderWords; }

// Pen and brush styles, text alignment and options as the format numbers them.
constexpr uint16_t kPenSolid = 0;
constexpr uint16_t kPenNull = 5;
constexpr uint16_t kBrushSolid = 0;
constexpr uint16_t kBrushNull = 1;
constexpr uint16_t kBrushHatched = 2;
constexpr uint16_t kBrushPattern = 3;
constexpr uint16_t kBrushDibPattern = 5;
constexpr uint16_t kBrushDibPatternPt = 6;
constexpr uint16_t kDibRgbColors = 0;
constexpr uint16_t kDibPalColors = 1;
constexpr uint16_t kBkTransparent = 1;
constexpr uint16_t kBkOpaque = 2;
constexpr uint16_t kPolyFillAlternate = 1;
constexpr uint16_t kPolyFillWinding = 2;
constexpr uint16_t kMapText = 1;
constexpr uint16_t kMapIsotropic = 7;
constexpr uint16_t kMapAnisotropic = 8;
constexpr uint16_t kEtoOpaque = 0x0002;
constexpr uint16_t kEtoClipped = 0x0004;
constexpr uint32_t kFontRecordFaceBytes = 32;
constexpr uint32_t kLogFontFixedBytes = 18;

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
inline uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

// A growing little-endian byte buffer.
struct Writer {
  std::vector<uint8_t> bytes;

  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void S16(int32_t v) { U16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  void PadToWord() {
    if (bytes.size() & 1) bytes.push_back(0);
  }
  void PutU16At(size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void PutU32At(size_t at, uint32_t v) {
    PutU16At(at, static_cast<uint16_t>(v));
    PutU16At(at + 2, static_cast<uint16_t>(v >> 16));
  }
};

}  // namespace wmf
