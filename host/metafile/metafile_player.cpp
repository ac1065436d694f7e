/*
 * Draws a metafile by replaying its records onto a device context. HostEnumMetafile captures the
 * context's state, hands the records to a callback, then applies the captured state and frees the
 * objects the records made; HostPlayMetafile is that walk with a callback that plays each record.
 * Play dispatches on the record's function to helpers that read parameters, map logical
 * coordinates through the player's Mapping and call the raster functions. Objects sit in a table
 * of slots that later records address by index, and Unhook keeps the context and the saved states
 * from pointing at one being freed.
 */
#include "host/metafile/metafile_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/metafile/metafile.h"
#include "host/metafile/wmf_format.h"
#include "host/metafile/wmf_records.h"
#include "host/raster/blit.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/dib.h"
#include "host/raster/draw.h"
#include "host/raster/gdi_objects.h"

using wmf::Param;
using wmf::Param32;
using wmf::ParamU;
using wmf::Record;

namespace {

// Other marks a slot that is taken but holds no handle; Free marks one open for reuse.
enum class ObjectKind : uint8_t { Free, Pen, Brush, Font, Palette, Other };

// One slot of the table. It owns its handle, and the kind tells FreeObject which type to cast it
// to.
struct Object {
  ObjectKind kind = ObjectKind::Free;
  void* handle = nullptr;
};

// Logical to device coordinates: origins always, extents in the scaling mapping modes.
struct Mapping {
  uint16_t mode = wmf::kMapText;
  int32_t windowX = 0, windowY = 0, windowW = 1, windowH = 1;
  int32_t viewX = 0, viewY = 0, viewW = 1, viewH = 1;

  // A zero extent turns scaling off, which also keeps X, Y, W and H from dividing by zero.
  bool Scales() const {
    return (mode == wmf::kMapIsotropic || mode == wmf::kMapAnisotropic) && windowW && windowH && viewW && viewH;
  }
  // With window origin 100, window width 1000 and view width 200, x = 600 gives 500 * 200 / 1000 =
  // 100, and viewX is added to that. The product is taken in 64 bits, and the division truncates
  // toward zero.
  int32_t X(int32_t x) const {
    return Scales() ? static_cast<int32_t>((int64_t{x} - windowX) * viewW / windowW) + viewX : x - windowX + viewX;
  }
  int32_t Y(int32_t y) const {
    return Scales() ? static_cast<int32_t>((int64_t{y} - windowY) * viewH / windowH) + viewY : y - windowY + viewY;
  }
  // Lengths leave the origins out and keep their sign: w = 50 with a window width of 1000 and a
  // view width of -200 gives -10.
  int32_t W(int32_t w) const { return Scales() ? static_cast<int32_t>(int64_t{w} * viewW / windowW) : w; }
  int32_t H(int32_t h) const { return Scales() ? static_cast<int32_t>(int64_t{h} * viewH / windowH) : h; }
};

// What a saved state (and the start of the play) holds of the context.
struct State {
  // The object pointers are borrowed; nothing is freed through a State.
  HostPen* pen;
  HostBrush* brush;
  HostFont* font;
  HostPalette* palette;
  HostColor text, back;
  HostBkMode mode;
  uint32_t align;
  bool clipped;
  HostRegion clip;
  Mapping mapping;
  HostPoint position;
  HostPolyFillMode fill;
};

}  // namespace

struct HostMetafilePlayer {
  HostDc* dc;
  std::vector<Object> objects;
  State initial;
  Mapping mapping;
  // Held in device coordinates, since the move and line records store mapped points, so a later
  // change of mapping does not move it.
  HostPoint position{0, 0};
  // A stack with the newest state last. Play stops pushing at 1024 entries, so a metafile cannot
  // grow it without end.
  std::vector<State> saved;
};

