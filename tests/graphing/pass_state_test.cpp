#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/numbers/portable_real.h"
#include "tests/graphing/pass_testing.h"

namespace {

using namespace pass_test;

const RelationCase& Named(const char* name) {
  for (const RelationCase& c : Relations())
    if (std::string(c.name) == name) return c;
  ADD_FAILURE() << "no relation " << name;
  return Relations()[0];
}

// Slices of one evaluation until the predicate holds; false when the task ended first.
bool RunUntil(TestTask& t, const std::function<bool(const GraphTask*)>& done) {
  while (!t.Ended()) {
    if (done(t.Task())) return true;
    t.Slice(true);
  }
  return false;
}

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  PutU16(b, at, static_cast<uint16_t>(v >> 16));
  PutU16(b, at + 2, static_cast<uint16_t>(v));
}
void PutReal(std::vector<uint8_t>& b, size_t at, double v) { PortableRealEncode(&v, &b[at]); }

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
};

struct KindCase {
  const char* relation;
  uint16_t kind;
  std::function<bool(const GraphTask*)> ready;  // a state with an element in progress
  std::vector<Damage> damages;
};

// Kind 1: subIndex, then parent and current cells (x, y). Kind 2: subIndex, parent cell, piecesLog2 at 6, the
// walk (offsets 8 and 10, wrap mask 12, counter 14, x 18, y 20, levels 22, step 24, running 26), maxVerdict
// 27, pieceX 28 and 40, pieceY 52 and 64, step 76. Kind 3: subIndex, parent span node (column 2, count 4,
// spans from 6), current node. Kind 4: piecesLog2, a marker, the column's span node (column 4, count 6).
std::vector<KindCase> KindCases() {
  double nan = std::numeric_limits<double>::quiet_NaN();
  return {
      {"circle",
       PassKindRefineImplicit,
       [](const GraphTask* t) { return t->kind == PassKindRefineImplicit && t->cellWork.parent; },
       {
           {"sub-cell index past the last", [](auto& b) { PutU16(b, 0, 4); }},
           {"sub-cell index below -1", [](auto& b) { PutU16(b, 0, 0xFFFE); }},
           {"parent outside the partition", [](auto& b) { PutU16(b, 2, 0xFFFE); }},
           {"current elsewhere than the parent", [](auto& b) { PutU16(b, 6, static_cast<uint16_t>(b[7] ^ 2)); }},
           {"parent at another sub-cell than the index",
            [](auto& b) { PutU16(b, 0, static_cast<uint16_t>(b[1] == 0 ? 1 : 0)); }},
       }},
      {"circle",
       PassKindVerifyImplicit,
       [](const GraphTask* t) { return t->kind == PassKindVerifyImplicit && t->cellWork.parent; },
       {
           {"cell marker neither -1 nor 0", [](auto& b) { PutU16(b, 0, 1); }},
           {"cell outside the partition", [](auto& b) { PutU16(b, 4, 0x8000); }},
           {"no pieces", [](auto& b) { PutU16(b, 6, 0); }},
           {"deeper than the deepest level", [](auto& b) { PutU16(b, 6, VerifyMaxPiecesLog2 + 1); }},
           {"wrap mask of another depth", [](auto& b) { PutU16(b, 12, 0x7FFF); }},
           {"counter past the walk", [](auto& b) { PutU32(b, 14, 0x10000); }},
           {"position that the counter does not name", [](auto& b) { PutU16(b, 18, 0x4000); }},
           {"walk levels of another depth", [](auto& b) { PutU16(b, 22, 9); }},
           {"walk step of another depth", [](auto& b) { PutU16(b, 24, 0x100); }},
           {"running flag 2", [](auto& b) { b[26] = 2; }},
           {"verdict 3", [](auto& b) { b[27] = 3; }},
           {"piece with its ends crossed", [](auto& b) { PutReal(b, 28, 5.0), PutReal(b, 40, 4.0); }},
           {"piece with a NaN end", [nan](auto& b) { PutReal(b, 64, nan); }},
           {"step 1", [](auto& b) { b[76] = 1; }},
           {"no step with a cell in progress", [](auto& b) { b[76] = 0; }},
       }},
      {"explicit parabola",
       PassKindRefineExplicit,
       [](const GraphTask* t) { return t->kind == PassKindRefineExplicit && t->columnWork.parent; },
       {
           {"sub-column index 2", [](auto& b) { PutU16(b, 0, 2); }},
           {"column outside the partition", [](auto& b) { PutU16(b, 2, 0x7FFF); }},
           {"more spans than the record holds", [](auto& b) { PutU16(b, 4, 0x4000); }},
           {"span past the other axis", [](auto& b) { PutU16(b, 8, 0x7000); }},
           {"parent at the other sub-column",
            [](auto& b) { PutU16(b, 0, static_cast<uint16_t>(b[1] == 0 ? 1 : 0)); }},
       }},
      {"explicit below a wave",
       PassKindVerifyExplicit,
       [](const GraphTask* t) {
         return t->kind == PassKindVerifyExplicit && t->columnWork.parent && t->columnWork.parent->spanCount > 0;
       },
       {
           {"no pieces", [](auto& b) { PutU16(b, 0, 0); }},
           {"deeper than the deepest level", [](auto& b) { PutU16(b, 0, VerifyMaxPiecesLog2 + 1); }},
           {"column marker 1", [](auto& b) { PutU16(b, 2, 1); }},
           {"column outside the partition", [](auto& b) { PutU16(b, 4, 0x7FFF); }},
           {"span past the other axis", [](auto& b) { PutU16(b, 10, 0x7000); }},
       }},
  };
}

