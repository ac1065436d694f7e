// Layout and drawing of one structure node of each kind. Layout returns the node's box, keeps the offsets of
// its parts in its cache and lays out only nodes whose changed flag is set or whose last size differs; drawing
// replays a node's cache, so a node is drawn only after it was laid out in the same size and fonts.
#pragma once
#include <cstdint>

#include "relations/typeset/layout_box.h"
#include "relations/typeset/typeset_context.h"

struct EqNode;

LayoutBox TypesetLayoutNode(EqNode* node, TypesetContext* ctx);  // null: the empty box
void TypesetDrawNode(EqNode* node, TypesetContext* ctx, int16_t x, int16_t y);

// The code drawn for a relational operator as the relation keeps it (key and bits).
uint8_t TypesetRelationCode(uint32_t op);
