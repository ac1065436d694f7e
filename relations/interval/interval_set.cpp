/*
 * Stores sets of real intervals as growable piece arrays drawn from one lazily created size-class
 * pool, and combines, clips, compares and summarises them. The set operations write through Emit,
 * which ends in IntervalSetAppend: that grows the storage or, at the piece limit, folds the set
 * into its hull before adding. They empty out before reading their inputs, so out must be a
 * different set from each input. A set's capacity is also the size its storage was allocated with,
 * so pieces and capacity must change together. Sets filled out of order need a normaliser before
 * they are swept or merged.
 */
#include "relations/interval/interval_set.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/block_pool.h"
#include "platform/memory/memory.h"

namespace {

constexpr uint16_t PooledClasses = 32;
constexpr uint16_t PiecesPerChunk = 5;

SizeClassPool* gPiecePool = nullptr;

SizeClassPool* PiecePool() {
  if (!gPiecePool) IntervalPoolInit();
  return gPiecePool;
}

// Sizes start at one piece: an n of 0 would wrap round to class 65535, so callers must ask for at
// least 1.
uint16_t ClassOf(uint16_t n) { return static_cast<uint16_t>(n - 1); }

void CopyPieces(IntervalPiece* dst, const IntervalPiece* src, uint16_t n) {
  // A set emptied by IntervalSetFreePieces has a null pieces pointer, which memcpy must not be
  // given even for zero bytes.
  if (n > 0) std::memcpy(dst, src, sizeof(IntervalPiece) * n);
}

// The hull of n pieces, which it sorts by their lower ends: flags OR-ed; a hull that covers a gap between
// pieces claims no value there, so it becomes uncertain and may jump.
IntervalPiece HullOfSorted(IntervalPiece* p, uint16_t n) {
  std::sort(p, p + n, [](const IntervalPiece& x, const IntervalPiece& y) { return x.lo < y.lo; });
  IntervalPiece hull = p[0];
  for (uint16_t i = 1; i < n; ++i) {
    // The test is against the running upper end, not the previous piece: [0,10], [2,3], [5,6] has
    // no gap, while [0,1], [3,4] becomes [0,4] marked uncertain and jump.
    if (p[i].lo > hull.hi) hull.flags |= IntervalUncertain | IntervalJump;
    hull.hi = std::max(hull.hi, p[i].hi);
    hull.flags |= p[i].flags;
  }
  return hull;
}

// Merges every piece into one, their hull.
void IntervalSetCollapse(IntervalSet* set) {
  set->pieces[0] = HullOfSorted(set->pieces, set->count);
  set->count = 1;
}

void Emit(IntervalSet* out, double lo, double hi, uint8_t flags) { IntervalSetPush(out, lo, hi, flags); }

// The stretch sweep shared by the or-merge and the flagged merge: both inputs sorted and disjoint; every
// boundary of either splits the output. keepSingle emits the stretches covered by one set only.
void SweepPieces(const IntervalSet* a, const IntervalSet* b, IntervalSet* out, bool keepSingle, bool andFlags) {
  IntervalSetClear(out);
  uint16_t i = 0, j = 0;
  // sa and sb mark where the unread part of each current piece begins. With a = [0,4] and b =
  // [2,6] the sweep gives [0,2], [2,4] and, from the tail, [4,6]; without keepSingle only [2,4].
  // The 0 for an empty set is not read, as the loops over that set do not run.
  double sa = a->count ? a->pieces[0].lo : 0;
  double sb = b->count ? b->pieces[0].lo : 0;
  while (i < a->count && j < b->count) {
    const IntervalPiece& pa = a->pieces[i];
    const IntervalPiece& pb = b->pieces[j];
    // Strict, so pieces that merely touch still meet in a point: [0,2] and [2,5] give [0,2], [2,2]
    // and [2,5] when single stretches are kept.
    if (pa.hi < sb) {
      if (keepSingle) Emit(out, sa, pa.hi, pa.flags);
      if (++i < a->count) sa = a->pieces[i].lo;
    } else if (pb.hi < sa) {
      if (keepSingle) Emit(out, sb, pb.hi, pb.flags);
      if (++j < b->count) sb = b->pieces[j].lo;
    } else if (sa < sb) {
      if (keepSingle) Emit(out, sa, sb, pa.flags);
      sa = sb;
    } else if (sb < sa) {
      if (keepSingle) Emit(out, sb, sa, pb.flags);
      sb = sa;
    } else {
      double end = std::min(pa.hi, pb.hi);
      uint8_t flags = andFlags ? (pa.flags & pb.flags) : (pa.flags | pb.flags);
      Emit(out, sa, end, flags);
      // Both pieces can end at the same place, so each side is checked on its own; a piece that
      // goes on resumes at end.
      bool passA = pa.hi == end, passB = pb.hi == end;
      if (passA) {
        if (++i < a->count) sa = a->pieces[i].lo;
      } else {
        sa = end;
      }
      if (passB) {
        if (++j < b->count) sb = b->pieces[j].lo;
      } else {
        sb = end;
      }
    }
  }
  if (!keepSingle) return;
  // The first leftover piece may be partly consumed, so it starts at sa, not at its own lower end.
  // At most one of the two tail loops has work.
  while (i < a->count) {
    Emit(out, sa, a->pieces[i].hi, a->pieces[i].flags);
    if (++i < a->count) sa = a->pieces[i].lo;
  }
  while (j < b->count) {
    Emit(out, sb, b->pieces[j].hi, b->pieces[j].flags);
    if (++j < b->count) sb = b->pieces[j].lo;
  }
}

// An ordered set returns unchanged, which also covers empty and one-piece sets. Otherwise the
// pieces are sorted and merged in place, with n the index of the last kept piece. From [2,3],
// [0,2] the touching form makes [0,3], while the other keeps [0,2] and [2,3].
void NormalizeWith(IntervalSet* set, bool touching) {
  if (IntervalSetIsOrdered(set)) return;
  IntervalSetSortByLo(set);
  IntervalPiece* p = set->pieces;
  uint16_t n = 0;
  for (uint16_t i = 1; i < set->count; ++i) {
    bool merge = touching ? p[i].lo <= p[n].hi : p[i].lo < p[n].hi;
    if (merge) {
      p[n].hi = std::max(p[n].hi, p[i].hi);
      // A merged piece takes the flags of all its parts, so one uncertain part makes the whole
      // uncertain.
      p[n].flags |= p[i].flags;
    } else {
      p[++n] = p[i];
    }
  }
  set->count = static_cast<uint16_t>(n + 1);
}

}  // namespace

