// The truth of a relation at points of a picture, in high precision (MPFR): which pixels that a layer erased
// hold a point where the relation holds. Shared by the tests of the graphing engine and of the harness.
#pragma once
#include <mpfr.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace pass_test {

// A picture: width x height pixels over [xLo, xHi] x [yLo, yHi], pixel column i covering the i-th of width
// equal parts of the x range, row 0 at the top.
struct View {
  int16_t width;
  int16_t height;
  double xLo, xHi, yLo, yHi;
  uint16_t levels;  // the first sub-cells are 2^(levels - 1) pixels wide
};

// What holds at a point, for the soundness check: f(x, y) = 0, < 0 or <= 0 for each condition, all of them
// (and) within one alternative, any alternative (or). For equations a sign change of f between sample points
// of a pixel proves a zero in it, so the f of an equation must be continuous.
enum class Holds { Zero, Negative, NotPositive };
using MpfrFn = void (*)(mpfr_t out, const mpfr_t x, const mpfr_t y, mpfr_t scratch);
struct Condition {
  MpfrFn f;
  Holds holds;
};
using Alternative = std::vector<Condition>;

// The pixels (column, row from the top) that the layer erased although the relation holds at a point of
// them, looked at on samples x samples points of each erased pixel: for conditions f < 0 or f <= 0 a sample
// point where it holds, for f = 0 a sign change of f between sample points (with the alternative's other
// conditions holding there). bits holds the layer's pixels, row 0 first, true where drawn.
std::vector<std::pair<int, int>> ErasedPixelsHolding(const std::vector<Alternative>& truth, const View& view,
                                                     const std::vector<bool>& bits, int samples);

}  // namespace pass_test
