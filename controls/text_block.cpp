/*
 * Cuts a text into lines that fit a width, keeps them as pointers into its own copy, and draws or
 * measures from that list. LayOut skips the spaces before a line and calls LayOutLine, which adds
 * measured pieces until one does not fit and returns where to go on. Line heights are taken from
 * the font current at creation, so drawing needs the same style selected. The box chooser builds
 * short-lived blocks to try wrap widths.
 */
#include "controls/text_block.h"

#include <algorithm>
#include <cmath>

#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_draw.h"
#include "platform/fonts/text_measure.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

constexpr int32_t kWidest = 0x7fff;

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -0x8000, kWidest)); }

// The extent of text[0, n) with the current style.
TextExtent MeasurePiece(const char* text, uint32_t n) {
  char* piece = StrDuplicateN(text, n);
  TextExtent e{};
  TextMeasure(piece, &e);
  StrFree(piece);
  return e;
}

int16_t LineHeightNow() {
  FontHeights h{};
  FontCurrentMetrics(&h);
  return static_cast<int16_t>(h.ascent + h.leadingAbove + h.descent + h.leadingBelow);
}

// The length of the next piece at p (p is not at a line feed or the end).
uint32_t PieceLength(const char* p, bool chars) {
  if (chars) return 1;
  // Starts at 1 so that a space opens the piece of the word after it: hello world gives hello,
  // then the space together with world.
  uint32_t n = 1;
  while (p[n] && p[n] != ' ' && p[n] != '\n') ++n;
  return n;
}

// The rest of the line in line-feed mode: up to its last non-space character.
uint32_t LineBodyLength(const char* p) {
  uint32_t n = 0, body = 0;
  for (; p[n] && p[n] != '\n'; ++n)
    if (p[n] != ' ') body = n + 1;
  return body;
}

// Lays out one line starting at p (its leading spaces already skipped, p not at the end); returns where the
// next line starts.
const char* LayOutLine(TextBlock* b, const char* p) {
  TextLine line{0, 0, p, p};
  int32_t advances = 0;
  bool first = true;
  bool chars = b->wrapMode == TextWrapChars;
  const char* q = p;
  while (*q) {
    if (*q == '\n') {
      ++q;
      break;
    }
    const uint32_t n = b->wrapMode == TextWrapLineFeeds ? LineBodyLength(q) : PieceLength(q, chars);
    const TextExtent e = MeasurePiece(q, n);
    const int32_t running = advances + e.right;
    if (running > b->width) {
      // The first piece is taken even when too wide, so each line moves forward and LayOut comes
      // to an end.
      if (!first) break;
      // With letters 10 wide and a width of 50, abcdefgh measures 80, is tried again by characters
      // and stops after abcde; the next line starts at f, in word mode again.
      if (b->wrapMode == TextWrapWords && !chars && n > 1) {
        chars = true;  // a word too long for the line is broken at a character
        continue;
      }
    }
    if (first) line.offset = e.left;
    first = false;
    advances += e.advance;
    q += n;
    // A piece ending in a space does not extend the line, so trailing spaces are neither drawn nor
    // counted in its width.
    if (q[-1] != ' ') {
      line.end = q;
      line.width = Clamp16(running);
    }
    if (b->wrapMode == TextWrapLineFeeds) {
      // The trailing spaces and the line feed end the line.
      while (*q == ' ') ++q;
      if (*q == '\n') ++q;
      break;
    }
  }
  DynArrayAppend(&b->lines, &line);
  b->widest = std::max(b->widest, line.width);
  return q;
}

void LayOut(TextBlock* b) {
  const char* p = b->text;
  for (;;) {
    while (*p == ' ') ++p;
    // A final line feed adds no line here, but an empty line in between counts: a, two line feeds
    // and b give three lines.
    if (!*p) return;
    p = LayOutLine(b, p);
  }
}

}  // namespace

TextBlock* TextBlockNew(const char* text, int16_t align, uint16_t wrapMode, int16_t width) {
  auto* b = static_cast<TextBlock*>(MemAlloc(sizeof(TextBlock)));
  *b = TextBlock{};
  // The lines point into this copy, so it must last as long as they do.
  b->text = StrDuplicate(text ? text : "");
  b->width = width;
  b->align = align;
  b->wrapMode = wrapMode;
  FontHeights h{};
  FontCurrentMetrics(&h);
  b->ascentPart = static_cast<int16_t>(h.ascent + h.leadingAbove);
  b->descentPart = static_cast<int16_t>(h.descent + h.leadingBelow);
  DynArrayInit(&b->lines, sizeof(TextLine), 8);
  LayOut(b);
  return b;
}

int16_t TextBlockLineHeight(const TextBlock* b) { return static_cast<int16_t>(b->ascentPart + b->descentPart); }
uint32_t TextBlockLineCount(const TextBlock* b) { return b->lines.count; }
const TextLine* TextBlockLine(const TextBlock* b, uint32_t i) { return static_cast<const TextLine*>(DynArrayItem(&b->lines, i)); }