void IntervalPoolInit() {
  if (gPiecePool) return;
  gPiecePool = SizeClassPoolNew(sizeof(IntervalPiece), sizeof(IntervalPiece), PiecesPerChunk, PooledClasses);
}

IntervalPiece* IntervalPoolAlloc(uint16_t n) {
  return static_cast<IntervalPiece*>(SizeClassAlloc(PiecePool(), ClassOf(n)));
}

IntervalPiece* IntervalPoolResize(IntervalPiece* pieces, uint16_t n, uint16_t m) {
  return static_cast<IntervalPiece*>(SizeClassResize(PiecePool(), ClassOf(n), pieces, ClassOf(m)));
}

IntervalPiece* IntervalPoolMove(IntervalPiece* pieces, uint16_t n, uint16_t m) {
  return static_cast<IntervalPiece*>(SizeClassMove(PiecePool(), ClassOf(n), pieces, ClassOf(m)));
}

// n must be the size the storage was last allocated, resized or moved to, because the size class
// is worked out from it again.
void IntervalPoolFree(IntervalPiece* pieces, uint16_t n) { SizeClassFree(PiecePool(), ClassOf(n), pieces); }

IntervalSet* IntervalSetNew() {
  IntervalSet* set = static_cast<IntervalSet*>(MemAlloc(sizeof(IntervalSet)));
  IntervalSetInit(set);
  return set;
}

// Overwrites the fields without freeing anything, so the set must not own storage yet.
void IntervalSetInit(IntervalSet* set) {
  set->count = 0;
  set->capacity = 1;
  set->pieces = IntervalPoolAlloc(1);
}

// Capacity 0 marks a set without storage. A second call then does nothing, and the set can be used
// again, since reserving, appending and copying allocate afresh.
void IntervalSetFreePieces(IntervalSet* set) {
  if (set->capacity > 0) IntervalPoolFree(set->pieces, set->capacity);
  set->pieces = nullptr;
  set->count = 0;
  set->capacity = 0;
}

