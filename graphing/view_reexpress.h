// Re-expression of a relation in a view's coordinates: a copy of the relation's canonical tree restated over the
// picture's two variables, so that any view graphs over its picture's x and y. Purely structural (copy,
// substitute, combine): it cannot fail, and the input tree is left as it is.
#pragma once
#include <cstdint>

struct ExprNode;
struct ViewGeometry;

// A new tree owned by the caller (null for a null tree), with the picture's horizontal and vertical variables.
// Where theta occurs it is tied to the picture by r sin theta = y and r cos theta = x and stays an extra
// variable; where r occurs the relation is taken for r and -r and r becomes (x x + y y)^0.5. A relation that
// takes theta only as sin or cos of integer multiples of it is also held to 0 <= theta <= 6.5, a little more
// than one turn: it has every point there, and over the whole line its angle could never be decided. A
// Cartesian view whose other kind is not polar copies the tree unchanged. A polar view with no Cartesian other
// kind names the picture's variables 1 and 2, which no typed letter can collide with.
ExprNode* ViewReexpressRelation(const ExprNode* canonical, const ViewGeometry* geometry, int16_t* horizontal,
                                int16_t* vertical);
