// Interval sets, the values of the interval evaluator: lists of closed pieces {lo, hi, flags} from a size-class
// piece pool, and the set operations the graphing passes use on value sets and truth sets. The set operations
// expect sorted, disjoint inputs (as the normalisers leave them). A set never holds more than
// IntervalSetPieceLimit pieces: past it the pieces collapse into their hull, which stays an enclosure.
#pragma once
#include <cstdint>

enum IntervalFlag : uint8_t {
  IntervalUncertain = 1,  // the piece only possibly belongs to the set
  IntervalJump = 2,       // the function is discontinuous somewhere inside the piece
};

struct IntervalPiece {
  double lo;
  double hi;
  uint8_t flags;
};

struct IntervalSet {
  uint16_t count;
  uint16_t capacity;  // at least 1
  IntervalPiece* pieces;
};

struct RealList {
  uint16_t count;
  double* values;
};

// Appending a piece to a full set first merges its pieces into their hull (flags OR-ed; uncertain and jump
// as well when the hull covers a gap between pieces).
constexpr uint16_t IntervalSetPieceLimit = 1024;

// Pool and storage. Storage for n pieces is size class n - 1; past 32 pieces it comes from the heap.
void IntervalPoolInit();
IntervalPiece* IntervalPoolAlloc(uint16_t n);
IntervalPiece* IntervalPoolResize(IntervalPiece* pieces, uint16_t n, uint16_t m);  // keeps min(n, m) pieces
IntervalPiece* IntervalPoolMove(IntervalPiece* pieces, uint16_t n, uint16_t m);    // contents not kept
void IntervalPoolFree(IntervalPiece* pieces, uint16_t n);

IntervalSet* IntervalSetNew();
void IntervalSetInit(IntervalSet* set);
void IntervalSetFreePieces(IntervalSet* set);
void IntervalSetDelete(IntervalSet* set);
void IntervalSetReserve(IntervalSet* set, uint16_t n);
IntervalPiece* IntervalSetAppend(IntervalSet* set);  // a new last piece, not initialised
void IntervalSetPush(IntervalSet* set, double lo, double hi, uint8_t flags);
void IntervalSetClear(IntervalSet* set);  // count 0, storage kept
void IntervalSetCopy(const IntervalSet* src, IntervalSet* dst);
IntervalSet* IntervalSetClone(const IntervalSet* src);
void IntervalSetsCopy(const IntervalSet* src, IntervalSet* dst, uint16_t n);

// Queries.
bool IntervalSetHull(const IntervalSet* set, double out[2]);  // true when some piece is uncertain; non-empty sets
// The one piece a full set collapses into (non-empty sets), worked out in scratch (room for the set's pieces).
IntervalPiece IntervalSetHullPiece(const IntervalSet* set, IntervalPiece* scratch);
bool IntervalSetIsSingleExact(const IntervalSet* set);
RealList* IntervalSetPoints(const IntervalSet* set);
void RealListFree(RealList* list);
bool IntervalSetIsOrdered(const IntervalSet* set);

// Normalising.
void IntervalSetSortByLo(IntervalSet* set);
void IntervalSetNormalize(IntervalSet* set);
void IntervalSetNormalizeStrict(IntervalSet* set);

// Set operations: out is emptied first.
void IntervalSetUnion(const IntervalSet* a, const IntervalSet* b, IntervalSet* out);
void IntervalSetIntersect(const IntervalSet* a, const IntervalSet* b, IntervalSet* out);
void IntervalSetClip(const IntervalSet* set, const double range[2], IntervalSet* out);
void IntervalSetConcat(const IntervalSet* a, const IntervalSet* b, IntervalSet* out);
void IntervalSetOrMerge(const IntervalSet* a, const IntervalSet* b, IntervalSet* out);
void IntervalSetMergeFlagged(const IntervalSet* a, const IntervalSet* b, IntervalSet* out);
void IntervalSetRangeBelow(const IntervalSet* set, const double range[2], IntervalSet* out);
void IntervalSetRangeAbove(const IntervalSet* set, const double range[2], IntervalSet* out);
void IntervalSetMeetTest(const IntervalSet* a, const IntervalSet* b, const double range[2], IntervalSet* out);
void IntervalSetLessTest(const IntervalSet* a, const IntervalSet* b, const double range[2], IntervalSet* out);
// The same for "<": nothing when the lowest value of a is at or above the highest of b; certain only when the
// first certain piece of a ends strictly below the start of the last certain piece of b.
void IntervalSetStrictLessTest(const IntervalSet* a, const IntervalSet* b, const double range[2], IntervalSet* out);
void IntervalSetPairHull(const IntervalSet* a, const IntervalSet* b, IntervalSet* out);
