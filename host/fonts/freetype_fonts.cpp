/*
 * Turns installed outline files into fonts: creation finds and opens the file, picks a character
 * map and sets the size, and glyphs are then loaded, styled, rendered to one bit and trimmed when
 * first asked for. Each font owns its FT_Face and a cache indexed by byte code. A face has a
 * single glyph slot, so results are read or copied out of it before the next load. Later lookups
 * and loads depend on the map and size left by creation, so code that changes either must put it
 * back.
 */
#include "host/fonts/freetype_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>

#include "host/fonts/face_lookup.h"

namespace {

constexpr int64_t kMaxGlyphSide = 32767;               // the rasterizer's own limit
constexpr int64_t kMaxGlyphPixels = int64_t{1} << 27;  // 16 MB of one-bit image
constexpr size_t kGlyphCacheBudget = size_t{32} << 20;
constexpr double kMaxXPixels = 16384;       // widest em across that the width scaling makes
constexpr FT_Fixed kItalicShear = 0x0366A;  // tan of about 12 degrees, 16.16

struct GlyphImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t advance = 0;
  std::vector<uint8_t> bits;
};

// The two halves fill independently: measuring text needs only the advance, and dropping an image
// leaves the advance usable. A failed render is remembered through `ok`, so it is not repeated
// until the images are dropped.
struct CachedGlyph {
  bool hasAdvance = false;
  int32_t advance = 0;
  bool rendered = false;  // `ok` and `image` hold the outcome
  bool ok = false;
  GlyphImage image;
};

struct FtFont : HostFont {
  FT_Face face = nullptr;
  bool synthBold = false;
  bool synthItalic = false;
  int32_t boldPixels = 0;  // the widening of a synthesized bold, added to every advance
  HostTextMetrics metrics{};
  std::array<CachedGlyph, 256> glyphs;
  // The total size of `bits` over all entries of `glyphs`; code that stores or drops an image must
  // keep it in step.
  size_t cachedBytes = 0;
};

FtFont* AsFt(HostFont* font) { return static_cast<FtFont*>(font); }
const FtFont* AsFt(const HostFont* font) { return static_cast<const FtFont*>(font); }

// Initialization is tried once; after a failure every later call returns null without another
// attempt.
FT_Library Library() {
  static bool tried = false;
  static FT_Library library = nullptr;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  return library;
}

// The face's vertical design metrics in font units: the cell above and below the baseline and the gap advised
// between lines. Faces with metric tables use the cell that holds every glyph of the face and the line gap
// beyond it; others the box FreeType reports.
struct FaceUnits {
  double em;
  double ascent;
  double descent;
  double gap;
};

FaceUnits ReadFaceUnits(FT_Face face) {
  FaceUnits u{};
  // The size formulas divide by the em, so it must not be zero.
  u.em = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
  const auto* os2 = FT_IS_SFNT(face) ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
  const auto* hhea =
      FT_IS_SFNT(face) ? static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)) : nullptr;
  // FreeType gives version 0xFFFF to an OS/2 table the file does not have.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    u.ascent = os2->usWinAscent;
    u.descent = os2->usWinDescent;
    // The part of the cell that exceeds the hhea height is taken out of the line gap. With a cell
    // of 1200, ascender 900, descender -200 and gap 150, the excess is 100 and 50 remains. A
    // negative result is raised to 0 at the end.
    if (hhea) u.gap = hhea->Line_Gap - ((u.ascent + u.descent) - (hhea->Ascender - hhea->Descender));
  } else {
    u.ascent = face->ascender;
    // The descender is negative below the baseline, while `descent` counts downward as positive.
    u.descent = -face->descender;
    if (u.ascent + u.descent <= 0) {
      u.ascent = face->bbox.yMax;
      u.descent = -face->bbox.yMin;
    }
    u.gap = face->height - (u.ascent + u.descent);
  }
  // SizeFont divides by ascent + descent, so the sum must end up positive whatever the file says.
  if (u.ascent + u.descent <= 0) {
    u.ascent = 0.8 * u.em;
    u.descent = 0.2 * u.em;
  }
  u.gap = std::max(0.0, u.gap);
  return u;
}

