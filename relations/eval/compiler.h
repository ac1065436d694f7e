// Compiler: turns an expression tree into the flat interval code of a CompiledRelation. Identical subexpressions
// become one item, the operands of flattened operators are combined pairwise with the most frequent pairs first,
// and the staged form splits the code into cached stages by what each item depends on. The tree is always
// consumed; the result is null only for a tree the code cannot represent.
#pragma once
#include <cstdint>

#include "relations/eval/compiled_relation.h"

struct ExprNode;

// Trees deeper than this are refused (the compiler recurses over the tree).
constexpr uint32_t CompileDepthLimit = 10000;
// Trees of more nodes than this are refused: the compiler's tables grow with the tree.
constexpr uint32_t CompileMaxNodes = 1u << 21;

// Code layout: an operator instruction is the operator id, a count word for operators of any arity, the
// node's extra operand for operators that carry one, the operand items and the result item. A stage is
// bracketed by a mark {29, stage, skip length} and a store {30, stage}; skipping the length after the mark
// moves past the store. The code ends with the word 1.
constexpr uint16_t CodeStageMarkWords = 3;
constexpr uint16_t CodeStageStoreWords = 2;

// Stage 0 (constants) and then everything else. Null when the tree is malformed (a missing child, a child
// count that does not fit its operator, an operator that does not exist or belongs to the code only, a
// compiled-item node), deeper than CompileDepthLimit, larger than CompileMaxNodes, or when its items or code
// would not fit 16 bits.
CompiledRelation* CompileRelation(ExprNode* tree);

// Four marked stages (0 constants; 1 items depending only on xRange->variable; 2 only on yRange->variable;
// 3 only on those two) and an unmarked rest. Fills the first item and count of the cached parts of stages 1
// and 2 into the ranges: the stage's own variable item is left out, it is bound for every cell.
CompiledRelation* CompileRelationStaged(ExprNode* tree, StageRange* xRange, StageRange* yRange);

void CompiledRelationFree(CompiledRelation* program);
