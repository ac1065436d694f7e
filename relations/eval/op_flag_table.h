// Equation flags for the implicit verifying pass: a copy of a relation in which each alternative (each part of a
// top-level "or") is wrapped in operator 43 and its first equation becomes operator 42 over left minus right,
// both numbered by the alternative's entry, so that the pass's hooks can mark entries while the code runs.
// The table owns the rewritten tree; a caller that compiles the tree takes it (and leaves null in its place).
#pragma once
#include <cstdint>

struct ExprNode;

// Flag bits that the table itself gives meaning to; the passes own the others.
constexpr uint8_t OpFlagNoEquation = 0x10;  // the alternative had no equation to wrap
constexpr uint8_t OpFlagMarked = 0x08;

struct OpFlagEntry {
  uint8_t flags;
  uint8_t marks[2];  // bytes 1 and 2
};

struct OpFlagTable {
  uint16_t count;
  OpFlagEntry* entries;
  ExprNode* tree;  // the rewritten copy
};

// Entry indexes are the wrappers' extra operands, so at most this many alternatives are wrapped.
constexpr uint16_t OpFlagTableMax = INT16_MAX;

// The tree is copied, not consumed. The equation of an alternative is the alternative itself when it is one;
// in an alternative that is a conjunction, the first "=" met walking its parts (and the parts of conjunctions
// among them) from the last to the first. Null past OpFlagTableMax alternatives.
OpFlagTable* OpFlagTableNew(const ExprNode* tree);
void OpFlagTableFree(OpFlagTable* table);
void OpFlagTableReset(OpFlagTable* table);  // every flags byte keeps only OpFlagNoEquation
bool OpFlagTableAnyMarked(const OpFlagTable* table, uint16_t i);  // some entry is marked and has byte 1 + i
bool OpFlagTableAnyFlag8(const OpFlagTable* table);
bool OpFlagTableAllClear(const OpFlagTable* table);
bool OpFlagTableNoneMarked(const OpFlagTable* table, uint16_t i);  // no entry has byte 1 + i
