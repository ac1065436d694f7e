// The Two Point readout: from the world boxes of the pixels under points A and B, the intervals of the vector
// between them (dx = x(B) - x(A), dy = y(B) - y(A)), its length, the trigonometric ratios, the slope and the
// angle, each enclosing every value over the two boxes as the interval rules do.
#pragma once
#include <cstdint>

#include "graphing/view_geometry.h"

enum TwoPointReadoutKind : int16_t {
  TwoPointTrig = 0,
  TwoPointSlope = 1,
  TwoPointDistance = 2,
  TwoPointDegrees = 3,
  TwoPointRadians = 4,
};

// A kind from outside (a document): one outside 0 to 4 is Distance.
int16_t TwoPointReadoutKindChecked(int16_t kind);

// The diagram's three value labels; a label without a value has shown 0.
struct TwoPointReadout {
  uint8_t shown[3];
  ViewRange value[3];
};

// Trig: label 2 = dx / r, label 3 = dy / r. Slope: label 1 = r / |dx|, label 3 = dy / dx. Distance: r, dx,
// dy. Degrees and Radians: label 1 = the two-argument arc tangent of (dx, dy), in [0, 2 pi] or its degrees.
void TwoPointReadoutCompute(int16_t kind, ViewRange ax, ViewRange ay, ViewRange bx, ViewRange by,
                            TwoPointReadout* out);
