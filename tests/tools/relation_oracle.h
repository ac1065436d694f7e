// The truth of a relation at points, in high precision with MPFR, for the soundness checks of whole pictures:
// the tree as parsed (before definitions are expanded or pi and e become intervals), evaluated at exact
// points with pi and e exact. A value is the finite set of values an expression takes at a point (several for
// plus-minus and alternatives, none where it is undefined). PictureErasedHolding lists the erased pixels of a
// picture at whose sample points the relation holds.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

struct ExprNode;

namespace oracle {

// Operators the oracle evaluates; a tree with any other is not checked (Supported is false).
bool Supported(const ExprNode* tree);
// Continuous where defined: a sign change of left minus right of an equation between two points of a pixel
// where both sides are single-valued then proves a solution between them.
bool Continuous(const ExprNode* tree);

struct Region {
  double xMin, xMax, yMin, yMax;
  int32_t width, height;
};

// The pixels (column, row from the top) that pixels (1 kept, 0 erased, rows top first) erased although the
// relation holds at one of the samples x samples points of the pixel (edges included, as pixels are closed;
// interior points only when `interiorOnly`), or, for a continuous equation, changes sign between
// neighbouring points.
std::vector<std::pair<int32_t, int32_t>> PictureErasedHolding(const ExprNode* tree, const Region& region,
                                                              const std::vector<uint8_t>& pixels, int samples,
                                                              bool interiorOnly);

}  // namespace oracle
