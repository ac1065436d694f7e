// Where fonts come from: a table of functions behind the font calls of fonts.h, so tests can swap the real
// faces for a deterministic source. Every font record starts with its source's table, and a font always goes
// back to the source that made it, whichever source is current by then.
#pragma once
#include "host/fonts/fonts.h"

struct HostFontOps {
  // The request comes normalized: a NUL-terminated face name, height and width within the limits, height not 0.
  HostFont* (*create)(const HostLogFont* request);
  void (*destroy)(HostFont* font);
  void (*metrics)(const HostFont* font, HostTextMetrics* out);
  int32_t (*advance)(HostFont* font, uint8_t code);
  bool (*glyph)(HostFont* font, uint8_t code, HostGlyphBitmap* out);
  void (*enumFaces)(void (*visit)(void* data, const HostFaceInfo* face), void* data);
};

struct HostFont {
  const HostFontOps* ops;
  uint8_t charSet = kHostCharSetAnsi;  // set by the source: symbol for a face addressed by byte code
  HostLogFont request{};               // the normalized request it was made from (set by HostFontCreate)
};

constexpr int32_t kHostFontMaxPixels = 4096;     // largest height or width made
constexpr int32_t kHostFontDefaultHeight = -16;  // a request for height 0: a 16-pixel em

// Makes `ops` the source of every later HostFontCreate, default GUI font and enumeration; null: the real faces.
void HostFontUseSource(const HostFontOps* ops);
const HostFontOps* HostFontRealSource();
