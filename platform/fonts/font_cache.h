// The font cache: the font specs that hold a system font, oldest first, and the one font request every font is
// made from. Entering a font spec trims the oldest unselected fonts so that at most FontCacheLimit fonts that no
// device context has selected stay alive; a selected font is never deleted, and its font spec stays listed.
#pragma once
#include <cstdint>

#include "host/fonts/fonts.h"

struct FontFace;
struct FontSpec;

constexpr uint32_t FontCacheLimit = 6;

// The template and the empty list (start-up; the list must be empty or dropped).
void FontCacheInit();
// The template filled in for one font: height = size, the width, italic from style bit 1, weight 700 with
// style bit 4 else 400, and the face's name.
HostLogFont FontCacheRequest(const FontFace* face, int16_t size, uint16_t style, int32_t width);

// Lists a font spec that has just been given a font; trims one font when more than FontCacheLimit are listed.
void FontCacheAdd(FontSpec* spec);
// Drops the fonts of up to n unselected font specs, oldest first.
void FontCacheTrim(uint32_t n);
// Deletes the font spec's font and unlists it; nothing while the font is selected somewhere.
void FontCacheDrop(FontSpec* spec);
// Drops every listed font that no context holds selected (shut-down, after the contexts are gone).
void FontCacheFreeAll();
uint32_t FontCacheCount();  // the number of listed font specs
