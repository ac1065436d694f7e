/*
 * Looks for pixels that were erased although the relation holds somewhere in them. For each erased
 * pixel the condition functions are evaluated on a grid of sample points and their signs kept;
 * each alternative is then judged from those signs, by a single point for inequalities and by a
 * change of sign for an equation.
 */
#include "tests/graphing/pixel_truth.h"

namespace pass_test {

namespace {

constexpr mpfr_rnd_t R = MPFR_RNDN;

bool HoldsAt(Holds h, int sign) {
  switch (h) {
    case Holds::Zero: return sign == 0;
    case Holds::Negative: return sign < 0;
    case Holds::NotPositive: return sign <= 0;
  }
  return false;
}

}  // namespace

std::vector<std::pair<int, int>> ErasedPixelsHolding(const std::vector<Alternative>& truth, const View& view,
                                                     const std::vector<bool>& bits, int samples) {
  std::vector<std::pair<int, int>> found;
  mpfr_t x, y, out, scratch;
  // The argument list of mpfr_inits2 and mpfr_clears ends at a null pointer, which must have the
  // type mpfr_ptr because the arguments are variadic.
  mpfr_inits2(256, x, y, out, scratch, static_cast<mpfr_ptr>(nullptr));
  size_t n = static_cast<size_t>(samples) * samples;
  std::vector<std::vector<int>> signs;
  for (int row = 0; row < view.height; ++row) {
    for (int col = 0; col < view.width; ++col) {
      if (bits[static_cast<size_t>(row) * view.width + col]) continue;
      // Rows count from the top but y grows upward: with height 64, row 0 is 63 from the bottom.
      int fromBottom = view.height - 1 - row;
      bool holds = false;
      for (const Alternative& alt : truth) {
        // The buffers only grow and are reused; entries beyond the current alternative are old and
        // are not read.
        if (signs.size() < alt.size()) signs.resize(alt.size());
        for (size_t k = 0; k < alt.size(); ++k) signs[k].resize(n);
        for (int i = 0; i < samples; ++i) {
          for (int j = 0; j < samples; ++j) {
            // Samples lie at the middle of their sub-squares: 2 samples fall at 0.25 and 0.75 of
            // the pixel, never on its edge.
            double fx = (col + (i + 0.5) / samples) / view.width;
            double fy = (fromBottom + (j + 0.5) / samples) / view.height;
            mpfr_set_d(x, view.xLo + (view.xHi - view.xLo) * fx, R);
            mpfr_set_d(y, view.yLo + (view.yHi - view.yLo) * fy, R);
            for (size_t k = 0; k < alt.size(); ++k) {
              alt[k].f(out, x, y, scratch);
              signs[k][static_cast<size_t>(i) * samples + j] = mpfr_sgn(out);
            }
          }
        }
        // The inequalities of the alternative at a point; an equation by a sign change between two points
        // where the rest holds.
        auto othersHold = [&](size_t point, size_t except) {
          for (size_t k = 0; k < alt.size(); ++k)
            if (k != except && alt[k].holds != Holds::Zero && !HoldsAt(alt[k].holds, signs[k][point])) return false;
          return true;
        };
        // The value alt.size() means that there is no equation.
        size_t equation = alt.size();
        for (size_t k = 0; k < alt.size(); ++k)
          if (alt[k].holds == Holds::Zero) equation = k;
        if (equation == alt.size()) {
          for (size_t p = 0; p < n && !holds; ++p) holds = othersHold(p, alt.size());
        } else {
          bool below = false, above = false;
          for (size_t p = 0; p < n; ++p) {
            if (!othersHold(p, equation)) continue;
            int s = signs[equation][p];
            // A sign of 0 counts on both sides, so one sample exactly on the curve is enough.
            below = below || s <= 0;
            above = above || s >= 0;
          }
          holds = below && above;
        }
        if (holds) break;
      }
      if (holds) found.push_back({col, row});
    }
  }
  mpfr_clears(x, y, out, scratch, static_cast<mpfr_ptr>(nullptr));
  return found;
}

}  // namespace pass_test
