/*
 * Keeps the font specs that own a live host font in a doubly linked list, linked through the specs
 * themselves, and deletes fonts from its old end. FontCacheAdd appends at the new end and trims
 * when the limit is passed, while FontCacheDrop is the one place that deletes a font and unlinks
 * its spec. Selected specs are passed over, so the list can grow beyond the limit.
 */
#include "platform/fonts/font_cache.h"

#include "platform/fonts/font_face.h"
#include "platform/fonts/font_spec.h"

namespace {

struct FontCache {
  FontSpec* oldest;
  FontSpec* newest;
  uint32_t count;
  HostLogFont request;  // the template: every field but height, width, weight, italic and face fixed
};

FontCache gCache;

// A missing neighbour means the spec is at that end of the list, so the end pointer moves instead.
// Clearing the node also clears listed, which makes a second call harmless to the count.
void Unlist(FontSpec* spec) {
  FontCacheNode& node = spec->cache;
  if (!node.listed) return;
  if (node.older) node.older->cache.newer = node.newer;
  else gCache.oldest = node.newer;
  if (node.newer) node.newer->cache.older = node.older;
  else gCache.newest = node.older;
  node = FontCacheNode{};
  gCache.count--;
}

}  // namespace

void FontCacheInit() {
  gCache = FontCache{};
  // Upright, no underline or strike-out, ANSI characters, default precision, quality, pitch and family: the
  // host fixes all of these, so the template is the all-zero request.
  gCache.request = HostLogFont{};
}

HostLogFont FontCacheRequest(const FontFace* face, int16_t size, uint16_t style, int32_t width) {
  HostLogFont request = gCache.request;
  request.height = size;
  request.width = width;
  request.italic = (style & FontStyleItalic) ? 1 : 0;
  request.weight = (style & FontStyleBold) ? kHostWeightBold : kHostWeightNormal;
  HostLogFontSetFace(&request, face->name);
  return request;
}

void FontCacheAdd(FontSpec* spec) {
  if (spec->cache.listed) return;
  spec->cache = FontCacheNode{gCache.newest, nullptr, true};
  if (gCache.newest) gCache.newest->cache.newer = spec;
  else gCache.oldest = spec;
  gCache.newest = spec;
  gCache.count++;
  // The seventh font brings the count to 7 and one drop brings it back to 6; if all are selected,
  // it stays at 7.
  if (gCache.count > FontCacheLimit) FontCacheTrim(1);
}

void FontCacheTrim(uint32_t n) {
  uint32_t dropped = 0;
  for (FontSpec* spec = gCache.oldest; spec && dropped < n;) {
    // Read before the drop, which clears the node's links.
    FontSpec* next = spec->cache.newer;
    if (spec->selectCount == 0) {
      FontCacheDrop(spec);
      dropped++;
    }
    spec = next;
  }
}

void FontCacheDrop(FontSpec* spec) {
  if (!spec || spec->selectCount > 0) return;
  Unlist(spec);
  HostFontDelete(spec->font);
  spec->font = nullptr;
}

void FontCacheFreeAll() {
  for (FontSpec* spec = gCache.oldest; spec;) {
    FontSpec* next = spec->cache.newer;
    FontCacheDrop(spec);
    spec = next;
  }
}

uint32_t FontCacheCount() { return gCache.count; }
