/*
 * Reads and writes metafile files, and works out bounds for those that carry none. WmfIsPlaceable
 * tells a caller which reader fits: WmfReadPlaceable takes the bounds from the leading header,
 * while WmfOpenPlain runs the records through J__EnumWMF, which grows a box from their
 * coordinates. Both readers set the bounds only on success and give the caller a metafile to free.
 * For writing, the same placeable header is put before the metafile's bytes.
 */
#include "platform/pictures/wmf_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/metafile/metafile.h"
#include "host/metafile/metafile_player.h"
#include "platform/files/file_object.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"

namespace {

constexpr uint32_t kMetafileHeaderBytes = 18;
// The header gives its own length in 16-bit words: 9 words are the 18 bytes above.
constexpr uint16_t kMetafileHeaderWords = 9;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Exactly `count` bytes from `offset`.
bool ReadAt(FileObject* file, uint32_t offset, uint32_t count, void* out) {
  if (offset > INT32_MAX || !FileSetPos(file, static_cast<int32_t>(offset))) return false;
  uint32_t done = count;
  return FileRead(file, &done, out) && done == count;
}

// A picture is drawn at 0..right and 0..bottom: bounds that hold nothing there make no picture.
bool BoundsUsable(Rect16 b) { return b.right > b.left && b.bottom > b.top && b.right > 0 && b.bottom > 0; }

// The file's length, when it may hold a metafile the host keeps.
bool MetafileFileSize(FileObject* file, uint32_t* size) {
  // Added in 64 bits so the sum cannot wrap. The limit leaves room for a placeable header;
  // WmfOpenPlain, which expects none, tests the tighter limit itself.
  return FileGetSize(file, size) && *size <= uint64_t{HostMetafileMaxBytes} + WmfPlaceableBytes;
}

// Limits and does not wrap: 32760 + 100 becomes 32767, where a plain cast would give a negative
// side.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Which parameters give a record's box: a point (h, v), or left, top and either right and bottom or a width and
// a height added to left and top.
struct BoundsRule {
  uint16_t function;
  enum Shape : uint8_t { Point, Box, Sized } shape;
  uint8_t a, b, c, d;  // point: h, v; box: left, top, right, bottom; sized: left, top, width, height
};

// The numbers index a record's parameters, which are stored in the reverse of the call's order:
// for a rectangle, left is at 3 and bottom at 0. A function without a rule here adds nothing to
// the bounds.
constexpr BoundsRule kBoundsRules[] = {
    {0x0214, BoundsRule::Point, 1, 0, 0, 0},   // move to
    {0x0213, BoundsRule::Point, 1, 0, 0, 0},   // line to
    {0x0418, BoundsRule::Box, 3, 2, 1, 0},     // ellipse
    {0x041B, BoundsRule::Box, 3, 2, 1, 0},     // rectangle
    {0x041F, BoundsRule::Point, 3, 2, 0, 0},   // set pixel
    {0x061C, BoundsRule::Box, 5, 4, 3, 2},     // rounded rectangle
    {0x061D, BoundsRule::Sized, 5, 4, 3, 2},   // pattern fill of a rectangle
    {0x0817, BoundsRule::Box, 7, 6, 5, 4},     // arc
    {0x081A, BoundsRule::Box, 7, 6, 5, 4},     // pie
    {0x0830, BoundsRule::Box, 7, 6, 5, 4},     // chord
    {0x0922, BoundsRule::Sized, 8, 7, 6, 5},   // block transfer
    {0x0B23, BoundsRule::Sized, 10, 9, 8, 7},  // stretched block transfer
};

void Grow(Rect16* r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  r->left = std::min(r->left, Clamp16(left));
  r->top = std::min(r->top, Clamp16(top));
  r->right = std::max(r->right, Clamp16(right));
  r->bottom = std::max(r->bottom, Clamp16(bottom));
}

bool IsPaletteRecord(uint16_t function) {
  return function == 0x0035 || function == 0x0037 || function == 0x0234 || function == 0x0436;
}

int32_t PlayButPalettes(HostDc* dc, HostMetafilePlayer* table, const HostMetafileRecord* record, int32_t objects,
                        void*) {
  // Palette records are left out so that they cannot change the palette the context already uses.
  if (!IsPaletteRecord(record->function)) HostPlayMetafileRecord(dc, table, record, objects);
  return 1;
}

}  // namespace

void WmfPlaceableHeader(Rect16 bounds, uint8_t out[WmfPlaceableBytes]) {
  // Bytes 4, 5 and 16 to 19 are not written below, so they must be zero here; they count in the
  // checksum too.
  std::memset(out, 0, WmfPlaceableBytes);
  PutU16(out, static_cast<uint16_t>(WmfPlaceableKey));
  PutU16(out + 2, static_cast<uint16_t>(WmfPlaceableKey >> 16));
  PutU16(out + 6, static_cast<uint16_t>(bounds.left));
  PutU16(out + 8, static_cast<uint16_t>(bounds.top));
  PutU16(out + 10, static_cast<uint16_t>(bounds.right));
  PutU16(out + 12, static_cast<uint16_t>(bounds.bottom));
  PutU16(out + 14, WmfUnitsPerInch);
  uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words before it, so it can be formed only once
  // those are filled in.
  for (uint32_t i = 0; i < 20; i += 2) sum ^= U16(out + i);
  PutU16(out + 20, sum);
}

