/*
 * Pins down how lists of pixel spans are intersected, subtracted and built from interval sets. A
 * test turns literal pairs into span nodes, runs one operation on the shared line queue, and
 * compares the spans written with the expected list. The operation returns how many spans it
 * wrote, and that number, not the node's own span count, says how much of the output is valid.
 * Spans are half-open: {0, 10} holds pixels 0 to 9, so {0, 10} and {10, 20} share nothing.
 */
#include "graphing/span_arithmetic.h"

#include <gtest/gtest.h>

#include <vector>

#include "queue_testing.h"
#include "relations/interval/interval_set.h"

namespace {

using Spans = std::vector<std::pair<int, int>>;

// A y = f(x) queue over a picture 100 pixels high whose y range is [0, 10]: 10 pixels per unit.
class SpanTest : public QueueTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, so that start-up has run and the memory figures are in place
    // before the queue is made.
    QueueTest::SetUp();
    const Interval intervals[2] = {{0, 1}, {0, 10}};
    queue = LineQueueNew(LineQueueYOfX, 1, 8, 100, intervals);
  }
  void TearDown() override {
    // Nodes are given back through the queue, so they must go before the queue itself is freed.
    for (SpanNode* node : nodes) SpanNodeFree(queue, node);
    LineQueueFree(queue);
    QueueTest::TearDown();
  }
  // Makes a node holding the given spans and records it for TearDown, so a test must not free it
  // as well. An empty list gives a node that serves as an output.
  SpanNode* Node(const Spans& spans, uint16_t column = 0) {
    SpanNode* node = SpanNodeNew(queue, static_cast<uint16_t>(spans.size()));
    node->column = column;
    for (size_t i = 0; i < spans.size(); ++i)
      node->spans[i] = {static_cast<uint16_t>(spans[i].first), static_cast<uint16_t>(spans[i].second)};
    nodes.push_back(node);
    return node;
  }
  // Reads just the first count spans: an output is grown ahead of writing, so its span count can
  // exceed the result.
  static Spans Written(const SpanNode* node, uint16_t count) {
    Spans out;
    for (uint16_t i = 0; i < count; ++i) out.emplace_back(node->spans[i].from, node->spans[i].to);
    return out;
  }

  LineQueue* queue = nullptr;
  std::vector<SpanNode*> nodes;
};

