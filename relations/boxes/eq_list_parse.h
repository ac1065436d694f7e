// Parsing the boxes of an equation list into one expression tree: each box's whole key text is replayed into
// a scratch field (the box itself is left as it is, caret and all) and parsed; boxes are joined left to right
// with "and", so a relation window gives ((b0 and b1) and b2): the relation and its constraints.
#pragma once
#include <cstdint>

struct EquationBox;
struct EquationListPane;
struct ExprNode;

// *bracketFlag non-zero: one-field square brackets are the simplification mark. Null when the box gives no tree.
ExprNode* EquationBoxParse(EquationBox* box, const uint8_t* bracketFlag);
// Boxes first to count - 1 joined with "and"; null when the range is empty or a box gives no tree.
ExprNode* EqListParseRange(EquationListPane* list, int32_t first, int32_t count, const uint8_t* bracketFlag);
ExprNode* EqListParseAll(EquationListPane* list, const uint8_t* bracketFlag);