bool WmfWritePlaceable(const HostMetafile* metafile, Rect16 bounds, FileObject* file) {
  if (!metafile || !file) return false;
  uint8_t header[WmfPlaceableBytes];
  WmfPlaceableHeader(bounds, header);
  // Both writes go to the file's current position, so the file must stand at its start for the
  // readers to find the header at offset 0.
  if (!FileWrite(file, WmfPlaceableBytes, header)) return false;
  return FileWrite(file, HostMetafileSize(metafile), HostMetafileBytes(metafile));
}

bool WmfIsPlaceable(FileObject* file) {
  uint8_t header[WmfPlaceableBytes];
  // A file too short for the header simply counts as not placeable.
  return ReadAt(file, 0, WmfPlaceableBytes, header) && U32(header) == WmfPlaceableKey;
}

HostMetafile* WmfReadPlaceable(FileObject* file, Rect16* bounds) {
  uint8_t placeable[WmfPlaceableBytes];
  uint8_t header[kMetafileHeaderBytes];
  uint32_t fileSize = 0;
  if (!MetafileFileSize(file, &fileSize) || !ReadAt(file, 0, WmfPlaceableBytes, placeable) ||
      U32(placeable) != WmfPlaceableKey || !ReadAt(file, WmfPlaceableBytes, kMetafileHeaderBytes, header) ||
      U16(header + 2) != kMetafileHeaderWords)
    return nullptr;
  // The size field counts 16-bit words: 600 means 1200 bytes. Widening first keeps the doubling
  // from wrapping.
  const uint64_t bytes = uint64_t{U32(header + 6)} * 2;
  // The header has been read from this file by now, so the subtraction cannot go below zero. Bytes
  // after the stated size are ignored.
  if (bytes < kMetafileHeaderBytes || bytes > fileSize - WmfPlaceableBytes) return nullptr;
  // The file stores left before top and right before bottom, while Rect16 begins with top, hence
  // the crossed offsets.
  const Rect16 b{static_cast<int16_t>(U16(placeable + 8)), static_cast<int16_t>(U16(placeable + 6)),
                 static_cast<int16_t>(U16(placeable + 12)), static_cast<int16_t>(U16(placeable + 10))};
  // A box from -50 to -10 is refused, while one from -10 to 50 passes because part of it lies
  // above zero.
  if (!BoundsUsable(b)) return nullptr;
  std::vector<uint8_t> data(static_cast<size_t>(bytes));
  if (!ReadAt(file, WmfPlaceableBytes, static_cast<uint32_t>(bytes), data.data())) return nullptr;
  HostMetafile* metafile = HostMetafileFromBytes(data.data(), static_cast<uint32_t>(bytes));
  if (metafile) *bounds = b;
  return metafile;
}

HostMetafile* WmfOpenPlain(FileObject* file, Rect16* bounds) {
  uint32_t size = 0;
  if (!MetafileFileSize(file, &size) || size < kMetafileHeaderBytes || size > HostMetafileMaxBytes) return nullptr;
  std::vector<uint8_t> data(size);
  if (!ReadAt(file, 0, size, data.data())) return nullptr;
  HostMetafile* metafile = HostMetafileFromBytes(data.data(), size);
  if (!metafile) return nullptr;
  // Starts inside out so that the first record sets each side: a point (10, 20) gives left and
  // right 10, top and bottom 20. When no record adds anything, the box stays reversed and
  // BoundsUsable refuses it.
  Rect16 b{30000, 30000, -30000, -30000};
  PortState state;
  // The enumeration needs a context and borrows the main port's; the saved state brings the
  // caller's port back before either way out.
  PortSaveState(&state);
  PortSetMain(nullptr);
  PortUseStyle(StyleStandard);
  HostDc* dc = PortCurrentDc();
  const bool enumerated = dc && HostEnumMetafile(dc, metafile, J__EnumWMF, &b);
  PortRestoreState(&state);
  if (!enumerated || !BoundsUsable(b)) {
    HostMetafileFree(metafile);
    return nullptr;
  }
  *bounds = b;
  return metafile;
}

// Widens the box in data by one record and draws nothing. It returns 1 on every path, so a record
// without a rule does not stop the enumeration.
int32_t J__EnumWMF(HostDc*, HostMetafilePlayer*, const HostMetafileRecord* record, int32_t, void* data) {
  auto* bounds = static_cast<Rect16*>(data);
  for (const BoundsRule& rule : kBoundsRules) {
    if (rule.function != record->function) continue;
    int16_t a, b, c = 0, d = 0;
    const bool point = rule.shape == BoundsRule::Point;
    // A record too short for its coordinates (the host has already refused such metafiles) adds nothing.
    if (!HostMetafileRecordParam(record, rule.a, &a) || !HostMetafileRecordParam(record, rule.b, &b) ||
        (!point && (!HostMetafileRecordParam(record, rule.c, &c) || !HostMetafileRecordParam(record, rule.d, &d))))
      return 1;
    // A sized record has its far sides added in 32 bits: left 100 and width 50 give right 150, and
    // Grow limits sums that pass 16 bits.
    if (point) Grow(bounds, a, b, a, b);
    else if (rule.shape == BoundsRule::Box) Grow(bounds, a, b, c, d);
    else Grow(bounds, a, b, int32_t{a} + c, int32_t{b} + d);
    return 1;
  }
  return 1;
}

// The palette returned is the main port's own, so the caller must not free it; without a main port
// it is null.
HostPalette* WmfPlayWithScreenPalette(HostDc* context, const HostMetafile* metafile) {
  HostEnumMetafile(context, metafile, PlayButPalettes, nullptr);
  const MainPort* main = MainPortPeek();
  return main ? main->palette : nullptr;
}

HostMetafile* MetafileCopy(const HostMetafile* metafile) { return HostMetafileCopy(metafile); }
