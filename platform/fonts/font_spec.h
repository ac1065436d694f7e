// Font specs: a face at a size with style bits and a width scale, shared by everyone who asks for the same
// four and never freed. A font spec holds a system font only while the font cache keeps it; use counts say how
// many holders a font spec has, selection counts in how many device contexts its font is selected (a selected font
// is never deleted).
#pragma once
#include <cstdint>

struct FontFace;
struct HostFont;
struct FontSpec;

constexpr uint16_t FontStyleItalic = 1;
constexpr uint16_t FontStyleBold = 4;

// The font spec's place in the font cache's list, oldest first; listed only while the font spec holds a font.
struct FontCacheNode {
  FontSpec* older;
  FontSpec* newer;
  bool listed;
};

struct FontSpec {
  FontFace* face;
  int16_t size;         // the font height: the character cell height in screen pixels
  uint16_t style;       // FontStyleItalic, FontStyleBold; other bits are carried along
  double widthScale;    // 1: natural width
  int32_t useCount;
  int16_t ascent;
  int16_t descent;
  int16_t leadingAbove;
  int16_t leadingBelow;
  HostFont* font;       // null until needed, and again after the cache drops it
  int32_t fontWidth;    // 0, or the average character width times the scale when the scale is not 1
  FontCacheNode cache;
  int16_t selectCount;
};

// Two font specs of one face are the same font when size, style bits and width scale are equal.
struct FontKey {
  FontFace* face;
  int16_t size;
  uint16_t style;
  double widthScale;
};

struct FontHeights {
  int16_t ascent;
  int16_t descent;
  int16_t leadingAbove;
  int16_t leadingBelow;
};

// The shared font spec with one more use, or a new one with use count 1; a null face is the default face. Null
// when the face does not exist or the system makes no such font.
FontSpec* FontSpecGet(FontFace* face, int16_t size, uint16_t style, double widthScale);
// A new font spec (use count 0) with its font made, its heights read and its font listed in the cache; null when
// the font cannot be made. FontSpecGet enters it in its face's array, which owns it from then on.
FontSpec* FontSpecCreate(const FontKey* key);
// Makes the font spec's font again when the cache has dropped it; it stays without one when that fails.
void FontSpecRealize(FontSpec* spec);

void FontSpecRetain(FontSpec* spec);
void FontSpecRelease(FontSpec* spec);
// The font spec of the four properties with a use taken, old released when there is one; null (old kept) on
// failure. The With forms keep the other three properties of old; they give null for a null old.
FontSpec* FontSpecReplace(FontSpec* old, FontFace* face, int16_t size, uint16_t style, double widthScale);
FontSpec* FontSpecWithScale(FontSpec* old, double widthScale);
FontSpec* FontSpecWithSize(FontSpec* old, int16_t size);
FontSpec* FontSpecWithStyle(FontSpec* old, uint16_t style);
FontSpec* FontSpecWithFace(FontSpec* old, FontFace* face);

void FontSpecHeights(const FontSpec* spec, FontHeights* out);