void TextBlockDraw(TextBlock* b, Rect16 rect, double scale) {
  SavedClip* saved = PortClipIntersect(rect);
  // The two parts are cut to whole pixels separately: 11 and 3 at scale 1.5 give 16 and 4, a step
  // of 20. The scale only places the text; letter size comes from the current style.
  const int32_t ascent = static_cast<int32_t>(b->ascentPart * scale);
  const int32_t step = ascent + static_cast<int32_t>(b->descentPart * scale);
  int32_t baseline = rect.top + ascent;
  for (uint32_t i = 0; i < b->lines.count; ++i, baseline += step) {
    const TextLine* line = TextBlockLine(b, i);
    const double width = line->width * scale;
    int32_t x = rect.left;
    if (b->align == TextAlignCentre) x = static_cast<int32_t>(((rect.left + rect.right) - width) / 2);
    else if (b->align == TextAlignRight) x = static_cast<int32_t>(rect.right - width);
    x += line->offset;
    char* piece = StrDuplicateN(line->start, static_cast<uint32_t>(line->end - line->start));
    if (b->dimmed) DrawGrayStringAt(Clamp16(x), Clamp16(baseline), piece);
    else DrawStringAt(Clamp16(x), Clamp16(baseline), piece);
    StrFree(piece);
  }
  PortClipRestore(saved);
}

void TextBlockMeasure(const TextBlock* b, int16_t* width, int16_t* height) {
  const int32_t lineHeight = TextBlockLineHeight(b);
  if (width) *width = b->widest * 2 < lineHeight ? static_cast<int16_t>(lineHeight / 2) : b->widest;
  if (height) *height = Clamp16(lineHeight * static_cast<int64_t>(std::max<uint32_t>(1, b->lines.count)));
}

void TextBlockFree(TextBlock* b) {
  if (!b) return;
  DynArrayFreeItems(&b->lines);
  StrFree(b->text);
  MemFree(b);
}

void TextMeasureWrapped(const char* text, int16_t align, uint16_t wrapMode, int16_t width, int16_t* w, int16_t* h) {
  TextBlock* b = TextBlockNew(text, align, wrapMode, width);
  TextBlockMeasure(b, w, h);
  TextBlockFree(b);
}

void TextDrawInRect(Rect16 rect, const char* text, int16_t align, uint16_t wrapMode, bool dimmed) {
  TextBlock* b = TextBlockNew(text, align, wrapMode, static_cast<int16_t>(rect.right - rect.left));
  b->dimmed = dimmed ? 1 : 0;
  TextBlockDraw(b, rect, 1.0);
  TextBlockFree(b);
}

void TextDrawInRectNormal(Rect16 rect, const char* text, int16_t align, uint16_t wrapMode) {
  TextDrawInRect(rect, text, align, wrapMode, false);
}

void TextDrawInRectDimmed(Rect16 rect, const char* text, int16_t align, uint16_t wrapMode) {
  TextDrawInRect(rect, text, align, wrapMode, true);
}

void TextBlockChooseSize(const char* text, int16_t* width, int16_t* height) {
  if (!text) text = "";
  int16_t w = 0, h = 0;
  if (TextHasNewline(text)) {
    TextMeasureWrapped(text, TextAlignLeft, TextWrapWords, kWidest, &w, &h);
    if (h * 2 < w) {
      // Keeps the area while aiming at three times as wide as high: 300 by 48 gives sqrt(43200), a
      // wrap width of 207.
      const double side = std::sqrt(3.0 * w * h);
      TextMeasureWrapped(text, TextAlignLeft, TextWrapWords, Clamp16(static_cast<int64_t>(side)), &w, &h);
    }
  } else {
    int16_t f = 0, e = 0;
    TextMeasureLine(text, &f, &e);
    const int64_t area = static_cast<int64_t>(f) * e;
    int64_t wrap = *width;
    // With a height given, the area is divided by that height less 6; at 6 or below the divisor
    // would be zero or negative, so the whole area serves as the width.
    if (wrap == 0) {
      // Aims at twice as wide as high: 200 by 16 has area 3200, and sqrt(6400) + 6 is 86.
      if (*height == 0) wrap = static_cast<int64_t>(std::sqrt(2.0 * static_cast<double>(area))) + 6;
      else if (*height <= 6) wrap = area + 6;
      else wrap = area / (*height - 6) + 6;
    }
    // The box returned is the measured one, not the width or height asked for.
    TextMeasureWrapped(text, TextAlignLeft, TextWrapWords, Clamp16(wrap), &w, &h);
  }
  *width = w;
  *height = h;
}

void TextMeasureLine(const char* text, int16_t* width, int16_t* lineHeight) {
  TextExtent e{};
  TextMeasure(text ? text : "", &e);
  if (width) *width = e.right;
  if (lineHeight) *lineHeight = LineHeightNow();
}

bool TextHasNewline(const char* text) { return text && StrFindChar(text, '\n') != nullptr; }

void TextMeasureLines(const char* text, int16_t* widest, int16_t* height, int16_t* lines) {
  if (!text) text = "";
  int32_t wide = 0, count = 0;
  for (const char* p = text;; ++count) {
    const char* lf = StrSkipToChar(p, '\n');
    const TextExtent e = MeasurePiece(p, static_cast<uint32_t>(lf - p));
    wide = std::max<int32_t>(wide, e.left + e.right);
    if (!*lf) {
      // The break skips the loop's own increment, so the last line is counted here: the letter a
      // and one line feed count as 2.
      ++count;
      break;
    }
    p = lf + 1;
  }
  if (widest) *widest = Clamp16(wide);
  if (lines) *lines = Clamp16(count);
  if (height) *height = Clamp16(static_cast<int64_t>(count) * LineHeightNow());
}
