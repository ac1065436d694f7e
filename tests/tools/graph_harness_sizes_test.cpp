// The harness's pictures at any size: a table of relations graphed at sizes that are not powers of two keeps
// exactly the right pixels (no erased pixel holds a point of the relation, checked in high precision, and no
// kept pixel is one that the relation's code proves outside over that pixel alone), and at a power-of-two
// size the table gives the pictures it always gave.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphing/param_range.h"
#include "graphing/task_prepare.h"
#include "relations/expr/expr_node.h"
#include "tests/graphing/pixel_truth.h"
#include "tests/relations/eval_runner.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

using pass_test::Alternative;
using pass_test::Holds;

constexpr mpfr_rnd_t R = MPFR_RNDN;

// The functions whose sign tells where the relations hold. Each has the same zero set (or sign) as its
// relation and is continuous where an equation needs it: y = 1/x is judged by x y - 1, y = ln x by x - e^y.
void FCircle(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // x^2 + y^2 - 1
  mpfr_sqr(o, x, R);
  mpfr_sqr(s, y, R);
  mpfr_add(o, o, s, R);
  mpfr_sub_ui(o, o, 1, R);
}
void FHyperbola(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr) {  // x y - 1
  mpfr_mul(o, x, y, R);
  mpfr_sub_ui(o, o, 1, R);
}
void FLog(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // x - e^y
  mpfr_exp(s, y, R);
  mpfr_sub(o, x, s, R);
}
void FRootSquared(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr) {  // y^2 - x
  mpfr_sqr(o, y, R);
  mpfr_sub(o, o, x, R);
}
void FNegY(mpfr_ptr o, mpfr_srcptr, mpfr_srcptr y, mpfr_ptr) { mpfr_neg(o, y, R); }
void FBelowFloor(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // y - floor(x)
  mpfr_floor(s, x);
  mpfr_sub(o, y, s, R);
}
void FStripes(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // mod(x + y, 1) - 0.5
  mpfr_add(o, x, y, R);
  mpfr_floor(s, o);
  mpfr_sub(o, o, s, R);
  mpfr_sub_d(o, o, 0.5, R);
}
void FSideSine(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // x - sin(2y)
  mpfr_mul_ui(s, y, 2, R);
  mpfr_sin(s, s, R);
  mpfr_sub(o, x, s, R);
}
void FBelowE(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // x^2 + y^2 - e
  mpfr_sqr(o, x, R);
  mpfr_sqr(s, y, R);
  mpfr_add(o, o, s, R);
  mpfr_set_ui(s, 1, R);
  mpfr_exp(s, s, R);
  mpfr_sub(o, o, s, R);
}
void FNotOrigin(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // -(x^2 + y^2)
  mpfr_sqr(o, x, R);
  mpfr_sqr(s, y, R);
  mpfr_add(o, o, s, R);
  mpfr_neg(o, o, R);
}
void FCubic(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // y^2 - (x^3 - x)
  mpfr_pow_ui(s, x, 3, R);
  mpfr_sub(s, s, x, R);
  mpfr_sqr(o, y, R);
  mpfr_sub(o, o, s, R);
}

struct TableRelation {
  const char* keys;  // as typed; \r closes a root's index and its radicand
  std::vector<Alternative> truth;
};

const std::vector<TableRelation>& Table() {
  static const std::vector<TableRelation> table = {
      {"x^2+y^2=1", {{{FCircle, Holds::Zero}}}},
      {"x^2+y^2<1", {{{FCircle, Holds::Negative}}}},
      {"y^2=x^3-x", {{{FCubic, Holds::Zero}}}},
      {"ln(x^2+y^2)<1", {{{FBelowE, Holds::Negative}, {FNotOrigin, Holds::Negative}}}},
      {"mod(x+y,1)<0.5", {{{FStripes, Holds::Negative}}}},
      {"y=1/x", {{{FHyperbola, Holds::Zero}}}},
      {"y=ln(x)", {{{FLog, Holds::Zero}}}},
      {"y=`\r" "x\r", {{{FRootSquared, Holds::Zero}, {FNegY, Holds::NotPositive}}}},
      {"y<floor(x)", {{{FBelowFloor, Holds::Negative}}}},
      {"x=sin(2y)", {{{FSideSine, Holds::Zero}}}},
  };
  return table;
}

// The region of every picture: not symmetric, so that no pixel edge falls on an axis by chance.
constexpr double kXMin = -2.7, kXMax = 3.3, kYMin = -2.2, kYMax = 2.6;

