/*
 * Maintains the list of font faces and the font specs hanging from each. FontFaceFind is the way
 * into the list, both for names asked for and for those the host enumerates, so a name is entered
 * once. FontFaceCount triggers the enumeration; FontFaceAt does not, and sees only what has been
 * entered so far.
 */
#include "platform/fonts/font_face.h"

#include <algorithm>
#include <cstring>

#include "host/fonts/fonts.h"
#include "platform/fonts/font_cache.h"
#include "platform/fonts/font_spec.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

PtrArray gFaces;
bool gEnumerated;

// A name from outside is cut to the bytes a font request's face field holds.
char* TruncatedName(const char* name) { return StrDuplicateN(name, kHostFaceNameSize - 1); }

FontFace* FaceNamed(const char* name) {
  // Testing before decrementing lets the unsigned index run down through 0 and copes with an empty
  // list.
  for (uint32_t i = gFaces.count; i-- > 0;) {
    auto* face = static_cast<FontFace*>(gFaces.items[i]);
    if (StrEqual(face->name, name)) return face;
  }
  return nullptr;
}

void EnterFace(void* /*data*/, const HostFaceInfo* info) {
  if (info->outline && info->charSet == kHostCharSetAnsi) FontFaceFind(info->name);
}

}  // namespace

FontFace* FontFaceNew(const char* name) {
  // A trial font shows whether the host can make the face; it is deleted at once, and only the
  // name is kept.
  HostLogFont request{};
  HostLogFontSetFace(&request, name);
  HostFont* font = HostFontCreate(&request);
  if (!font) return nullptr;
  HostFontDelete(font);
  auto* face = static_cast<FontFace*>(MemAlloc(sizeof(FontFace)));
  *face = FontFace{TruncatedName(name), PtrArray{}};
  return face;
}

FontFace* FontFaceFind(const char* name) {
  // The cut comes before the lookup: an overlong name compared whole would not match its stored,
  // shortened form and would be entered again on each call.
  char* key = TruncatedName(name ? name : FontFaceDefaultName);
  FontFace* face = FaceNamed(key);
  if (!face) {
    face = FontFaceNew(key);
    if (face) PtrArrayAppend(&gFaces, face);
  }
  StrFree(key);
  return face;
}

uint16_t FontFaceCount() {
  if (!gEnumerated) {
    gEnumerated = true;
    HostFontEnumFaces(EnterFace, nullptr);
  }
  return static_cast<uint16_t>(std::min<uint32_t>(gFaces.count, UINT16_MAX));
}

FontFace* FontFaceAt(uint16_t n) {
  // Both 0 and 1 give index 0, and 5 gives index 4.
  uint32_t index = n == 0 ? 0 : n - 1u;
  return index < gFaces.count ? static_cast<FontFace*>(gFaces.items[index]) : nullptr;
}

void FontFacesFreeAll() {
  for (uint32_t i = 0; i < gFaces.count; ++i) {
    auto* face = static_cast<FontFace*>(gFaces.items[i]);
    for (uint32_t j = 0; j < face->specs.count; ++j) {
      auto* spec = static_cast<FontSpec*>(face->specs.items[j]);
      spec->selectCount = 0;  // every context is gone by now
      // Unlinks the spec from the cache list before its memory goes, so no neighbour is left
      // pointing at it.
      FontCacheDrop(spec);
      MemFree(spec);
    }
    PtrArrayFree(&face->specs);
    StrFree(face->name);
    MemFree(face);
  }
  PtrArrayFree(&gFaces);
  gEnumerated = false;
}
