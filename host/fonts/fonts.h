// Fonts: a logical-font request made into a font handle, the handle's metrics, glyph boxes and bi-level glyph
// images, and the installed faces. Text is the program's 8-bit bytes: in a text face 0x20-0x7E are ASCII and
// bytes with bit 7 set Latin-1; a symbol face is addressed by byte code. A face that is not installed gives no
// font (null), never a stand-in, so the caller can take its own fallback.
#pragma once
#include <cstdint>

constexpr int kHostFaceNameSize = 32;  // bytes of a face name field, its NUL included

constexpr int32_t kHostWeightNormal = 400;
constexpr int32_t kHostWeightBold = 700;
constexpr int32_t kHostWeightBoldFrom = 600;  // any weight from here up asks for bold

// The request. Every other property of a font is fixed: upright baseline, no underline or strike-out, the
// face's own character set, bi-level output.
struct HostLogFont {
  int32_t height;  // > 0 cell height (ascent + descent) in pixels; < 0 character (em) height; 0 a default size
  int32_t width;   // average character width in pixels (the glyphs are scaled across to it); 0 natural width
  int32_t weight;
  uint8_t italic;
  char faceName[kHostFaceNameSize];  // need not end in NUL: at most kHostFaceNameSize - 1 bytes are read
};

// Copies a face name into the request, cut to kHostFaceNameSize - 1 bytes.
void HostLogFontSetFace(HostLogFont* request, const char* name);

struct HostFont;

// Null when the face is not installed. Heights and widths beyond 4096 pixels are made at 4096 (the metrics say
// what was made).
HostFont* HostFontCreate(const HostLogFont* request);
void HostFontDelete(HostFont* font);  // the default GUI font is never deleted; null is ignored

// The font the host's native controls use: the default sans face, character height 11 pixels. It lives for the
// run; null only when no sans face is installed at all.
HostFont* HostFontDefaultGui();

struct HostTextMetrics {
  int32_t height;  // ascent + descent
  int32_t ascent;
  int32_t descent;
  int32_t internalLeading;  // height less the em height
  int32_t externalLeading;  // the face's advised gap between lines
  int32_t aveCharWidth;     // the width asked for, else the mean advance of the space and the letters a-z
};

void HostFontGetMetrics(const HostFont* font, HostTextMetrics* out);
// The request the font was made from (face name NUL-terminated, height and width as made) and its character set.
void HostFontGetRequest(const HostFont* font, HostLogFont* out, uint8_t* charSet);

// The size of a byte string as drawn: the sum of the glyph advances by the cell height. No kerning.
struct HostTextSize {
  int32_t cx;
  int32_t cy;
};

void HostFontTextExtent(HostFont* font, const char* text, int32_t length, HostTextSize* out);

// One glyph's black box (the smallest box holding its set pixels; 0 x 0 for a blank glyph), the box's top-left
// corner from the pen origin on the baseline (y upward) and the pen's move to the next glyph.
struct HostGlyphMetrics {
  int32_t blackBoxX;
  int32_t blackBoxY;
  int32_t originX;
  int32_t originY;
  int32_t cellIncX;
  int32_t cellIncY;
};

// False when the glyph cannot be made; the text extent still holds.
bool HostFontGlyphMetrics(HostFont* font, uint8_t code, HostGlyphMetrics* out);

// A glyph image, one bit a pixel, 1 = ink, bit 7 leftmost, rows top down, `stride` bytes a row, cut to the black
// box. The box's top-left pixel lies at (pen x + left, baseline y - top). `bits` is null for a blank glyph and
// stays valid until the next glyph call on the same font or the font's deletion.
struct HostGlyphBitmap {
  int32_t width;
  int32_t height;
  int32_t stride;
  const uint8_t* bits;
  int32_t left;
  int32_t top;
  int32_t advance;
};

bool HostFontGlyph(HostFont* font, uint8_t code, HostGlyphBitmap* out);

// The installed faces, once each, in byte order of their names. Every face is a scalable outline face; a face
// whose glyphs are addressed by byte code has the symbol character set.
constexpr uint8_t kHostCharSetAnsi = 0;
constexpr uint8_t kHostCharSetSymbol = 2;

struct HostFaceInfo {
  const char* name;  // valid during the visit only
  uint8_t outline;
  uint8_t charSet;
};

void HostFontEnumFaces(void (*visit)(void* data, const HostFaceInfo* face), void* data);