bool SetPixelSize(FT_Face face, double xPixels, double yPixels) {
  // Sizes are in 1/64 pixel and never under one pixel. At 72 dpi a point equals a pixel, so no
  // further conversion is needed.
  auto to26Dot6 = [](double px) { return static_cast<FT_F26Dot6>(std::max(64.0, std::round(px * 64.0))); };
  return FT_Set_Char_Size(face, to26Dot6(xPixels), to26Dot6(yPixels), 72, 72) == 0;
}

FT_UInt GlyphIndex(FT_Face face, uint8_t code) {
  FT_UInt index = FT_Get_Char_Index(face, code);
  // A symbol map of the kind that places byte codes in a private block.
  if (index == 0 && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
    // Byte 0x41 is retried as 0xF041; index 0 means the map has no such glyph.
    index = FT_Get_Char_Index(face, 0xF000u | code);
  }
  return index;
}

// Symbol faces are read through their own byte-code map; text faces through Unicode, where bytes 0-255 stand
// for the same code points (ASCII, then Latin-1).
void SelectCharMap(FT_Face face, bool symbol) {
  // The order decides for a face that carries both maps: the Adobe custom one wins.
  if (symbol) {
    if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) == 0) return;
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) return;
  } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    return;
  }
  // Otherwise the map FreeType chose (a symbol face's Unicode map holds its byte codes), or the first one.
  if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
}

// The mean unhinted advance, in pixels at the current size, of the space and the letters a-z; 0 when the face
// has none of them.
double NaturalAverageWidth(FT_Face face) {
  double sum = 0;
  int count = 0;
  auto add = [&](uint8_t code) {
    FT_UInt index = GlyphIndex(face, code);
    FT_Fixed advance = 0;
    // A missing glyph is left out of the count as well as the sum, so it does not pull the mean
    // down.
    if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_HINTING, &advance) != 0) return;
    sum += advance / 65536.0;
    ++count;
  };
  add(' ');
  for (int c = 'a'; c <= 'z'; ++c) add(static_cast<uint8_t>(c));
  return count > 0 ? sum / count : 0.0;
}

// Sizes the face for the request and fills the metrics: a positive height is the cell (ascent + descent), a
// negative one the em; a width scales the glyphs across so the average width becomes it.
bool SizeFont(FtFont* font, const HostLogFont* request) {
  FT_Face face = font->face;
  FaceUnits u = ReadFaceUnits(face);
  double cellUnits = u.ascent + u.descent;
  double emPixels = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  // With ascent 900, descent 300 and em 1000, a cell of 24 gives an em of 20 pixels, ascent 18 and
  // descent 6. Descent is the remainder, so rounding cannot make the two miss the requested cell.
  // For height -16 the same face gives ascent 14, descent 5 and a cell of 19.
  if (request->height > 0) {
    int32_t cell = request->height;
    emPixels = cell * u.em / cellUnits;
    ascent = static_cast<int32_t>(std::lround(u.ascent * cell / cellUnits));
    descent = cell - ascent;
  } else {
    emPixels = -static_cast<double>(request->height);
    ascent = static_cast<int32_t>(std::lround(u.ascent * emPixels / u.em));
    descent = static_cast<int32_t>(std::lround(u.descent * emPixels / u.em));
  }
  // The unscaled size has to be set first, because the natural average is measured at the face's
  // current size.
  if (!SetPixelSize(face, emPixels, emPixels)) return false;
  double natural = NaturalAverageWidth(face);
  if (natural <= 0) natural = emPixels / 2;
  double xPixels = emPixels;
  if (request->width > 0) {
    // Natural average 8 at em 16 with width 12 asked gives 24 pixels across; the height stays at
    // 16.
    xPixels = std::clamp(emPixels * request->width / natural, 1.0, kMaxXPixels);
    if (!SetPixelSize(face, xPixels, emPixels)) return false;
  }
  HostTextMetrics& m = font->metrics;
  m.ascent = ascent;
  m.descent = descent;
  m.height = ascent + descent;
  m.internalLeading = std::max<int32_t>(0, m.height - static_cast<int32_t>(std::lround(emPixels)));
  m.externalLeading = static_cast<int32_t>(std::lround(u.gap * emPixels / u.em));
  // Computed back from the size really set, so when the clamp cuts xPixels this reports the width
  // made, not the one asked for.
  m.aveCharWidth = std::max<int32_t>(1, static_cast<int32_t>(std::lround(natural * xPixels / emPixels)));
  // An em of 16 widens by 1 pixel, an em of 48 by 2.
  font->boldPixels = font->synthBold ? std::max<int32_t>(1, static_cast<int32_t>(std::lround(emPixels / 24))) : 0;
  return true;
}

