/*
 * Fits a region of the plane to a picture with square pixels and converts between pixels, world
 * coordinates and polar ranges. ViewGeomFit does the main work: it checks the bounds, finds the
 * Cartesian box to show, rounds the picture size for refinement and widens the box to match. The
 * pixel conversions, and the polar ranges of a Cartesian view, read the picture ranges it stores,
 * so a geometry must be fitted before they are used. The default picture size is the one piece of
 * shared state.
 */
#include "graphing/view_geometry.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "platform/numbers/math_real.h"
#include "relations/eval/variable_list.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The largest int16_t, the type in which picture sides are stored.
constexpr int32_t kMaxSide = 32767;
constexpr int32_t kDefaultSideAtStart = 384;

// The span of an axis is cut into this many parts for the precision test, whatever the picture's size.
constexpr double kPrecisionParts = 2048.0;
// Keeps spans around 0 from shrinking without end, where the test relative to the bounds would
// still pass. A span must exceed about 2.05e-15.
constexpr double kPrecisionFloor = 1e-18;

int32_t gDefaultWidth = kDefaultSideAtStart;
int32_t gDefaultHeight = kDefaultSideAtStart;

// The difference is tested as well as the bounds: -1e308 and 1e308 are finite, but their span
// overflows to infinity. NaN fails the first tests.
bool UsableSpan(double low, double high) {
  return std::isfinite(low) && std::isfinite(high) && high > low && std::isfinite(high - low);
}

// The range must already hold a real point; starting from zeros would pull 0 into the result.
void Widen(ViewRange* range, double x) {
  if (x < range->low) range->low = x;
  if (x > range->high) range->high = x;
}

// True when the angle lies strictly between low and high.
bool StrictlyInside(double angle, double low, double high) { return low < angle && angle < high; }

// A thin ring is widened until its width is a quarter of its inner radius; theta spans of a full turn or more
// become exactly one turn.
void PolarNormalise(ViewGeometry* g) {
  if (g->axis2High - g->axis2Low >= kTwoPi) {
    g->axis2Low = 0.0;
    g->axis2High = kTwoPi;
  }
  // Sectors narrower than an eighth of a turn keep their ring as it is.
  if (g->axis2High - g->axis2Low < kPi / 4.0) return;
  double t = 0.0;
  if (g->axis1Low > 0.0) {
    // t is the width still lacking, shared between both sides: 10..11 lacks 1.5 and becomes
    // 9.25..11.75. A ring that touches or spans r = 0 leaves t at 0.
    t = 1.25 * g->axis1Low - g->axis1High;
  } else if (g->axis1High < 0.0) {
    // The mirror case for negative r, where the high bound is the one nearer 0.
    t = g->axis1Low - 1.25 * g->axis1High;
  }
  if (t <= 0.0) return;
  g->axis1Low -= t / 2.0;
  g->axis1High += t / 2.0;
}

// Widens one of the two ranges about its centre so that a w x h picture has square pixels.
void CentreWiden(ViewRange* x, ViewRange* y, int32_t w, int32_t h) {
  double sx = x->high - x->low;
  double sy = y->high - y->low;
  // Compares the ratios w/h and sx/sy by cross-multiplying. The side with room to spare is
  // widened, so nothing of the requested region is lost.
  if (static_cast<double>(w) * sy >= static_cast<double>(h) * sx) {
    // A 400 x 200 picture of 0..10 by 0..10 needs an x span of 20, so x becomes -5..15.
    double span = static_cast<double>(w) * sy / static_cast<double>(h);
    x->low -= (span - sx) / 2.0;
    x->high = x->low + span;
  } else {
    double span = static_cast<double>(h) * sx / static_cast<double>(w);
    y->low -= (span - sy) / 2.0;
    y->high = y->low + span;
  }
}

// The picture size whose sides have the ratio of the spans, keeping a requested side that is at least 99%
// of what the ratio asks.
void SizeFit(double sx, double sy, int32_t w, int32_t h, int32_t* outW, int32_t* outH) {
  double wd = static_cast<double>(w);
  double hd = static_cast<double>(h);
  if (wd * sy >= hd * sx) {
    // For 384 x 384 and spans 10 by 20 this gives 192 x 384. With spans 199 by 200 it gives 382,
    // above 99% of 384, so 384 stays and CentreWiden absorbs the difference. A very thin region
    // can truncate to 0.
    double fitted = std::trunc(hd * sx / sy);
    *outW = fitted >= 0.99 * wd ? w : static_cast<int32_t>(fitted);
    *outH = h;
  } else {
    double fitted = std::trunc(wd * sy / sx);
    *outW = w;
    *outH = fitted >= 0.99 * hd ? h : static_cast<int32_t>(fitted);
  }
}

