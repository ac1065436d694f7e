/*
 * Runs interval set operations on small inputs with known results and compares the pieces, their
 * order and their flags exactly. Many tests are tables: a row is filled into fresh owned sets,
 * passed to one or two operations, and read back as a vector. Operations that take two sets and
 * write a third share one runner. The last tests turn to copying, storage growth and the limit on
 * the piece count, where capacities and live bytes matter as well as contents.
 */
#include "relations/interval/interval_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/memory/memory.h"
#include "tests/relations/interval_testing.h"

namespace {

constexpr uint8_t U = IntervalUncertain;
constexpr uint8_t J = IntervalJump;
constexpr double Inf = HUGE_VAL;

using Pieces = std::vector<IntervalPiece>;

// Pushing one by one keeps the given order, so a case can hold unordered or overlapping pieces.
// The clear drops whatever the set was built with.
void Fill(IntervalSet* set, const Pieces& pieces) {
  IntervalSetClear(set);
  for (const IntervalPiece& p : pieces) IntervalSetPush(set, p.lo, p.hi, p.flags);
}

// A set already in order is left alone, even where pieces touch. Once an inversion forces a sort,
// the loose form joins pieces that overlap or touch, the strict form only those that overlap:
// [1,2], [0,1] U becomes [0,2] U loosely, but [0,1] U, [1,2] strictly.
TEST(IntervalSet, NormalizeMergesOnlyUnorderedSets) {
  struct Case {
    const char* name;
    Pieces in;
    Pieces loose;   // IntervalSetNormalize
    Pieces strict;  // IntervalSetNormalizeStrict
  };
  // In the overlap row, sorting gives [0,2], [1,3.5] U, [3,4] J, and the running end goes 2, 3.5,
  // 4. The end must be a maximum: in the contained row [4,5] may not pull it back from 10.
  const Case cases[] = {
      {"ordered touching pieces stay apart", {{0, 1, 0}, {1, 2, 0}}, {{0, 1, 0}, {1, 2, 0}}, {{0, 1, 0}, {1, 2, 0}}},
      {"unordered touching pieces merge", {{1, 2, 0}, {0, 1, U}}, {{0, 2, U}}, {{0, 1, U}, {1, 2, 0}}},
      {"overlaps merge with flags or-ed", {{3, 4, J}, {0, 2, 0}, {1, 3.5, U}}, {{0, 4, U | J}}, {{0, 4, U | J}}},
      {"disjoint unordered pieces are only sorted", {{5, 6, 0}, {0, 1, U}}, {{0, 1, U}, {5, 6, 0}},
       {{0, 1, U}, {5, 6, 0}}},
      {"a contained piece keeps the larger end", {{2, 3, 0}, {0, 10, 0}, {4, 5, U}}, {{0, 10, U}}, {{0, 10, U}}},
      {"points at the end of a piece", {{1, 1, U}, {0, 1, 0}}, {{0, 1, U}}, {{0, 1, 0}, {1, 1, U}}},
      {"infinite ends", {{0, Inf, 0}, {-Inf, 1, U}}, {{-Inf, Inf, U}}, {{-Inf, Inf, U}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedSet loose, strict;
    Fill(loose, c.in);
    Fill(strict, c.in);
    IntervalSetNormalize(loose);
    IntervalSetNormalizeStrict(strict);
    EXPECT_EQ(PiecesOf(loose), c.loose) << PiecesText(PiecesOf(loose));
    EXPECT_EQ(PiecesOf(strict), c.strict) << PiecesText(PiecesOf(strict));
  }
}

TEST(IntervalSet, SortByLoKeepsTheOrderOfEqualLowerEnds) {
  // Three pieces begin at 1, with ends 5, 2 and 1. They must stay in push order, so neither the
  // upper end nor the flags may act as a tie-break.
  OwnedSet set{{3, 4, 0}, {1, 5, U}, {1, 2, J}, {0, 9, 0}, {1, 1, 0}};
  IntervalSetSortByLo(set);
  Pieces expected = {{0, 9, 0}, {1, 5, U}, {1, 2, J}, {1, 1, 0}, {3, 4, 0}};
  EXPECT_EQ(PiecesOf(set), expected);
}

struct BinaryCase {
  const char* name;
  Pieces a, b, expected;
};

void RunBinary(const BinaryCase* cases, size_t count,
               void (*op)(const IntervalSet*, const IntervalSet*, IntervalSet*)) {
  for (size_t i = 0; i < count; ++i) {
    const BinaryCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // The output starts with a piece that no case expects, so an operation that appended without
    // emptying it first would show 99, even for two empty inputs.
    OwnedSet a, b, out{{99, 99, 0}};
    Fill(a, c.a);
    Fill(b, c.b);
    op(a, b, out);
    EXPECT_EQ(PiecesOf(out), c.expected) << PiecesText(PiecesOf(out));
  }
}

TEST(IntervalSet, UnionAbsorbsPiecesThatBeginAtOrBeforeTheCurrentEnd) {
  // In the chain row the current piece [0,2] takes [1,3] from b, then [3,5] J from a because 3 is
  // not past the end 3, and closes as [0,5] J. [6,7] begins beyond 5 and stays separate. Flags are
  // or-ed over all that is absorbed, so [0,1] turns uncertain by taking in [0.5,0.7] U.
  const BinaryCase cases[] = {
      {"disjoint pieces interleave", {{0, 1, 0}, {4, 5, 0}}, {{2, 3, U}}, {{0, 1, 0}, {2, 3, U}, {4, 5, 0}}},
      {"touching pieces of both sets join", {{0, 1, 0}}, {{1, 2, U}}, {{0, 2, U}}},
      {"a chain across both sets", {{0, 2, 0}, {3, 5, J}}, {{1, 3, 0}, {6, 7, 0}}, {{0, 5, J}, {6, 7, 0}}},
      {"empty second set copies the first", {{0, 1, U}, {2, 3, 0}}, {}, {{0, 1, U}, {2, 3, 0}}},
      {"both empty", {}, {}, {}},
      {"leftovers after the other set ends", {{0, 1, 0}}, {{0.5, 0.7, U}, {2, 3, 0}, {4, 5, 0}},
       {{0, 1, U}, {2, 3, 0}, {4, 5, 0}}},
  };
  RunBinary(cases, std::size(cases), IntervalSetUnion);
}

TEST(IntervalSet, IntersectKeepsEveryOverlapIncludingTouchingPoints) {
  // In the equal-ends row, [0,2] and [1,2] U both end at 2. The expected point [2,2] U can only
  // come from the next piece of a, [2,3], against [1,2] U, so that piece of b must still be
  // current after a has moved on.
  const BinaryCase cases[] = {
      {"touching pieces meet in a point", {{0, 1, 0}}, {{1, 2, 0}}, {{1, 1, 0}}},
      {"overlaps with flags or-ed", {{0, 2, U}, {3, 6, 0}}, {{1, 4, J}, {5, 7, 0}}, {{1, 2, U | J}, {3, 4, J}, {5, 6, 0}}},
      {"no overlap", {{0, 1, 0}}, {{2, 3, 0}}, {}},
      {"equal ends pass the piece that began later", {{0, 2, 0}, {2, 3, 0}}, {{1, 2, U}, {2.5, 4, 0}},
       {{1, 2, U}, {2, 2, U}, {2.5, 3, 0}}},
      {"one piece covering many", {{-Inf, Inf, 0}}, {{0, 1, U}, {2, 3, 0}}, {{0, 1, U}, {2, 3, 0}}},
  };
  RunBinary(cases, std::size(cases), IntervalSetIntersect);
}

TEST(IntervalSet, OrMergeSplitsAtEveryBoundaryAndAndsTheFlagsWhereBothCover) {
  // And-ing lets certainty win: where U and 0 both cover a stretch, the result is 0. A stretch
  // covered by one set keeps that set's flags. Neighbours with equal flags are not joined, so
  // [0,2] U with [1,3] U gives three U pieces cut at 1 and 2.
  const BinaryCase cases[] = {
      {"overlap", {{0, 2, U}}, {{1, 3, 0}}, {{0, 1, U}, {1, 2, 0}, {2, 3, 0}}},
      {"both uncertain stay uncertain", {{0, 2, U}}, {{1, 3, U}}, {{0, 1, U}, {1, 2, U}, {2, 3, U}}},
      {"disjoint", {{0, 1, 0}}, {{2, 3, U}}, {{0, 1, 0}, {2, 3, U}}},
      {"nested", {{0, 4, U}}, {{1, 2, 0}}, {{0, 1, U}, {1, 2, 0}, {2, 4, U}}},
      {"one empty", {}, {{1, 2, U}}, {{1, 2, U}}},
  };
  RunBinary(cases, std::size(cases), IntervalSetOrMerge);
}

TEST(IntervalSet, MergeFlaggedKeepsOnlyStretchesCoveredByBoth) {
  // Here one uncertain side is enough to make the shared stretch uncertain, the reverse of
  // IntervalSetOrMerge.
  const BinaryCase cases[] = {
      {"overlap or-s the flags", {{0, 2, U}}, {{1, 3, 0}}, {{1, 2, U}}},
      {"nested splits at the inner boundaries", {{0, 4, 0}}, {{1, 2, 0}, {3, 5, J}}, {{1, 2, 0}, {3, 4, J}}},
      {"disjoint gives nothing", {{0, 1, 0}}, {{2, 3, 0}}, {}},
  };
  RunBinary(cases, std::size(cases), IntervalSetMergeFlagged);
}

TEST(IntervalSet, ConcatKeepsBothListsInOrder) {
  // Nothing is sorted or merged: the lower ends run 5, 0, 2, so the result is not an ordered set.
  const BinaryCase cases[] = {{"unsorted result", {{5, 6, 0}}, {{0, 1, U}, {2, 3, 0}}, {{5, 6, 0}, {0, 1, U}, {2, 3, 0}}}};
  RunBinary(cases, std::size(cases), IntervalSetConcat);
}

TEST(IntervalSet, ClipRaisesTheFirstAndLowersTheLastPiece) {
  struct Case {
    const char* name;
    Pieces in;
    double range[2];
    Pieces expected;
  };
  // The range is closed, so a piece that merely touches it survives as a point: [0,1] against
  // [1,6] leaves [1,1]. Cutting a piece keeps its flags.
  const Case cases[] = {
      {"inside and across", {{0, 2, U}, {3, 4, 0}, {5, 9, J}}, {1, 6}, {{1, 2, U}, {3, 4, 0}, {5, 6, J}}},
      {"touching the range", {{0, 1, 0}, {6, 7, 0}}, {1, 6}, {{1, 1, 0}, {6, 6, 0}}},
      {"outside", {{0, 0.5, 0}}, {1, 6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedSet in, out;
    Fill(in, c.in);
    IntervalSetClip(in, c.range, out);
    EXPECT_EQ(PiecesOf(out), c.expected) << PiecesText(PiecesOf(out));
  }
}

TEST(IntervalSet, RangeBelowAndAboveTellCertainFromPossibleStretches) {
  struct Case {
    const char* name;
    Pieces in;
    double range[2];
    Pieces below, above;
  };
  // In the first row the certain piece ends at 1 and the uncertain one at 3, so below is certain
  // on [0.5,1] and uncertain on [1,3]. The uncertain stretch is stored first, which leaves the
  // result unordered. A certain end under the range adds no certain stretch below: [-5,-4] with
  // [2,3] U gives just [0,3] U.
  const Case cases[] = {
      {"certain then uncertain", {{0, 1, 0}, {2, 3, U}}, {0.5, 5}, {{1, 3, U}, {0.5, 1, 0}}, {{0.5, 5, 0}}},
      {"uncertain then certain", {{0, 1, U}, {2, 3, 0}}, {-1, 2.5}, {{-1, 2.5, 0}}, {{0, 2, U}, {2, 2.5, 0}}},
      {"all uncertain", {{0, 1, U}, {2, 3, U}}, {0, 5}, {{0, 3, U}}, {{0, 5, U}}},
      {"set above the range", {{7, 8, 0}}, {0, 5}, {{0, 5, 0}}, {}},
      {"set below the range", {{-3, -2, 0}}, {0, 5}, {}, {{0, 5, 0}}},
      {"certain piece ends before the range", {{-5, -4, 0}, {2, 3, U}}, {0, 5}, {{0, 3, U}}, {{0, 5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedSet in, below, above;
    Fill(in, c.in);
    IntervalSetRangeBelow(in, c.range, below);
    IntervalSetRangeAbove(in, c.range, above);
    EXPECT_EQ(PiecesOf(below), c.below) << PiecesText(PiecesOf(below));
    EXPECT_EQ(PiecesOf(above), c.above) << PiecesText(PiecesOf(above));
  }
}

TEST(IntervalSet, MeetAndLessTestsAnswerWithTheRange) {
  struct Case {
    const char* name;
    Pieces a, b;
    Pieces meet, less;
  };
  // The answer is a truth value in the form of a set: empty for no, the whole range with U for
  // maybe, the whole range with 0 for certainly. No operand reaches 10, so these ends can only
  // come from the range argument.
  const double range[2] = {10, 20};
  // Sharing a value leaves meet uncertain even for certain pieces. Less is certain when the first
  // certain piece of a ends no later than the last certain piece of b begins: 1 <= 5.5 in the
  // first row, but 2 > 1 for [0,2] against [1,3], which stays uncertain.
  const Case cases[] = {
      {"pieces meet", {{0, 1, 0}, {5, 6, 0}}, {{2, 3, 0}, {5.5, 7, 0}}, {{10, 20, U}}, {{10, 20, 0}}},
      {"overlapping certain pieces", {{0, 2, 0}}, {{1, 3, 0}}, {{10, 20, U}}, {{10, 20, U}}},
      {"a below b", {{0, 1, 0}}, {{1, 2, 0}}, {{10, 20, U}}, {{10, 20, 0}}},
      {"a strictly below b", {{0, 1, 0}}, {{3, 4, 0}}, {}, {{10, 20, 0}}},
      {"a above b", {{5, 6, 0}}, {{0, 1, 0}}, {}, {}},
      {"no certain piece in a", {{0, 1, U}}, {{3, 4, 0}}, {}, {{10, 20, U}}},
      {"first set empty", {}, {{3, 4, 0}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedSet a, b, meet, less;
    Fill(a, c.a);
    Fill(b, c.b);
    IntervalSetMeetTest(a, b, range, meet);
    IntervalSetLessTest(a, b, range, less);
    EXPECT_EQ(PiecesOf(meet), c.meet) << PiecesText(PiecesOf(meet));
    EXPECT_EQ(PiecesOf(less), c.less) << PiecesText(PiecesOf(less));
  }
}

// "<" between sides without the dependent variable: nothing when no value of a lies strictly below a value of
// b, certain only when the first certain piece of a ends strictly before the last certain piece of b begins.
TEST(IntervalSet, StrictLessTestIsStrict) {
  struct Case {
    const char* name;
    Pieces a, b;
    Pieces strict, notStrict;
  };
  const double range[2] = {10, 20};
  // Shared boundaries separate the two tests. For [2,3] against [1,2], 2 < 2 fails and strict
  // gives nothing, while 2 <= 2 leaves the other test uncertain.
  const Case cases[] = {
      {"one and the same point", {{1, 1, 0}}, {{1, 1, 0}}, {}, {{10, 20, 0}}},
      {"a ends where b begins", {{0, 1, 0}}, {{1, 2, 0}}, {{10, 20, U}}, {{10, 20, 0}}},
      {"a begins where b ends", {{2, 3, 0}}, {{1, 2, 0}}, {}, {{10, 20, U}}},
      {"a strictly below b", {{0, 1, 0}}, {{3, 4, 0}}, {{10, 20, 0}}, {{10, 20, 0}}},
      {"a above b", {{5, 6, 0}}, {{0, 1, 0}}, {}, {}},
      {"points 0 and 1", {{0, 0, 0}}, {{1, 1, 0}}, {{10, 20, 0}}, {{10, 20, 0}}},
      {"empty b", {{0, 0, 0}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedSet a, b, strict, notStrict;
    Fill(a, c.a);
    Fill(b, c.b);
    IntervalSetStrictLessTest(a, b, range, strict);
    IntervalSetLessTest(a, b, range, notStrict);
    EXPECT_EQ(PiecesOf(strict), c.strict) << PiecesText(PiecesOf(strict));
    EXPECT_EQ(PiecesOf(notStrict), c.notStrict) << PiecesText(PiecesOf(notStrict));
  }
}

TEST(IntervalSet, PairHullSplitsSeparatePiecesAroundTheirGap) {
  // The gap is the certain part, since a value there lies between every value of one piece and
  // every value of the other. Argument order does not matter: [4,5] with [0,1] still comes out
  // ascending. Touching pieces keep a gap of zero width, [1,1].
  const BinaryCase cases[] = {
      {"overlapping", {{0, 2, 0}}, {{1, 3, 0}}, {{0, 3, U}}},
      {"apart", {{4, 5, 0}}, {{0, 1, 0}}, {{0, 1, U}, {1, 4, 0}, {4, 5, U}}},
      {"touching counts as apart", {{0, 1, 0}}, {{1, 2, 0}}, {{0, 1, U}, {1, 1, 0}, {1, 2, U}}},
  };
  RunBinary(cases, std::size(cases), IntervalSetPairHull);
}

TEST(IntervalSet, QueriesReportHullExactnessAndPoints) {
  // With the pieces out of order, the hull needs the smallest lower and largest upper end of them
  // all, not the outer ends of the first and last piece.
  OwnedSet set{{3, 4, 0}, {-1, 0, 0}};
  double hull[2];
  EXPECT_FALSE(IntervalSetHull(set, hull));
  EXPECT_EQ(hull[0], -1);
  EXPECT_EQ(hull[1], 4);
  IntervalSetPush(set, 2, 2, U);
  // The return value turns true once an uncertain piece is present.
  EXPECT_TRUE(IntervalSetHull(set, hull));
  EXPECT_FALSE(IntervalSetIsSingleExact(set));
  EXPECT_EQ(IntervalSetPoints(set), nullptr);

  OwnedSet points{{1, 1, 0}, {2, 2, J}, {5, 5, 0}};
  // Wide pieces rule a list out, but the J flag on a point does not. The caller owns the list and
  // must free it.
  RealList* list = IntervalSetPoints(points);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 3);
  EXPECT_EQ(list->values[0], 5);  // reverse piece order
  EXPECT_EQ(list->values[2], 1);
  RealListFree(list);

  OwnedSet empty;
  // Null does not tell an empty set from one with wide pieces.
  EXPECT_EQ(IntervalSetPoints(empty), nullptr);
  OwnedSet single{{1, 2, 0}};
  EXPECT_TRUE(IntervalSetIsSingleExact(single));
  EXPECT_TRUE(IntervalSetIsOrdered(points));
  OwnedSet unordered{{2, 3, 0}, {0, 2.5, 0}};
  EXPECT_FALSE(IntervalSetIsOrdered(unordered));
}

TEST(IntervalSet, CopiesKeepEveryPieceAcrossSizeClasses) {
  OwnedSet big;
  // Forty pieces go past the 32 that pooled storage covers, and alternating flags would reveal one
  // lost in copying.
  for (int i = 0; i < 40; ++i) IntervalSetPush(big, i, i + 0.5, static_cast<uint8_t>(i % 2));
  OwnedSet small{{7, 8, 0}};
  IntervalSetCopy(big, small);
  EXPECT_EQ(PiecesOf(small), PiecesOf(big));
  IntervalSet* clone = IntervalSetClone(big);
  EXPECT_EQ(clone->capacity, 40);
  EXPECT_EQ(PiecesOf(clone), PiecesOf(big));
  IntervalSetDelete(clone);

  // Registers copied as a block: each destination gets storage of its source's size.
  IntervalSet src[2], dst[2];
  // These plain sets need an explicit init before the first push and an explicit free of their
  // pieces at the end.
  for (IntervalSet* s : {&src[0], &src[1], &dst[0], &dst[1]}) IntervalSetInit(s);
  for (int i = 0; i < 5; ++i) IntervalSetPush(&src[0], i, i, 0);
  IntervalSetPush(&dst[1], 9, 9, U);
  IntervalSetPush(&dst[1], 10, 10, U);
  IntervalSetsCopy(src, dst, 2);
  EXPECT_EQ(dst[0].capacity, 5);
  EXPECT_EQ(PiecesOf(&dst[0]), PiecesOf(&src[0]));
  // The two old pieces must vanish although the source has none to overwrite them with.
  EXPECT_EQ(dst[1].count, 0);
  EXPECT_EQ(dst[1].capacity, 1);
  for (IntervalSet* s : {&src[0], &src[1], &dst[0], &dst[1]}) IntervalSetFreePieces(s);
}

TEST(IntervalSet, GrowingKeepsContentsAndReturnsAllMemory) {
  // The pool is set up before the baseline is read, so memory it takes for itself does not count
  // as a leak.
  IntervalPoolInit();
  uint32_t before = MemLiveBytes();
  {
    OwnedSet set;
    for (int i = 0; i < 100; ++i) {
      IntervalSetPush(set, i, i + 1, 0);
      if (i < 32) {  // pooled classes grow one piece at a time
        EXPECT_EQ(set->capacity, i + 1);
      }
    }
    IntervalSetReserve(set, 300);
    ASSERT_EQ(set->count, 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(set->pieces[i].lo, i);
  }
  // The inner scope has ended, so the set's destructor has already returned its storage.
  EXPECT_EQ(MemLiveBytes(), before);
}

TEST(IntervalSet, PieceLimitCollapsesToAnEnclosingHull) {
  struct Case {
    const char* name;
    double step;     // distance between piece starts; pieces are 1 wide
    uint8_t flags;
    uint8_t hullFlags;
  };
  // With step 2 the pieces are [0,1], [2,3] and so on; a hull over them also covers values in no
  // piece, hence U and J. The steps are powers of two, so the products below are exact and can be
  // compared with equality.
  const Case cases[] = {
      {"overlapping certain pieces stay certain", 0.5, 0, 0},
      {"gaps make the hull uncertain and jumping", 2, 0, U | J},
      {"flags of the pieces carry over", 0.25, J, J},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedSet set;
    // Enough pushes to pass the limit more than once, so a hull made by one collapse must itself
    // survive the next.
    int total = 3 * IntervalSetPieceLimit + 7;
    for (int i = 0; i < total; ++i) {
      IntervalSetPush(set, i * c.step, i * c.step + 1, c.flags);
      ASSERT_LE(set->count, IntervalSetPieceLimit);
    }
    // Every piece ever appended lies inside some piece of the set.
    IntervalSetNormalize(set);
    double hull[2];
    IntervalSetHull(set, hull);
    EXPECT_EQ(hull[0], 0);
    EXPECT_EQ(hull[1], (total - 1) * c.step + 1);
    for (int i = 0; i < total; ++i) {
      double lo = i * c.step, hi = lo + 1;
      bool inside = false;
      for (const IntervalPiece& p : PiecesOf(set)) inside |= p.lo <= lo && hi <= p.hi;
      ASSERT_TRUE(inside) << i;
    }
    // After normalizing, the first piece is the one that holds the collapsed start of the
    // sequence.
    EXPECT_EQ(set->pieces[0].flags, c.hullFlags);
  }
}

}  // namespace