// Loads glyph `index` as a grid-fitted outline with the synthesized styles applied; false on any failure.
bool LoadOutline(FtFont* font, FT_UInt index) {
  FT_Face face = font->face;
  // Embedded bitmaps are refused because the shear and the widening work on outlines only.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (font->synthItalic) {
    // Shifts x by about 0.21 of y: points on the baseline stay put and a point 100 units up moves
    // about 21 to the right.
    FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (font->synthBold && slot->outline.n_points > 0) {
    // Strength is in 1/64 pixel and applies across only, so the glyph does not outgrow the cell
    // height.
    if (FT_Outline_EmboldenXY(&slot->outline, font->boldPixels * 64, 0) != 0) return false;
  }
  return true;
}

// Reads the slot, so a successful LoadOutline must come right before it. Emboldening changes the
// outline but not the slot's advance, hence the added boldPixels.
int32_t SlotAdvance(const FtFont* font) {
  FT_Pos advance = std::max<FT_Pos>(0, font->face->glyph->advance.x);
  // Adding 32 rounds to the nearest pixel: 650 gives 10 and 672 gives 11. The cap at half the
  // range leaves room for the bold widening.
  return static_cast<int32_t>(std::min<FT_Pos>((advance + 32) >> 6, INT32_MAX / 2)) + font->boldPixels;
}

const uint8_t* BitmapRow(const FT_Bitmap& bitmap, int64_t row) {
  int64_t pitch = bitmap.pitch;
  // A negative pitch means the bottom row is stored first: with pitch -4 and 3 rows, the top row
  // starts at byte 8 and each next row lies 4 bytes earlier.
  const uint8_t* top = bitmap.buffer + (pitch < 0 ? -pitch * (bitmap.rows - 1) : 0);
  return top + row * pitch;
}

