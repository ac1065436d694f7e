// The symbolic simplifier that makes readable tick labels: canonical form, constant folding, neutral elements
// and sign rules, round after round until a round changes nothing. Folding never changes a value: a constant
// part becomes a number only when the interval rules give it as one certain point. The changed flag is module
// state, for one simplification at a time.
#pragma once
#include <cstdint>

struct ExprNode;

struct SimplifyOptions {
  uint8_t foldConstants;
  uint8_t dropNeutral;
  uint8_t signRules;
  uint8_t keepAsTyped;  // nothing is rewritten except inside simplification marks (operator 33)
};

// Consumes the tree and returns the simplified tree; sets the changed flag when anything was rewritten (it
// never clears it). A tree deeper than ExprRewriteDepthLimit comes back as it was.
ExprNode* Simplifier(ExprNode* tree, SimplifyOptions options);

bool SimplifierChanged();
void SimplifierClearChanged();
