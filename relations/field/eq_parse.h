// The keystroke parser of the equation field: parses keys onto the right edge of a structure tree and takes
// keys off its end again, in exactly the reverse order, with the prompt stack following both ways. Callers
// must hand it keys[0..end) where the keys before `start` are the ones already in the tree, because a name
// may give letters it read earlier back to the input to be read again.
#pragma once
#include <cstdint>

#include "platform/containers/ptr_stack.h"
#include "relations/field/eq_node.h"
#include "relations/field/keyword_table.h"

// Most postfix keys on one factor ('!', degree, minutes, seconds, percent); one more is rejected.
constexpr uint16_t EqMaxPostfixKeys = 4;

// Parses keys[start..end) onto *root (created in `mode` when null) and returns the position of the first key
// not taken (end when all were). Stops at the first key no construct accepts. `functions` may be null.
uint32_t EqParseKeys(EqRelationNode** root, uint16_t mode, const uint8_t* keys, uint32_t start, uint32_t end,
                     PtrStack* prompts, const KeywordTable* functions);

// Takes k keys off the end of *root (fewer when it holds fewer), giving emptied nodes back to their pools;
// k = 0 only gives back empty nodes. A function name is always removed whole.
void EqUnparseKeys(EqRelationNode** root, uint32_t k, PtrStack* prompts, const KeywordTable* functions);

// The table of row keywords "if", "iff" and ":", built on first use.
const KeywordTable* EqRowKeywordTable();