bool GoodRequest(int32_t side) { return side >= 1 && side <= kMaxSide; }

}  // namespace

bool ViewSetDefaultSize(int32_t width, int32_t height) {
  // Both sides are checked before either is stored, so a refusal cannot leave half a new default.
  if (!GoodRequest(width) || !GoodRequest(height)) return false;
  gDefaultWidth = width;
  gDefaultHeight = height;
  return true;
}

void ViewGetDefaultSize(int32_t* width, int32_t* height) {
  *width = gDefaultWidth;
  *height = gDefaultHeight;
}

bool ViewGeomRoundPixelSize(int32_t width, int32_t height, int16_t* outWidth, int16_t* outHeight,
                            uint16_t* refineLevels) {
  // A side of 0 is let through because SizeFit can produce one; it ends up as one block.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return false;
  int32_t w = width;
  int32_t h = height;
  uint16_t n = 0;
  // 300 x 200 halves six times to 4 x 3 and is stored as 256 x 192; 384 x 384 reaches 3 x 3 after
  // seven halvings and keeps its size. The tests for positive sides end the loop when a side has
  // reached 0, which would count as even for ever.
  while (w > 7 || h > 7 || (w > 0 && h > 0 && w % 2 == 0 && h % 2 == 0)) {
    w >>= 1;
    h >>= 1;
    ++n;
  }
  // The refinement queues cut the picture into parts of 2^(n - 1) pixels, so n must be at least 1.
  if (n < 1) return false;
  *outWidth = static_cast<int16_t>((w > 1 ? w : 1) << n);
  *outHeight = static_cast<int16_t>((h > 1 ? h : 1) << n);
  *refineLevels = n;
  return true;
}

bool ViewGeomFit(ViewGeometry* geometry, int32_t width, int32_t height) {
  // Width alone selects the default; the height passed with -1 is ignored.
  if (width == -1) ViewGetDefaultSize(&width, &height);
  if (!GoodRequest(width) || !GoodRequest(height)) return false;
  // All changes go to this copy, which is stored at the very end, so every refusal leaves the
  // caller's geometry untouched.
  ViewGeometry g = *geometry;
  bool polar = g.kind == ViewKindPolar;
  if (!UsableSpan(g.axis1Low, g.axis1High) || !UsableSpan(g.axis2Low, g.axis2High)) return false;
  if (polar) PolarNormalise(&g);

  ViewRange x{g.axis1Low, g.axis1High};
  ViewRange y{g.axis2Low, g.axis2High};
  if (polar) PolarSectorBox(g.axis1Low, g.axis1High, g.axis2Low, g.axis2High, &x, &y);
  // Usable polar bounds can still give an unusable box: r up to 1e308 over a full turn spans
  // 2e308, which overflows.
  if (!UsableSpan(x.low, x.high) || !UsableSpan(y.low, y.high)) return false;

  int32_t fittedW = 0;
  int32_t fittedH = 0;
  SizeFit(x.high - x.low, y.high - y.low, width, height, &fittedW, &fittedH);
  if (!ViewGeomRoundPixelSize(fittedW, fittedH, &g.pictureWidth, &g.pictureHeight, &g.refineLevels))
    return false;

  // Uses the rounded sides, not the fitted ones, because rounding can change their ratio, as 300 x
  // 200 to 256 x 192 does.
  CentreWiden(&x, &y, g.pictureWidth, g.pictureHeight);
  if (!UsableSpan(x.low, x.high) || !UsableSpan(y.low, y.high)) return false;
  // A polar view keeps its r and theta bounds; just the Cartesian picture around the sector grows.
  if (!polar) {
    g.axis1Low = x.low;
    g.axis1High = x.high;
    g.axis2Low = y.low;
    g.axis2High = y.high;
  }
  g.pictureXLow = x.low;
  g.pictureXHigh = x.high;
  g.pictureYLow = y.low;
  g.pictureYHigh = y.high;
  *geometry = g;
  return true;
}

bool ViewAxisPrecise(double low, double high) {
  if (!UsableSpan(low, high)) return false;
  double d = (high - low) / kPrecisionParts;
  double magnitude = std::fmax(std::fabs(low), std::fabs(high));
  // The second test keeps neighbouring sample positions distinguishable in a double. With bounds
  // near 1e6, the span must exceed about 7.3e-6.
  return d > kPrecisionFloor && d > ViewPrecisionUlps * DBL_EPSILON * magnitude;
}

bool ViewGeomPrecise(const ViewGeometry* geometry) {
  return ViewAxisPrecise(geometry->axis1Low, geometry->axis1High) &&
         ViewAxisPrecise(geometry->axis2Low, geometry->axis2High);
}

