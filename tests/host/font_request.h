// Font handles for tests: a request built in one call, a handle deleted when it goes out of scope, a hash of a
// glyph image, and a scope that swaps in the fake font source.
#pragma once
#include <cstdint>
#include <memory>

#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "host/fonts/fonts.h"

struct FontDeleter {
  void operator()(HostFont* font) const { HostFontDelete(font); }
};
using FontPtr = std::unique_ptr<HostFont, FontDeleter>;

inline HostLogFont FontRequest(const char* face, int32_t height, int32_t weight = kHostWeightNormal,
                               bool italic = false, int32_t width = 0) {
  HostLogFont request{};
  request.height = height;
  request.width = width;
  request.weight = weight;
  request.italic = italic ? 1 : 0;
  HostLogFontSetFace(&request, face);
  return request;
}

inline FontPtr MakeFont(const char* face, int32_t height, int32_t weight = kHostWeightNormal, bool italic = false,
                        int32_t width = 0) {
  HostLogFont request = FontRequest(face, height, weight, italic, width);
  return FontPtr(HostFontCreate(&request));
}

// FNV-1a over the image's geometry and its bits, row by row (padding bits are zero by contract).
inline uint64_t GlyphHash(const HostGlyphBitmap& glyph) {
  uint64_t hash = 1469598103934665603ull;
  auto add = [&](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
  for (int32_t value : {glyph.width, glyph.height, glyph.left, glyph.top, glyph.advance}) {
    for (int shift = 0; shift < 32; shift += 8) add(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
  }
  for (int32_t y = 0; y < glyph.height; ++y) {
    for (int32_t x = 0; x < (glyph.width + 7) / 8; ++x) add(glyph.bits[y * glyph.stride + x]);
  }
  return hash;
}

// While it lives, fonts come from the fake source with its default faces.
struct FakeFontScope {
  FakeFontScope() { HostFontUseSource(HostFakeFontSource()); }
  ~FakeFontScope() {
    HostFontUseSource(nullptr);
    HostFakeFontsSetFaces(nullptr, 0);
  }
};