HarnessOptions Options(const char* keys, int32_t width, int32_t height, HarnessUntil until) {
  HarnessOptions o;
  o.keys = keys;
  o.xMin = kXMin;
  o.xMax = kXMax;
  o.yMin = kYMin;
  o.yMax = kYMax;
  o.width = width;
  o.height = height;
  o.until = until;
  return o;
}

// The relation's code as a task prepares it, run over one pixel's own box.
class PixelJudge {
 public:
  explicit PixelJudge(const char* keys) {
    std::string alert;
    ExprNode* parsed = HarnessParseRelation(keys, &alert);
    EXPECT_NE(parsed, nullptr) << alert;
    ParamRangeTable* table = ParamRangeTableNew();
    uint16_t form = 0;
    ExprNode* prepared = parsed ? PrepareRelationTree(parsed, 'x', 'y', table, &form) : nullptr;
    ParamRangeTableFree(table);
    ExprFree(parsed);
    EXPECT_NE(prepared, nullptr);
    if (prepared) runner_ = std::make_unique<eval_test::Runner>(prepared, eval_test::Mode::Plain);
  }

  // Pixel (col, row from the top) of a width x height picture of the region, widened by a millionth of a
  // pixel on every side so that the rounding of the engine's own edges cannot matter.
  bool ProvenOutside(int col, int row, int width, int height) {
    double dx = (kXMax - kXMin) / width, dy = (kYMax - kYMin) / height;
    double slackX = dx * 1e-6, slackY = dy * 1e-6;
    eval_test::Cell cell{kXMin + col * dx - slackX, kXMin + (col + 1) * dx + slackX,
                         kYMax - (row + 1) * dy - slackY, kYMax - row * dy + slackY};
    return runner_ && runner_->Run(cell) == 0;
  }

 private:
  std::unique_ptr<eval_test::Runner> runner_;
};

struct Size {
  int32_t width, height;
};

class GraphHarnessSizes : public testing::TestWithParam<Size> {};

// The pixels of a picture that the relation's code proves outside over their own box: none may be kept.
int KeptPixelsProvenOutside(PixelJudge* judge, const std::vector<bool>& bits, Size size, std::string* first) {
  int outside = 0;
  for (int row = 0; row < size.height; ++row)
    for (int col = 0; col < size.width; ++col) {
      if (!bits[static_cast<size_t>(row) * size.width + col]) continue;
      if (!judge->ProvenOutside(col, row, size.width, size.height)) continue;
      if (outside++ == 0) *first = "column " + std::to_string(col) + ", row " + std::to_string(row);
    }
  return outside;
}

// Verifying only erases, so a pixel erased at the end of refinement is erased at the end too (checked): the
// high-precision sampling of the pixels erased at the end covers both stages.
TEST_P(GraphHarnessSizes, KeptPixelsAreExactlyTheRelationsAtTheEndOfRefinementAndAtTheEnd) {
  HarnessInit();
  const Size size = GetParam();
  const pass_test::View view{static_cast<int16_t>(size.width), static_cast<int16_t>(size.height), kXMin, kXMax,
                             kYMin, kYMax, 0};
  // Fewer sample points per pixel in the large pictures keep the test's time in bounds; the small ones look
  // closer.
  const int32_t pixels = size.width * size.height;
  const int samples = pixels > 100000 ? 2 : pixels > 10000 ? 3 : 5;
  for (const TableRelation& relation : Table()) {
    SCOPED_TRACE(relation.keys);
    PixelJudge judge(relation.keys);
    HarnessResult refined = HarnessRun(Options(relation.keys, size.width, size.height, HarnessUntil::Refined));
    HarnessResult finished = HarnessRun(Options(relation.keys, size.width, size.height, HarnessUntil::Finished));
    ASSERT_EQ(refined.exitCode, HarnessExitMade) << refined.alert;
    ASSERT_EQ(finished.exitCode, HarnessExitMade) << finished.alert;
    EXPECT_LT(refined.level, 0);
    EXPECT_EQ(finished.level, -32768);
    const size_t count = static_cast<size_t>(size.width) * size.height;
    ASSERT_EQ(refined.pixels.size(), count);
    ASSERT_EQ(finished.pixels.size(), count);
    std::vector<bool> refinedBits(refined.pixels.begin(), refined.pixels.end());
    std::vector<bool> finishedBits(finished.pixels.begin(), finished.pixels.end());
    size_t revived = 0;
    for (size_t i = 0; i < count; ++i) revived += finishedBits[i] && !refinedBits[i];
    EXPECT_EQ(revived, 0u) << "pixels erased at the end of refinement and kept at the end";

    auto holding = pass_test::ErasedPixelsHolding(relation.truth, view, finishedBits, samples);
    EXPECT_TRUE(holding.empty()) << holding.size() << " erased pixels hold the relation, the first at column "
                                 << (holding.empty() ? 0 : holding[0].first) << ", row "
                                 << (holding.empty() ? 0 : holding[0].second);
    std::string first;
    EXPECT_EQ(KeptPixelsProvenOutside(&judge, refinedBits, size, &first), 0)
        << "kept at the end of refinement, proven outside over their own box, the first at " << first;
    EXPECT_EQ(KeptPixelsProvenOutside(&judge, finishedBits, size, &first), 0)
        << "kept at the end, proven outside over their own box, the first at " << first;
  }
}