void PolarSectorBox(double rLow, double rHigh, double thetaLow, double thetaHigh, ViewRange* x, ViewRange* y) {
  if (thetaHigh - thetaLow >= kTwoPi) {
    // The larger absolute radius counts, since a negative r is plotted on the opposite side of the
    // origin.
    double m = std::fmax(std::fabs(rLow), std::fabs(rHigh));
    *x = {-m, m};
    *y = {-m, m};
    return;
  }
  // Shifts the start angle into the first turn: -pi/4 becomes 7 pi/4. As the span is below a full
  // turn, the end stays below 4 pi, which is as far as the crossings table reaches.
  double turns = kTwoPi * MathFloor(thetaLow / kTwoPi);
  double t0 = thetaLow - turns;
  double t1 = thetaHigh - turns;
  const double radii[2] = {rLow, rHigh};
  const double angles[2] = {t0, t1};
  bool first = true;
  for (double r : radii) {
    for (double t : angles) {
      double px = r * MathCos(t);
      double py = r * MathSin(t);
      // The first corner seeds both ranges, so the origin is not included unless the sector
      // reaches it.
      if (first) {
        *x = {px, px};
        *y = {py, py};
        first = false;
      } else {
        Widen(x, px);
        Widen(y, py);
      }
    }
  }
  // The sector reaches the axes where it crosses them: up at pi/2, left at pi, down at 3 pi/2, right at 2 pi.
  struct Crossing {
    double angle;
    bool vertical;  // the crossing extends y (else x)
    double sign;
  };
  // Each axis direction appears twice, one turn apart, because a sector that starts late in the
  // first turn can end in the second.
  static constexpr Crossing kCrossings[] = {
      {kPi / 2.0, true, 1.0},        {5.0 * kPi / 2.0, true, 1.0}, {3.0 * kPi / 2.0, true, -1.0},
      {7.0 * kPi / 2.0, true, -1.0}, {kPi, false, -1.0},           {3.0 * kPi, false, -1.0},
      {kTwoPi, false, 1.0},          {4.0 * kPi, false, 1.0},
  };
  for (const Crossing& c : kCrossings) {
    // An edge lying exactly on an axis needs no crossing, as its corners were counted above.
    if (!StrictlyInside(c.angle, t0, t1)) continue;
    ViewRange* range = c.vertical ? y : x;
    // Both radii are tried because either may be negative. For r 1..2 and theta pi/4..3 pi/4 the
    // corners reach y = 1.41, and the crossing at pi/2 raises that to 2.
    Widen(range, c.sign * rLow);
    Widen(range, c.sign * rHigh);
  }
}

void RectPolarRanges(ViewRange x, ViewRange y, ViewRange rClamp, ViewRange thetaDefault, ViewRange* r,
                     ViewRange* theta) {
  double xs[3] = {x.low, x.high, 0.0};
  double ys[3] = {y.low, y.high, 0.0};
  // When the rectangle spans an axis, the points on that axis join the corners: the point nearest
  // the origin may lie there and not at a corner.
  int32_t nx = x.low <= 0.0 && 0.0 <= x.high ? 3 : 2;
  int32_t ny = y.low <= 0.0 && 0.0 <= y.high ? 3 : 2;
  bool leftOfAxis = x.high < 0.0;
  bool origin = false;
  bool first = true;
  *r = {0.0, 0.0};
  *theta = thetaDefault;
  for (int32_t i = 0; i < nx; ++i) {
    for (int32_t j = 0; j < ny; ++j) {
      double px = xs[i];
      double py = ys[j];
      // The origin has no direction of its own, so it is flagged and left out of the angle range.
      if (px == 0.0 && py == 0.0) {
        origin = true;
        continue;
      }
      double radius = std::fmin(std::fmax(MathSqrt(px * px + py * py), rClamp.low), rClamp.high);
      double angle = MathAtan2(py, px);
      // Angles jump from pi to -pi across the negative x axis. For x -2..-1 and y -1..1, the
      // corner at -3 pi/4 becomes 5 pi/4, giving 3 pi/4..5 pi/4 rather than nearly a whole turn.
      if (leftOfAxis && angle < 0.0) angle += kTwoPi;
      if (first) {
        *r = {radius, radius};
        *theta = {angle, angle};
        first = false;
      } else {
        Widen(r, radius);
        Widen(theta, angle);
      }
    }
  }
  if (!origin) return;
  // The high bound found from the other points stays; every direction leaves the origin, so the
  // measured angles are replaced by the default.
  r->low = 0.0;
  *theta = thetaDefault;
}