// Frees the struct as well, so it suits sets from IntervalSetNew or IntervalSetClone; a set held
// inside an array or another object needs IntervalSetFreePieces.
void IntervalSetDelete(IntervalSet* set) {
  if (!set) return;
  IntervalSetFreePieces(set);
  MemFree(set);
}

// Only ever grows, and keeps the pieces already stored. Requests above the piece limit are cut to
// it.
void IntervalSetReserve(IntervalSet* set, uint16_t n) {
  n = std::min(n, IntervalSetPieceLimit);
  if (n <= set->capacity) return;
  set->pieces = set->capacity ? IntervalPoolResize(set->pieces, set->capacity, n) : IntervalPoolAlloc(n);
  set->capacity = n;
}

IntervalPiece* IntervalSetAppend(IntervalSet* set) {
  // Collapsing leaves one piece, so the new one lands at index 1 and the count stays within the
  // limit.
  if (set->count >= IntervalSetPieceLimit) IntervalSetCollapse(set);
  // Capacity runs 1, 2, 3 up to 32, then 64, 128 and on to the limit. Growing may move the
  // storage, so a piece pointer obtained earlier must not be used after another append.
  if (set->count == set->capacity) {
    // One more piece at a time through the pooled classes; heap-backed sets grow by doubling.
    uint32_t grown = set->capacity < PooledClasses ? set->capacity + 1u : set->capacity * 2u;
    IntervalSetReserve(set, static_cast<uint16_t>(std::min<uint32_t>(grown, IntervalSetPieceLimit)));
  }
  return &set->pieces[set->count++];
}

void IntervalSetPush(IntervalSet* set, double lo, double hi, uint8_t flags) {
  IntervalPiece* p = IntervalSetAppend(set);
  p->lo = lo;
  p->hi = hi;
  p->flags = flags;
}

void IntervalSetClear(IntervalSet* set) { set->count = 0; }

void IntervalSetCopy(const IntervalSet* src, IntervalSet* dst) {
  if (src == dst) return;
  // Storage is replaced only when too small. The move variant is enough because the old pieces are
  // about to be overwritten.
  if (dst->capacity < src->count) {
    dst->pieces = dst->capacity ? IntervalPoolMove(dst->pieces, dst->capacity, src->count) : IntervalPoolAlloc(src->count);
    dst->capacity = src->count;
  }
  CopyPieces(dst->pieces, src->pieces, src->count);
  dst->count = src->count;
}

// The copy's capacity is trimmed to the piece count, but is at least 1. The caller releases it
// with IntervalSetDelete.
IntervalSet* IntervalSetClone(const IntervalSet* src) {
  IntervalSet* set = static_cast<IntervalSet*>(MemAlloc(sizeof(IntervalSet)));
  set->capacity = std::max<uint16_t>(src->count, 1);
  set->pieces = IntervalPoolAlloc(set->capacity);
  CopyPieces(set->pieces, src->pieces, src->count);
  set->count = src->count;
  return set;
}

// Unlike IntervalSetCopy, this fits each target's capacity exactly, shrinking as well as growing.
// Moving drops the old contents, so src and dst must be different arrays.
void IntervalSetsCopy(const IntervalSet* src, IntervalSet* dst, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t need = std::max<uint16_t>(src[i].count, 1);
    if (dst[i].capacity != need) {
      dst[i].pieces = dst[i].capacity ? IntervalPoolMove(dst[i].pieces, dst[i].capacity, need) : IntervalPoolAlloc(need);
      dst[i].capacity = need;
    }
    CopyPieces(dst[i].pieces, src[i].pieces, src[i].count);
    dst[i].count = src[i].count;
  }
}

// Works on unsorted sets too. Gaps do not count as uncertainty here: certain pieces [0,1] and
// [3,4] give [0,4] and false, whereas HullOfSorted would flag that hull.
bool IntervalSetHull(const IntervalSet* set, double out[2]) {
  bool uncertain = false;
  out[0] = set->pieces[0].lo;
  out[1] = set->pieces[0].hi;
  for (uint16_t i = 0; i < set->count; ++i) {
    out[0] = std::min(out[0], set->pieces[i].lo);
    out[1] = std::max(out[1], set->pieces[i].hi);
    uncertain |= (set->pieces[i].flags & IntervalUncertain) != 0;
  }
  return uncertain;
}

