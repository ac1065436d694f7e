/*
 * Turns a key code or a text into a measured box or a drawing by selecting a font and then
 * measuring or drawing with it. Codes are first mapped to a style and a glyph, so glyphs and plain
 * texts share one measuring path and one axis rule. Two process-wide stores avoid repeated
 * measuring: a direct-mapped memo of glyph boxes, and a small table of heights at 128 points,
 * which is filled through that memo.
 */
#include "relations/typeset/typeset_text.h"

#include <algorithm>

#include "platform/text/str.h"
#include "relations/typeset/glyph_map.h"
#include "relations/typeset/typeset_font.h"

namespace {

const char* FaceOf(const EquationStyle* s) { return s && s->face ? s->face : ""; }

void Select(const TypesetContext* ctx, EquationStyleIndex style, int16_t size, double widthScale) {
  const EquationStyle* s = TypesetStyle(ctx, style);
  TypesetFontSelect(FaceOf(s), s ? s->style : 0, size, widthScale);
}

// The heights at 128 points already measured: few glyphs are ever sized as brackets.
struct TallGlyph {
  uint8_t code;
  uint8_t precise;
  uint16_t styleBits;
  char* face;
  int16_t height;
};
constexpr int kTallGlyphs = 16;
TallGlyph gTall[kTallGlyphs];
int gTallCount = 0;
int gTallNext = 0;  // the entry replaced when the table is full

// Glyph boxes measured lately, so that the operators of a long chain are not measured again whenever the
// chain is laid out; direct-mapped by code and size.
struct GlyphMemo {
  bool valid;
  uint8_t code;
  uint8_t precise;
  int16_t size;
  double scale;
  uint32_t epoch;
  TypesetPiece piece;
};
constexpr int kGlyphMemos = 256;
GlyphMemo gMemo[kGlyphMemos];

GlyphMemo* MemoSlot(uint8_t code, int16_t size) {
  // Unsigned arithmetic keeps the index in 0 to 255: code 43 at size 12 gives 1333 + 84 = 1417,
  // slot 137. Different keys can share a slot, so the caller compares the whole key before using
  // it.
  return &gMemo[(code * 31u + static_cast<uint16_t>(size) * 7u) % kGlyphMemos];
}

}  // namespace

TypesetPiece TypesetTextBoxAt(const TypesetContext* ctx, EquationStyleIndex style, const char* text,
                              int16_t size, double widthScale) {
  Select(ctx, style, size, widthScale);
  bool exact = ctx->precise != 0;
  TextExtent t;
  TextExtent one;
  TypesetFontMeasure(text ? text : "", exact, &t);
  TypesetFontMeasure("1", exact, &one);
  int a = std::max(t.ascent, one.ascent);
  int d = std::max(t.descent, one.descent);
  TypesetPiece p;
  p.box.width = LayoutHold16(t.left + t.right);
  p.box.height = LayoutHold16(t.ascent + t.descent);
  // The axis lies halfway down the joint extent of text and digit, counted from the text's own
  // top. A text of ascent 6 and descent 3 beside a digit of 9 and 0 gives (9 + 3 + 1) / 2 - (9 -
  // 6) = 3.
  p.box.ascent = LayoutHold16((a + d + 1) / 2 - (a - t.ascent));
  p.origin = Point16{t.left, t.ascent};
  return p;
}

TypesetPiece TypesetTextBox(const TypesetContext* ctx, EquationStyleIndex style, const char* text) {
  return TypesetTextBoxAt(ctx, style, text, ctx->size16, 1.0);
}

bool TypesetGlyphLookup(uint8_t code, EquationStyleIndex* style, uint8_t* glyph) {
  GlyphMapEntry e = GlyphMapLookup(code);
  if (e.cls == GlyphClassNone) return false;
  *style = GlyphClassStyle(e.cls);
  *glyph = e.glyph;
  return true;
}

TypesetPiece TypesetGlyphBoxAt(const TypesetContext* ctx, uint8_t code, int16_t size, double widthScale) {
  EquationStyleIndex style;
  uint8_t glyph;
  if (!TypesetGlyphLookup(code, &style, &glyph)) return TypesetPiece{{0, 0, 0}, {0, 0}};
  GlyphMemo* memo = MemoSlot(code, size);
  // Width scale, measure and epoch do not choose the slot, so they must be compared here; a
  // mismatch measures again and overwrites the entry.
  if (memo->valid && memo->code == code && memo->size == size && memo->scale == widthScale &&
      memo->precise == ctx->precise && memo->epoch == ctx->epoch)
    return memo->piece;
  const char text[2] = {static_cast<char>(glyph), 0};
  TypesetPiece piece = TypesetTextBoxAt(ctx, style, text, size, widthScale);
  *memo = GlyphMemo{true, code, ctx->precise, size, widthScale, ctx->epoch, piece};
  return piece;
}

TypesetPiece TypesetGlyphBox(const TypesetContext* ctx, uint8_t code, bool centred) {
  TypesetPiece p = TypesetGlyphBoxAt(ctx, code, ctx->size16, 1.0);
  // The piece is a copy, so the memo keeps the axis of the digit rule; a height of 9 puts the
  // centred axis at 4.
  if (centred) p.box.ascent = static_cast<int16_t>(p.box.height / 2);
  return p;
}

void TypesetGlyphDraw(const TypesetContext* ctx, uint8_t code, int16_t size, double widthScale, int16_t x,
                      int16_t y) {
  EquationStyleIndex style;
  uint8_t glyph;
  if (!TypesetGlyphLookup(code, &style, &glyph)) return;
  Select(ctx, style, size, widthScale);
  const char text[2] = {static_cast<char>(glyph), 0};
  TypesetFontDraw(x, y, text);
}

void TypesetTextDraw(const TypesetContext* ctx, EquationStyleIndex style, const char* text, int16_t x, int16_t y) {
  Select(ctx, style, ctx->size16, 1.0);
  TypesetFontDraw(x, y, text ? text : "");
}

int16_t TypesetGlyphHeightAt128(const TypesetContext* ctx, uint8_t code) {
  EquationStyleIndex style;
  uint8_t glyph;
  if (!TypesetGlyphLookup(code, &style, &glyph)) return 0;
  const EquationStyle* s = TypesetStyle(ctx, style);
  const char* face = FaceOf(s);
  uint16_t bits = s ? s->style : 0;
  for (int i = 0; i < gTallCount; ++i) {
    const TallGlyph& t = gTall[i];
    if (t.code == code && t.precise == ctx->precise && t.styleBits == bits && StrEqual(t.face, face)) return t.height;
  }
  int16_t height = TypesetGlyphBoxAt(ctx, code, 128, 1.0).box.height;
  // The first 16 heights fill the table in order; after that gTallNext goes round, so the 17th
  // replaces slot 0 and the 18th slot 1.
  int slot = gTallCount < kTallGlyphs ? gTallCount++ : gTallNext++ % kTallGlyphs;
  TallGlyph& t = gTall[slot];
  // The table owns its face names, so the old copy is released before the slot takes a new one.
  StrFree(t.face);
  t = TallGlyph{code, ctx->precise, bits, StrDuplicate(face), height};
  return height;
}

LayoutBox TypesetCaretBox(const TypesetContext* ctx) { return TypesetTextBox(ctx, EqStyleNumber, "1").box; }

void TypesetTextForgetForTest() {
  for (int i = 0; i < gTallCount; ++i) {
    StrFree(gTall[i].face);
    gTall[i].face = nullptr;
  }
  gTallCount = 0;
  gTallNext = 0;
  for (GlyphMemo& m : gMemo) m.valid = false;
}
