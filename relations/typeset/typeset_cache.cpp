/*
 * Allocates, grows and frees the layout cache attached to a node. The node's allocated flag
 * decides whether its extra pointer is taken as a cache, and one capacity holds for all five
 * arrays, so they grow together.
 */
#include "relations/typeset/typeset_cache.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "relations/field/eq_node.h"

namespace {

template <typename T>
void Grow(T** array, uint16_t from, uint16_t to) {
  T* grown = static_cast<T*>(MemAlloc(static_cast<int32_t>(sizeof(T) * to)));
  std::memset(static_cast<void*>(grown), 0, sizeof(T) * to);
  if (*array) std::memcpy(static_cast<void*>(grown), *array, sizeof(T) * from);
  MemFree(*array);
  *array = grown;
}

}  // namespace

TypesetCache* TypesetCacheOf(EqNode* node) {
  if (!node->cache.allocated) {
    auto* c = static_cast<TypesetCache*>(MemAlloc(sizeof(TypesetCache)));
    *c = TypesetCache{};
    node->cache.extra = c;
    node->cache.allocated = 1;
  }
  return static_cast<TypesetCache*>(node->cache.extra);
}

TypesetCache* TypesetCacheFind(const EqNode* node) {
  return node->cache.allocated ? static_cast<TypesetCache*>(node->cache.extra) : nullptr;
}

// Growing moves the arrays, so pointers taken into them earlier are no longer valid. From capacity
// 3 to 5, entries 0 to 2 are copied and entries 3 and 4 start as zeros.
void TypesetCacheReserve(TypesetCache* c, uint16_t count) {
  if (count <= c->capacity) return;
  Grow(&c->parts, c->capacity, count);
  Grow(&c->glyphs, c->capacity, count);
  Grow(&c->strokes, c->capacity, count);
  Grow(&c->sizes, c->capacity, count);
  Grow(&c->bars, c->capacity, count);
  c->capacity = count;
}

void TypesetCacheFree(EqNode* node) {
  TypesetCache* c = TypesetCacheFind(node);
  if (!c) return;
  MemFree(c->parts);
  MemFree(c->glyphs);
  MemFree(c->strokes);
  MemFree(c->sizes);
  MemFree(c->bars);
  MemFree(c);
  // Clearing both fields lets a second free return early and a later TypesetCacheOf make a new
  // cache.
  node->cache.extra = nullptr;
  node->cache.allocated = 0;
}
