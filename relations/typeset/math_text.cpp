/*
 * Measures, draws and fits key codes through one shared walk over their font runs, so the three
 * agree on where a run falls. ForEachRun opens the font pass, selects each run's face and hands
 * the glyphs to a callback that keeps its own running position. Size, colour and face metrics live
 * in one file-wide state: Build fills it with size 12 and black on first use, and MathTextSetSize
 * changes it for later calls.
 */
#include "relations/typeset/math_text.h"

#include <algorithm>

#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "relations/typeset/glyph_map.h"
#include "relations/typeset/typeset.h"
#include "relations/typeset/typeset_font.h"

namespace {

constexpr uint16_t kTextFaceString = 148;    // "Times"
constexpr uint16_t kSymbolFaceString = 149;  // "Symbol"
constexpr int16_t kFirstSize = 12;

struct MathTextState {
  bool built;
  int16_t size;
  Color16 color;
  int16_t lineHeight;
  int16_t oneWidth;
  int16_t ascent;
  int16_t descent;
  int16_t runGap;
};
MathTextState gState{};

const char* FaceOf(bool symbol) { return StringListGet(symbol ? kSymbolFaceString : kTextFaceString); }

void SelectFace(bool symbol) { TypesetFontSelect(FaceOf(symbol), 0, gState.size, 1.0); }

void Measure(const char* text, TextExtent* out) { TypesetFontMeasure(text, TypesetPreciseLayout(), out); }

void ReadMetrics() {
  TypesetFontBegin(gState.color);
  SelectFace(false);
  int16_t ascent, descent;
  TypesetFontHeights(&ascent, &descent);
  TextExtent one;
  TypesetFontMeasure("1", false, &one);
  gState.oneWidth = one.advance;
  SelectFace(true);
  int16_t symbolAscent, symbolDescent;
  TypesetFontHeights(&symbolAscent, &symbolDescent);
  TypesetFontEnd();
  // Taking the larger of both faces keeps the line height the same whichever runs a text has:
  // ascents 9 and 10 with descents 3 and 2 give 10 + 3 = 13.
  gState.ascent = std::max(ascent, symbolAscent);
  gState.descent = std::max(descent, symbolDescent);
  gState.lineHeight = static_cast<int16_t>(gState.ascent + gState.descent);
  gState.runGap = MathTextRunGap;
}

void Build() {
  if (gState.built) return;
  GlyphMapGet();
  gState.built = true;
  gState.size = kFirstSize;
  gState.color = Color16{0, 0, 0};
  ReadMetrics();
}

// One run: codes that map to one font, translated to their glyphs.
struct Run {
  const char* next;  // the code after the run; null when the text ended
  int32_t codes;
  bool symbol;
  char* glyphs;      // NUL-terminated
};

// The run starting at text, in a buffer of at least the text's length + 1; false when no code starts one.
bool NextRun(const char* text, char* buffer, Run* run) {
  const GlyphMapEntry* map = GlyphMapGet();
  GlyphMapEntry first = map[static_cast<uint8_t>(text[0])];
  if (first.cls == GlyphClassNone) return false;
  run->symbol = GlyphClassIsSymbolFont(first.cls);
  run->codes = 0;
  run->glyphs = buffer;
  const char* p = text;
  // The font, not the class, ends a run: variable, operator and bold codes share the text face and
  // stay together, and a Greek code after them starts a new run. The closing NUL has class 0, so
  // the loop stops there at the latest.
  for (;; ++p) {
    GlyphMapEntry e = map[static_cast<uint8_t>(*p)];
    if (e.cls == GlyphClassNone || GlyphClassIsSymbolFont(e.cls) != run->symbol) break;
    buffer[run->codes++] = static_cast<char>(e.glyph);
  }
  buffer[run->codes] = 0;
  run->next = p;
  return true;
}

// Walks the runs of the text with the pass open and each run's face selected; visit returns false to stop.
template <typename Visit>
void ForEachRun(const char* text, Visit visit) {
  if (!text) return;
  Build();
  int32_t length = 0;
  while (text[length]) ++length;
  // Each code becomes one glyph byte, so even a single run over the whole text fits with its NUL.
  char* buffer = static_cast<char*>(MemAlloc(length + 1));
  TypesetFontBegin(gState.color);
  Run run;
  for (const char* p = text; NextRun(p, buffer, &run); p = run.next) {
    SelectFace(run.symbol);
    if (!visit(run)) break;
  }
  TypesetFontEnd();
  MemFree(buffer);
}

}  // namespace

void MathTextSetSize(int16_t size, Color16 color) {
  // Must come before the assignments: a first Build after them would put the size back to 12 and
  // the colour to black.
  Build();
  gState.color = color;
  gState.size = size;
  ReadMetrics();
}

int16_t MathTextLineHeight() {
  Build();
  return gState.lineHeight;
}

void MathTextMeasure(const char* text, TextExtent* extent) {
  Build();
  int32_t width = 0;
  ForEachRun(text, [&](const Run& run) {
    TextExtent e;
    Measure(run.glyphs, &e);
    // A run with left 1 and right 9 adds 2 + 1 + 9 = 12, the same distance MathTextDraw moves its
    // pen for it.
    width += gState.runGap + e.left + e.right;
    return true;
  });
  int16_t w = static_cast<int16_t>(std::clamp<int32_t>(width, INT16_MIN, INT16_MAX));
  *extent = TextExtent{0, w, gState.ascent, gState.descent, w};
}

void MathTextDraw(const char* text, int16_t x, int16_t y) {
  int32_t pen = x;
  ForEachRun(text, [&](const Run& run) {
    TextExtent e;
    Measure(run.glyphs, &e);
    pen += gState.runGap + e.left;
    TypesetFontDraw(static_cast<int16_t>(pen), y, run.glyphs);
    pen += e.right;
    return true;
  });
}

int16_t MathTextFit(const char* text, int16_t width) {
  int32_t used = 0;
  int32_t count = 0;
  ForEachRun(text, [&](const Run& run) {
    TextExtent e;
    Measure(run.glyphs, &e);
    used += gState.runGap;
    if (used + e.left + e.right <= width) {
      used += e.left + e.right;
      count += run.codes;
      return true;
    }
    int32_t room = width - used;
    // With width 15 and runs of left 1 and right 9, the first run brings used to 12 and the next
    // gap to 14, so the second has room 1 and the caret index decides how many of its codes count.
    // At width 13 the room is -1 and it adds none.
    int16_t fit = room < 0 ? int16_t{-1} : TypesetFontCaretIndex(run.glyphs, static_cast<int16_t>(room));
    count += std::clamp<int32_t>(fit, 0, run.codes);
    return false;
  });
  return static_cast<int16_t>(std::min<int32_t>(count, INT16_MAX));
}

void MathTextCaretMetrics(int16_t* lineHeight, int16_t* oneWidth) {
  Build();
  *lineHeight = gState.lineHeight;
  *oneWidth = gState.oneWidth;
}
