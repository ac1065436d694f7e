// Expansion of defined functions: every call of a definition is replaced by its body with the (already
// expanded) arguments put in for the parameters and a fresh variable from 256 up for each hidden variable,
// each call its own. Expansion is refused, and the tree freed, when a call cannot be expanded: an entry that
// is missing or was refused, calls nested deeper than ExprExpandMaxNesting (a recursive definition), a
// result past ExprExpandNodeLimit nodes, or no variable id left.
#pragma once
#include <cstdint>

struct ExprNode;
struct DefinedFunctionTable;

constexpr uint32_t ExprExpandMaxNesting = 64;
constexpr uint32_t ExprExpandNodeLimit = 1u << 20;

// Consumes the tree; returns the expanded tree, or null when refused. A null table expands nothing and
// refuses every call of a definition.
ExprNode* ExprExpandDefinitions(ExprNode* tree, const DefinedFunctionTable* table);
