// Text blocks: text cut into lines at a wrap width (at any character, between words, or only at line feeds),
// measured and drawn aligned, and the choice of a box for a text. Everything measures and draws with the
// current port's style: the caller selects the port and style first. Widths that do not fit 16 bits are
// held at 0x7fff.
#pragma once
#include <cstdint>

#include "platform/containers/dyn_array.h"
#include "platform/graphics/rect16.h"

enum TextAlign : int16_t {
  TextAlignLeft = 0,
  TextAlignCentre = 1,
  TextAlignRight = 2,
};

enum TextWrapMode : uint16_t {
  TextWrapChars = 0,
  TextWrapWords = 1,
  TextWrapLineFeeds = 2,
};

struct TextLine {
  int16_t width;      // of the line's visible text
  int16_t offset;     // left overhang of its first piece
  const char* start;  // into the block's text
  const char* end;    // one past the last character drawn; a line feed is never inside a line
};

struct TextBlock {
  char* text;
  int16_t width;  // wrap width
  int16_t align;
  uint16_t wrapMode;
  uint8_t dimmed;
  int16_t ascentPart;   // ascent + leading above
  int16_t descentPart;  // descent + leading below
  DynArray lines;       // of TextLine
  int16_t widest;
};

TextBlock* TextBlockNew(const char* text, int16_t align, uint16_t wrapMode, int16_t width);
void TextBlockDraw(TextBlock* block, Rect16 rect, double scale);
// Width: the widest line, but half the line height when that is wider; height: all lines, at least one.
void TextBlockMeasure(const TextBlock* block, int16_t* width, int16_t* height);
void TextBlockFree(TextBlock* block);
int16_t TextBlockLineHeight(const TextBlock* block);
uint32_t TextBlockLineCount(const TextBlock* block);
const TextLine* TextBlockLine(const TextBlock* block, uint32_t index);

void TextMeasureWrapped(const char* text, int16_t align, uint16_t wrapMode, int16_t width, int16_t* w, int16_t* h);
void TextDrawInRect(Rect16 rect, const char* text, int16_t align, uint16_t wrapMode, bool dimmed);
void TextDrawInRectNormal(Rect16 rect, const char* text, int16_t align, uint16_t wrapMode);
void TextDrawInRectDimmed(Rect16 rect, const char* text, int16_t align, uint16_t wrapMode);
// A box for a text: a 0 in *width or *height asks for a choice, a given width is the wrap width; a text with a
// line feed is measured as it is broken (narrowed when it is much wider than high). Both are set.
void TextBlockChooseSize(const char* text, int16_t* width, int16_t* height);
void TextMeasureLine(const char* text, int16_t* width, int16_t* lineHeight);
bool TextHasNewline(const char* text);
// Lines cut at line feeds only (an empty text is one line, a final line feed adds one): the widest line, the
// height of all lines and their count; any out pointer may be null.
void TextMeasureLines(const char* text, int16_t* widest, int16_t* height, int16_t* lines);
