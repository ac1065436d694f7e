/*
 * Turns the drawing calls made on a recording context into metafile records appended to one byte
 * buffer. The context calls in through kOps, and each entry gets its Recorder back from the
 * context. State is written lazily: most drawing entries first run Flush, which compares the
 * context's palette, pen, brush, font and text state with what was last written and emits only the
 * differences. HostMetafileRecordNew reserves room for the header; HostMetafileRecordClose comes
 * last, adding the end record and filling the header in. The window calls write their records
 * directly.
 */
#include "host/metafile/metafile_recorder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/metafile/metafile.h"
#include "host/metafile/wmf_format.h"
#include "host/raster/blit.h"
#include "host/raster/dc_text.h"
#include "host/raster/dc_record.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/palette.h"

namespace {

using wmf::Writer;

constexpr uint32_t kPatCopy = 0xF00021;
constexpr int32_t kMaxCount = 32767;  // points of one polyline or polygon, bytes of one text record

// One kind of object the metafile has selected: its slot and, for the comparison, what it was made from.
struct Selection {
  // Stays false until the first object of this kind is written; until then the matching value
  // field in Recorder means nothing and must not be compared.
  bool known = false;
  int32_t slot = -1;
};

// Identifies a font by what was requested, for deciding whether a new font record is needed. The
// face name is compared as a string, so bytes left after its terminator do not make two equal
// fonts differ.
struct FontKey {
  HostLogFont request;
  uint8_t charSet;
  bool operator==(const FontKey& o) const {
    return request.height == o.request.height && request.width == o.request.width &&
           request.weight == o.request.weight && request.italic == o.request.italic && charSet == o.charSet &&
           std::strncmp(request.faceName, o.request.faceName, kHostFaceNameSize) == 0;
  }
};

// Everything one recording carries between calls. The remembered values describe what a player
// would have selected at this point of the buffer, so they may change only together with the
// record that makes the same change.
struct Recorder {
  Writer out;
  // In words, the size and function words included; the header needs it at close.
  uint32_t largestRecord = 0;
  // One entry per object table slot, true while the object written there has not been deleted by a
  // later record.
  std::vector<bool> slots;
  // The most slots the table has ever had, not the number in use now; it never goes down when
  // objects are deleted.
  uint16_t objectCount = 0;
  Selection pen, brush, font, palette;
  HostPen penValue{};
  HostBrush brushValue{};
  FontKey fontValue{};
  std::vector<HostPaletteEntry> paletteValue;
  bool textColorKnown = false, bkColorKnown = false, bkModeKnown = false, alignKnown = false;
  HostColor textColor = 0, bkColor = 0;
  HostBkMode bkMode = HostBkOpaque;
  uint32_t align = 0;
  HostPolyFillMode fill = HostPolyFillAlternate;  // a player starts in the alternate mode
};

Recorder* Of(const HostDc* dc) { return static_cast<Recorder*>(HostDcRecordData(dc)); }

// Records: the size word is filled in when the record ends.
size_t Begin(Recorder* r, uint16_t function) {
  // Returns an offset and not a pointer, because the buffer may move as it grows. Records cannot
  // nest: anything that writes records of its own, such as Flush, has to run before Begin or its
  // bytes would land inside the open record.
  size_t start = r->out.bytes.size();
  r->out.U32(0);
  r->out.U16(function);
  return start;
}

// The size counts the whole record in 16-bit words, its own four bytes included. A text colour
// record has 4 + 2 + 4 = 10 bytes, so its size is 5. Padding comes first so that an odd byte count
// is not rounded down by the division.
void End(Recorder* r, size_t start) {
  r->out.PadToWord();
  uint32_t words = static_cast<uint32_t>((r->out.bytes.size() - start) / 2);
  r->out.PutU32At(start, words);
  r->largestRecord = std::max(r->largestRecord, words);
}

// Parameters go out as given, without clamping; callers with coordinates pass them through Clamp16
// first.
void Simple(Recorder* r, uint16_t function, std::initializer_list<int32_t> params) {
  size_t at = Begin(r, function);
  for (int32_t p : params) r->out.S16(p);
  End(r, at);
}

void WithColor(Recorder* r, uint16_t function, HostColor color) {
  size_t at = Begin(r, function);
  r->out.U32(color);
  End(r, at);
}

// Limits a coordinate to what a signed word holds, so that 40000 becomes 32767 and does not wrap
// round to -25536 on the other side of the origin.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The lowest free slot of the object table.
int32_t TakeSlot(Recorder* r) {
  // The slot is not stored in the creating record; the player works it out by the same rule. Each
  // call must therefore be matched by exactly one creating record, in the same order. With slots
  // {used, free, used} the result is 1 and the table stays at three; with all three used it is 3
  // and the table grows to four.
  auto free = std::find(r->slots.begin(), r->slots.end(), false);
  int32_t slot = static_cast<int32_t>(free - r->slots.begin());
  if (free == r->slots.end()) r->slots.push_back(true);
  else *free = true;
  r->objectCount = std::max<uint16_t>(r->objectCount, static_cast<uint16_t>(r->slots.size()));
  return slot;
}

void DeleteSlot(Recorder* r, int32_t slot) {
  // The slot becomes free for TakeSlot only along with the record that frees it in the player,
  // which keeps both tables in step.
  Simple(r, wmf::kDeleteObject, {slot});
  r->slots[static_cast<size_t>(slot)] = false;
}

// Selects the object just written into `slot` in place of the one the selection held, which is deleted.
void Replace(Recorder* r, Selection* s, int32_t slot, uint16_t selectFunction) {
  // The new object is selected before the old one is deleted, so the player never deletes an
  // object that is still selected. Because the old slot is still taken when the new one is chosen,
  // a first pen in slot 0 is followed by one in another slot, and only then does 0 come free
  // again.
  Simple(r, selectFunction, {slot});
  if (s->slot >= 0) DeleteSlot(r, s->slot);
  s->known = true;
  s->slot = slot;
}

// Device-independent bitmaps of source pixels, bottom row first.
void DibHeader(Recorder* r, int32_t w, int32_t h, uint16_t bits, uint32_t colors) {
  // Writes the 40-byte header alone; the caller must follow it with exactly `colors` table entries
  // and then the rows. The positive height is what marks the rows as running from the bottom up.
  Writer& o = r->out;
  uint32_t stride = HostDibStride(w, bits);
  o.U32(40);
  o.U32(static_cast<uint32_t>(w));
  o.U32(static_cast<uint32_t>(h));
  o.U16(1);
  o.U16(bits);
  o.U32(0);
  o.U32(stride * static_cast<uint32_t>(h));
  o.U32(0);
  o.U32(0);
  o.U32(colors);
  o.U32(0);
}

// Colour table entries are stored blue first, with a fourth byte of zero.
void Quad(Writer& o, HostColor c) {
  o.U8(HostBlue(c));
  o.U8(HostGreen(c));
  o.U8(HostRed(c));
  o.U8(0);
}

// The rectangle (x, y, w, h) of a surface that lies on it: a one-bit one with its two colours, a colour one in
// 24 bits.
void WriteSurfaceDib(Recorder* r, const HostSurface* s, int32_t x, int32_t y, int32_t w, int32_t h, HostColor zero,
                     HostColor one) {
  // The caller must have clipped the rectangle to the surface. In a one-bit bitmap `zero` and
  // `one` become the colour table, so the bits themselves stay independent of the colours.
  Writer& o = r->out;
  const bool mono = s->format == HostFormatMono;
  const uint16_t bits = mono ? 1 : 24;
  DibHeader(r, w, h, bits, mono ? 2 : 0);
  if (mono) {
    Quad(o, zero);
    Quad(o, one);
  }
  const uint32_t stride = HostDibStride(w, bits);
  std::vector<uint8_t> row(stride);
  for (int32_t j = h - 1; j >= 0; --j) {
    // Clearing is needed for each row because one-bit pixels are only ever or-ed in; it also keeps
    // the padding at the end of the row zero.
    std::fill(row.begin(), row.end(), 0);
    for (int32_t i = 0; i < w; ++i) {
      HostColor c = HostSurfaceGetPixel(s, x + i, y + j);
      if (mono) {
        // The leftmost pixel is the highest bit: pixel 10 goes to byte 1 with mask 0x80 >> 2 =
        // 0x20. Anything but white is left as a zero bit.
        if (c == HostWhite) row[static_cast<size_t>(i >> 3)] |= static_cast<uint8_t>(0x80 >> (i & 7));
      } else {
        row[3 * static_cast<size_t>(i)] = HostBlue(c);
        row[3 * static_cast<size_t>(i) + 1] = HostGreen(c);
        row[3 * static_cast<size_t>(i) + 2] = HostRed(c);
      }
    }
    o.Bytes(row.data(), row.size());
  }
}

// Objects, written when a drawing call needs them.
bool SamePen(const HostPen& a, const HostPen& b) {
  return a.style == b.style && a.width == b.width && a.color == b.color;
}

// Compares only the fields that matter for the kind: two null brushes are equal whatever else they
// hold, and a one-bit pattern is compared by its rows, a colour one by its 64 pixels.
bool SameBrush(const HostBrush& a, const HostBrush& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == HostBrushSolid) return a.color == b.color;
  if (a.kind == HostBrushNull) return true;
  if (a.monoPattern != b.monoPattern) return false;
  return a.monoPattern ? std::memcmp(a.monoRows, b.monoRows, sizeof a.monoRows) == 0
                       : std::memcmp(a.colors, b.colors, sizeof a.colors) == 0;
}