using PassState = PassTest;

TEST_F(PassState, DamagedRecordsAreRefusedAndLeaveThePassAsItWas) {
  for (const KindCase& k : KindCases()) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " on " << k.relation);
    const RelationCase& c = Named(k.relation);
    TestTask t(c, ViewFor(c));
    ASSERT_TRUE(RunUntil(t, k.ready));
    std::vector<uint8_t> good = t.PassBytes();
    for (const Damage& d : k.damages) {
      SCOPED_TRACE(d.what);
      std::vector<uint8_t> bad = good;
      d.apply(bad);
      ASSERT_NE(bad, good);
      EXPECT_FALSE(t.LoadPassBytes(bad));
      EXPECT_EQ(t.PassBytes(), good);
    }
    for (size_t n = 0; n < good.size(); ++n) {
      SCOPED_TRACE(testing::Message() << "cut to " << n << " of " << good.size() << " bytes");
      EXPECT_FALSE(t.LoadPassBytes(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n))));
      EXPECT_EQ(t.PassBytes(), good);
    }
    // The state as it was still runs to the end, and reading the good record back is accepted.
    EXPECT_TRUE(t.LoadPassBytes(good));
    EXPECT_TRUE(t.RunToEnd(false));
    EXPECT_EQ(t.Task()->level, PassLevelFinished);
  }
}

TEST_F(PassState, ColumnInProgressOfTheExplicitVerifyingPassIsSavedAndResumed) {
  const RelationCase& c = Named("explicit below a wave");
  std::vector<bool> whole;
  {
    TestTask t(c, ViewFor(c));
    ASSERT_TRUE(t.RunToEnd(false));
    whole = t.Bits();
  }
  TestTask first(c, ViewFor(c));
  ASSERT_TRUE(RunUntil(first, [](const GraphTask* t) {
    return t->kind == PassKindVerifyExplicit && t->columnWork.parent && t->columnWork.piece > 0;
  }));
  uint16_t column = first.Task()->columnWork.parent->column;
  int32_t remaining = first.Task()->remaining;
  TestTask::Saved saved = first.Save();
  TestTask second(c, ViewFor(c));
  ASSERT_TRUE(second.Load(saved));
  ASSERT_NE(second.Task()->columnWork.parent, nullptr);
  EXPECT_EQ(second.Task()->columnWork.parent->column, column);
  EXPECT_EQ(second.Task()->columnWork.pieces, first.Task()->columnWork.pieces);
  EXPECT_EQ(second.Task()->remaining, remaining);
  ASSERT_TRUE(second.RunToEnd(false));
  EXPECT_EQ(second.Task()->level, PassLevelFinished);
  EXPECT_EQ(second.Task()->remaining, 0);
  EXPECT_EQ(second.Bits(), whole);
}

// A saved parent in progress is checked by the rule the pass walks it by: its whole 2 x 2 parent (2 columns)
// lies inside the partition. A view of 24 x 40 pixels at 4 levels has 3 x 5 parts.
TEST_F(PassState, AParentInProgressIsCheckedByTheRuleThePassWalksItBy) {
  struct Case {
    const char* relation;
    int16_t width, height;
    uint16_t x, y;  // the parent at its sub-cell; y unused for columns
    int16_t subIndex;
    bool ok;
  };
  const Case cases[] = {
      {"circle", 24, 40, 2, 0, 0, false},  // its second sub-cell would be part 3 of 3
      {"circle", 24, 40, 0, 4, 0, false},  // and here part 5 of 5
      {"circle", 24, 40, 0, 2, 0, true},
      {"circle", 32, 32, 3, 3, 1, true},  // the last parent of 4 x 4 parts, at its second sub-cell
      {"explicit parabola", 24, 40, 2, 0, 0, false},
      {"explicit parabola", 24, 40, 1, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.relation << " " << c.width << " x " << c.height << " at " << c.x << ", "
                                    << c.y);
    const RelationCase& relation = Named(c.relation);
    TestTask t(relation, View{c.width, c.height, -3.1, 2.9, -2.95, 3.05, 4});
    std::vector<uint8_t> record(2);
    PutU16(record, 0, static_cast<uint16_t>(c.subIndex));
    for (int copy = 0; copy < 2; ++copy) {  // the parent, then current
      size_t at = record.size();
      if (relation.form == TaskFormImplicit) {
        record.resize(at + 4);
        PutU16(record, at, c.x);
        PutU16(record, at + 2, c.y);
      } else {
        record.resize(at + 8);  // one span over the whole column
        PutU16(record, at, c.x);
        PutU16(record, at + 2, 1);
        PutU16(record, at + 6, static_cast<uint16_t>(c.height));
      }
    }
    EXPECT_EQ(t.LoadPassBytes(record), c.ok);
    if (c.ok) EXPECT_TRUE(t.RunToEnd(false));
  }
}

}  // namespace
