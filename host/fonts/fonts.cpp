/*
 * Normalizes font requests and routes calls to a source's function table. Creation and enumeration
 * go to the current source, but calls on an existing font use the table stored in it, so switching
 * sources leaves older fonts working. Default GUI fonts are remembered per source, and deletion
 * consults that record before destroying anything.
 */
#include "host/fonts/fonts.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/fonts/font_source.h"

namespace {

const HostFontOps* gSource = nullptr;  // null: the real faces

// The default GUI font of each source that has been asked for one; they live for the run.
struct DefaultGuiFont {
  const HostFontOps* ops;
  HostFont* font;
};
DefaultGuiFont gDefaultFonts[8];
int gDefaultFontCount = 0;

const HostFontOps* CurrentSource() { return gSource ? gSource : HostFontRealSource(); }

// Takes 64 bits so the lowest int32_t can be negated: -2147483648 becomes 2147483648, then 4096.
int32_t ClampMagnitude(int64_t value) {
  int64_t magnitude = value < 0 ? -value : value;
  return static_cast<int32_t>(std::min<int64_t>(magnitude, kHostFontMaxPixels));
}

bool IsDefaultGuiFont(const HostFont* font) {
  for (int i = 0; i < gDefaultFontCount; ++i) {
    if (gDefaultFonts[i].font == font) return true;
  }
  return false;
}

}  // namespace

void HostFontUseSource(const HostFontOps* ops) { gSource = ops; }

void HostLogFontSetFace(HostLogFont* request, const char* name) {
  size_t length = name ? strnlen(name, kHostFaceNameSize - 1) : 0;
  // memcpy needs a valid pointer even for zero bytes, hence the empty string for a null name.
  std::memcpy(request->faceName, name ? name : "", length);
  // At most 31 bytes were copied, so at least one NUL is written.
  std::memset(request->faceName + length, 0, kHostFaceNameSize - length);
}

HostFont* HostFontCreate(const HostLogFont* request) {
  HostLogFont normal = *request;
  // The field need not end in NUL: read no more than it holds.
  size_t nameLength = strnlen(request->faceName, kHostFaceNameSize - 1);
  std::memset(normal.faceName + nameLength, 0, kHostFaceNameSize - nameLength);
  if (normal.height == 0) normal.height = kHostFontDefaultHeight;
  int32_t height = ClampMagnitude(normal.height);
  // The sign comes from the caller's height, and 0 counts as an em height: 0 became -16 above and
  // stays -16, while 5000 gives 4096 and -5000 gives -4096.
  normal.height = request->height > 0 ? height : -height;
  // A negative width loses its sign: -7 asks for 7.
  normal.width = ClampMagnitude(normal.width);
  HostFont* font = CurrentSource()->create(&normal);
  if (font) font->request = normal;
  return font;
}

void HostFontGetRequest(const HostFont* font, HostLogFont* out, uint8_t* charSet) {
  *out = font->request;
  *charSet = font->charSet;
}

void HostFontDelete(HostFont* font) {
  if (!font || IsDefaultGuiFont(font)) return;
  font->ops->destroy(font);
}

HostFont* HostFontDefaultGui() {
  const HostFontOps* ops = CurrentSource();
  for (int i = 0; i < gDefaultFontCount; ++i) {
    if (gDefaultFonts[i].ops == ops) return gDefaultFonts[i].font;
  }
  HostLogFont request{};
  request.height = -11;
  request.weight = kHostWeightNormal;
  HostLogFontSetFace(&request, "MS Sans Serif");
  HostFont* font = HostFontCreate(&request);
  // A failed creation is not recorded, so the next call tries again.
  if (font && gDefaultFontCount < static_cast<int>(std::size(gDefaultFonts))) {
    gDefaultFonts[gDefaultFontCount++] = {ops, font};
  }
  return font;
}

void HostFontGetMetrics(const HostFont* font, HostTextMetrics* out) { font->ops->metrics(font, out); }

void HostFontTextExtent(HostFont* font, const char* text, int32_t length, HostTextSize* out) {
  HostTextMetrics metrics;
  font->ops->metrics(font, &metrics);
  int64_t width = 0;
  // The cast keeps bytes with bit 7 set in 128-255 where char is signed. The 64-bit sum is capped
  // below instead of wrapping.
  for (int32_t i = 0; i < length; ++i) width += font->ops->advance(font, static_cast<uint8_t>(text[i]));
  out->cx = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
  out->cy = metrics.height;
}

bool HostFontGlyphMetrics(HostFont* font, uint8_t code, HostGlyphMetrics* out) {
  HostGlyphBitmap glyph;
  // Goes through the source's full glyph call and keeps only the box and advance.
  if (!font->ops->glyph(font, code, &glyph)) return false;
  *out = {glyph.width, glyph.height, glyph.left, glyph.top, glyph.advance, 0};
  return true;
}

bool HostFontGlyph(HostFont* font, uint8_t code, HostGlyphBitmap* out) { return font->ops->glyph(font, code, out); }

void HostFontEnumFaces(void (*visit)(void* data, const HostFaceInfo* face), void* data) {
  CurrentSource()->enumFaces(visit, data);
}
