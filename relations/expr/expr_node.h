// Expression trees: the node record, its pool, constructors, copying, freeing, comparison, small predicates
// and substitution of a variable. A tree has one owner: operations that take a tree consume it and return the
// new root, and whoever hands a tree on hands a copy. No walk recurses, so trees of any depth are safe here;
// code that does recurse over trees from outside input checks ExprDepthExceeds first and refuses deep ones.
#pragma once
#include <cstdint>

#include "relations/operator_table.h"

enum ExprKind : uint16_t {
  ExprKindConstant = 1,
  ExprKindOperator = 2,  // an operator applied to its own operands
  ExprKindNary = 3,      // an associative operator flattened over a list of operands
  ExprKindVariable = 4,
  ExprKindItem = 5,      // an item of a compiled relation (made only by the compiler)
};

struct ExprOperatorPayload {
  uint16_t id;
  int16_t extra;  // meaningful only for operators with the extra-operand flag, and ExprExtraEuler; 0 elsewhere
};

struct ExprNode {
  uint16_t kind;        // an ExprKind
  int16_t childCount;   // 0 for constants and variables
  ExprNode** children;  // exactly childCount pointers in one MemAlloc block; null when there are none
  union {               // 8 bytes, zero past the member in use
    double value;              // constant
    ExprOperatorPayload op;    // operator, flattened operator
    int16_t variable;          // variable id
    uint16_t item;             // compiled item index
    uint8_t payload[8];
  };
};

// Largest child count a node can hold (the count is signed 16-bit).
constexpr int32_t ExprMaxChildren = 32767;

// Variable ids with a meaning of their own: pi and e as typed, and the first fresh id of an expansion.
constexpr int16_t ExprVarPi = 240;
constexpr int16_t ExprVarE = 101;
constexpr int16_t ExprFirstFreshVar = 256;

// Start-up: the node pool (32 nodes per chunk). Safe to call again; the first node taken calls it too.
void ExprPoolInit();
uint32_t ExprNodesInUse();

// Constructors take their node from the pool and never fail, except that a child count outside
// 0..ExprMaxChildren is refused with null rather than wrapped. Child arrays start as null pointers.
ExprNode* ExprNewOp(uint16_t op, int32_t n);
ExprNode* ExprNewNary(uint16_t op, int32_t n);
ExprNode* ExprNewUnary(uint16_t op, ExprNode* a);
ExprNode* ExprNewBinary(uint16_t op, ExprNode* a, ExprNode* b);
ExprNode* ExprNewNaryExtra(uint16_t op, int16_t extra, int32_t n);
ExprNode* ExprNewUnaryExtra(uint16_t op, int16_t extra, ExprNode* a);
ExprNode* ExprNewBinaryExtra(uint16_t op, int16_t extra, ExprNode* a, ExprNode* b);
ExprNode* ExprNewConst(double value);
ExprNode* ExprNewVar(int16_t id);
ExprNode* ExprNewInterval(double a, double b);                 // interval(a, b) of two constants
// The constant e: interval(MathELo, MathEHi) marked with the extra operand ExprExtraEuler, so that the
// evaluator takes it for e (not for the numbers near e that the interval also holds).
constexpr int16_t ExprExtraEuler = 1;
ExprNode* ExprNewEuler();
bool ExprIsEuler(const ExprNode* node);
// inter (34) marked with this extra operand meets two enclosures of one value (as the built-in definitions use
// it: certain where both are); an unmarked inter has a value only where its operands are equal.
constexpr int16_t ExprExtraMeet = 1;
ExprNode* ExprNewScaled(ExprNode* x, ExprNode* p, ExprNode* q);  // x * (p / q)
ExprNode* ExprNewNonZeroGuard(ExprNode* x);                     // x if not (copy of x = 0)
ExprNode* ExprNewNonZeroValues(ExprNode* x);                    // (x^-1)^-1: x less its 0 values, piece by piece
ExprNode* ExprNewConstEquation();                               // 0 = 0

// Copying and freeing. Every walk accepts null children (the parser leaves them for unknown structures).
ExprNode* ExprCopy(const ExprNode* node);
void ExprFree(ExprNode* node);
void ExprFreeNode(ExprNode* node);        // the child array and the node, not the children
void ExprFreeChildArray(ExprNode* node);  // the child array only; the node is left with no children
ExprNode* ExprDetachChild(ExprNode* node, int32_t i);  // null when i is not a child's index
bool ExprDeleteChild(ExprNode* node, int32_t i);

// Same shape and payloads everywhere: kinds, child counts, operator ids with their extra operands, variable
// ids, item indices, and constants bit for bit (so 0 and -0 differ, and a NaN equals only the same NaN).
bool ExprEqual(const ExprNode* a, const ExprNode* b);

bool ExprIsOp(const ExprNode* node, uint16_t op);       // kind 2 or 3
bool ExprIsOpFixed(const ExprNode* node, uint16_t op);  // kind 2 only
bool ExprIsVar(const ExprNode* node, int16_t id);
bool ExprIsConstValue(const ExprNode* node, double v);
bool ExprIsConstant(const ExprNode* node);  // no variable anywhere
int32_t ExprCountVar(const ExprNode* node, int16_t id);
int32_t ExprMaxVarId(const ExprNode* node);  // -1 when the tree has no variable
// One more than the largest id, at least ExprFirstFreshVar; -1 when the tree already uses the largest id.
int32_t ExprFreshVarId(const ExprNode* node);
bool ExprIsSingleValued(const ExprNode* node);
OperatorPrintInfo ExprPrintInfo(const ExprNode* node);

// True when the tree has more than limit levels (a single node is one level); stops as soon as it knows.
bool ExprDepthExceeds(const ExprNode* node, uint32_t limit);

// Every variable node with that id is freed and replaced by a fresh copy of replacement (not consumed).
// The root may change: use the result.
ExprNode* ExprSubstVar(ExprNode* tree, int16_t id, const ExprNode* replacement);
// pi (240) and then e (101) become their enclosures: interval(MathPiLo, MathPiHi) and the constant e.
ExprNode* ExprSubstPiE(ExprNode* tree);