namespace {

// Mapping and position come from the player, which keeps them itself; the rest is read from the
// context.
State Capture(HostMetafilePlayer* p) {
  HostDc* dc = p->dc;
  State s{HostDcPen(dc), HostDcBrush(dc), HostDcFont(dc), HostDcPalette(dc), HostDcTextColor(dc),
          HostDcBkColor(dc), HostDcBkMode(dc), HostDcTextAlign(dc), false, HostRegion{}, p->mapping, p->position,
          HostDcPolyFillMode(dc)};
  // The clip is fetched last because it fills the region in place. When there is none, `clipped`
  // stays false and Apply selects null.
  s.clipped = HostDcGetClip(dc, &s.clip);
  return s;
}

// The counterpart of Capture, used for restore records and at the end of the play. The objects
// named in `s` must still be alive, which Unhook ensures for saved states.
void Apply(HostMetafilePlayer* p, const State& s) {
  HostDc* dc = p->dc;
  HostDcSelectPen(dc, s.pen);
  HostDcSelectBrush(dc, s.brush);
  HostDcSelectFont(dc, s.font);
  HostDcSelectPalette(dc, s.palette, false);
  HostDcSetTextColor(dc, s.text);
  HostDcSetBkColor(dc, s.back);
  HostDcSetBkMode(dc, s.mode);
  HostDcSetTextAlign(dc, s.align);
  HostDcSetPolyFillMode(dc, s.fill);
  HostDcSelectClip(dc, s.clipped ? &s.clip : nullptr);
  p->mapping = s.mapping;
  p->position = s.position;
}

// Clearing the slot afterwards makes it reusable and turns a second call on it into a no-op.
void FreeObject(Object* o) {
  switch (o->kind) {
    case ObjectKind::Pen: HostPenFree(static_cast<HostPen*>(o->handle)); break;
    case ObjectKind::Brush: HostBrushFree(static_cast<HostBrush*>(o->handle)); break;
    case ObjectKind::Font: HostFontDelete(static_cast<HostFont*>(o->handle)); break;
    case ObjectKind::Palette: HostPaletteFree(static_cast<HostPalette*>(o->handle)); break;
    default: break;
  }
  *o = Object{};
}

// An object about to be freed is first taken out of the context and out of every saved state.
void Unhook(HostMetafilePlayer* p, const Object& o) {
  HostDc* dc = p->dc;
  auto swap = [](auto*& slot, void* handle, auto* stand) {
    if (slot == handle) slot = stand;
  };
  switch (o.kind) {
    case ObjectKind::Pen:
      if (HostDcPen(dc) == o.handle) HostDcSelectPen(dc, p->initial.pen);
      for (State& s : p->saved) swap(s.pen, o.handle, p->initial.pen);
      break;
    case ObjectKind::Brush:
      if (HostDcBrush(dc) == o.handle) HostDcSelectBrush(dc, p->initial.brush);
      for (State& s : p->saved) swap(s.brush, o.handle, p->initial.brush);
      break;
    case ObjectKind::Font:
      if (HostDcFont(dc) == o.handle) HostDcSelectFont(dc, p->initial.font);
      for (State& s : p->saved) swap(s.font, o.handle, p->initial.font);
      break;
    case ObjectKind::Palette:
      if (HostDcPalette(dc) == o.handle) HostDcSelectPalette(dc, p->initial.palette, false);
      for (State& s : p->saved) swap(s.palette, o.handle, p->initial.palette);
      break;
    default:
      break;
  }
}

// A new object goes into the lowest free slot; one that cannot be made still takes its slot.
void AddObject(HostMetafilePlayer* p, ObjectKind kind, void* handle) {
  // As Other, the slot is passed over by select records. It must be taken all the same, because
  // records name objects by number: if a failed font left slot 2 open, the next brush would land
  // there instead of in slot 3 and later records would pick the wrong objects.
  if (!handle) kind = ObjectKind::Other;
  // With slots 0 to 3 taken and 1 deleted, the next object gets 1 and the one after it 4. When
  // 65535 slots are taken and none is free, the object is freed at once, since nothing would own
  // it.
  auto free = std::find_if(p->objects.begin(), p->objects.end(), [](const Object& o) { return o.kind == ObjectKind::Free; });
  Object o{kind, handle};
  if (free != p->objects.end()) *free = o;
  else if (p->objects.size() < 65535) p->objects.push_back(o);
  else FreeObject(&o);
}

// A slot inside the table may still be Free, so callers look at the kind. The pointer holds only
// until AddObject next grows the vector.
Object* ObjectAt(HostMetafilePlayer* p, int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= p->objects.size()) return nullptr;
  return &p->objects[static_cast<size_t>(slot)];
}

// Colours as the format gives them: an explicit palette-relative RGB is taken as RGB.
HostColor ColorOf(uint32_t value) {
  // The top byte tells the kind of colour. With 1 it is a palette index, so 0x01000005 is kept
  // whole; with 2 only the RGB part stays, so 0x02102030 becomes 0x102030.
  uint32_t flags = value >> 24;
  if (flags == 1) return value & 0x0100FFFF;
  return value & 0xFFFFFF;
}

HostPoint Map(const HostMetafilePlayer* p, int32_t x, int32_t y) { return HostPoint{p->mapping.X(x), p->mapping.Y(y)}; }

// Reads `count` pairs of x and y from parameter word `at` on. Nothing is bounded here; the record
// must have passed RecordIsComplete in Play.
std::vector<HostPoint> PointsOf(const HostMetafilePlayer* p, const Record& r, uint32_t at, uint32_t count) {
  std::vector<HostPoint> points;
  points.reserve(count);
  for (uint32_t i = 0; i < count; ++i) points.push_back(Map(p, Param(r, at + 2 * i), Param(r, at + 2 * i + 1)));
  return points;
}

// Objects.
void CreatePen(HostMetafilePlayer* p, const Record& r) {
  // The low four bits choose the line style. Every style there other than kPenNull, dashes
  // included, gives a solid pen.
  uint16_t style = ParamU(r, 0) & 0x0F;
  // Only the horizontal scale counts, and abs drops the sign a mirrored extent brings: width 4
  // with a window width of 100 and a view width of -200 gives -8, then 8. The width is stored as a
  // point, whose y in word 2 is passed over, so the colour starts at word 3.
  int32_t width = std::abs(p->mapping.W(Param(r, 1)));
  HostPen* pen = HostPenNew(style == wmf::kPenNull ? HostPenNull : HostPenSolid, width, ColorOf(Param32(r, 3)));
  AddObject(p, ObjectKind::Pen, pen);
}

// The 8 x 8 hatch patterns, top row first, a set bit where the hatch is drawn.
constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
};