// The hull computation sorts its input, so it runs on the copy and the set keeps its order.
IntervalPiece IntervalSetHullPiece(const IntervalSet* set, IntervalPiece* scratch) {
  CopyPieces(scratch, set->pieces, set->count);
  return HullOfSorted(scratch, set->count);
}

// Exact refers to the flags alone: a wide piece passes, and a jump flag fails just as an uncertain
// one does.
bool IntervalSetIsSingleExact(const IntervalSet* set) { return set->count == 1 && set->pieces[0].flags == 0; }

// Succeeds only when every piece is a single certain point; a jump flag is accepted. The check
// comes before the allocations, so a null result leaves nothing to free. The caller releases the
// list with RealListFree.
RealList* IntervalSetPoints(const IntervalSet* set) {
  if (set->count == 0) return nullptr;
  for (uint16_t i = 0; i < set->count; ++i) {
    const IntervalPiece& p = set->pieces[i];
    if (p.lo != p.hi || (p.flags & IntervalUncertain)) return nullptr;
  }
  RealList* list = static_cast<RealList*>(MemAlloc(sizeof(RealList)));
  list->count = set->count;
  list->values = static_cast<double*>(MemAlloc(static_cast<int32_t>(sizeof(double) * set->count)));
  // Values are stored last piece first: the points 1, 3 come out as 3, 1.
  for (uint16_t i = 0; i < set->count; ++i) list->values[i] = set->pieces[set->count - 1 - i].lo;
  return list;
}

void RealListFree(RealList* list) {
  if (!list) return;
  MemFree(list->values);
  MemFree(list);
}

// Touching pieces count as ordered: [0,1], [1,2] passes, while [0,2], [1,3] does not.
bool IntervalSetIsOrdered(const IntervalSet* set) {
  for (uint16_t i = 1; i < set->count; ++i)
    if (set->pieces[i].lo < set->pieces[i - 1].hi) return false;
  return true;
}

// An insertion sort, cheap when the pieces are nearly in order. Pieces with equal lower ends keep
// their relative order, and nothing is merged.
void IntervalSetSortByLo(IntervalSet* set) {
  IntervalPiece* p = set->pieces;
  for (uint16_t i = 1; i < set->count; ++i) {
    IntervalPiece moving = p[i];
    uint16_t j = i;
    for (; j > 0 && p[j - 1].lo > moving.lo; --j) p[j] = p[j - 1];
    p[j] = moving;
  }
}

void IntervalSetNormalize(IntervalSet* set) { NormalizeWith(set, true); }

void IntervalSetNormalizeStrict(IntervalSet* set) { NormalizeWith(set, false); }

void IntervalSetUnion(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  IntervalSetClear(out);
  uint16_t i = 0, j = 0;
  // The next piece in order of lower ends, from either set.
  auto next = [&]() -> const IntervalPiece* {
    if (i < a->count && (j >= b->count || a->pieces[i].lo <= b->pieces[j].lo)) return &a->pieces[i++];
    return &b->pieces[j++];
  };
  // Must choose by the same rule as next, ties going to a, or the end tested would not belong to
  // the piece taken. Its false result also keeps next from reading past both sets.
  auto peekLo = [&](double* lo) {
    if (i >= a->count && j >= b->count) return false;
    *lo = (i < a->count && (j >= b->count || a->pieces[i].lo <= b->pieces[j].lo)) ? a->pieces[i].lo : b->pieces[j].lo;
    return true;
  };
  // Each round absorbs pieces from both sets while they start at or before the current upper end.
  // For a = [0,2], [5,6] and b = [1,3] it emits [0,3]. What is left starts beyond the last emitted
  // piece, so the tails are copied without merging.
  while (i < a->count && j < b->count) {
    IntervalPiece cur = *next();
    double lo;
    while (peekLo(&lo) && lo <= cur.hi) {
      const IntervalPiece* p = next();
      cur.hi = std::max(cur.hi, p->hi);
      cur.flags |= p->flags;
    }
    Emit(out, cur.lo, cur.hi, cur.flags);
  }
  for (; i < a->count; ++i) Emit(out, a->pieces[i].lo, a->pieces[i].hi, a->pieces[i].flags);
  for (; j < b->count; ++j) Emit(out, b->pieces[j].lo, b->pieces[j].hi, b->pieces[j].flags);
}

