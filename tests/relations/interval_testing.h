// Shared helpers of the interval tests: sets that free themselves, building sets from piece lists, applying
// a rule to pieces, and printing pieces in failure messages.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "relations/interval/interval_rules.h"
#include "relations/interval/interval_set.h"

struct OwnedSet {
  IntervalSet* set;
  OwnedSet() : set(IntervalSetNew()) {}
  OwnedSet(std::initializer_list<IntervalPiece> pieces) : set(IntervalSetNew()) {
    for (const IntervalPiece& p : pieces) IntervalSetPush(set, p.lo, p.hi, p.flags);
  }
  OwnedSet(const OwnedSet&) = delete;
  OwnedSet& operator=(const OwnedSet&) = delete;
  ~OwnedSet() { IntervalSetDelete(set); }
  IntervalSet* operator->() const { return set; }
  operator IntervalSet*() const { return set; }
};

inline std::vector<IntervalPiece> PiecesOf(const IntervalSet* set) {
  return std::vector<IntervalPiece>(set->pieces, set->pieces + set->count);
}

inline std::vector<IntervalPiece> ApplyUnary(uint16_t op, IntervalPiece a) {
  OwnedSet out;
  EXPECT_TRUE(IntervalApplyUnary(op, &a, out));
  return PiecesOf(out);
}

inline std::vector<IntervalPiece> ApplyPair(uint16_t op, IntervalPiece a, IntervalPiece b) {
  OwnedSet out;
  EXPECT_TRUE(IntervalApplyPair(op, &a, &b, out));
  return PiecesOf(out);
}

// Power or log whose base a is the constant e of a relation (as the evaluator runs them).
inline std::vector<IntervalPiece> ApplyEuler(uint16_t op, IntervalPiece a, IntervalPiece b) {
  OwnedSet out;
  IntervalPairRule rule = IntervalEulerRule(op);
  EXPECT_NE(rule, nullptr);
  if (rule) rule(&a, &b, out);
  return PiecesOf(out);
}

inline bool operator==(const IntervalPiece& x, const IntervalPiece& y) {
  return x.lo == y.lo && x.hi == y.hi && x.flags == y.flags;
}

inline std::string PieceText(const IntervalPiece& p) {
  char text[96];
  std::snprintf(text, sizeof text, "[%.17g, %.17g]/%d", p.lo, p.hi, p.flags);
  return text;
}

inline std::string PiecesText(const std::vector<IntervalPiece>& pieces) {
  std::string text = "{";
  for (const IntervalPiece& p : pieces) text += " " + PieceText(p);
  return text + " }";
}

inline void PrintTo(const IntervalPiece& p, std::ostream* os) { *os << PieceText(p); }
