// What the typesetter keeps in a node between layout and drawing: the offsets of its parts and glyphs from the
// node's top left, and the sizes its smaller parts were set at. Laying a node out makes its cache (in
// node->cache.extra) and grows its arrays to the operand count; TypesetCacheFree gives it back with the node.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct EqNode;

// Fixed slots of `at` (part offsets) and `origin` (glyph and text starting points on their baselines).
enum TypesetSlot : uint8_t {
  SlotMain = 0,   // the node's own part: a child, a text, a bracketed content
  SlotSecond = 1, // the second part: an exponent, a subscript, a denominator, a radicand, a condition
  SlotThird = 2,  // a function's argument, a closing bracket
  SlotCaret = 3,  // the caret
};
constexpr int TypesetSlotCount = 4;

struct TypesetCache {
  uint32_t epoch;     // the fonts and measure the layout was made with
  uint16_t capacity;  // entries of the arrays
  Point16* parts;     // operand offsets
  Point16* glyphs;    // operator glyph origins
  Point16* strokes;   // relations: negation stroke origins
  double* sizes;      // products: each factor's size
  Rect16* bars;       // products: the bar of the '/' before each factor
  Point16 at[TypesetSlotCount];
  Point16 origin[TypesetSlotCount];
  double scriptSize;        // exponent, subscript, fraction parts, root index
  double secondSize;        // radicand
  int16_t glyphSize[2];     // opening and closing bracket sizes
  double glyphScale[2];     // and their width scales
  Rect16 bar;               // a fraction's bar
  Point16 sign[10];         // a root's radical sign
};

// The node's cache, made on first use; its arrays hold at least `count` entries (grown, never shrunk).
TypesetCache* TypesetCacheOf(EqNode* node);
void TypesetCacheReserve(TypesetCache* cache, uint16_t count);
// For the node's cache, when there is one: null until the node is first laid out.
TypesetCache* TypesetCacheFind(const EqNode* node);
void TypesetCacheFree(EqNode* node);