// Holds the resolved colour and not the one the pen was made with, so a pen whose colour resolves
// differently later compares as changed and is written again.
HostPen ResolvedPen(const HostDc* dc, const HostPen* pen) {
  HostPen p{pen->style, pen->width, HostDcResolveColor(dc, pen->color), false, 0};
  return p;
}

HostBrush ResolvedBrush(const HostDc* dc, const HostBrush* brush) {
  // Starts zeroed and fills in only what the kind uses. Each pixel of a colour pattern is resolved
  // too, so the record does not depend on the player's palette.
  HostBrush b{};
  b.kind = brush->kind;
  if (b.kind == HostBrushSolid) b.color = HostDcResolveColor(dc, brush->color);
  if (b.kind != HostBrushPattern) return b;
  b.monoPattern = brush->monoPattern;
  if (b.monoPattern) {
    std::memcpy(b.monoRows, brush->monoRows, sizeof b.monoRows);
    return b;
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b.colors[y][x] = HostDcResolveColor(dc, brush->colors[y][x]);
  return b;
}

void WriteBrush(Recorder* r, const HostBrush& b) {
  // Creates the object only; taking the slot beforehand and selecting the brush afterwards are
  // left to the caller.
  Writer& o = r->out;
  if (b.kind != HostBrushPattern) {
    size_t at = Begin(r, wmf::kCreateBrushIndirect);
    o.U16(b.kind == HostBrushNull ? wmf::kBrushNull : wmf::kBrushSolid);
    o.U32(b.kind == HostBrushNull ? 0 : b.color);
    o.U16(0);
    End(r, at);
    return;
  }
  // A one-bit pattern takes the text and background colours where it is used; a colour one keeps its own.
  size_t at = Begin(r, wmf::kDibCreatePatternBrush);
  o.U16(b.monoPattern ? wmf::kBrushPattern : wmf::kBrushDibPattern);
  o.U16(wmf::kDibRgbColors);
  DibHeader(r, 8, 8, b.monoPattern ? 1 : 24, b.monoPattern ? 2 : 0);
  if (b.monoPattern) {
    Quad(o, HostBlack);
    Quad(o, HostWhite);
  }
  for (int32_t y = 7; y >= 0; --y) {
    if (b.monoPattern) {
      o.U8(b.monoRows[y]);
      // Bitmap rows are multiples of four bytes, so the single byte of eight one-bit pixels needs
      // three more. A colour row is 8 * 3 = 24 bytes and needs none.
      o.Bytes("\0\0\0", 3);
      continue;
    }
    for (int32_t x = 0; x < 8; ++x) {
      o.U8(HostBlue(b.colors[y][x]));
      o.U8(HostGreen(b.colors[y][x]));
      o.U8(HostRed(b.colors[y][x]));
    }
  }
  End(r, at);
}

void FlushPen(Recorder* r, const HostDc* dc) {
  // The pattern shared by the object flushes: work out what is wanted, return if it is already
  // selected, otherwise take a slot, write the record, select it and drop the old object, then
  // remember the value.
  HostPen want = ResolvedPen(dc, HostDcPen(dc));
  if (r->pen.known && SamePen(want, r->penValue)) return;
  int32_t slot = TakeSlot(r);
  size_t at = Begin(r, wmf::kCreatePenIndirect);
  r->out.U16(want.style == HostPenNull ? wmf::kPenNull : wmf::kPenSolid);
  r->out.S16(want.width);
  r->out.S16(0);
  r->out.U32(want.color);
  End(r, at);
  Replace(r, &r->pen, slot, wmf::kSelectObject);
  r->penValue = want;
}

void FlushBrush(Recorder* r, const HostDc* dc) {
  HostBrush want = ResolvedBrush(dc, HostDcBrush(dc));
  if (r->brush.known && SameBrush(want, r->brushValue)) return;
  int32_t slot = TakeSlot(r);
  WriteBrush(r, want);
  Replace(r, &r->brush, slot, wmf::kSelectObject);
  r->brushValue = want;
}

void FlushFont(Recorder* r, const HostDc* dc) {
  const HostFont* font = HostDcTextFont(dc);
  // With no font on the context nothing is written, and the selection already recorded stays.
  if (!font) return;
  FontKey want{};
  HostFontGetRequest(font, &want.request, &want.charSet);
  if (r->font.known && want == r->fontValue) return;
  int32_t slot = TakeSlot(r);
  Writer& o = r->out;
  size_t at = Begin(r, wmf::kCreateFontIndirect);
  o.S16(want.request.height);
  o.S16(want.request.width);
  o.S16(0);  // escapement
  o.S16(0);  // orientation
  o.S16(want.request.weight);
  o.U8(want.request.italic ? 1 : 0);
  o.U8(0);  // underline
  o.U8(0);  // strike-out
  o.U8(want.charSet);
  o.U8(0);  // output precision
  o.U8(0);  // clip precision
  o.U8(0);  // quality
  o.U8(0);  // pitch and family
  // The name is cut to leave room for its terminator and takes only its own length, not the full
  // field. A four-letter name with its zero makes five bytes, which End pads to six.
  size_t length = strnlen(want.request.faceName, kHostFaceNameSize - 1);
  o.Bytes(want.request.faceName, length);
  o.U8(0);
  End(r, at);
  Replace(r, &r->font, slot, wmf::kSelectObject);
  r->fontValue = want;
}

void FlushPalette(Recorder* r, const HostDc* dc) {
  const HostPalette* p = HostDcPalette(dc);
  // This shortcut holds only until some palette has been written. After that, going back to the
  // stock palette has to be recorded like any other change, or the player would keep the earlier
  // one.
  if (!r->palette.known && p->stock) return;  // the player's own palette stands
  if (r->palette.known && p->entries.size() == r->paletteValue.size() &&
      std::equal(p->entries.begin(), p->entries.end(), r->paletteValue.begin(),
                 [](const HostPaletteEntry& a, const HostPaletteEntry& b) {
                   return a.red == b.red && a.green == b.green && a.blue == b.blue && a.flags == b.flags;
                 }))
    return;
  int32_t slot = TakeSlot(r);
  size_t at = Begin(r, wmf::kCreatePalette);
  r->out.U16(0x0300);
  r->out.U16(static_cast<uint16_t>(p->entries.size()));
  for (const HostPaletteEntry& e : p->entries) {
    r->out.U8(e.red);
    r->out.U8(e.green);
    r->out.U8(e.blue);
    r->out.U8(e.flags);
  }
  End(r, at);
  Replace(r, &r->palette, slot, wmf::kSelectPalette);
  r->paletteValue = p->entries;
}

void FlushState(Recorder* r, const HostDc* dc) {
  HostColor text = HostDcResolveColor(dc, HostDcTextColor(dc)), back = HostDcResolveColor(dc, HostDcBkColor(dc));
  // The first flush writes all four settings, since none is known yet; later ones write only those
  // that differ.
  if (!r->textColorKnown || text != r->textColor) WithColor(r, wmf::kSetTextColor, text);
  if (!r->bkColorKnown || back != r->bkColor) WithColor(r, wmf::kSetBkColor, back);
  if (!r->bkModeKnown || HostDcBkMode(dc) != r->bkMode)
    Simple(r, wmf::kSetBkMode, {HostDcBkMode(dc) == HostBkTransparent ? wmf::kBkTransparent : wmf::kBkOpaque});
  if (!r->alignKnown || HostDcTextAlign(dc) != r->align) Simple(r, wmf::kSetTextAlign, {static_cast<int32_t>(HostDcTextAlign(dc))});
  r->textColor = text;
  r->bkColor = back;
  r->bkMode = HostDcBkMode(dc);
  r->align = HostDcTextAlign(dc);
  r->textColorKnown = r->bkColorKnown = r->bkModeKnown = r->alignKnown = true;
}

// Every call here ends with the recorder's values equal to the context's, so code after it may use
// them directly, as Blit does with the text and background colours.
void Flush(Recorder* r, const HostDc* dc) {
  FlushPalette(r, dc);
  FlushPen(r, dc);
  FlushBrush(r, dc);
  FlushFont(r, dc);
  FlushState(r, dc);
}

// The recording context's entries.
void Destroy(HostDc* dc) { delete Of(dc); }

void RealizePalette(HostDc* dc) {
  Recorder* r = Of(dc);
  // The palette has to be selected before the realize record for that record to act on it. The
  // realize record itself is written on each call, even when the palette has not changed.
  FlushPalette(r, dc);
  Simple(r, wmf::kRealizePalette, {});
}

void SetPixel(HostDc* dc, int32_t x, int32_t y, HostColor color) {
  // Needs no Flush: the record carries its own resolved colour and uses no selected object.
  Recorder* r = Of(dc);
  size_t at = Begin(r, wmf::kSetPixel);
  r->out.U32(HostDcResolveColor(dc, color));
  r->out.S16(Clamp16(y));
  r->out.S16(Clamp16(x));
  End(r, at);
}

void Points(Recorder* r, uint16_t function, const HostPoint* points, int32_t count) {
  size_t at = Begin(r, function);
  // The count is written unclamped, so callers must hold it to kMaxCount.
  r->out.S16(count);
  for (int32_t i = 0; i < count; ++i) {
    r->out.S16(Clamp16(points[i].x));
    r->out.S16(Clamp16(points[i].y));
  }
  End(r, at);
}

// A polyline too long for one record goes as several that share their end points.
void Polyline(HostDc* dc, const HostPoint* points, int32_t count) {
  Recorder* r = Of(dc);
  Flush(r, dc);
  // The step is one less than the most a record holds, which repeats the joining point. For 40000
  // points the records cover points 0 to 32766 and 32766 to 39999, the second with 7234 points.
  // Fewer than two points give no polyline record.
  for (int32_t first = 0; first + 1 < count; first += kMaxCount - 1)
    Points(r, wmf::kPolyline, points + first, std::min(kMaxCount, count - first));
}

void FillModeFor(Recorder* r, HostDc* dc) {
  // Kept out of Flush because only polygons depend on it. It needs no known flag: the remembered
  // mode starts as the player's own, so nothing is written until a different one is used.
  if (HostDcPolyFillMode(dc) != r->fill) {
    r->fill = HostDcPolyFillMode(dc);
    Simple(r, wmf::kSetPolyFillMode, {r->fill == HostPolyFillWinding ? wmf::kPolyFillWinding : wmf::kPolyFillAlternate});
  }
}

void Polygon(HostDc* dc, const HostPoint* points, int32_t count) {
  Recorder* r = Of(dc);
  Flush(r, dc);
  FillModeFor(r, dc);
  Points(r, wmf::kPolygon, points, std::min(kMaxCount, count));
}

// The format's own record of contours filled together: the contour count, each contour's point count, then
// the points of all. Contours past the 16-bit counts are left out, as a polygon's points past them are.
void PolyPolygon(HostDc* dc, const HostPoint* points, const int32_t* counts, int32_t contours) {
  Recorder* r = Of(dc);
  Flush(r, dc);
  FillModeFor(r, dc);
  std::vector<int32_t> kept;
  std::vector<const HostPoint*> starts;
  int64_t total = 0;
  const HostPoint* contour = points;
  // The step to the next contour uses the full count from the caller, even when the contour was
  // shortened or skipped, so later contours still start at their own points.
  for (int32_t k = 0; k < contours && static_cast<int32_t>(kept.size()) < kMaxCount; contour += counts[k], ++k) {
    const int32_t n = std::min(kMaxCount, counts[k]);
    // A contour that would pass the total is skipped whole, but a smaller one after it may still
    // fit: of 30000, 5000 and 2000 points, the first and third are kept, 32000 in all.
    if (n < 1 || total + n > kMaxCount) continue;
    kept.push_back(n);
    starts.push_back(contour);
    total += n;
  }
  if (kept.empty()) return;
  size_t at = Begin(r, wmf::kPolyPolygon);
  r->out.S16(static_cast<int32_t>(kept.size()));
  for (int32_t n : kept) r->out.S16(n);
  for (size_t k = 0; k < kept.size(); ++k)
    for (int32_t i = 0; i < kept[k]; ++i) {
      r->out.S16(Clamp16(starts[k][i].x));
      r->out.S16(Clamp16(starts[k][i].y));
    }
  End(r, at);
}

// Figures go with their box last to first, as the format orders them.
void Figure(HostDc* dc, HostRecordFigure figure, const int32_t* p) {
  // The figure decides how many values `p` must hold: four for a rectangle or ellipse, six for a
  // rounded rectangle, eight for an arc or pie. A box {10, 20, 110, 70} is written as 70, 110, 20,
  // 10.
  Recorder* r = Of(dc);
  Flush(r, dc);
  auto write = [&](uint16_t function, std::initializer_list<int32_t> params) {
    size_t at = Begin(r, function);
    for (int32_t v : params) r->out.S16(Clamp16(v));
    End(r, at);
  };
  switch (figure) {
    case HostRecordRectangle: write(wmf::kRectangle, {p[3], p[2], p[1], p[0]}); break;
    case HostRecordEllipse: write(wmf::kEllipse, {p[3], p[2], p[1], p[0]}); break;
    case HostRecordRoundRect: write(wmf::kRoundRect, {p[5], p[4], p[3], p[2], p[1], p[0]}); break;
    case HostRecordArc: write(wmf::kArc, {p[7], p[6], p[5], p[4], p[3], p[2], p[1], p[0]}); break;
    case HostRecordPie: write(wmf::kPie, {p[7], p[6], p[5], p[4], p[3], p[2], p[1], p[0]}); break;
  }
}

void PatBlt(Recorder* r, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop) {
  // Does not flush; both callers have already done so, and FillRect relies on the brush it has
  // just selected staying in place.
  size_t at = Begin(r, wmf::kPatBlt);
  r->out.U32(rop);
  r->out.S16(Clamp16(h));
  r->out.S16(Clamp16(w));
  r->out.S16(Clamp16(y));
  r->out.S16(Clamp16(x));
  End(r, at);
}

// A fill with a brush other than the selected one selects it for the fill alone.
void FillRect(HostDc* dc, const HostRect* rect, const HostBrush* brush) {
  Recorder* r = Of(dc);
  Flush(r, dc);
  HostBrush want = ResolvedBrush(dc, brush);
  const int32_t x = rect->left, y = rect->top, w = rect->right - rect->left, h = rect->bottom - rect->top;
  // The comparison needs no known flag, because Flush has just made sure a brush is selected.
  if (SameBrush(want, r->brushValue)) {
    PatBlt(r, x, y, w, h, kPatCopy);
    return;
  }
  // The brush lives in a slot of its own for this one fill. With slots 0 to 2 in use it takes 3,
  // and 3 is free again afterwards. The remembered brush is left alone, which is right because its
  // slot is selected again before the temporary one is deleted.
  int32_t slot = TakeSlot(r);
  WriteBrush(r, want);
  Simple(r, wmf::kSelectObject, {slot});
  PatBlt(r, x, y, w, h, kPatCopy);
  Simple(r, wmf::kSelectObject, {r->brush.slot});
  DeleteSlot(r, slot);
}

void Transfer(Recorder* r, uint32_t rop, std::initializer_list<int32_t> fields) {
  // Writes the operation and the fields in the order given; the fields differ between the two
  // record types, so the caller sets that order.
  r->out.U32(rop);
  for (int32_t v : fields) r->out.S16(Clamp16(v));
}

void Blit(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, const HostDc* src, int32_t sx, int32_t sy,
          int32_t sw, int32_t sh, uint32_t rop) {
  Recorder* r = Of(dc);
  Flush(r, dc);
  if (!src) {
    PatBlt(r, x, y, w, h, rop);
    return;
  }
  const HostSurface* s = HostDcSurface(src);
  // By now Flush may have written state records; they stay valid, and only the transfer itself is
  // left out.
  if (!s || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  // The source rectangle on the source's surface.
  int64_t left = static_cast<int64_t>(sx) + HostDcOriginX(src), top = static_cast<int64_t>(sy) + HostDcOriginY(src);
  // A one-bit source shows its zero pixels in the text colour and its one pixels in the background
  // colour.
  const HostColor zero = r->textColor, one = r->bkColor;
  if (w == sw && h == sh) {
    // Only the part on the source surface is transferred.
    int64_t l = std::max<int64_t>(left, 0), t = std::max<int64_t>(top, 0);
    int64_t rr = std::min<int64_t>(left + w, s->width), b = std::min<int64_t>(top + h, s->height);
    if (rr <= l || b <= t) return;
    const int32_t cw = static_cast<int32_t>(rr - l), ch = static_cast<int32_t>(b - t);
    const int32_t dx = static_cast<int32_t>(x + (l - left)), dy = static_cast<int32_t>(y + (t - top));
    size_t at = Begin(r, wmf::kDibBitBlt);
    Transfer(r, rop, {0, 0, ch, cw, dy, dx});
    WriteSurfaceDib(r, s, static_cast<int32_t>(l), static_cast<int32_t>(t), cw, ch, zero, one);
    End(r, at);
    return;
  }
  // A source rectangle wholly on the surface is stored unscaled, leaving the stretch to the
  // player.
  if (left >= 0 && top >= 0 && left + sw <= s->width && top + sh <= s->height) {
    size_t at = Begin(r, wmf::kDibStretchBlt);
    Transfer(r, rop, {sh, sw, 0, 0, h, w, y, x});
    WriteSurfaceDib(r, s, static_cast<int32_t>(left), static_cast<int32_t>(top), sw, sh, zero, one);
    End(r, at);
    return;
  }
  // A stretch that reaches past its source goes as the stretched pixels that lie on it.
  int32_t cutX, cutY;
  std::unique_ptr<HostSurface, void (*)(HostSurface*)> stretched(
      HostStretchSurface(s, static_cast<int32_t>(left), static_cast<int32_t>(top), sw, sh, w, h, &cutX, &cutY),
      HostSurfaceFree);
  if (!stretched) return;
  size_t at = Begin(r, wmf::kDibBitBlt);
  // The cut values move the destination to where the remaining pixels belong, and the record is a
  // plain transfer since the stretch is already done.
  Transfer(r, rop, {0, 0, stretched->height, stretched->width, y + cutY, x + cutX});
  WriteSurfaceDib(r, stretched.get(), 0, 0, stretched->width, stretched->height, zero, one);
  End(r, at);
}

// A device-independent bitmap as it was handed over, its colours by value.
void StretchDib(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw,
                int32_t sh, const void* bits, const HostDibHeader* info, HostDibUsage usage, uint32_t rop) {
  Recorder* r = Of(dc);
  Flush(r, dc);
  const int32_t height = info->height < 0 ? -info->height : info->height;
  const uint32_t colors = HostDibColorCount(info);
  // All rows of the bitmap are stored, whatever part of it the source rectangle picks, so `bits`
  // must hold the full height. A negative height, meaning rows from the top down, counts by its
  // size here but is kept as it is in the header.
  const uint32_t rows = HostDibStride(info->width, info->bitCount) * static_cast<uint32_t>(height);
  size_t at = Begin(r, wmf::kStretchDib);
  r->out.U32(rop);
  r->out.U16(wmf::kDibRgbColors);
  for (int32_t v : {sh, sw, sy, sx, h, w, y, x}) r->out.S16(Clamp16(v));
  HostDibHeader header = *info;
  // The table is read from behind the caller's header, whatever its size, but written straight
  // behind a 40-byte one; the size field has to say so.
  header.size = 40;
  Writer& o = r->out;
  o.Bytes(&header, sizeof header);
  const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + info->size;
  for (uint32_t i = 0; i < colors; ++i) {
    // Palette indices are two bytes each and mean something only with this context's palette, so
    // each is looked up now and widened to four bytes. That is why the record can name plain
    // colours as its usage.
    if (usage == HostDibPalColors) {
      uint16_t index;
      std::memcpy(&index, table + 2 * i, 2);
      Quad(o, HostPaletteColorAt(HostDcPalette(dc), index));
    } else {
      o.Bytes(table + 4 * i, 4);
    }
  }
  o.Bytes(bits, rows);
  End(r, at);
}

void TextOut(HostDc* dc, int32_t x, int32_t y, const char* text, int32_t length) {
  Recorder* r = Of(dc);
  Flush(r, dc);
  while (length > 0) {
    int32_t n = std::min(length, kMaxCount);
    size_t at = Begin(r, wmf::kTextOut);
    r->out.S16(n);
    r->out.Bytes(text, static_cast<size_t>(n));
    // The position follows the text, so odd-length text needs a filler byte to put y and x on a
    // word boundary.
    r->out.PadToWord();
    r->out.S16(Clamp16(y));
    r->out.S16(Clamp16(x));
    End(r, at);
    HostTextSize size{};
    // Only a piece with more text after it is measured, to move x on to where the next one starts;
    // for the last piece the advance stays zero.
    if (n < length) HostFontTextExtent(HostDcTextFont(dc), text, n, &size);
    x += size.cx;
    text += n;
    length -= n;
  }
}

// The entries are positional and must follow the order of HostDcRecordOps. The table's address
// also serves as the mark of a metafile recording.
const HostDcRecordOps kOps{Destroy, RealizePalette, SetPixel, Polyline, Polygon, PolyPolygon, Figure,
                           FillRect, Blit, StretchDib, TextOut};

// The guard for the public calls: Of casts the context's data without checking, which is valid
// only when the context uses this table.
bool IsMetafileRecording(const HostDc* dc) { return HostDcIsRecording(dc) && HostDcRecordOpsOf(dc) == &kOps; }

}  // namespace

HostDc* HostMetafileRecordNew() {
  auto* r = new Recorder;
  // Keeps the header's place at the front, so that records follow it and Close can fill it in
  // without moving them.
  r->out.bytes.resize(wmf::kHeaderBytes);
  return HostDcNewRecording(nullptr, &kOps, r);
}

HostMetafile* HostMetafileRecordClose(HostDc* dc) {
  if (!IsMetafileRecording(dc)) return nullptr;
  Recorder* r = Of(dc);
  // The end record has to come before the header is filled in, since it counts towards the total
  // size and the largest record.
  Simple(r, wmf::kEof, {});
  Writer& o = r->out;
  o.PutU16At(0, wmf::kTypeMemory);
  o.PutU16At(2, wmf::kHeaderWords);
  o.PutU16At(4, wmf::kVersion300);
  o.PutU32At(6, static_cast<uint32_t>(o.bytes.size() / 2));
  o.PutU16At(10, r->objectCount);
  o.PutU32At(12, r->largestRecord);
  o.PutU16At(16, 0);
  HostMetafile* metafile = HostMetafileAdopt(o.bytes.data(), static_cast<uint32_t>(o.bytes.size()));
  delete r;
  HostDcFreeRecording(dc);
  return metafile;
}

bool HostDcSetWindowExt(HostDc* dc, int32_t width, int32_t height) {
  if (!IsMetafileRecording(dc)) return false;
  // Height goes before width, as y goes before x in the origin record. It is written at once and
  // not held for a flush, so it applies from this point among the drawing records, and repeated
  // calls each write one.
  Simple(Of(dc), wmf::kSetWindowExt, {Clamp16(height), Clamp16(width)});
  return true;
}

bool HostDcSetWindowOrg(HostDc* dc, int32_t x, int32_t y) {
  if (!IsMetafileRecording(dc)) return false;
  Simple(Of(dc), wmf::kSetWindowOrg, {Clamp16(y), Clamp16(x)});
  return true;
}
