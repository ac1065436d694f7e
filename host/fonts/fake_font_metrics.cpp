/*
 * A font source made of plain arithmetic: creating a font computes its metrics and advance once
 * from the request, and later calls read those numbers back or draw a box from them. The list of
 * known faces serves both creation and enumeration and can be replaced at run time; fonts already
 * made are unaffected, since they keep nothing from it.
 */
#include "host/fonts/fake_font_metrics.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kDefaultFaces[] = {"Helvetica", "MS Sans Serif", "Symbol", "Times"};

std::vector<std::string>& Faces() {
  static std::vector<std::string> faces(std::begin(kDefaultFaces), std::end(kDefaultFaces));
  return faces;
}

struct FakeFont : HostFont {
  HostTextMetrics metrics{};
  int32_t advance = 0;
  std::vector<uint8_t> image;  // the last glyph asked for
};

// Unchecked, so it holds only for fonts made by FakeCreate; dispatch through the font's own `ops`
// is what ensures that.
FakeFont* AsFake(HostFont* font) { return static_cast<FakeFont*>(font); }

bool Known(const char* name) {
  for (const std::string& face : Faces()) {
    if (strcasecmp(face.c_str(), name) == 0) return true;
  }
  return false;
}

bool Descends(uint8_t code) { return code == 'g' || code == 'j' || code == 'p' || code == 'q' || code == 'y'; }

bool Blank(uint8_t code) { return code <= ' '; }

// Declared ahead because kFakeOps needs its address and its body needs the address of kFakeOps.
HostFont* FakeCreate(const HostLogFont* request);

void FakeDestroy(HostFont* font) { delete AsFake(font); }

void FakeMetrics(const HostFont* font, HostTextMetrics* out) { *out = static_cast<const FakeFont*>(font)->metrics; }

int32_t FakeAdvance(HostFont* font, uint8_t) { return AsFake(font)->advance; }

bool FakeGlyph(HostFont* font, uint8_t code, HostGlyphBitmap* out) {
  FakeFont* fake = AsFake(font);
  const HostTextMetrics& m = fake->metrics;
  *out = {0, 0, 0, nullptr, 0, 0, fake->advance};
  // A blank glyph is a success: the advance is already filled in and `bits` is null.
  if (Blank(code)) return true;
  int32_t width = std::max(1, m.aveCharWidth - 1);
  int32_t height = m.ascent + (Descends(code) ? m.descent : 0);
  if (height <= 0) return true;
  int32_t stride = (width + 7) / 8;
  // Refilling the vector ends the life of the bits handed out by the previous call on this font.
  fake->image.assign(static_cast<size_t>(stride) * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    // A width of 9 gives a stride of 2, and x = 8 sets 0x80 in the second byte.
    for (int32_t x = 0; x < width; ++x) fake->image[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  *out = {width, height, stride, fake->image.data(), 0, m.ascent, fake->advance};
  return true;
}

void FakeEnumFaces(void (*visit)(void* data, const HostFaceInfo* face), void* data) {
  std::vector<std::string> sorted = Faces();
  std::sort(sorted.begin(), sorted.end());
  // Only names equal byte for byte merge, so two spellings that differ in case are both visited.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (const std::string& name : sorted) {
    HostFaceInfo info{name.c_str(), 1, strcasecmp(name.c_str(), "Symbol") == 0 ? kHostCharSetSymbol : kHostCharSetAnsi};
    visit(data, &info);
  }
}

const HostFontOps kFakeOps = {FakeCreate, FakeDestroy, FakeMetrics, FakeAdvance, FakeGlyph, FakeEnumFaces};

HostFont* FakeCreate(const HostLogFont* request) {
  if (request->faceName[0] == '\0' || !Known(request->faceName)) return nullptr;
  auto* font = new FakeFont;
  font->ops = &kFakeOps;
  font->charSet = strcasecmp(request->faceName, "Symbol") == 0 ? kHostCharSetSymbol : kHostCharSetAnsi;
  HostTextMetrics& m = font->metrics;
  int32_t em = 0;
  // Height 16 gives em 13, descent 4, ascent 12 and width 8; height -16 gives em 16, cell 20,
  // descent 5, ascent 15 and width 10.
  if (request->height > 0) {
    m.height = request->height;
    em = m.height - m.height / 5;
  } else {
    em = -request->height;
    m.height = em + em / 4;
  }
  m.descent = m.height / 4;
  m.ascent = m.height - m.descent;
  m.internalLeading = m.height - em;
  m.externalLeading = m.height / 8;
  m.aveCharWidth = request->width > 0 ? request->width : std::max(1, m.height / 2);
  font->advance = m.aveCharWidth + (request->weight >= kHostWeightBoldFrom ? 1 : 0);
  return font;
}

}  // namespace

const HostFontOps* HostFakeFontSource() { return &kFakeOps; }

void HostFakeFontsSetFaces(const char* const* names, int count) {
  std::vector<std::string>& faces = Faces();
  if (!names) {
    faces.assign(std::begin(kDefaultFaces), std::end(kDefaultFaces));
    return;
  }
  faces.clear();
  for (int i = 0; i < count; ++i) {
    // Cut to the length a request can carry, so an overlong name still matches a request cut the
    // same way.
    if (names[i]) faces.emplace_back(names[i], strnlen(names[i], kHostFaceNameSize - 1));
  }
}
