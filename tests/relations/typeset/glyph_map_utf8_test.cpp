// The clipboard's character table against what the equation editors draw: every code with bit 7 set that draws
// a Greek letter or a sign travels as that character, and every other one as a character nobody else uses.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/text_utf8.h"
#include "relations/typeset/glyph_map.h"

namespace {

// The Symbol face's published encoding for the glyphs the map uses: its letters, and the signs of the key table
// (the bracket pieces stand for the floor and ceiling signs they draw).
uint32_t SymbolGlyphCharacter(uint8_t glyph) {
  static constexpr char16_t kUpper[26] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
                                          0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
                                          0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
  static constexpr char16_t kLower[26] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
                                          0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
                                          0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
  if (glyph >= 'A' && glyph <= 'Z') return kUpper[glyph - 'A'];
  if (glyph >= 'a' && glyph <= 'z') return kLower[glyph - 'a'];
  switch (glyph) {
    case 0xA3: return 0x2264;  // less or equal
    case 0xA5: return 0x221E;  // infinity
    case 0xAC: return 0x2190;
    case 0xAD: return 0x2191;
    case 0xAE: return 0x2192;
    case 0xAF: return 0x2193;
    case 0xB3: return 0x2265;
    case 0xB4: return 0x00D7;
    case 0xB8: return 0x00F7;
    case 0xBF: return 0x21B5;
    case 0xCE: return 0x2208;
    case 0xD6: return 0x221A;
    case 0xE9: return 0x2308;
    case 0xEB: return 0x230A;
    case 0xF9: return 0x2309;
    case 0xFB: return 0x230B;
    default: return 0;
  }
}

// The character a code draws, or 0 when it draws nothing of its own (the '?' of an unmapped code).
uint32_t DrawnCharacter(uint8_t code) {
  const GlyphMapEntry e = GlyphMapLookup(code);
  if (e.cls == GlyphClassNone) return 0;
  if (GlyphClassIsSymbolFont(e.cls)) return SymbolGlyphCharacter(e.glyph);
  if (e.glyph == '?' && code != '?') return 0;
  return e.glyph;
}

TEST(GlyphMapUtf8, EachUpperCodeThatDrawsALetterOrSignTravelsAsThatCharacter) {
  GlyphMapResetForTest();
  int named = 0;
  for (int code = 128; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const uint32_t drawn = DrawnCharacter(static_cast<uint8_t>(code));
    const uint32_t travels = Text8CodePoint(static_cast<uint8_t>(code));
    if (drawn >= 0x80) {
      EXPECT_EQ(travels, drawn);
      ++named;
    } else {
      // Nothing of its own to draw, or an ASCII character that its own code already carries.
      EXPECT_GE(travels, 0xF000u);
      EXPECT_LE(travels, 0xF0FFu);
    }
  }
  EXPECT_EQ(named, 52 + 13);  // the letters and the signs
}

}  // namespace