void CreateBrush(HostMetafilePlayer* p, const Record& r) {
  uint16_t style = ParamU(r, 0);
  HostColor color = ColorOf(Param32(r, 1));
  uint16_t hatch = ParamU(r, 3);
  HostBrush* brush = nullptr;
  if (style == wmf::kBrushNull) {
    brush = HostBrushNewSolid(HostBlack);
    brush->kind = HostBrushNull;
  } else if (style == wmf::kBrushHatched && hatch < 6) {
    // Hatches are drawn in the brush's colour on white.
    brush = HostBrushNewSolid(color);
    brush->kind = HostBrushPattern;
    // The leftmost pixel is bit 7. In hatch 0 only row 4 is 0xFF, so y = 4 takes the colour
    // throughout and the other rows are white.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) brush->colors[y][x] = (kHatches[hatch][y] & (0x80 >> x)) ? color : HostWhite;
  } else {
    // This is also the fallback for other styles and for a hatch number of 6 or more.
    brush = HostBrushNewSolid(color);
  }
  AddObject(p, ObjectKind::Brush, brush);
}

// A bitmap made of a DIB: a one-bit one keeps the DIB's bits as black (0) and white (1) when `raw`; any other
// gets every pixel's table colour in a colour bitmap.
HostBitmap* BitmapOfDib(HostDc* dc, const wmf::Dib& dib, uint16_t usage, bool raw) {
  // The caller owns the bitmap returned, and gets null when it cannot be made.
  const HostDibHeader* h = dib.header();
  // A negative height marks rows stored from the top down: -32 still needs a bitmap 32 high. The
  // sign stays in the header given to HostSetDIBits, which needs it to place the rows.
  const int32_t height = h->height < 0 ? -h->height : h->height;
  if (raw && h->bitCount == 1) {
    HostBitmap* bitmap = HostBitmapNewMono(h->width, height);
    if (!bitmap) return nullptr;
    // The record's bytes stay untouched: a copy of the 40-byte header gets a table of its own,
    // black then white, so the DIB's real colours have no part in the conversion.
    std::vector<uint8_t> info(dib.info.begin(), dib.info.begin() + 40);
    const uint8_t bw[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    info.insert(info.end(), bw, bw + 8);
    // The header must agree with the new table of two entries, whatever count it gave before.
    reinterpret_cast<HostDibHeader*>(info.data())->clrUsed = 2;
    HostSetDIBits(dc, bitmap, 0, static_cast<uint32_t>(height), dib.bits,
                  reinterpret_cast<const HostDibHeader*>(info.data()), HostDibRgbColors);
    return bitmap;
  }
  HostBitmap* bitmap = HostBitmapNewCompatible(nullptr, h->width, height);
  if (!bitmap) return nullptr;
  HostSetDIBits(dc, bitmap, 0, static_cast<uint32_t>(height), dib.bits, h,
                usage == wmf::kDibPalColors ? HostDibPalColors : HostDibRgbColors);
  return bitmap;
}

// Entries follow the 40-byte header, four bytes each, stored blue, green, red: entry 1 starts at
// byte 44 and its red is byte 46.
HostColor TableColor(const wmf::Dib& dib, uint32_t i) {
  const uint8_t* q = dib.info.data() + 40 + 4 * i;
  return HostRgb(q[2], q[1], q[0]);
}

void CreateDibPatternBrush(HostMetafilePlayer* p, const Record& r) {
  wmf::Dib dib;
  const uint16_t style = ParamU(r, 0), usage = ParamU(r, 1);
  HostBrush* brush = nullptr;
  // Style and usage take the first two words, so the DIB starts at byte 4 and has 2 * (words - 2)
  // bytes at most: 56 in a record of 30 words.
  if (wmf::DibInRecord(r.params + 4, 2ull * (r.words - 2), usage, &dib) && dib.usable) {
    // A one-bit pattern (and only that) takes the context's text and background colours.
    const bool mono = style == wmf::kBrushPattern && dib.header()->bitCount == 1;
    if (HostBitmap* bitmap = BitmapOfDib(p->dc, dib, usage, mono)) {
      brush = HostBrushNewPattern(bitmap);
      HostBitmapFree(bitmap);
    }
  }
  AddObject(p, ObjectKind::Brush, brush);
}

// The old pattern brush: a device bitmap, of which one-bit ones are drawn.
void CreatePatternBrush(HostMetafilePlayer* p, const Record& r) {
  const int32_t width = Param(r, 1), height = Param(r, 2), widthBytes = ParamU(r, 3);
  const uint16_t planesBits = ParamU(r, 4);
  HostBrush* brush = nullptr;
  // 0x0101 is one plane of one bit a pixel. A row must have a bit for each pixel, so 2 bytes a row
  // allow a width of up to 16.
  if (width > 0 && height > 0 && planesBits == 0x0101 && widthBytes * 8 >= width) {
    // Only the top left 8 x 8 pixels of a larger bitmap are used.
    HostBitmap* bitmap = HostBitmapNewMono(std::min(width, 8), std::min(height, 8));
    const uint8_t* rows = r.params + 2 * 16;  // the bitmap header and 18 reserved bytes
    for (int32_t y = 0; bitmap && y < std::min(height, 8); ++y)
      for (int32_t x = 0; x < std::min(width, 8); ++x)
        HostSurfaceSetPixel(HostBitmapSurface(bitmap), x, y,
                            (rows[y * widthBytes + (x >> 3)] & (0x80 >> (x & 7))) ? HostWhite : HostBlack);
    brush = HostBrushNewPattern(bitmap);
    HostBitmapFree(bitmap);
  }
  AddObject(p, ObjectKind::Brush, brush);
}

void CreateFont(HostMetafilePlayer* p, const Record& r) {
  HostLogFont request{};
  // The height keeps its sign, because a logical font uses it to tell character height from cell
  // height. The width has no such meaning and is made positive.
  request.height = p->mapping.H(Param(r, 0));
  request.width = std::abs(p->mapping.W(Param(r, 1)));
  request.weight = Param(r, 4);
  // Five 16-bit words come before the byte fields, so italic is byte 10 and the character set byte
  // 13.
  request.italic = r.params[10];
  const uint8_t charSet = r.params[13];
  char face[kHostFaceNameSize] = {};
  // The name runs to the end of the record and may lack a terminator. Copying at most
  // kHostFaceNameSize - 1 bytes leaves the last zero of `face` to end it.
  const size_t available = std::min<size_t>(2ull * r.words - wmf::kLogFontFixedBytes, kHostFaceNameSize - 1);
  std::memcpy(face, r.params + wmf::kLogFontFixedBytes, available);
  HostLogFontSetFace(&request, face);
  HostFont* font = HostFontCreate(&request);
  if (!font) {  // a face that is not here: the symbol face for symbol text, else the sans face
    HostLogFontSetFace(&request, charSet == kHostCharSetSymbol ? "Symbol" : "MS Sans Serif");
    font = HostFontCreate(&request);
  }
  AddObject(p, ObjectKind::Font, font);
}

void CreatePalette(HostMetafilePlayer* p, const Record& r) {
  // Word 0 is the palette's version and word 1 the count, so the four-byte entries start at byte
  // 4, and entry 2 is at byte 12.
  const uint16_t count = ParamU(r, 1);
  std::vector<HostPaletteEntry> entries(count);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = r.params + 4 + 4 * static_cast<size_t>(i);
    entries[i] = HostPaletteEntry{e[0], e[1], e[2], e[3]};
  }
  AddObject(p, ObjectKind::Palette, count ? HostPaletteNew(entries.data(), count) : nullptr);
}