void IntervalSetIntersect(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  IntervalSetClear(out);
  uint16_t i = 0, j = 0;
  while (i < a->count && j < b->count) {
    const IntervalPiece& pa = a->pieces[i];
    const IntervalPiece& pb = b->pieces[j];
    if (pa.lo <= pb.hi && pb.lo <= pa.hi)
      Emit(out, std::max(pa.lo, pb.lo), std::min(pa.hi, pb.hi), static_cast<uint8_t>(pa.flags | pb.flags));
    // The piece that ends first cannot meet anything further on. On equal ends the later-starting
    // piece stays: the point [2,2] in a meets both [0,2] and [2,4] in b and is emitted twice.
    if (pa.hi < pb.hi) {
      ++i;
    } else if (pb.hi < pa.hi) {
      ++j;
    } else if (pa.lo > pb.lo) {
      ++j;
    } else {
      ++i;
    }
  }
}

// The range is closed, so a piece that only touches one of its ends survives as a point.
void IntervalSetClip(const IntervalSet* set, const double range[2], IntervalSet* out) {
  IntervalSetClear(out);
  for (uint16_t i = 0; i < set->count; ++i) {
    const IntervalPiece& p = set->pieces[i];
    if (p.hi < range[0] || p.lo > range[1]) continue;
    Emit(out, std::max(p.lo, range[0]), std::min(p.hi, range[1]), p.flags);
  }
}

// Neither sorts nor merges, so the result needs normalising before other set operations unless b
// lies wholly above a.
void IntervalSetConcat(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  IntervalSetClear(out);
  for (uint16_t i = 0; i < a->count; ++i) Emit(out, a->pieces[i].lo, a->pieces[i].hi, a->pieces[i].flags);
  for (uint16_t j = 0; j < b->count; ++j) Emit(out, b->pieces[j].lo, b->pieces[j].hi, b->pieces[j].flags);
}

// Where both sets cover a stretch, it keeps only the flags they share, so one certain side makes
// it certain. Certain [0,4] with uncertain [2,6] gives certain [0,2] and [2,4], then uncertain
// [4,6].
void IntervalSetOrMerge(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  SweepPieces(a, b, out, true, true);
}

// Keeps only the stretches in both sets, flagged if either side is: certain [0,4] with uncertain
// [2,6] gives uncertain [2,4].
void IntervalSetMergeFlagged(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  SweepPieces(a, b, out, false, false);
}

// Gives the part of the range at or below the set's values. With certain [1,2], uncertain [5,6]
// and range [0,10], everything up to 2 is certain and 2 to 6 is only possible.
void IntervalSetRangeBelow(const IntervalSet* set, const double range[2], IntervalSet* out) {
  IntervalSetClear(out);
  if (set->count == 0) return;
  const IntervalPiece* top = &set->pieces[0];
  const IntervalPiece* certain = nullptr;  // the certain piece with the largest upper end
  for (uint16_t i = 0; i < set->count; ++i) {
    const IntervalPiece* p = &set->pieces[i];
    if (p->hi > top->hi) top = p;
    if (!(p->flags & IntervalUncertain) && (!certain || p->hi > certain->hi)) certain = p;
  }
  double a = range[0], b = range[1], t = top->hi;
  if (t < a) return;
  // One piece is enough when the topmost piece is certain, or when no certain piece reaches above
  // the range's lower end.
  if (!(top->flags & IntervalUncertain) || !certain || certain->hi <= a) {
    Emit(out, a, std::min(b, t), top->flags);
    return;
  }
  double c = certain->hi;
  // The upper stretch is written first, so a two-piece result is in descending order.
  if (c < b) Emit(out, c, std::min(b, t), IntervalUncertain);
  Emit(out, a, std::min(b, c), certain->flags);
}

