// View geometry: the region of the plane a view shows (Cartesian x, y or polar r, theta) and its mapping onto
// a picture whose sides are small multiples of a power of two, so the graphing passes can refine it in square
// blocks. A region must pass ViewGeomPrecise before a view is made from it, and ViewGeomFit refuses what it
// cannot fit (false, geometry unchanged); the picture ranges are always Cartesian, also for a polar view.
#pragma once
#include <cstdint>

struct VariableList;

enum ViewKind : uint16_t {
  ViewKindNone = 0,       // only as the other kind: the view understands no second set of variables
  ViewKindCartesian = 1,
  ViewKindPolar = 2,
};

// Default variable ids of the axes: the letters' codes, 241 the program's code for theta.
constexpr int16_t ViewVarX = 120;
constexpr int16_t ViewVarY = 121;
constexpr int16_t ViewVarR = 114;
constexpr int16_t ViewVarTheta = 241;

struct ViewGeometry {
  uint16_t kind;          // a ViewKind: 1 Cartesian, 2 polar
  double axis1Low;        // minimum x or r
  double axis1High;       // maximum x or r
  int16_t axis1Var;       // variable id of axis 1
  double axis2Low;        // minimum y or theta
  double axis2High;       // maximum y or theta
  int16_t axis2Var;       // variable id of axis 2
  uint16_t otherKind;     // the other kind whose variables the view also understands, or ViewKindNone
  int16_t otherVar1;      // r for a Cartesian view, x for a polar view
  int16_t otherVar2;      // theta for a Cartesian view, y for a polar view
  int16_t pictureWidth;   // pixels
  int16_t pictureHeight;  // pixels
  uint16_t refineLevels;  // n: both sides are multiples of 2^n; the first refinement block is 2^n pixels
  double pictureXLow;     // world x at the picture's left edge
  double pictureXHigh;    // world x at its right edge
  double pictureYLow;     // world y at its bottom edge
  double pictureYHigh;    // world y at its top edge
  uint8_t colourView;     // 1: the picture is drawn in colour
};

struct ViewRange {
  double low;
  double high;
};

// The default picture size, used when a fit asks for width -1. Sides outside 1..32767 are refused (false)
// and the previous default stays.
bool ViewSetDefaultSize(int32_t width, int32_t height);
void ViewGetDefaultSize(int32_t* width, int32_t* height);

// Fits the region to a requested picture size (width -1: the default size): polar bounds are normalised, the
// picture gets sides of at most 7 times 2^n, and the picture ranges are centred so that world units per pixel
// agree on both axes (a Cartesian view's bounds widen with them). Refused, with the geometry unchanged: a
// request outside 1..32767 pixels a side, an axis that is not finite or whose high is not above its low, and a
// picture too small for one 2 x 2 block (refine levels below 1).
bool ViewGeomFit(ViewGeometry* geometry, int32_t width, int32_t height);

// Halves both sides together while either exceeds 7 or both are even and positive; the sides become
// max(1, quotient) x 2^n with n the number of halvings. False, with nothing stored, for a negative side, a
// side above 32767, or n below 1.
bool ViewGeomRoundPixelSize(int32_t width, int32_t height, int16_t* outWidth, int16_t* outHeight,
                            uint16_t* refineLevels);

// Both axes can be graphed in doubles: finite, high above low, and 1/2048 of the span both above 1e-18 and
// wider than ViewPrecisionUlps units of the double's epsilon at the larger bound.
bool ViewGeomPrecise(const ViewGeometry* geometry);
bool ViewAxisPrecise(double low, double high);
constexpr double ViewPrecisionUlps = 16.0;

// Bounding box of the sector r low..r high, theta low..theta high.
void PolarSectorBox(double rLow, double rHigh, double thetaLow, double thetaHigh, ViewRange* x, ViewRange* y);

// The r and theta ranges covered by the rectangle x by y: r clamped into rClamp; theta in (-pi, pi], moved up
// by 2 pi for a rectangle wholly left of x = 0; a rectangle holding the origin gets r from 0 and thetaDefault.
void RectPolarRanges(ViewRange x, ViewRange y, ViewRange rClamp, ViewRange thetaDefault, ViewRange* r,
                     ViewRange* theta);

// Default kind and bounds for a new view from the counted variables of the graph's relations: Cartesian when
// x or y occurs or neither r nor theta does, else polar. The four variables are then tallied into the list.
// The picture fields are left zero: the caller fits the geometry.
void ViewChooseCoordinates(VariableList* variables, ViewGeometry* out);

// Pixel (h, v) of a picture of width x height pixels, v counted from the top, to world x and y through the
// picture ranges. The size is the pane's picture size, which a picture view may hold apart from the geometry's.
void ViewPixelToWorld(const ViewGeometry* geometry, int32_t width, int32_t height, int32_t h, int32_t v,
                      double* x, double* y);
// The far corner of the pixel: the same for (h + 1, v + 1).
void ViewPixelToWorldCorner(const ViewGeometry* geometry, int32_t width, int32_t height, int32_t h, int32_t v,
                            double* x, double* y);
// Both corners: x low from h, x high from h + 1, y high from v, y low from v + 1.
void ViewPixelToWorldBox(const ViewGeometry* geometry, int32_t width, int32_t height, int32_t h, int32_t v,
                         ViewRange* x, ViewRange* y);

// The picture's variables as the view names them: a Cartesian view's axis variables; a polar view's other-kind
// variables when the other kind is Cartesian, else x and y.
void ViewPictureVariables(const ViewGeometry* geometry, int16_t* horizontal, int16_t* vertical);
// The polar variables: a polar view's own axis variables; a Cartesian view's other-kind variables when the
// other kind is polar, else 0 and 0.
void ViewOtherVariables(const ViewGeometry* geometry, int16_t* first, int16_t* second);
// A polar view's own bounds; for a Cartesian view the ranges its picture covers (no r clamp, theta 0..2 pi
// when the picture holds the origin).
void ViewPolarRanges(const ViewGeometry* geometry, ViewRange* r, ViewRange* theta);
