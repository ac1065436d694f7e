// The Two Point readouts against MPFR: for hand-picked pixel pairs of a view, every kind's intervals hold the
// true values at points sampled in the two pixel boxes (their corners among them).
#include "graphing/two_point_readout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "graphing/view_geometry.h"
#include "relations/expr/expr_node.h"
#include "tests/relations/mpfr_value.h"

namespace {

constexpr mpfr_rnd_t kNear = MPFR_RNDN;
using Mp = MpfrValue;

// Both ends are in the list, so the corners of a pixel box are sampled. Four values for each of
// four coordinates make 256 samples for a label.
std::vector<double> Samples(ViewRange r) {
  return {r.low, r.low + (r.high - r.low) / 3.0, r.low + (r.high - r.low) * 0.7, r.high};
}

// The true value of one label at one sample: false where it has none.
using TrueValue = std::function<bool(const mpfr_t dx, const mpfr_t dy, mpfr_t out)>;

// Defined everywhere: two equal points are at distance 0.
bool Radius(const mpfr_t dx, const mpfr_t dy, mpfr_t out) {
  mpfr_hypot(out, dx, dy, kNear);
  return true;
}

// The direction from A to B as an angle from 0 up to a full turn. atan2 gives negative angles
// below the axis, and these get 2 pi added: dx = 1, dy = -1 goes from -pi/4 to 7 pi/4.
bool Angle(const mpfr_t dx, const mpfr_t dy, mpfr_t out) {
  // atan2 returns a number even for two zeros, so the missing direction has to be caught before
  // the call.
  if (mpfr_zero_p(dx) && mpfr_zero_p(dy)) return false;
  mpfr_atan2(out, dy, dx, kNear);
  if (mpfr_sgn(out) < 0) {
    Mp turn;
    mpfr_const_pi(turn.v, kNear);
    mpfr_mul_ui(turn.v, turn.v, 2, kNear);
    mpfr_add(out, out, turn.v, kNear);
  }
  return true;
}

// The component (0 dx, 1 dy) over the radius.
TrueValue Ratio(int which) {
  // The component index is captured by value because the returned function outlives this call.
  return [which](const mpfr_t dx, const mpfr_t dy, mpfr_t out) {
    Mp r;
    mpfr_hypot(r.v, dx, dy, kNear);
    // The radius is 0 only when both components are, and then neither ratio exists.
    if (mpfr_zero_p(r.v)) return false;
    mpfr_div(out, which == 0 ? dx : dy, r.v, kNear);
    return true;
  };
}

struct Kind {
  int16_t kind;
  const char* name;
  TrueValue labels[3];  // null: the label has no value
};

// The table is static, so the reference stays valid after the return. The index is not checked and
// must be 0 to 4.
const Kind& KindAt(int i) {
  static const Kind kinds[] = {
      {TwoPointTrig, "trig", {nullptr, Ratio(0), Ratio(1)}},
      {TwoPointSlope,
       "slope",
       {[](const mpfr_t dx, const mpfr_t dy, mpfr_t out) {
          // A vertical pair has no slope, and the division below would be by zero. Otherwise the
          // first label is the radius over |dx| and the third dy over dx: 3 across and 4 up give
          // 5/3 and 4/3.
          if (mpfr_zero_p(dx)) return false;
          Mp a;
          mpfr_abs(a.v, dx, kNear);
          mpfr_hypot(out, dx, dy, kNear);
          mpfr_div(out, out, a.v, kNear);
          return true;
        },
        nullptr,
        [](const mpfr_t dx, const mpfr_t dy, mpfr_t out) {
          if (mpfr_zero_p(dx)) return false;
          mpfr_div(out, dy, dx, kNear);
          return true;
        }}},
      {TwoPointDistance,
       "distance",
       {Radius, [](const mpfr_t dx, const mpfr_t, mpfr_t out) { return mpfr_set(out, dx, kNear), true; },
        [](const mpfr_t, const mpfr_t dy, mpfr_t out) { return mpfr_set(out, dy, kNear), true; }}},
      {TwoPointDegrees,
       "degrees",
       {[](const mpfr_t dx, const mpfr_t dy, mpfr_t out) {
          // Angle writes radians into out, which is then scaled in place by 180 / pi.
          if (!Angle(dx, dy, out)) return false;
          Mp pi;
          mpfr_const_pi(pi.v, kNear);
          mpfr_mul_ui(out, out, 180, kNear);
          mpfr_div(out, out, pi.v, kNear);
          return true;
        },
        nullptr, nullptr}},
      {TwoPointRadians, "radians", {Angle, nullptr, nullptr}},
  };
  return kinds[i];
}

TEST(TwoPointReadout, EveryKindHoldsTheTrueValuesOverThePixelBoxes) {
  ExprPoolInit();
  ViewGeometry g{};
  g.kind = ViewKindCartesian;
  g.axis1Low = -3.7;
  g.axis1High = 12.1;
  g.axis2Low = -2.2;
  g.axis2High = 5.3;
  ASSERT_TRUE(ViewGeomFit(&g, 210, 150));
  // The count is taken after the setup and compared again at the end, so a computation that keeps
  // a node from the pool fails the test.
  uint32_t nodes = ExprNodesInUse();
  struct Pair {
    const char* what;
    int32_t a[2], b[2];
    bool tight;  // far enough apart that every value is known to a small fraction
  };
  // The pairs that are not tight let a difference reach or cross zero. In one column dx takes both
  // signs, so the slope has no bound; in one row dy does, so true angles lie both near 0 and near
  // 2 pi, and the interval must hold both groups.
  const Pair pairs[] = {
      {"apart", {10, 20}, {150, 70}, true},
      {"the same pixel", {40, 40}, {40, 40}, false},
      {"one column", {30, 10}, {30, 90}, false},
      {"one row: the angle crosses 0", {5, 60}, {180, 60}, false},
      {"B up and left", {160, 100}, {20, 15}, true},
      {"diagonal neighbours", {100, 100}, {101, 101}, false},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    ViewRange ax, ay, bx, by;
    ViewPixelToWorldBox(&g, g.pictureWidth, g.pictureHeight, pair.a[0], pair.a[1], &ax, &ay);
    ViewPixelToWorldBox(&g, g.pictureWidth, g.pictureHeight, pair.b[0], pair.b[1], &bx, &by);
    for (int k = 0; k < 5; ++k) {
      const Kind& kind = KindAt(k);
      SCOPED_TRACE(kind.name);
      TwoPointReadout readout;
      TwoPointReadoutCompute(kind.kind, ax, ay, bx, by, &readout);
      for (int label = 0; label < 3; ++label) {
        // An empty function in the table means the readout must mark that label as not shown; its
        // interval is then not read.
        ASSERT_EQ(readout.shown[label] != 0, kind.labels[label] != nullptr) << "label " << label;
        if (!kind.labels[label]) continue;
        ViewRange held = readout.value[label];
        // Misses are counted and reported once with the interval, instead of up to 256 messages
        // for one label.
        int outside = 0;
        for (double xa : Samples(ax))
          for (double ya : Samples(ay))
            for (double xb : Samples(bx))
              for (double yb : Samples(by)) {
                Mp dx, dy, value, t;
                // The subtraction is done in MPFR, so the rounding of a double difference does not
                // enter the reference value.
                mpfr_set_d(dx.v, xb, kNear);
                mpfr_set_d(t.v, xa, kNear);
                mpfr_sub(dx.v, dx.v, t.v, kNear);
                mpfr_set_d(dy.v, yb, kNear);
                mpfr_set_d(t.v, ya, kNear);
                mpfr_sub(dy.v, dy.v, t.v, kNear);
                if (!kind.labels[label](dx.v, dy.v, value.v)) continue;
                // The ends belong to the interval: a value equal to low or high is held.
                if (mpfr_cmp_d(value.v, held.low) < 0 || mpfr_cmp_d(value.v, held.high) > 0) ++outside;
              }
        EXPECT_EQ(outside, 0) << "label " << label << " [" << held.low << ", " << held.high << "]";
        // Holding the values is not enough here, since a very wide interval would do that too. The
        // width must stay under 5% of the low end, or under 0.05 where that end is smaller than 1
        // in size.
        if (pair.tight) {
          EXPECT_LT(held.high - held.low, 0.05 * std::max(1.0, std::fabs(held.low)));
        }
      }
    }
  }
  EXPECT_EQ(ExprNodesInUse(), nodes);
}

TEST(TwoPointReadout, AKindOutsideTheTableIsDistance) {
  const int16_t kinds[] = {-1, 5, 200, INT16_MIN};
  for (int16_t kind : kinds) EXPECT_EQ(TwoPointReadoutKindChecked(kind), TwoPointDistance);
  for (int16_t kind = 0; kind <= 4; ++kind) EXPECT_EQ(TwoPointReadoutKindChecked(kind), kind);
  ExprPoolInit();
  TwoPointReadout readout;
  // Kind 9 falls back to distance, which shows all three labels. B's x of 3 to 4 less A's 0 to 1
  // gives dx from 2 to 4, which the second label must cover.
  TwoPointReadoutCompute(9, {0, 1}, {0, 1}, {3, 4}, {4, 5}, &readout);
  EXPECT_EQ(readout.shown[0] + readout.shown[1] + readout.shown[2], 3);
  EXPECT_LE(readout.value[1].low, 2.0);
  EXPECT_GE(readout.value[1].high, 4.0);
}

}  // namespace