INSTANTIATE_TEST_SUITE_P(NotPowersOfTwo, GraphHarnessSizes,
                         testing::Values(Size{50, 30}, Size{333, 222}, Size{400, 500}, Size{640, 480}, Size{1, 7}),
                         [](const testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// FNV-1a over the pixel bytes.
uint64_t PictureHash(const std::vector<uint8_t>& pixels) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

// The kept-pixel counts and hashes were taken from the harness as it graphed before pictures of any size
// were padded: at power-of-two sizes its pictures were already right.
TEST(GraphHarnessPowerOfTwo, TheTableKeepsThePixelsItAlwaysKept) {
  HarnessInit();
  struct Expected {
    int64_t refinedKept;
    uint64_t refinedHash;
    int64_t finishedKept;
    uint64_t finishedHash;
  };
  struct SizeCase {
    Size size;
    std::vector<Expected> expected;  // one per relation of the table
  };
  const SizeCase cases[] = {
      {{128, 128},
       {
           {191, 0xddd64d93fb424e74ull, 191, 0xddd64d93fb424e74ull},
           {1881, 0xc8b43238009218f4ull, 1881, 0xc8b43238009218f4ull},
           {411, 0x4af61d76c579090aull, 278, 0x767c8403598aff25ull},
           {5019, 0x7bc1af1feeeacf5cull, 5019, 0x7bc1af1feeeacf5cull},
           {9586, 0xcf9151ada5bade1dull, 9586, 0xcf9151ada5bade1dull},
           {220, 0x66231f3074758f2full, 220, 0x66231f3074758f2full},
           {159, 0x927738ddd41ca1e6ull, 159, 0x927738ddd41ca1e6ull},
           {120, 0xe0232cac6795217bull, 120, 0xe0232cac6795217bull},
           {7225, 0x1371ef0658a38e1aull, 7225, 0x1371ef0658a38e1aull},
           {255, 0x7f69df7df90a372cull, 255, 0x7f69df7df90a372cull},
       }},
      {{256, 64},
       {
           {223, 0x7c287298768100ecull, 223, 0x7c287298768100ecull},
           {1894, 0x84367a81dbf3943dull, 1894, 0x84367a81dbf3943dull},
           {330, 0x9e35709fd97f0b77ull, 267, 0x4307b4ab257285c8ull},
           {5052, 0x22ab316f00e7007full, 5052, 0x22ab316f00e7007full},
           {9810, 0xaf0b4526781ad911ull, 9810, 0xaf0b4526781ad911ull},
           {275, 0xf2b5c90f2fbb3d9cull, 275, 0xf2b5c90f2fbb3d9cull},
           {182, 0xef5a29bf32d949cdull, 182, 0xef5a29bf32d949cdull},
           {165, 0x17c04f01a0cf9192ull, 165, 0x17c04f01a0cf9192ull},
           {7252, 0x92c62e1b0d1d5351ull, 7252, 0x92c62e1b0d1d5351ull},
           {322, 0xd943e7e2e68cc043ull, 322, 0xd943e7e2e68cc043ull},
       }},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
    ASSERT_EQ(c.expected.size(), Table().size());
    for (size_t i = 0; i < Table().size(); ++i) {
      const char* keys = Table()[i].keys;
      SCOPED_TRACE(keys);
      HarnessResult refined = HarnessRun(Options(keys, c.size.width, c.size.height, HarnessUntil::Refined));
      HarnessResult finished = HarnessRun(Options(keys, c.size.width, c.size.height, HarnessUntil::Finished));
      const Expected& e = c.expected[i];
      EXPECT_EQ(refined.keptPixels, e.refinedKept);
      EXPECT_EQ(PictureHash(refined.pixels), e.refinedHash);
      EXPECT_EQ(finished.keptPixels, e.finishedKept);
      EXPECT_EQ(PictureHash(finished.pixels), e.finishedHash);
    }
  }
}

}  // namespace
