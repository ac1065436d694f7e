/*
 * Checks metafiles by drawing the same script directly and through a recording, then comparing the
 * two surfaces pixel by pixel. Other tests read the recorded bytes with their own model of the
 * object table, damage a sound recording one field at a time, and play records assembled by hand.
 * A kit owns the pens, brushes, fonts and source bitmaps that scripts select, so a context must
 * give them back before the kit goes. Recording ends when its context is closed, and the resulting
 * metafile belongs to the test that frees it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "font_request.h"
#include "host/metafile/metafile.h"
#include "host/metafile/metafile_player.h"
#include "host/metafile/metafile_recorder.h"
#include "host/metafile/wmf_format.h"
#include "host/raster/dc_record.h"
#include "host/raster/dc_text.h"
#include "host/raster/dib.h"
#include "host/raster/gdi_objects.h"
#include "raster_canvas.h"

namespace {

// 41 is not a multiple of 8, so the rows of a one-bit target end in a partly used byte.
constexpr int kW = 41;
constexpr int kH = 29;

// What the scripts draw with; everything is freed when the kit goes, after the contexts gave it back.
struct Kit {
  // Declared first and therefore destroyed last: the fonts below are deleted before the real font
  // source comes back.
  FakeFontScope fakeFonts;
  std::vector<HostPen*> pens;
  std::vector<HostBrush*> brushes;
  std::vector<FontPtr> fonts;
  RasterCanvas mono{13, 9, true};
  RasterCanvas colour{11, 7, false};

  Kit() {
    HostSurface* m = mono.surface();
    // Black where the sum modulo 7 is under 3: (0, 0) gives 0 and is black, (1, 0) gives 3 and is
    // white, (3, 0) gives 9, hence 2, and is black. The uneven pattern exposes copies that are
    // shifted or mirrored.
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x) HostSurfaceSetPixel(m, x, y, (x * 3 + y * 5) % 7 < 3 ? HostBlack : HostWhite);
    HostSurface* c = colour.surface();
    // The largest values are 10 * 23 = 230 and 6 * 37 = 222, so nothing wraps and each pixel has a
    // colour of its own.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 11; ++x) HostSurfaceSetPixel(c, x, y, HostRgb(uint8_t(x * 23), uint8_t(y * 37), 90));
  }
  // Pens and brushes are raw pointers and need freeing by hand; the fonts and canvases follow
  // through their own destructors.
  ~Kit() {
    for (HostPen* p : pens) HostPenFree(p);
    for (HostBrush* b : brushes) HostBrushFree(b);
  }
  // The kit keeps ownership and the caller only borrows the pointer, so a script must not free it.
  HostPen* Pen(int width, HostColor color, HostPenStyle style = HostPenSolid) {
    pens.push_back(HostPenNew(style, width, color));
    return pens.back();
  }
  HostBrush* Solid(HostColor color) {
    brushes.push_back(HostBrushNewSolid(color));
    return brushes.back();
  }
  // Each byte is a row with its high bit at the left: 0x81 sets columns 0 and 7. Set bits become
  // white, or a fixed colour in a colour pattern, and clear bits black.
  HostBrush* Pattern(const uint8_t rows[8], bool colourPattern) {
    HostBitmap* b = colourPattern ? HostBitmapNewCompatible(nullptr, 8, 8) : HostBitmapNewMono(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        HostSurfaceSetPixel(HostBitmapSurface(b), x, y,
                            (rows[y] & (0x80 >> x)) ? (colourPattern ? HostRgb(200, 40, 10) : HostWhite) : HostBlack);
    brushes.push_back(HostBrushNewPattern(b));
    // Ends this function's hold on the bitmap; from here on only the brush is tracked.
    HostBitmapFree(b);
    return brushes.back();
  }
  // Growing the vector moves the handles but not the fonts, so pointers handed out earlier stay
  // good.
  HostFont* Font(const char* face, int height) {
    fonts.push_back(MakeFont(face, height));
    return fonts.back().get();
  }
};

using Script = std::function<void(HostDc*, Kit&)>;

// Draws the script on dc and gives the context its stock objects back.
void RunScript(const Script& script, HostDc* dc, Kit& kit) {
  // Remembers what was selected so that the kit's objects can be taken out again; the same steps
  // serve drawing and recording contexts.
  HostPen* pen = HostDcPen(dc);
  HostBrush* brush = HostDcBrush(dc);
  HostFont* font = HostDcFont(dc);
  script(dc, kit);
  HostDcSelectPen(dc, pen);
  HostDcSelectBrush(dc, brush);
  HostDcSelectFont(dc, font);
}

// The script's objects are deselected before the context is closed. The caller owns the result and
// must free it.
HostMetafile* Record(const Script& script, Kit& kit) {
  HostDc* dc = HostMetafileRecordNew();
  RunScript(script, dc, kit);
  return HostMetafileRecordClose(dc);
}

const uint8_t kChecks[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
// No symmetry between left and right or top and bottom, so a pattern stored upside down or
// mirrored changes the picture.
const uint8_t kSlants[8] = {0x81, 0x42, 0x24, 0x18, 0x0F, 0x00, 0xF0, 0x3C};

struct Case {
  const char* name;
  Script draw;
};

// Each script creates its objects through the kit it is given, because the same script runs twice,
// once drawn and once recorded.
std::vector<Case> Scripts() {
  return {
      {"figures with wide and null pens",
       [](HostDc* dc, Kit& k) {
         HostDcSelectPen(dc, k.Pen(3, HostRgb(10, 200, 30)));
         HostDcSelectBrush(dc, k.Solid(HostRgb(250, 200, 0)));
         HostRectangle(dc, 2, 3, 17, 12);
         HostDcSelectPen(dc, HostStockNullPen());
         HostEllipse(dc, 19, 2, 39, 15);
         HostDcSelectPen(dc, k.Pen(1, HostRgb(0, 0, 255)));
         HostRoundRect(dc, 3, 15, 30, 27, 9, 5);
       }},
      {"arcs, pies and polygons",
       [](HostDc* dc, Kit& k) {
         HostDcSelectPen(dc, k.Pen(1, HostRgb(120, 0, 0)));
         HostDcSelectBrush(dc, HostStockNullBrush());
         HostArc(dc, 1, 1, 20, 17, 20, 9, 10, 1);
         HostDcSelectBrush(dc, k.Solid(HostRgb(0, 90, 200)));
         HostPie(dc, 18, 4, 40, 26, 40, 26, 18, 15);
         // The outline crosses itself, so the filled parts depend on the polygon fill mode as well
         // as on the points.
         const HostPoint star[] = {{5, 27}, {12, 16}, {19, 27}, {2, 20}, {22, 20}};
         HostPolygon(dc, star, 5);
         const HostPoint zig[] = {{24, 1}, {30, 8}, {35, 2}, {40, 9}};
         HostPolyline(dc, zig, 4);
         // The bottom left pixel of the 41 by 29 target, so an error of one row would lose it.
         HostSetPixel(dc, 0, 28, HostRgb(1, 2, 3));
       }},
      {"one-bit and colour patterns in their colours",
       [](HostDc* dc, Kit& k) {
         HostDcSetTextColor(dc, HostRgb(200, 0, 100));
         HostDcSetBkColor(dc, HostRgb(0, 220, 220));
         HostDcSelectPen(dc, HostStockNullPen());
         HostDcSelectBrush(dc, k.Pattern(kSlants, false));
         HostRectangle(dc, 1, 1, 21, 20);
         HostDcSelectBrush(dc, k.Pattern(kChecks, true));
         HostEllipse(dc, 15, 5, 40, 28);
         HostRect fill{3, 22, 30, 28};
         HostFillRect(dc, &fill, k.Pattern(kChecks, false));
         // Uses the selected brush, which is still the colour pattern: the brush for the fill
         // above was passed as an argument and not selected.
         HostPatBlt(dc, 30, 0, 9, 6, HostRopPatInvert);
       }},
      {"one-bit copies take the text and background colours of the moment",
       [](HostDc* dc, Kit& k) {
         // Selected for the later copy with HostRopPatOrSrc, which combines the brush with the
         // source.
         HostDcSelectBrush(dc, k.Pattern(kSlants, false));
         HostDcSetTextColor(dc, HostRgb(255, 0, 0));
         HostDcSetBkColor(dc, HostRgb(0, 0, 255));
         HostBitBlt(dc, 1, 1, 13, 9, k.mono.dc(), 0, 0, HostRopSrcCopy);
         // Changed between two copies of the same source, so a recording that kept only one pair
         // of colours would play one of them wrongly.
         HostDcSetTextColor(dc, HostRgb(0, 128, 0));
         HostDcSetBkColor(dc, HostWhite);
         HostBitBlt(dc, 16, 1, 13, 9, k.mono.dc(), 0, 0, HostRopPatOrSrc);
         HostBitBlt(dc, 30, 0, 13, 9, k.mono.dc(), 2, 1, HostRopSrcAnd);  // past the source's edge
         HostStretchBlt(dc, 1, 12, 6, 5, k.mono.dc(), 0, 0, 13, 9, HostRopSrcCopy);  // shrink: black wins
         // Takes a 7 by 5 part from inside the source and grows it to 30 by 16, so neither
         // direction scales by a whole number.
         HostStretchBlt(dc, 9, 12, 30, 16, k.mono.dc(), 3, 2, 7, 5, HostRopSrcPaint);
       }},
      {"colour copies, stretched and past the source",
       [](HostDc* dc, Kit& k) {
         HostBitBlt(dc, 2, 2, 11, 7, k.colour.dc(), 0, 0, HostRopSrcCopy);
         HostStretchBlt(dc, 14, 1, 25, 14, k.colour.dc(), 1, 1, 9, 5, HostRopSrcCopy);
         // Reads columns 6 to 15 and rows 3 to 10 of a source that has only 11 columns and 7 rows.
         HostStretchBlt(dc, 2, 16, 20, 12, k.colour.dc(), 6, 3, 10, 8, HostRopSrcInvert);
         // Starts before the source's top left corner, so the first 3 columns and 2 rows have no
         // source pixels.
         HostBitBlt(dc, 25, 18, 11, 7, k.colour.dc(), -3, -2, HostRopSrcPaint);
       }},
      {"device-independent rows, palette colours by value",
       [](HostDc* dc, Kit&) {
         struct {
           HostDibHeader h;
           HostRgbQuad colors[4];
         } info{{40, 5, 3, 1, 8, 0, 0, 0, 0, 4, 0}, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {9, 9, 9, 0}}};
         // Five pixels are padded to eight bytes, since bitmap rows fill whole groups of four. The
         // height is positive, so the first row is the bottom one.
         const uint8_t rows[3][8] = {{0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, {3, 3, 2, 1, 0}};
         HostStretchDIBits(dc, 3, 3, 5, 3, 0, 0, 5, 3, rows, &info.h, HostDibRgbColors, HostRopSrcCopy);
         HostStretchDIBits(dc, 10, 5, 23, 17, 1, 0, 4, 3, rows, &info.h, HostDibRgbColors, HostRopSrcCopy);
       }},
      {"text in two faces and sizes, top and baseline",
       [](HostDc* dc, Kit& k) {
         HostDcSetBkMode(dc, HostBkTransparent);
         HostDcSetTextColor(dc, HostRgb(0, 0, 160));
         HostDcSelectFont(dc, k.Font("Times", 10));
         HostTextOut(dc, 1, 1, "Ag x", 4);
         HostDcSelectFont(dc, k.Font("Symbol", -12));
         // From here y names the baseline, so the text at 24 stands above that row and not below
         // it.
         HostDcSetTextAlign(dc, HostTaBaseline);
         HostTextOut(dc, 2, 24, "abp", 3);
         HostDcSetBkMode(dc, HostBkOpaque);
         HostDcSetBkColor(dc, HostRgb(255, 255, 0));
         HostDcSelectFont(dc, nullptr);
         HostTextOut(dc, 20, 26, "q", 1);
       }},
  };
}

// Compares through the pixel reader, so padding and row layout do not matter. It stops at the
// first difference, going row by row, and writes where only then. The size comes from a, so b must
// be at least as large.
bool SameSurfaces(const HostSurface* a, const HostSurface* b, std::string* where) {
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (HostSurfaceGetPixel(a, x, y) != HostSurfaceGetPixel(b, x, y)) {
        *where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return false;
      }
  return true;
}

TEST(Metafile, RecordedDrawingPlaysBackPixelForPixelOnColourAndOneBitTargets) {
  for (const Case& c : Scripts()) {
    // The recording context is not told what it will be played on, so the same kind of recording
    // has to suit both depths.
    for (bool mono : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (mono ? " (one-bit)" : " (colour)"));
      // Declared before the canvases and so destroyed after them; no context outlives the objects
      // it was drawn with.
      Kit kit;
      RasterCanvas drawn(kW, kH, mono);
      RunScript(c.draw, drawn.dc(), kit);
      HostMetafile* mf = Record(c.draw, kit);
      ASSERT_NE(mf, nullptr);
      RasterCanvas played(kW, kH, mono);
      // Pen and text colour stand for the target's state, which playing must leave as it found it.
      HostPen* pen = HostDcPen(played.dc());
      HostColor text = HostDcTextColor(played.dc());
      ASSERT_TRUE(HostPlayMetafile(played.dc(), mf));
      std::string where;
      EXPECT_TRUE(SameSurfaces(drawn.surface(), played.surface(), &where)) << "first difference at " << where;
      EXPECT_EQ(HostDcPen(played.dc()), pen);
      EXPECT_EQ(HostDcTextColor(played.dc()), text);
      HostMetafileFree(mf);
    }
  }
}

// Walks the records as a reader keeps its object table: each new object in the lowest free slot.
TEST(Metafile, TheHeaderIsTrueObjectsTakeTheLowestFreeSlotAndReplacedOnesAreDeleted) {
  Kit kit;
  HostMetafile* mf = Record(
      [](HostDc* dc, Kit& k) {
        // Each round replaces the pen and brush of the one before, which is what frees slots for
        // reuse.
        for (int i = 0; i < 5; ++i) {
          HostDcSelectPen(dc, k.Pen(i + 1, HostRgb(uint8_t(40 * i), 0, 0)));
          HostDcSelectBrush(dc, k.Solid(HostRgb(0, uint8_t(50 * i), 0)));
          HostRectangle(dc, i, i, 10 + i, 10 + i);
        }
        HostRect r{0, 0, 5, 5};
        HostFillRect(dc, &r, k.Solid(HostRgb(1, 1, 1)));
        HostDcSelectFont(dc, k.Font("Times", 9));
        HostTextOut(dc, 0, 0, "ab", 2);
      },
      kit);
  ASSERT_NE(mf, nullptr);
  const uint8_t* b = HostMetafileBytes(mf);
  const uint32_t size = HostMetafileSize(mf);
  EXPECT_EQ(wmf::U16(b), 1);
  EXPECT_EQ(wmf::U16(b + 2), 9);
  EXPECT_EQ(wmf::U16(b + 4), 0x300);
  // The header counts 16-bit words, while HostMetafileSize counts bytes.
  EXPECT_EQ(2 * wmf::U32(b + 6), size);
  // True marks a slot that holds a live object; the index is the number that select and delete
  // records use.
  std::vector<bool> table;
  size_t largest = 0, most = 0, creates = 0, deletes = 0;
  int lastCreated = -1;
  // 0xFFFF means that no record has been read yet.
  uint16_t lastFunction = 0xFFFF;
  // Records start after the header of nine words, which is 18 bytes.
  for (uint32_t at = 18; at < size;) {
    uint32_t words = wmf::U32(b + at);
    uint16_t function = wmf::U16(b + at + 4);
    const uint8_t* p = b + at + 6;
    // The length field and function already take three words. A shorter length would be false, and
    // zero would keep this loop from moving on.
    ASSERT_GE(words, 3u);
    largest = std::max<size_t>(largest, words);
    if (wmf::CreatesObject(function)) {
      // With no free slot the search ends at the table's size, and the table grows. For live,
      // free, live it gives slot 1.
      lastCreated = static_cast<int>(std::find(table.begin(), table.end(), false) - table.begin());
      if (lastCreated == static_cast<int>(table.size())) table.push_back(true);
      else table[static_cast<size_t>(lastCreated)] = true;
      // The table never shrinks, so its size is the greatest number of slots needed at one time.
      most = std::max(most, table.size());
      ++creates;
    } else if (function == wmf::kSelectObject) {
      int slot = wmf::U16(p);
      ASSERT_LT(slot, static_cast<int>(table.size()));
      EXPECT_TRUE(table[static_cast<size_t>(slot)]) << "selects a deleted object";
      // A select directly after a create must name the slot just filled, which ties the recorder's
      // numbering to the reader's.
      if (lastFunction != 0xFFFF && wmf::CreatesObject(lastFunction)) {
        EXPECT_EQ(slot, lastCreated);
      }
    } else if (function == wmf::kDeleteObject) {
      int slot = wmf::U16(p);
      ASSERT_LT(slot, static_cast<int>(table.size()));
      // Fails if a slot is deleted twice without being filled again in between.
      EXPECT_TRUE(table[static_cast<size_t>(slot)]);
      table[static_cast<size_t>(slot)] = false;
      ++deletes;
    }
    lastFunction = function;
    // Moves on before the end check, so for the last record at must equal the size exactly.
    at += 2 * words;
    if (function == wmf::kEof) {
      EXPECT_EQ(at, size) << "the end record is the last";
      EXPECT_EQ(words, 3u);
    }
  }
  EXPECT_EQ(lastFunction, wmf::kEof);
  // A player sizes its object table from this field, so it must cover the highest slot used.
  EXPECT_EQ(wmf::U16(b + 10), most);
  EXPECT_EQ(wmf::U32(b + 12), largest);
  // Five pens, five brushes, the brush of the fill and one font make 12.
  EXPECT_GE(creates, 12u);
  EXPECT_EQ(creates - deletes, 3u) << "only the pen, brush and font in use are left";
  HostMetafileFree(mf);
}

// A small sound metafile to damage: a polyline and a one-bit copy.
std::vector<uint8_t> SoundBytes() {
  Kit kit;
  HostMetafile* mf = Record(
      [](HostDc* dc, Kit& k) {
        const HostPoint line[] = {{0, 0}, {5, 5}, {9, 2}};
        HostPolyline(dc, line, 3);
        HostBitBlt(dc, 0, 0, 13, 9, k.mono.dc(), 0, 0, HostRopSrcCopy);
      },
      kit);
  // Copies the bytes out, because they belong to the metafile that is freed next.
  std::vector<uint8_t> bytes(HostMetafileBytes(mf), HostMetafileBytes(mf) + HostMetafileSize(mf));
  HostMetafileFree(mf);
  return bytes;
}

// Offset of the first record of a function.
size_t RecordAt(const std::vector<uint8_t>& b, uint16_t function) {
  // Steps by the recorded lengths, so it needs undamaged bytes: a length of zero would never
  // advance. The result 0 means not found, as the header occupies that offset.
  for (size_t at = 18; at + 6 <= b.size(); at += 2 * wmf::U32(&b[at]))
    if (wmf::U16(&b[at + 4]) == function) return at;
  return 0;
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  // Low byte first: 0x0300 is stored as 00 03.
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, uint16_t(v));
  Put16(b, at + 2, uint16_t(v >> 16));
}

TEST(Metafile, DamagedBytesMakeNoMetafile) {
  const std::vector<uint8_t> sound = SoundBytes();
  // The undamaged bytes must load, or the refusals below would prove nothing.
  HostMetafile* whole = HostMetafileFromBytes(sound.data(), uint32_t(sound.size()));
  ASSERT_NE(whole, nullptr);
  HostMetafileFree(whole);
  const size_t line = RecordAt(sound, wmf::kPolyline), blit = RecordAt(sound, wmf::kDibBitBlt);
  // An offset of 0 would aim the damage at the header instead of the intended record.
  ASSERT_NE(line, 0u);
  ASSERT_NE(blit, 0u);
  // Six bytes of length and function come first, then four for the rop and twelve for six 16-bit
  // fields.
  const size_t dib = blit + 6 + 16;  // the bitmap after the rop and six fields
  struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  // The offsets pick out single fields: line + 6 is the point count, which was 3, and dib + 0, + 8
  // and + 32 are the bitmap header's size, height and colour count.
  const Damage damages[] = {
      {"type 3", [](auto& b) { Put16(b, 0, 3); }},
      {"header of 8 words", [](auto& b) { Put16(b, 2, 8); }},
      {"version 0x200", [](auto& b) { Put16(b, 4, 0x200); }},
      {"huge size in words", [](auto& b) { Put32(b, 6, 0x7FFFFFFF); }},
      {"size in words of 0xFFFFFFFF", [](auto& b) { Put32(b, 6, 0xFFFFFFFF); }},
      {"size in words under the header", [](auto& b) { Put32(b, 6, 8); }},
      {"a record of 2 words", [line](auto& b) { Put32(b, line, 2); }},
      {"a record of 0 words", [line](auto& b) { Put32(b, line, 0); }},
      {"a record past the end", [line](auto& b) { Put32(b, line, 0x10000); }},
      {"more points than the record holds", [line](auto& b) { Put16(b, line + 6, 400); }},
      {"a colour count of 2^31", [dib](auto& b) { Put32(b, dib + 32, 0x80000000u); }},
      {"a bitmap taller than its rows", [dib](auto& b) { Put32(b, dib + 8, 900); }},
      {"a bitmap header past the record", [dib](auto& b) { Put32(b, dib, 0x7000); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // Each case starts from a fresh copy, so exactly one thing is wrong at a time.
    std::vector<uint8_t> b = sound;
    d.apply(b);
    EXPECT_EQ(HostMetafileFromBytes(b.data(), uint32_t(b.size())), nullptr);
  }
  // Tries each length from 0 to 24, which covers the header and the start of the first record, and
  // then every seventh, so odd lengths occur too.
  for (uint32_t cut = 0; cut < sound.size(); cut += (cut < 24 ? 1 : 7)) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(HostMetafileFromBytes(sound.data(), cut), nullptr);
  }
}

// A metafile written by hand, as other programs write them.
struct Hand {
  wmf::Writer w;
  // Leaves room for the header, which Make fills in once the total size is known.
  Hand() { w.bytes.resize(18); }
  // The length is three words plus one for each parameter, so a move with two parameters takes 5.
  // Parameters are given in file order, which puts y before x and bottom before top.
  void Rec(uint16_t function, std::initializer_list<int32_t> params) {
    w.U32(uint32_t(3 + params.size()));
    w.U16(function);
    for (int32_t p : params) w.S16(p);
  }
  // Adds the end record first so that the size in words includes it; a second call would append
  // another one. The caller owns the result.
  HostMetafile* Make(uint16_t objects) {
    Rec(wmf::kEof, {});
    w.PutU16At(0, 1);
    w.PutU16At(2, 9);
    w.PutU16At(4, 0x300);
    w.PutU32At(6, uint32_t(w.bytes.size() / 2));
    w.PutU16At(10, objects);
    return HostMetafileFromBytes(w.bytes.data(), uint32_t(w.bytes.size()));
  }
};

TEST(Metafile, PlaysOriginsSavedStatesClipsAndKeepsSlotsOfObjectsItCannotMake) {
  Hand h;
  h.Rec(wmf::kCreateRegion, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // slot 0, not drawn but kept
  h.Rec(wmf::kCreateBrushIndirect, {wmf::kBrushSolid, 0x00FF, 0, 0});  // slot 1: red
  h.Rec(wmf::kSelectObject, {1});
  h.Rec(wmf::kCreatePenIndirect, {wmf::kPenNull, 0, 0, 0, 0});
  h.Rec(wmf::kSelectObject, {2});
  // The parameters are y, then x. Device positions are logical ones less the origin, so x = 0
  // becomes 0 + 3 and y = 0 becomes 0 + 2.
  h.Rec(wmf::kSetWindowOrg, {-2, -3});  // logical (0, 0) is device (3, 2)
  h.Rec(wmf::kSaveDc, {});
  h.Rec(wmf::kIntersectClipRect, {6, 6, 0, 0});  // bottom, right, top, left
  h.Rec(0x0999, {1, 2, 3});  // unknown: skipped
  // The clip cuts this to logical 0 to 5 each way, which is columns 3 to 8 and rows 2 to 7 of the
  // picture.
  h.Rec(wmf::kRectangle, {9, 9, 0, 0});
  // -1 returns to the latest saved state and so lifts the clip; the next rectangle lies wholly
  // outside it.
  h.Rec(wmf::kRestoreDc, {-1});
  h.Rec(wmf::kCreateBrushIndirect, {wmf::kBrushHatched, 0, 0, 1});  // slot 3: black vertical hatch
  h.Rec(wmf::kSelectObject, {3});
  // Covers logical columns from 9, device 12. The null pen leaves off the bottom row, so the hatch
  // line shows in rows 2 to 4 only.
  h.Rec(wmf::kRectangle, {4, 17, 0, 9});
  h.Rec(wmf::kDeleteObject, {3});  // selected: taken out first
  h.Rec(wmf::kCreatePenIndirect, {wmf::kPenSolid, 1, 0, 0, 0});  // slot 3 again
  h.Rec(wmf::kSelectObject, {3});
  h.Rec(wmf::kMoveTo, {7, 9});
  // Runs from device (12, 9) towards (17, 9) and leaves out the end point, which gives five
  // pixels.
  h.Rec(wmf::kLineTo, {7, 14});
  // Four slots are in use at most: the region, the red brush, the null pen and slot 3, which is
  // filled twice.
  HostMetafile* mf = h.Make(4);
  ASSERT_NE(mf, nullptr);
  RasterCanvas canvas(20, 10, false);
  HostBrush* brush = HostDcBrush(canvas.dc());
  ASSERT_TRUE(HostPlayMetafile(canvas.dc(), mf));
  EXPECT_EQ(HostDcBrush(canvas.dc()), brush);
  const std::vector<std::string> want{
      "....................",
      "....................",
      "...rrrrrr...#.......",
      "...rrrrrr...#.......",
      "...rrrrrr...#.......",
      "...rrrrrr...........",
      "...rrrrrr...........",
      "...rrrrrr...........",
      "....................",
      "............#####...",
  };
  EXPECT_EQ(canvas.Rows({{HostBlack, '#'}, {HostWhite, '.'}, {HostRgb(255, 0, 0), 'r'}}), want);
  HostMetafileFree(mf);
}

TEST(Metafile, EnumerationSeesEveryRecordToTheEndAndStopsWhenAsked) {
  Hand h;
  h.Rec(wmf::kMoveTo, {1, 2});
  h.Rec(wmf::kLineTo, {3, 4});
  HostMetafile* mf = h.Make(0);
  ASSERT_NE(mf, nullptr);
  struct Seen {
    std::vector<uint16_t> functions;
    int stopAfter;
  };
  // Captures nothing, so it can be passed as a plain callback, with its state in data. A nonzero
  // result continues the walk and zero ends it.
  auto visit = [](HostDc*, HostMetafilePlayer*, const HostMetafileRecord* r, int32_t, void* data) -> int32_t {
    auto* seen = static_cast<Seen*>(data);
    seen->functions.push_back(r->function);
    int16_t v;
    // The last parameter must be readable; the end record has none and passes through the second
    // condition.
    EXPECT_TRUE(HostMetafileRecordParam(r, r->paramWords ? r->paramWords - 1 : 0, &v) || r->paramWords == 0);
    // An index equal to the count is one past the end and must be refused.
    EXPECT_FALSE(HostMetafileRecordParam(r, r->paramWords, &v));
    return static_cast<int>(seen->functions.size()) < seen->stopAfter;
  };
  RasterCanvas canvas(4, 4, true);
  // The first limit is never reached. The second makes the first call return 1 < 1, which is zero.
  Seen all{{}, 99}, one{{}, 1};
  EXPECT_TRUE(HostEnumMetafile(canvas.dc(), mf, visit, &all));
  EXPECT_EQ(all.functions, (std::vector<uint16_t>{wmf::kMoveTo, wmf::kLineTo, wmf::kEof}));
  // Stopping at the callback's request still counts as success.
  EXPECT_TRUE(HostEnumMetafile(canvas.dc(), mf, visit, &one));
  EXPECT_EQ(one.functions.size(), 1u);
  HostMetafileFree(mf);
}

TEST(Metafile, CopiesAreIndependentAndHandlesNameOnlyLiveMetafiles) {
  std::vector<uint8_t> bytes = SoundBytes();
  HostMetafile* a = HostMetafileFromBytes(bytes.data(), uint32_t(bytes.size()));
  HostMetafile* b = HostMetafileCopy(a);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(HostMetafileHandle(a), HostMetafileHandle(b));
  EXPECT_EQ(HostMetafileFromHandle(HostMetafileHandle(a)), a);
  // Kept as a number, because the metafile can no longer be asked once it is freed.
  uint32_t handle = HostMetafileHandle(a);
  HostMetafileFree(a);
  EXPECT_EQ(HostMetafileFromHandle(handle), nullptr);
  // Compared after the original is gone, so the copy must have bytes of its own.
  EXPECT_EQ(std::vector<uint8_t>(HostMetafileBytes(b), HostMetafileBytes(b) + HostMetafileSize(b)), bytes);
  HostMetafileFree(b);
  EXPECT_EQ(HostMetafileRecordClose(nullptr), nullptr);
  RasterCanvas canvas(2, 2, true);
  EXPECT_EQ(HostMetafileRecordClose(canvas.dc()), nullptr) << "a context that draws is not closed";
  // The refused close has left the canvas its context, which still answers; window extents are
  // refused on it as well.
  EXPECT_FALSE(HostDcSetWindowExt(canvas.dc(), 1, 1));
}

}  // namespace