void ViewChooseCoordinates(VariableList* variables, ViewGeometry* out) {
  // The names are looked up before the VarListTally calls at the end, which would otherwise make
  // all four seem to be in use.
  bool cartesianNamed = VarListIndexOf(variables, ViewVarX) >= 0 || VarListIndexOf(variables, ViewVarY) >= 0;
  bool polarNamed = VarListIndexOf(variables, ViewVarR) >= 0 || VarListIndexOf(variables, ViewVarTheta) >= 0;
  *out = ViewGeometry{};
  // Relations that mix both sets, such as x with r, get a Cartesian view with polar as the other
  // kind.
  if (cartesianNamed || !polarNamed) {
    out->kind = ViewKindCartesian;
    out->axis1Low = -10.0;
    out->axis1High = 10.0;
    out->axis1Var = ViewVarX;
    out->axis2Low = -10.0;
    out->axis2High = 10.0;
    out->axis2Var = ViewVarY;
    out->otherKind = ViewKindPolar;
    out->otherVar1 = ViewVarR;
    out->otherVar2 = ViewVarTheta;
  } else {
    out->kind = ViewKindPolar;
    out->axis1Low = 0.0;
    out->axis1High = 10.0;
    out->axis1Var = ViewVarR;
    out->axis2Low = 0.0;
    out->axis2High = kTwoPi;
    out->axis2Var = ViewVarTheta;
    out->otherKind = ViewKindCartesian;
    out->otherVar1 = ViewVarX;
    out->otherVar2 = ViewVarY;
  }
  VarListTally(variables, ViewVarX);
  VarListTally(variables, ViewVarY);
  VarListTally(variables, ViewVarR);
  VarListTally(variables, ViewVarTheta);
}

// Gives the pixel's top left corner; v grows downwards, so y falls from the high bound. On 384 x
// 384 pixels over -10..10, pixel (96, 96) is (-5, 5). Width and height must not be 0, and pixels
// outside the picture are not clamped.
void ViewPixelToWorld(const ViewGeometry* geometry, int32_t width, int32_t height, int32_t h, int32_t v,
                      double* x, double* y) {
  double xSpan = geometry->pictureXHigh - geometry->pictureXLow;
  double ySpan = geometry->pictureYHigh - geometry->pictureYLow;
  *x = geometry->pictureXLow + static_cast<double>(h) / static_cast<double>(width) * xSpan;
  *y = geometry->pictureYHigh - static_cast<double>(v) / static_cast<double>(height) * ySpan;
}

// One pixel's far corner is the near corner of its diagonal neighbour, so neighbouring pixels meet
// without a gap.
void ViewPixelToWorldCorner(const ViewGeometry* geometry, int32_t width, int32_t height, int32_t h, int32_t v,
                            double* x, double* y) {
  ViewPixelToWorld(geometry, width, height, h + 1, v + 1, x, y);
}

void ViewPixelToWorldBox(const ViewGeometry* geometry, int32_t width, int32_t height, int32_t h, int32_t v,
                         ViewRange* x, ViewRange* y) {
  ViewPixelToWorld(geometry, width, height, h, v, &x->low, &y->high);
  ViewPixelToWorldCorner(geometry, width, height, h, v, &x->high, &y->low);
}

void ViewPictureVariables(const ViewGeometry* geometry, int16_t* horizontal, int16_t* vertical) {
  if (geometry->kind == ViewKindCartesian) {
    *horizontal = geometry->axis1Var;
    *vertical = geometry->axis2Var;
  } else if (geometry->otherKind == ViewKindCartesian) {
    *horizontal = geometry->otherVar1;
    *vertical = geometry->otherVar2;
  } else {
    *horizontal = ViewVarX;
    *vertical = ViewVarY;
  }
}

void ViewOtherVariables(const ViewGeometry* geometry, int16_t* first, int16_t* second) {
  if (geometry->kind == ViewKindPolar) {
    *first = geometry->axis1Var;
    *second = geometry->axis2Var;
  } else if (geometry->otherKind == ViewKindPolar) {
    *first = geometry->otherVar1;
    *second = geometry->otherVar2;
  } else {
    *first = 0;
    *second = 0;
  }
}

// The Cartesian case measures the picture ranges, which are set by fitting. The infinite clamp
// leaves every radius as computed.
void ViewPolarRanges(const ViewGeometry* geometry, ViewRange* r, ViewRange* theta) {
  if (geometry->kind == ViewKindPolar) {
    *r = {geometry->axis1Low, geometry->axis1High};
    *theta = {geometry->axis2Low, geometry->axis2High};
    return;
  }
  ViewRange x{geometry->pictureXLow, geometry->pictureXHigh};
  ViewRange y{geometry->pictureYLow, geometry->pictureYHigh};
  RectPolarRanges(x, y, {-INFINITY, INFINITY}, {0.0, kTwoPi}, r, theta);
}
