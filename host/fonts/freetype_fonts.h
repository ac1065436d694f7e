// The real font source (HostFontRealSource): installed faces scaled and rendered bi-level by FreeType, bold and
// italic synthesized by emboldening and a shear when the face has no such file. Every FreeType failure fails
// the call (no font, no glyph); glyph images are bounded in size and cached per font within a byte budget.
#pragma once
#include <cstdint>
#include <vector>

#include "host/fonts/font_source.h"

// The glyph that the font's face gives for Unicode character `codePoint`, looked up through the face's character
// map rather than through the byte codes, and rendered as HostFontGlyph renders; its bits live in `storage`.
// It lets a check compare a byte code's glyph with the character the code stands for. False for a font of
// another source and for a character the face lacks.
bool FreeTypeFontGlyphForCharacter(HostFont* font, uint32_t codePoint, HostGlyphBitmap* out,
                                   std::vector<uint8_t>* storage);
