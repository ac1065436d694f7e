// Relation slots for the explicit verifying pass: a copy of a relation in which every relation reached through
// "and" and "or" becomes a slot operator (44) numbered by the slot, over copies of its two sides, so that the
// pass's hook can evaluate each relation into the slot's set. The table owns its sets and the rewritten tree;
// a caller that compiles the tree takes it (and leaves null in its place).
#pragma once
#include <cstdint>

#include "relations/interval/interval_set.h"

struct ExprNode;

struct RelationSlot {
  int16_t relation;  // the relation's operator id: 2, 3 or 4
  IntervalSet* set;
  uint8_t flag;      // the pass's own
};

struct RelationSlots {
  uint16_t count;
  RelationSlot* entries;
  ExprNode* tree;  // the rewritten copy
};

// Slot indexes are the slot operators' extra operands, so at most this many relations are replaced.
constexpr uint16_t RelationSlotsMax = INT16_MAX;

// The tree is copied, not consumed. "and" and "or" are rebuilt as flattened nodes over their rewritten parts;
// everything else is copied unchanged (relations below other operators stay). Null past RelationSlotsMax.
RelationSlots* RelationSlotsNew(const ExprNode* tree);
void RelationSlotsFree(RelationSlots* slots);
void RelationSlotsClearSets(RelationSlots* slots);
