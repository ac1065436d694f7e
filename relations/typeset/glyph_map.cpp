#include "relations/typeset/glyph_map.h"

#include "platform/text/scanner.h"
#include "platform/resources/string_list.h"

namespace {

// The codes the override list sets: the first group before the Greek letters are entered, the second after.
constexpr uint8_t kFirstCodes[] = {28, 29, 30, 31, 13, 189, 126};
constexpr uint8_t kSecondCodes[] = {158, 171, 167, 190, 188, 175, 96, 184, 170, 174, 219, 221, 251, 253, 4};
constexpr int kFirstCount = sizeof(kFirstCodes);
constexpr int kOverrideCount = kFirstCount + sizeof(kSecondCodes);
constexpr uint16_t kOverrideString = 2;  // of the 1800 list

struct Override {
  bool valid;
  GlyphMapEntry entry;
};

GlyphMapEntry gMap[256];
bool gBuilt = false;

bool IsAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads the entries of the list in order; an entry whose class is unknown is skipped, and the reading stops at
// the first that does not scan, so a damaged list leaves the remaining codes at their defaults.
void ReadOverrides(Override out[kOverrideCount]) {
  for (int i = 0; i < kOverrideCount; ++i) out[i] = Override{false, {0, 0}};
  const char* text = StringGet1800(kOverrideString);
  for (int i = 0; i < kOverrideCount && text; ++i) {
    int16_t cls = 0;
    int16_t glyph = 0;
    if (!ScanAdvance(&text, "%xsl1%%xsl2%", &cls, &glyph)) break;
    if (cls < 0 || cls >= GlyphClassCount || glyph < 0 || glyph > 255) continue;
    out[i] = Override{true, {static_cast<uint8_t>(cls), static_cast<uint8_t>(glyph)}};
  }
}

void Build() {
  for (GlyphMapEntry& e : gMap) e = GlyphMapEntry{GlyphClassOperator, '?'};
  gMap[0] = gMap[1] = GlyphMapEntry{GlyphClassNone, 0};
  for (int c = 32; c <= 125; ++c)
    gMap[c] = GlyphMapEntry{IsAsciiLetter(c) ? GlyphClassVariable : GlyphClassOperator, static_cast<uint8_t>(c)};
  Override overrides[kOverrideCount];
  ReadOverrides(overrides);
  for (int i = 0; i < kFirstCount; ++i)
    if (overrides[i].valid) gMap[kFirstCodes[i]] = overrides[i].entry;
  for (int c = 'A'; c <= 'z'; ++c)
    if (IsAsciiLetter(c)) gMap[c | 0x80] = GlyphMapEntry{GlyphClassGreek, static_cast<uint8_t>(c)};
  for (int i = kFirstCount; i < kOverrideCount; ++i)
    if (overrides[i].valid) gMap[kSecondCodes[i - kFirstCount]] = overrides[i].entry;
  gBuilt = true;
}

constexpr EquationStyleIndex kClassStyle[GlyphClassCount] = {
    EqStyleOperator, EqStyleOperator, EqStyleSymbol, EqStyleVariable, EqStyleGreek, EqStyleBoldOperator,
};

}  // namespace

const GlyphMapEntry* GlyphMapGet() {
  if (!gBuilt) Build();
  return gMap;
}

GlyphMapEntry GlyphMapLookup(uint8_t code) { return GlyphMapGet()[code]; }

EquationStyleIndex GlyphClassStyle(uint8_t cls) {
  return cls < GlyphClassCount ? kClassStyle[cls] : EqStyleOperator;
}

bool GlyphClassIsSymbolFont(uint8_t cls) { return cls == GlyphClassSymbol || cls == GlyphClassGreek; }

void GlyphMapResetForTest() { gBuilt = false; }