void SelectObject(HostMetafilePlayer* p, const Record& r) {
  Object* o = ObjectAt(p, ParamU(r, 0));
  if (!o) return;
  // Palettes are selected by a record of their own, and Free and Other slots change nothing, so
  // the context keeps the object it has.
  switch (o->kind) {
    case ObjectKind::Pen: HostDcSelectPen(p->dc, static_cast<HostPen*>(o->handle)); break;
    case ObjectKind::Brush: HostDcSelectBrush(p->dc, static_cast<HostBrush*>(o->handle)); break;
    case ObjectKind::Font: HostDcSelectFont(p->dc, static_cast<HostFont*>(o->handle)); break;
    default: break;
  }
}

void DeleteObject(HostMetafilePlayer* p, const Record& r) {
  Object* o = ObjectAt(p, ParamU(r, 0));
  if (!o) return;
  // The order matters: Unhook finds the uses of the object by its handle, which FreeObject clears.
  // Freeing first would leave the context and saved states with a dangling pointer.
  Unhook(p, *o);
  FreeObject(o);
}

// Clips.
void CombineClip(HostMetafilePlayer* p, const Record& r, HostCombineMode mode) {
  // The record stores bottom, right, top, left, so `a` is the left top corner and `b` the right
  // bottom one.
  HostPoint a = Map(p, Param(r, 3), Param(r, 2)), b = Map(p, Param(r, 1), Param(r, 0));
  HostRegion clip;
  // Without a clip there is nothing to combine with, so a region spanning the 16-bit coordinates
  // stands in; excluding a box then leaves all of it but the box.
  if (!HostDcGetClip(p->dc, &clip)) HostRegionSetRect(&clip, -32768, -32768, 32767, 32767);
  HostRegion box;
  // A mirrored extent can swap the mapped corners, so min and max put them in order.
  HostRegionSetRect(&box, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  HostRegionCombine(&clip, &clip, &box, mode);
  HostDcSelectClip(p->dc, &clip);
}

void RestoreDc(HostMetafilePlayer* p, const Record& r) {
  int32_t n = Param(r, 0);
  size_t depth = p->saved.size();
  // A negative number counts back from the newest state, a positive one up from the oldest,
  // starting at 1. With 3 states saved, -1 gives index 2 and 1 gives index 0; 0, 4 and -4 give 3,
  // which the next line takes as nothing to restore.
  size_t keep = n < 0 ? (static_cast<size_t>(-n) <= depth ? depth + n : depth) : (n >= 1 && static_cast<size_t>(n) <= depth ? n - 1 : depth);
  if (keep >= depth) return;
  // The state is copied before the resize destroys it. States saved after it are dropped as well.
  State s = p->saved[keep];
  p->saved.resize(keep);
  Apply(p, s);
}

// Text, placed by the horizontal and vertical alignment the context holds.
void Text(HostMetafilePlayer* p, int32_t x, int32_t y, const uint8_t* bytes, int32_t length) {
  HostDc* dc = p->dc;
  const uint32_t align = HostDcTextAlign(dc);
  const char* text = reinterpret_cast<const char*>(bytes);
  HostPoint at = Map(p, x, y);
  HostFont* font = HostDcTextFont(dc);
  // Bits 1 and 2 hold the horizontal alignment: 2 is right and 6 centre. A run 41 wide centred on
  // x = 100 starts at 100 - 20 = 80.
  if (font && (align & 6)) {
    HostTextSize size{};
    HostFontTextExtent(font, text, length, &size);
    at.x -= (align & 6) == 2 ? size.cx : size.cx / 2;  // right, centre
  }
  // Bits 3 and 4 hold the vertical alignment: 8 is bottom and 24 baseline, and whatever else is
  // there is drawn as top.
  uint32_t vertical = align & 24;
  if (font && vertical == 8) {  // bottom
    HostTextMetrics m{};
    HostFontGetMetrics(font, &m);
    at.y -= m.height;
  }
  // The shifts are already in `at`, so the text goes out with a plain alignment; leaving the old
  // one set could apply them twice. The context's value is put back for later records.
  HostDcSetTextAlign(dc, vertical == 24 ? HostTaBaseline : HostTaTop);
  HostTextOut(dc, at.x, at.y, text, length);
  HostDcSetTextAlign(dc, align);
}

void ExtTextOut(HostMetafilePlayer* p, const Record& r) {
  const int32_t y = Param(r, 0), x = Param(r, 1), count = ParamU(r, 2);
  const uint16_t options = ParamU(r, 3);
  // The string starts at word 4, or at word 8 when the options announce a rectangle, whose four
  // words come before it.
  uint32_t at = 4;
  if (options & (wmf::kEtoOpaque | wmf::kEtoClipped)) {
    if (options & wmf::kEtoOpaque) {
      HostPoint a = Map(p, Param(r, 4), Param(r, 5)), b = Map(p, Param(r, 6), Param(r, 7));
      HostRect box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      // The fill has to come before the text, which it would otherwise cover.
      HostBrush* brush = HostBrushNewSolid(HostDcBkColor(p->dc));
      HostFillRect(p->dc, &box, brush);
      HostBrushFree(brush);
    }
    at = 8;
  }
  Text(p, x, y, r.params + 2 * at, count);
}

// Transfers of bitmaps carried by the record.
void BlitBitmap(HostMetafilePlayer* p, HostBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  // This function takes over `bitmap` and frees it at the end, so callers must not use it
  // afterwards. Null, from a failed creation, draws nothing.
  if (!bitmap) return;
  HostDc* memory = HostDcNewMemory(p->dc);
  HostBitmap* displaced = HostDcSelectBitmap(memory, bitmap);
  HostPoint at = Map(p, x, y);
  // Only the destination is mapped; the source rectangle is in the bitmap's own pixels.
  HostStretchBlt(p->dc, at.x, at.y, p->mapping.W(w), p->mapping.H(h), memory, sx, sy, sw, sh, rop);
  // The first bitmap goes back into the memory context before anything is freed, so that `bitmap`
  // is no longer selected when it goes.
  HostDcSelectBitmap(memory, displaced);
  HostDcFree(memory);
  HostBitmapFree(bitmap);
}

// A DIB transfer: a one-bit DIB goes as a one-bit source whose black and white take its two colours as the text
// and background colours, so that it transfers as the source it was recorded from; any other as a bitmap of its
// colours.
void DibTransfer(HostMetafilePlayer* p, const Record& r, uint32_t fixed, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  wmf::Dib dib;
  // `fixed` is the number of parameter words before the DIB: 8 for the plain transfer and 10 for
  // the stretching one.
  if (!wmf::DibInRecord(r.params + 2 * fixed, 2ull * (r.words - fixed), wmf::kDibRgbColors, &dib) || !dib.usable) return;
  HostBitmap* bitmap = BitmapOfDib(p->dc, dib, wmf::kDibRgbColors, true);
  if (dib.header()->bitCount != 1) {
    BlitBitmap(p, bitmap, x, y, w, h, sx, sy, sw, sh, rop);
    return;
  }
  // The setters return the former colours, which go back after the transfer so that later text and
  // fills are not affected.
  HostColor text = HostDcSetTextColor(p->dc, TableColor(dib, 0));
  // A table of one entry has no second colour to read, so white stands in.
  HostColor back = HostDcSetBkColor(p->dc, HostDibColorCount(dib.header()) > 1 ? TableColor(dib, 1) : HostWhite);
  BlitBitmap(p, bitmap, x, y, w, h, sx, sy, sw, sh, rop);
  HostDcSetTextColor(p->dc, text);
  HostDcSetBkColor(p->dc, back);
}

void PatBlt(HostMetafilePlayer* p, uint32_t rop, int32_t x, int32_t y, int32_t w, int32_t h) {
  HostPoint at = Map(p, x, y);
  HostPatBlt(p->dc, at.x, at.y, p->mapping.W(w), p->mapping.H(h), rop);
}

// The old transfers carry a device bitmap; one-bit ones are drawn.
void Bitmap16Transfer(HostMetafilePlayer* p, const Record& r, uint32_t fixed, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  // The fields of the device bitmap start at word `fixed` with its type, so the width is one word
  // further on.
  const int32_t width = Param(r, fixed + 1), height = Param(r, fixed + 2), widthBytes = ParamU(r, fixed + 3);
  // Each row must hold the full width: 2 bytes a row refuse a width of 17.
  if (width <= 0 || height <= 0 || ParamU(r, fixed + 4) != 0x0101 || widthBytes * 8 < width) return;
  HostBitmap* bitmap = HostBitmapNewMono(width, height);
  if (!bitmap) return;
  const uint8_t* rows = r.params + 2 * (fixed + 7);
  HostSurface* s = HostBitmapSurface(bitmap);
  for (int32_t j = 0; j < height; ++j)
    for (int32_t i = 0; i < width; ++i)
      HostSurfaceSetPixel(s, i, j, (rows[j * widthBytes + (i >> 3)] & (0x80 >> (i & 7))) ? HostWhite : HostBlack);
  BlitBitmap(p, bitmap, x, y, w, h, sx, sy, sw, sh, rop);
}

void StretchDib(HostMetafilePlayer* p, const Record& r, uint32_t fixed, uint16_t usage, int32_t x, int32_t y,
                int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  wmf::Dib dib;
  if (!wmf::DibInRecord(r.params + 2 * fixed, 2ull * (r.words - fixed), usage, &dib) || !dib.usable) return;
  // The pixels are read straight from the record, so there is no bitmap to make or free.
  HostPoint at = Map(p, x, y);
  HostStretchDIBits(p->dc, at.x, at.y, p->mapping.W(w), p->mapping.H(h), sx, sy, sw, sh, dib.bits, dib.header(),
                    usage == wmf::kDibPalColors ? HostDibPalColors : HostDibRgbColors, rop);
}

void Transfer(HostMetafilePlayer* p, const Record& r) {
  const uint32_t rop = Param32(r, 0);
  // r.words leaves out the three words of the record's own header, which the full length includes,
  // hence the 3. Equal lengths mean that no bitmap follows the fields.
  const bool sourceless = r.words == wmf::SourcelessTransferWords(r.function) - 3;
  // Without a source the fields are those of the sourced form shifted by one reserved word.
  const uint32_t s = sourceless ? 1 : 0;
  switch (r.function) {
    case wmf::kBitBlt:
    case wmf::kDibBitBlt: {
      // Each pair is stored with y before x and height before width. Without a source only h, w, y
      // and x are used, by PatBlt, and h is then word 5 instead of 4.
      const int32_t sy = Param(r, 2 + s), sx = Param(r, 3 + s), h = Param(r, 4 + s), w = Param(r, 5 + s);
      const int32_t y = Param(r, 6 + s), x = Param(r, 7 + s);
      if (sourceless) PatBlt(p, rop, x, y, w, h);
      else if (r.function == wmf::kDibBitBlt) DibTransfer(p, r, 8, x, y, w, h, sx, sy, w, h, rop);
      else Bitmap16Transfer(p, r, 8, x, y, w, h, sx, sy, w, h, rop);
      return;
    }
    default: {
      // The stretching forms begin with the source's size, which moves the other fields two words
      // on: h is word 6 here and word 4 above.
      const int32_t sh = Param(r, 2 + s), sw = Param(r, 3 + s), sy = Param(r, 4 + s), sx = Param(r, 5 + s);
      const int32_t h = Param(r, 6 + s), w = Param(r, 7 + s), y = Param(r, 8 + s), x = Param(r, 9 + s);
      if (sourceless) PatBlt(p, rop, x, y, w, h);
      else if (r.function == wmf::kDibStretchBlt) DibTransfer(p, r, 10, x, y, w, h, sx, sy, sw, sh, rop);
      else Bitmap16Transfer(p, r, 10, x, y, w, h, sx, sy, sw, sh, rop);
    }
  }
}

// The contours of the record filled together, as the format means them.
void Polygons(HostMetafilePlayer* p, const Record& r) {
  const uint32_t polygons = ParamU(r, 0);
  // The counts follow word 0, one for each contour, and then come the points. For 2 contours of 3
  // and 4 points, the points start at word 3 and those of the second at word 3 + 2 * 3 = 9.
  uint32_t at = 1 + polygons;
  std::vector<HostPoint> points;
  std::vector<int32_t> counts;
  for (uint32_t i = 0; i < polygons; ++i) {
    const uint32_t count = ParamU(r, 1 + i);
    std::vector<HostPoint> contour = PointsOf(p, r, at, count);
    points.insert(points.end(), contour.begin(), contour.end());
    counts.push_back(static_cast<int32_t>(count));
    at += 2 * count;
  }
  // One call for all contours lets the fill mode decide where they overlap; filling them one by
  // one would close the holes.
  if (!counts.empty()) HostPolyPolygon(p->dc, points.data(), counts.data(), static_cast<int32_t>(counts.size()));
}

// The rectangle is stored as bottom, right, top, left from word `at` on. The corners are not put
// in order here, so a mirrored extent can leave `a` to the right of `b` or below it.
void Box(HostMetafilePlayer* p, const Record& r, uint32_t at, HostPoint* a, HostPoint* b) {
  *a = Map(p, Param(r, at + 3), Param(r, at + 2));  // left, top
  *b = Map(p, Param(r, at + 1), Param(r, at));      // right, bottom
}

bool Play(HostMetafilePlayer* p, const Record& r) {
  // The cases below read parameters without checking the record's length, so this test has to come
  // first.
  if (!wmf::RecordIsComplete(r)) return false;
  HostDc* dc = p->dc;
  Mapping& m = p->mapping;
  HostPoint a, b;
  switch (r.function) {
    case wmf::kSetBkMode: HostDcSetBkMode(dc, ParamU(r, 0) == wmf::kBkTransparent ? HostBkTransparent : HostBkOpaque); break;
    case wmf::kSetPolyFillMode:
      HostDcSetPolyFillMode(dc, ParamU(r, 0) == wmf::kPolyFillWinding ? HostPolyFillWinding : HostPolyFillAlternate);
      break;
    case wmf::kSetTextColor: HostDcSetTextColor(dc, ColorOf(Param32(r, 0))); break;
    case wmf::kSetBkColor: HostDcSetBkColor(dc, ColorOf(Param32(r, 0))); break;
    case wmf::kSetTextAlign: HostDcSetTextAlign(dc, ParamU(r, 0)); break;
    case wmf::kSetMapMode: m.mode = ParamU(r, 0); break;
    // Origin and extent records store y before x, and height before width.
    case wmf::kSetWindowOrg: m.windowY = Param(r, 0), m.windowX = Param(r, 1); break;
    case wmf::kSetWindowExt: m.windowH = Param(r, 0), m.windowW = Param(r, 1); break;
    case wmf::kSetViewportOrg: m.viewY = Param(r, 0), m.viewX = Param(r, 1); break;
    case wmf::kSetViewportExt: m.viewH = Param(r, 0), m.viewW = Param(r, 1); break;
    case wmf::kOffsetWindowOrg: m.windowY += Param(r, 0), m.windowX += Param(r, 1); break;
    case wmf::kOffsetViewportOrg: m.viewY += Param(r, 0), m.viewX += Param(r, 1); break;
    case wmf::kScaleWindowExt:
    case wmf::kScaleViewportExt: {
      int32_t& w = r.function == wmf::kScaleWindowExt ? m.windowW : m.viewW;
      int32_t& h = r.function == wmf::kScaleWindowExt ? m.windowH : m.viewH;
      // The words are the divisor and factor for y, then the divisor and factor for x. An extent
      // of 300 with factor 1 and divisor 3 becomes 100; a zero divisor in either pair leaves both
      // extents as they were.
      if (Param(r, 0) && Param(r, 2)) {
        h = static_cast<int32_t>(int64_t{h} * Param(r, 1) / Param(r, 0));
        w = static_cast<int32_t>(int64_t{w} * Param(r, 3) / Param(r, 2));
      }
      break;
    }
    case wmf::kSaveDc: if (p->saved.size() < 1024) p->saved.push_back(Capture(p)); break;
    case wmf::kRestoreDc: RestoreDc(p, r); break;
    case wmf::kIntersectClipRect: CombineClip(p, r, HostCombineAnd); break;
    case wmf::kExcludeClipRect: CombineClip(p, r, HostCombineDiff); break;
    // Slots hold no regions, so this record brings back the clip from before the play, whichever
    // slot it names.
    case wmf::kSelectClipRegion: HostDcSelectClip(dc, p->initial.clipped ? &p->initial.clip : nullptr); break;
    case wmf::kCreatePenIndirect: CreatePen(p, r); break;
    case wmf::kCreateBrushIndirect: CreateBrush(p, r); break;
    case wmf::kDibCreatePatternBrush: CreateDibPatternBrush(p, r); break;
    case wmf::kCreatePatternBrush: CreatePatternBrush(p, r); break;
    case wmf::kCreateFontIndirect: CreateFont(p, r); break;
    case wmf::kCreatePalette: CreatePalette(p, r); break;
    // The region is not built, but its slot is taken to keep the numbers of later objects right.
    case wmf::kCreateRegion: AddObject(p, ObjectKind::Other, nullptr); break;
    case wmf::kSelectObject: SelectObject(p, r); break;
    case wmf::kDeleteObject: DeleteObject(p, r); break;
    case wmf::kSelectPalette:
      if (Object* o = ObjectAt(p, ParamU(r, 0)); o && o->kind == ObjectKind::Palette)
        HostDcSelectPalette(dc, static_cast<HostPalette*>(o->handle), false);
      break;
    case wmf::kRealizePalette: HostDcRealizePalette(dc); break;
    case wmf::kMoveTo: p->position = Map(p, Param(r, 1), Param(r, 0)); break;
    case wmf::kLineTo: {
      HostPoint line[2] = {p->position, Map(p, Param(r, 1), Param(r, 0))};
      HostPolyline(dc, line, 2);
      p->position = line[1];
      break;
    }
    case wmf::kPolyline:
    case wmf::kPolygon: {
      const uint32_t count = ParamU(r, 0);
      std::vector<HostPoint> points = PointsOf(p, r, 1, count);
      if (r.function == wmf::kPolyline) HostPolyline(dc, points.data(), static_cast<int32_t>(count));
      else HostPolygon(dc, points.data(), static_cast<int32_t>(count));
      break;
    }
    case wmf::kPolyPolygon: Polygons(p, r); break;
    case wmf::kRectangle: Box(p, r, 0, &a, &b), HostRectangle(dc, a.x, a.y, b.x, b.y); break;
    case wmf::kEllipse: Box(p, r, 0, &a, &b), HostEllipse(dc, a.x, a.y, b.x, b.y); break;
    case wmf::kRoundRect:
      // Words 0 and 1 are the height and width of the corner ellipse, so the rectangle starts at
      // word 2.
      Box(p, r, 2, &a, &b);
      HostRoundRect(dc, a.x, a.y, b.x, b.y, m.W(Param(r, 1)), m.H(Param(r, 0)));
      break;
    case wmf::kArc:
    case wmf::kPie: {
      // The end point comes first, in words 0 and 1, then the start point, and the rectangle from
      // word 4 on.
      Box(p, r, 4, &a, &b);
      HostPoint start = Map(p, Param(r, 3), Param(r, 2)), end = Map(p, Param(r, 1), Param(r, 0));
      if (r.function == wmf::kArc) HostArc(dc, a.x, a.y, b.x, b.y, start.x, start.y, end.x, end.y);
      else HostPie(dc, a.x, a.y, b.x, b.y, start.x, start.y, end.x, end.y);
      break;
    }
    case wmf::kSetPixel: {
      HostPoint at = Map(p, Param(r, 3), Param(r, 2));
      HostSetPixel(dc, at.x, at.y, ColorOf(Param32(r, 0)));
      break;
    }
    // After the two words of the raster operation come height, width, y and x, the reverse of the
    // argument order.
    case wmf::kPatBlt: PatBlt(p, Param32(r, 0), Param(r, 5), Param(r, 4), Param(r, 3), Param(r, 2)); break;
    case wmf::kTextOut: {
      // The string is padded to a whole word: a length of 5 takes 3 words, so y is word 4 and x
      // word 5.
      const uint32_t length = ParamU(r, 0), after = 1 + (length + 1) / 2;
      Text(p, Param(r, after + 1), Param(r, after), r.params + 2, static_cast<int32_t>(length));
      break;
    }
    case wmf::kExtTextOut: ExtTextOut(p, r); break;
    case wmf::kBitBlt:
    case wmf::kStretchBlt:
    case wmf::kDibBitBlt:
    case wmf::kDibStretchBlt:
      Transfer(p, r);
      break;
    case wmf::kStretchDib:
      // The DIB follows 11 words: the raster operation in two, the usage, then the source's and
      // the destination's height, width, y and x.
      StretchDib(p, r, 11, ParamU(r, 2), Param(r, 10), Param(r, 9), Param(r, 8), Param(r, 7), Param(r, 6),
                 Param(r, 5), Param(r, 4), Param(r, 3), Param32(r, 0));
      break;
    case wmf::kSetDibToDev:
      // The record has a single size, in words 5 and 6, which serves for source and destination
      // alike. It has no raster operation either, so the plain source copy is passed.
      StretchDib(p, r, 9, ParamU(r, 0), Param(r, 8), Param(r, 7), Param(r, 6), Param(r, 5), Param(r, 4), Param(r, 3),
                 Param(r, 6), Param(r, 5), 0xCC0020);
      break;
    default:
      break;  // modes the device does not have, regions, escapes, fills: skipped
  }
  return true;
}

// The result is 1 even when a record could not be played, so one bad record does not end the walk.
int32_t PlayEach(HostDc* dc, HostMetafilePlayer* table, const HostMetafileRecord* record, int32_t objects, void*) {
  HostPlayMetafileRecord(dc, table, record, objects);
  return 1;
}

}  // namespace