TEST_F(SpanTest, IntersectKeepsTheOverlapsOnly) {
  struct Case {
    const char* name;
    Spans a;
    Spans b;
    Spans expected;
  };
  const Case cases[] = {
      {"disjoint", {{0, 10}}, {{20, 30}}, {}},
      {"touching gives nothing", {{0, 10}}, {{10, 20}}, {}},
      {"inside", {{0, 100}}, {{20, 30}, {40, 41}}, {{20, 30}, {40, 41}}},
      {"straddling", {{5, 15}, {25, 35}}, {{10, 30}}, {{10, 15}, {25, 30}}},
      {"one b across two a", {{0, 4}, {6, 9}, {12, 20}}, {{2, 13}}, {{2, 4}, {6, 9}, {12, 13}}},
      {"interleaved", {{0, 3}, {5, 8}, {10, 13}}, {{2, 6}, {7, 11}}, {{2, 3}, {5, 6}, {7, 8}, {10, 11}}},
      {"empty b", {{0, 3}}, {}, {}},
      {"empty a", {}, {{0, 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpanNode* a = Node(c.a, 6);
    SpanNode* b = Node(c.b);
    SpanNode* out = Node({});
    // In "one b across two a", {2, 13} trims {0, 4} to {2, 4}, keeps {6, 9} whole and cuts {12,
    // 20} to {12, 13}.
    uint16_t n = SpansIntersect(queue, a, b, b->spanCount, out);
    EXPECT_EQ(Written(out, n), c.expected);
    // The output takes its column from a (6 here, while b has 0); neither this nor the growth is
    // checked when a is empty.
    if (!c.a.empty()) {
      EXPECT_EQ(out->column, 6);
      EXPECT_GE(out->spanCount, a->spanCount + b->spanCount) << "the output is grown first";
    }
  }
}

TEST_F(SpanTest, SubtractKeepsWhatTheOtherListDoesNotCover) {
  struct Case {
    const char* name;
    Spans a;
    Spans b;
    Spans expected;
  };
  const Case cases[] = {
      {"nothing to take", {{0, 10}}, {}, {{0, 10}}},
      {"disjoint", {{0, 10}}, {{20, 30}}, {{0, 10}}},
      {"touching takes nothing", {{0, 10}, {20, 30}}, {{10, 20}}, {{0, 10}, {20, 30}}},
      {"a hole", {{0, 100}}, {{20, 30}}, {{0, 20}, {30, 100}}},
      {"cut at both ends", {{10, 20}}, {{5, 12}, {18, 25}}, {{12, 18}}},
      {"covered", {{10, 20}}, {{0, 30}}, {}},
      {"one b across two a", {{0, 4}, {6, 9}, {12, 20}}, {{2, 13}}, {{0, 2}, {13, 20}}},
      {"several holes", {{0, 20}}, {{1, 2}, {4, 6}, {19, 40}}, {{0, 1}, {2, 4}, {6, 19}}},
      {"empty a", {}, {{0, 10}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpanNode* a = Node(c.a, 4);
    SpanNode* b = Node(c.b);
    SpanNode* out = Node({});
    // In "cut at both ends", {5, 12} moves the start of {10, 20} to 12 and {18, 25} moves its end
    // to 18, leaving {12, 18}.
    uint16_t n = SpansSubtract(queue, a, b, b->spanCount, out);
    EXPECT_EQ(Written(out, n), c.expected);
  }
}

// With a count of 1 the span {30, 40} is ignored, so subtracting leaves {20, 50} in one piece.
TEST_F(SpanTest, OnlyTheFirstBCountSpansOfBCount) {
  SpanNode* a = Node({{0, 50}});
  SpanNode* b = Node({{10, 20}, {30, 40}});
  SpanNode* out = Node({});
  EXPECT_EQ(Written(out, SpansSubtract(queue, a, b, 1, out)), (Spans{{0, 10}, {20, 50}}));
  EXPECT_EQ(Written(out, SpansIntersect(queue, a, b, 1, out)), (Spans{{10, 20}}));
}

TEST_F(SpanTest, OutputMayBeAnInput) {
  SpanNode* a = Node({{0, 10}, {20, 30}});
  SpanNode* b = Node({{5, 25}});
  // One span of b yields two results, so writing {5, 10} over it must not lose the end 25 that the
  // second overlap still needs.
  uint16_t n = SpansIntersect(queue, a, b, 1, b);
  EXPECT_EQ(Written(b, n), (Spans{{5, 10}, {20, 25}}));
  n = SpansSubtract(queue, a, a, 2, a);
  EXPECT_EQ(n, 0);
}

// At 10 pixels per unit, 1.23 to 4.56 covers 12.3 to 45.6, giving {12, 46}. An end exactly on an
// edge takes in one more pixel: 1.0 to 2.0 gives {9, 21}, not {10, 20}.
TEST_F(SpanTest, SpansFromSetMergeTouchingAndOverlappingPiecesKeepingTheLargerEnd) {
  struct Case {
    const char* name;
    std::vector<IntervalPiece> pieces;
    Spans expected;
  };
  // Pixels are closed: a value on a pixel edge touches the pixels on both sides.
  const Case cases[] = {
      {"one piece, rounded outward", {{1.23, 4.56, 0}}, {{12, 46}}},
      {"touching pixel ranges merge", {{1.0, 2.05, 0}, {2.1, 3.0, 0}}, {{9, 31}}},
      {"a gap of one pixel stays", {{1.0, 2.0, 0}, {2.25, 3.0, 0}}, {{9, 21}, {22, 31}}},
      {"an inner piece never shrinks the span", {{1.0, 5.0, 0}, {1.5, 2.0, 0}}, {{9, 51}}},
      {"clipped to the view", {{-3.0, 0.25, 0}, {9.95, 40.0, 0}}, {{0, 3}, {99, 100}}},
      {"outside the view", {{11.0, 12.0, 0}}, {}},
      {"a point on a pixel edge touches both pixels", {{3.0, 3.0, 0}}, {{29, 31}}},
      // Sets come in any order (the range below a value set lists its upper piece first).
      {"the upper piece first", {{5.0, 6.0, 0}, {1.0, 2.0, 0}}, {{9, 21}, {49, 61}}},
      {"the upper piece first, overlapping", {{2.5, 6.0, IntervalUncertain}, {1.0, 2.5, 0}}, {{9, 61}}},
      {"three pieces shuffled", {{7.0, 8.0, 0}, {1.0, 2.0, 0}, {4.0, 5.0, 0}}, {{9, 21}, {39, 51}, {69, 81}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedTestSet set(c.pieces);
    // The node starts with a single span, yet the shuffled case writes three.
    SpanNode* node = Node({{0, 100}});
    uint16_t n = SpansFromSet(queue, set.set, node);
    EXPECT_EQ(Written(node, n), c.expected);
  }
}

TEST_F(SpanTest, SpansFromCertainSkipUncertainAndJumpPieces) {
  OwnedTestSet set({{1.0, 2.0, IntervalUncertain}, {3.0, 4.0, 0}, {5.0, 6.0, IntervalJump}, {7.0, 8.0, 0}});
  SpanNode* node = Node({});
  uint16_t n = SpansFromCertain(queue, set.set, node);
  EXPECT_EQ(Written(node, n), (Spans{{29, 41}, {69, 81}}));
  // Room is made for all four pieces, although two are skipped.
  EXPECT_GE(node->spanCount, 4) << "grown to the piece count";
  OwnedTestSet shuffled({{7.0, 8.0, 0}, {1.0, 2.0, IntervalUncertain}, {3.0, 4.0, 0}});
  // The node is reused with its old spans still in it; the result comes out in ascending order
  // though the upper piece is listed first.
  n = SpansFromCertain(queue, shuffled.set, node);
  EXPECT_EQ(Written(node, n), (Spans{{29, 41}, {69, 81}}));
  OwnedTestSet none({{1.0, 2.0, IntervalUncertain}});
  EXPECT_EQ(SpansFromCertain(queue, none.set, node), 0);
}

}  // namespace