// The mirror of IntervalSetRangeBelow, led by lower ends. Uncertain [2,3] and certain [5,6] over
// [0,10] give uncertain [2,5], then certain [5,10], in ascending order.
void IntervalSetRangeAbove(const IntervalSet* set, const double range[2], IntervalSet* out) {
  IntervalSetClear(out);
  if (set->count == 0) return;
  const IntervalPiece* first = &set->pieces[0];
  const IntervalPiece* certain = nullptr;  // the certain piece with the smallest lower end
  for (uint16_t i = 0; i < set->count; ++i) {
    const IntervalPiece* p = &set->pieces[i];
    if (p->lo < first->lo) first = p;
    if (!(p->flags & IntervalUncertain) && (!certain || p->lo < certain->lo)) certain = p;
  }
  double a = range[0], b = range[1], f = first->lo;
  if (f > b) return;
  if (!(first->flags & IntervalUncertain) || !certain || certain->lo >= b) {
    Emit(out, std::max(a, f), b, first->flags);
    return;
  }
  double c = certain->lo;
  if (c > a) Emit(out, std::max(a, f), c, IntervalUncertain);
  Emit(out, std::max(a, c), b, certain->flags);
}

// Overlapping enclosures show only that the two sides may be equal, so the whole range comes out
// uncertain, even for two identical points. Without a common value out stays empty.
void IntervalSetMeetTest(const IntervalSet* a, const IntervalSet* b, const double range[2], IntervalSet* out) {
  IntervalSetClear(out);
  for (uint16_t i = 0; i < a->count; ++i) {
    for (uint16_t j = 0; j < b->count; ++j) {
      if (a->pieces[i].lo <= b->pieces[j].hi && b->pieces[j].lo <= a->pieces[i].hi) {
        Emit(out, range[0], range[1], IntervalUncertain);
        return;
      }
    }
  }
}

namespace {

// "<=" (strict false) or "<" over the range, for sides that do not hold the dependent variable.
void LessTest(const IntervalSet* a, const IntervalSet* b, const double range[2], IntervalSet* out, bool strict) {
  IntervalSetClear(out);
  if (a->count == 0 || b->count == 0) return;
  double hullA[2], hullB[2];
  IntervalSetHull(a, hullA);
  IntervalSetHull(b, hullB);
  // Even the most favourable pair of values fails, so the test holds nowhere. For a = [3,4] and b
  // = [1,3], "<" stops here while "<=" goes on to an uncertain result.
  if (strict ? hullA[0] >= hullB[1] : hullA[0] > hullB[1]) return;
  const IntervalPiece* firstA = nullptr;
  const IntervalPiece* lastB = nullptr;
  for (uint16_t i = 0; i < a->count && !firstA; ++i)
    if (!(a->pieces[i].flags & IntervalUncertain)) firstA = &a->pieces[i];
  for (uint16_t j = b->count; j > 0 && !lastB; --j)
    if (!(b->pieces[j - 1].flags & IntervalUncertain)) lastB = &b->pieces[j - 1];
  // Certain pieces are picked by position, which relies on ascending inputs. For a = [1,2] and b =
  // [2,3], "<=" is certain, but "<" is not, because both may be 2.
  bool certain = firstA && lastB && (strict ? firstA->hi < lastB->lo : firstA->hi <= lastB->lo);
  Emit(out, range[0], range[1], certain ? 0 : IntervalUncertain);
}

}  // namespace

void IntervalSetLessTest(const IntervalSet* a, const IntervalSet* b, const double range[2], IntervalSet* out) {
  LessTest(a, b, range, out, false);
}

void IntervalSetStrictLessTest(const IntervalSet* a, const IntervalSet* b, const double range[2], IntervalSet* out) {
  LessTest(a, b, range, out, true);
}

// Reads only the first piece of each set, so neither may be empty. Pieces sharing more than an end
// give one uncertain hull. Otherwise the span between them is certain and the two pieces are
// uncertain: [1,2] and [4,5] give [1,2], [2,4], [4,5].
void IntervalSetPairHull(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  IntervalSetClear(out);
  const IntervalPiece& pa = a->pieces[0];
  const IntervalPiece& pb = b->pieces[0];
  if (pa.lo < pb.hi && pb.lo < pa.hi) {
    Emit(out, std::min(pa.lo, pb.lo), std::max(pa.hi, pb.hi), IntervalUncertain);
    return;
  }
  const IntervalPiece& low = pa.lo <= pb.lo ? pa : pb;
  const IntervalPiece& high = pa.lo <= pb.lo ? pb : pa;
  Emit(out, low.lo, low.hi, IntervalUncertain);
  Emit(out, low.hi, high.lo, 0);
  Emit(out, high.lo, high.hi, IntervalUncertain);
}