bool HostMetafileRecordParam(const HostMetafileRecord* record, uint32_t i, int16_t* out) {
  *out = 0;
  // Callbacks get records before Play has tested their length, so this read checks the index
  // itself; past the end it gives false and 0.
  if (i >= record->paramWords) return false;
  *out = wmf::S16(record->params + 2 * static_cast<size_t>(i));
  return true;
}

bool HostEnumMetafile(HostDc* dc, const HostMetafile* metafile, HostMetafileEnumFn fn, void* data) {
  if (!dc || !metafile || !fn) return false;
  // The player lives only for this call, so `fn` must not keep its address.
  HostMetafilePlayer player{dc, {}, {}, {}, {0, 0}, {}};
  player.initial = Capture(&player);
  const uint8_t* bytes = HostMetafileBytes(metafile);
  // Bytes 10 and 11 of the header give the number of objects. It is only passed on to `fn`; the
  // table grows as objects are made.
  const int32_t objects = wmf::U16(bytes + 10);
  wmf::ForEachRecord(bytes, HostMetafileSize(metafile), [&](const Record& r) {
    HostMetafileRecord record{r.function, r.words, r.params};
    return fn(dc, &player, &record, objects, data) != 0;
  });
  // The context gets its own objects back before the slots are freed, because it may still hold
  // one that a record made.
  Apply(&player, player.initial);
  for (Object& o : player.objects) FreeObject(&o);
  return true;
}

bool HostPlayMetafileRecord(HostDc* dc, HostMetafilePlayer* table, const HostMetafileRecord* record,
                            int32_t /*objects*/) {
  // The table's saved states and initial objects belong to the context it was made for, so another
  // context is refused.
  if (!dc || !table || !record || dc != table->dc) return false;
  return Play(table, Record{record->function, record->paramWords, record->params});
}

bool HostPlayMetafile(HostDc* dc, const HostMetafile* metafile) { return HostEnumMetafile(dc, metafile, PlayEach, nullptr); }
