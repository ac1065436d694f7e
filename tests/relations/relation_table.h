// A table of relations in x and y for the property tests of the evaluator: curves and regions, domain edges,
// poles, floor jumps, piecewise values, negation and combinations. Each entry builds a fresh tree and says where
// left minus right of an equation may jump (continuity between two points of the plane).
#pragma once
#include <cmath>
#include <numbers>

#include "relations/expr/expr_node.h"
#include "tests/relations/expr_test_trees.h"

namespace relation_table {

using namespace expr_test;

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';

enum class Kind { Equation, Inequality };

struct Entry {
  const char* name;
  Kind kind;
  ExprNode* (*tree)();
  // For equations: whether left minus right is continuous on the segment between two points (both defined).
  bool (*continuous)(double x0, double y0, double x1, double y1);
};

inline ExprNode* Sqrt(ExprNode* a) { return Op(OpRoot, {C(2), a}); }
inline ExprNode* Ln(ExprNode* a) { return Op(OpLog, {C(std::numbers::e), a}); }
inline ExprNode* Sin(ExprNode* a) { return Op(OpSin, {a}); }
inline ExprNode* Cos(ExprNode* a) { return Op(OpCos, {a}); }
inline ExprNode* Abs(ExprNode* a) { return Op(OpAbs, {a}); }
inline ExprNode* Floor(ExprNode* a) { return Op(OpFloor, {a}); }
inline ExprNode* Eq(ExprNode* a, ExprNode* b) { return Op(OpEqual, {a, b}); }
inline ExprNode* Lt(ExprNode* a, ExprNode* b) { return Op(OpLess, {a, b}); }
inline ExprNode* Le(ExprNode* a, ExprNode* b) { return Op(OpLessEqual, {a, b}); }
inline ExprNode* If(ExprNode* condition, ExprNode* value) { return Op(OpValueIf, {condition, value}); }
inline ExprNode* Square(ExprNode* a) { return Pow(a, C(2)); }
inline ExprNode* RadiusSquared() { return Add(Square(V(X)), Square(V(Y))); }

inline bool Always(double, double, double, double) { return true; }

inline bool SameSide(double a, double b, double at) { return (a - at) * (b - at) > 0; }

// The table. Equations come first in no particular order; every name is unique.
inline const Entry Entries[] = {
    {"x^2+y^2=1", Kind::Equation, [] { return Eq(RadiusSquared(), C(1)); }, Always},
    {"x^2+y^2<1", Kind::Inequality, [] { return Lt(RadiusSquared(), C(1)); }, nullptr},
    {"y=sin(x)/x", Kind::Equation, [] { return Eq(V(Y), Div(Sin(V(X)), V(X))); },
     [](double x0, double, double x1, double) { return SameSide(x0, x1, 0); }},
    {"sin(x)=cos(y)", Kind::Equation, [] { return Eq(Sin(V(X)), Cos(V(Y))); }, Always},
    {"y=x(x-3)/(x-3.001)", Kind::Equation,
     [] { return Eq(V(Y), Div(Mul(V(X), Sub(V(X), C(3))), Sub(V(X), C(3.001)))); },
     [](double x0, double, double x1, double) { return SameSide(x0, x1, 3.001); }},
    {"|sin(sqrt(x^2+y^2))|=|cos(x)|", Kind::Equation,
     [] { return Eq(Abs(Sin(Sqrt(RadiusSquared()))), Abs(Cos(V(X)))); }, Always},
    {"y=floor(x)", Kind::Equation, [] { return Eq(V(Y), Floor(V(X))); },
     [](double x0, double, double x1, double) { return std::floor(x0) == std::floor(x1); }},
    {"floor(x+y)=floor(x-y)", Kind::Equation, [] { return Eq(Floor(Add(V(X), V(Y))), Floor(Sub(V(X), V(Y)))); },
     [](double x0, double y0, double x1, double y1) {
       return std::floor(x0 + y0) == std::floor(x1 + y1) && std::floor(x0 - y0) == std::floor(x1 - y1);
     }},
    {"y=(x^2 if x<0) or (x if 0<=x)", Kind::Equation,
     [] { return Eq(V(Y), Op(OpOr, {If(Lt(V(X), C(0)), Square(V(X))), If(Le(C(0), V(X)), V(X))})); }, Always},
    {"y<floor(x)+x/2", Kind::Inequality, [] { return Lt(V(Y), Add(Floor(V(X)), Div(V(X), C(2)))); }, nullptr},
    {"y<=sqrt(x)", Kind::Inequality, [] { return Le(V(Y), Sqrt(V(X))); }, nullptr},
    {"ln(x)<y", Kind::Inequality, [] { return Lt(Ln(V(X)), V(Y)); }, nullptr},
    {"y<1/x", Kind::Inequality, [] { return Lt(V(Y), Div(C(1), V(X))); }, nullptr},
    {"not(x^2+y^2<4)", Kind::Inequality, [] { return Op(OpNot, {Lt(RadiusSquared(), C(4))}); }, nullptr},
    {"not(sqrt(x)<y)", Kind::Inequality, [] { return Op(OpNot, {Lt(Sqrt(V(X)), V(Y))}); }, nullptr},
    {"y<x and x<1", Kind::Inequality, [] { return Nary(OpAnd, {Lt(V(Y), V(X)), Lt(V(X), C(1))}); }, nullptr},
    {"x<y or y<-x", Kind::Inequality, [] { return Op(OpOr, {Lt(V(X), V(Y)), Lt(V(Y), Neg(V(X)))}); }, nullptr},
    {"y<+-x", Kind::Inequality, [] { return Lt(V(Y), Op(OpPlusMinus, {V(X)})); }, nullptr},
    {"y<max(x,sin(xy),1/2)", Kind::Inequality,
     [] { return Lt(V(Y), Op(OpMax, {V(X), Sin(Mul(V(X), V(Y))), C(0.5)})); }, nullptr},
    {"xy+xy<1", Kind::Inequality, [] { return Lt(Add(Mul(V(X), V(Y)), Mul(V(X), V(Y))), C(1)); }, nullptr},
    {"y+x+1>x*x+y (flattened)", Kind::Inequality,
     [] { return Lt(Nary(OpAdd, {Mul(V(X), V(X)), V(Y)}), Nary(OpAdd, {V(Y), V(X), C(1)})); }, nullptr},
};

}  // namespace relation_table
