// Preparation of a relation's tree for one view: definitions expanded and pi and e put in, the variables the
// view does not show eliminated, enumerated or bounded, and the form (implicit, x = f(y) or y = f(x)) chosen.
// Every operation consumes the tree it is given and returns the new root; null means the relation cannot be
// prepared (a definition that does not expand), with the tree freed.
#pragma once
#include <cstdint>

struct ExprNode;
struct ParamRangeTable;

// Defined functions expanded (their hidden variables become extra variables), then pi and e substituted.
ExprNode* ExprExpandAndSubst(ExprNode* tree);
// Bounds of the non-view variables gathered into the table: canonical form, then for each such variable from
// the tree's last to its first, its range narrowed by a constant bound of the tree; round again while any
// range narrowed, then one last canonical form.
ExprNode* ParamBoundsCollect(ExprNode* tree, const int16_t viewVariables[2], ParamRangeTable* table);
// Steps 1 to 3 of a task's preparation on a copy of relation: expansion, the canonical form and elimination
// rounds, the reduction rounds (one budget for all), the bounds, and the form (0 implicit, 1 x = f(y),
// 2 y = f(x); a constant tree is implicit).
ExprNode* PrepareRelationTree(const ExprNode* relation, int16_t xVar, int16_t yVar, ParamRangeTable* table,
                              uint16_t* form);
// The variables of a tree in the order they first occur (value = occurrences).
struct VariableList;
VariableList* ExprVariables(const ExprNode* tree);