bool InkAt(const uint8_t* row, int64_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// Copies the rendered bitmap cut to its set pixels.
void TrimInto(const FT_Bitmap& bitmap, int32_t bitmapLeft, int32_t bitmapTop, GlyphImage* out) {
  int64_t rows = bitmap.rows;
  int64_t cols = bitmap.width;
  // The bounds start inverted, so the first inked pixel sets all four, and `bottom` still at -1
  // means there was none.
  int64_t top = rows, bottom = -1, left = cols, right = -1;
  for (int64_t y = 0; y < rows; ++y) {
    const uint8_t* row = BitmapRow(bitmap, y);
    for (int64_t x = 0; x < cols; ++x) {
      if (!InkAt(row, x)) continue;
      top = std::min(top, y);
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (bottom < 0) return;  // no ink: a blank glyph
  out->width = static_cast<int32_t>(right - left + 1);
  out->height = static_cast<int32_t>(bottom - top + 1);
  out->stride = (out->width + 7) / 8;
  // Removed margins move the corner: bitmap left 1 and top 12, with one empty column and two empty
  // rows, become left 2 and top 10, as top is measured upward.
  out->left = bitmapLeft + static_cast<int32_t>(left);
  out->top = bitmapTop - static_cast<int32_t>(top);
  out->bits.assign(static_cast<size_t>(out->stride) * out->height, 0);
  for (int64_t y = top; y <= bottom; ++y) {
    const uint8_t* row = BitmapRow(bitmap, y);
    uint8_t* to = out->bits.data() + (y - top) * out->stride;
    for (int64_t x = left; x <= right; ++x) {
      // Bits are repacked from the new left edge: with left = 3, source column 11 becomes bit 7 of
      // the second byte.
      if (InkAt(row, x)) to[(x - left) >> 3] |= static_cast<uint8_t>(0x80 >> ((x - left) & 7));
    }
  }
}

bool RenderImage(FtFont* font, FT_UInt index, GlyphImage* out) {
  *out = GlyphImage{};
  if (!LoadOutline(font, index)) return false;
  FT_GlyphSlot slot = font->face->glyph;
  // Filled before the early returns, so a blank glyph still moves the pen.
  out->advance = SlotAdvance(font);
  if (slot->outline.n_points == 0) return true;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  // The control box encloses the outline; rounding it outward to whole pixels bounds the bitmap
  // before FreeType has to allocate it. For x from -10 to 650 the width is 11 - (-1) = 12.
  int64_t width = ((box.xMax + 63) >> 6) - (box.xMin >> 6);
  int64_t height = ((box.yMax + 63) >> 6) - (box.yMin >> 6);
  if (width > kMaxGlyphSide || height > kMaxGlyphSide || width * height > kMaxGlyphPixels) return false;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  // An outline too thin to yield a bitmap counts as a blank glyph, not as a failure.
  if (bitmap.rows == 0 || bitmap.width == 0) return true;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || !bitmap.buffer) return false;
  TrimInto(bitmap, slot->bitmap_left, slot->bitmap_top, out);
  return true;
}

void FillBitmap(const GlyphImage& image, HostGlyphBitmap* out) {
  *out = {image.width, image.height, image.stride, image.bits.empty() ? nullptr : image.bits.data(),
          image.left,  image.top,    image.advance};
}

// Forgets every cached image (advances are kept) so the cache stays within its budget.
void DropImages(FtFont* font) {
  for (CachedGlyph& glyph : font->glyphs) {
    glyph.rendered = false;
    // Assigning a new GlyphImage gives the pixel memory back, which clearing the vector would not
    // do.
    glyph.image = GlyphImage{};
  }
  font->cachedBytes = 0;
}

HostFont* FtCreate(const HostLogFont* request);

void FtDestroy(HostFont* font) {
  FtFont* ft = AsFt(font);
  FT_Done_Face(ft->face);
  delete ft;
}

void FtMetrics(const HostFont* font, HostTextMetrics* out) { *out = AsFt(font)->metrics; }

int32_t FtAdvance(HostFont* font, uint8_t code) {
  FtFont* ft = AsFt(font);
  CachedGlyph& glyph = ft->glyphs[code];
  if (!glyph.hasAdvance) {
    glyph.hasAdvance = true;
    // Measured on the same fitted and styled outline that is rendered, so extents agree with drawn
    // glyphs. A glyph that fails to load counts as 0, and that result is kept.
    glyph.advance = LoadOutline(ft, GlyphIndex(ft->face, code)) ? SlotAdvance(ft) : 0;
  }
  return glyph.advance;
}

bool FtGlyph(HostFont* font, uint8_t code, HostGlyphBitmap* out) {
  FtFont* ft = AsFt(font);
  CachedGlyph& glyph = ft->glyphs[code];
  if (!glyph.rendered) {
    GlyphImage image;
    bool ok = RenderImage(ft, GlyphIndex(ft->face, code), &image);
    // Must run before the new image is stored, or that image would be dropped too. It also ends
    // the life of bits returned earlier for other codes of this font. The pixel limit keeps one
    // image near 16 MB at most, so it fits once the cache is empty.
    if (ft->cachedBytes + image.bits.size() > kGlyphCacheBudget) DropImages(ft);
    ft->cachedBytes += image.bits.size();
    glyph.rendered = true;
    glyph.ok = ok;
    glyph.image = std::move(image);
    // On failure the advance is left alone, so FtAdvance can still supply one for a glyph too
    // large to render.
    if (ok) {
      glyph.hasAdvance = true;
      glyph.advance = glyph.image.advance;
    }
  }
  if (!glyph.ok) return false;
  FillBitmap(glyph.image, out);
  return true;
}

void FtEnumFaces(void (*visit)(void* data, const HostFaceInfo* face), void* data) {
  struct Relay {
    void (*visit)(void* data, const HostFaceInfo* face);
    void* data;
  } relay{visit, data};
  // The lambda captures nothing so that it converts to a plain function pointer; the visitor and
  // its data reach it through `relay`.
  FaceFamiliesEnum(
      [](void* r, const char* family, bool symbol) {
        auto* relay = static_cast<Relay*>(r);
        HostFaceInfo info{family, 1, symbol ? kHostCharSetSymbol : kHostCharSetAnsi};
        relay->visit(relay->data, &info);
      },
      &relay);
}

const HostFontOps kFreeTypeOps = {FtCreate, FtDestroy, FtMetrics, FtAdvance, FtGlyph, FtEnumFaces};

HostFont* FtCreate(const HostLogFont* request) {
  bool bold = request->weight >= kHostWeightBoldFrom;
  bool italic = request->italic != 0;
  FaceFile file;
  FT_Library library = Library();
  if (!library || !FaceFileFind(request->faceName, bold, italic, &file)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
  // Until the font takes over the face, each failing path has to close it here.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto* font = new FtFont;
  font->ops = &kFreeTypeOps;
  font->face = face;
  // A style is synthesized only when it was asked for and the chosen file lacks it.
  font->synthBold = bold && !file.bold;
  font->synthItalic = italic && !file.italic;
  font->charSet = file.symbol ? kHostCharSetSymbol : kHostCharSetAnsi;
  // Has to precede SizeFont, which looks up the space and a-z through the selected map.
  SelectCharMap(face, file.symbol);
  if (!SizeFont(font, request)) {
    // Closes the face as well as deleting the font.
    FtDestroy(font);
    return nullptr;
  }
  return font;
}

}  // namespace

const HostFontOps* HostFontRealSource() { return &kFreeTypeOps; }

bool FreeTypeFontGlyphForCharacter(HostFont* font, uint32_t codePoint, HostGlyphBitmap* out,
                                   std::vector<uint8_t>* storage) {
  // Only this source's fonts have the FtFont layout, so the table check must come before the cast.
  if (!font || font->ops != &kFreeTypeOps) return false;
  FtFont* ft = AsFt(font);
  FT_Face face = ft->face;
  FT_CharMap byteMap = face->charmap;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return false;
  FT_UInt index = FT_Get_Char_Index(face, codePoint);
  // The byte map goes back before anything else can fail, since cached lookups by byte code depend
  // on it. Rendering works by glyph index and needs no map.
  if (byteMap && FT_Set_Charmap(face, byteMap) != 0) return false;
  GlyphImage image;
  // A character the face lacks reports false instead of drawing the missing-glyph box.
  if (index == 0 || !RenderImage(ft, index, &image)) return false;
  *storage = std::move(image.bits);
  image.bits.clear();
  FillBitmap(image, out);
  // The image bypasses the cache and lives in the caller's `storage`, so later glyph calls on the
  // font do not disturb it; changing `storage` does.
  out->bits = storage->empty() ? nullptr : storage->data();
  return true;
}
