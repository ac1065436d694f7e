/*
 * Creates, frees and walks the nodes of the structure tree. A node's kind picks its pool and block
 * size, both indexed by kind minus one, and tells OpStackOf whether the node owns an operand
 * stack. Freeing a tree uses the same child walk that is offered to callers: children go first,
 * then EqNodeGive releases the node's own storage and its block. The pools are shared state made
 * by the first EqNodeNew or EqNodePoolsInit, so EqNodePool answers null before that.
 */
#include "relations/field/eq_node.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "relations/field/eq_layout_hooks.h"

namespace {

constexpr uint16_t kBlocksPerChunk = 16;

BlockPool* gPools[EqNodeKindCount] = {};

// Must follow the order of EqNodeKind: entry kind - 1 gives both the pool's block size and the
// bytes EqNodeNew clears, so a swapped pair would clear past the end of a smaller block.
constexpr uint16_t kNodeSizes[EqNodeKindCount] = {
    sizeof(EqRelationNode), sizeof(EqSumNode),       sizeof(EqProductNode), sizeof(EqSignedNode),
    sizeof(EqPostfixNode),  sizeof(EqPowerNode),     sizeof(EqAtomNode),    sizeof(EqNumberNode),
    sizeof(EqGroupNode),    sizeof(EqAbsNode),       sizeof(EqNameNode),    sizeof(EqFunctionNode),
    sizeof(EqLetterNode),   sizeof(EqPiecewiseNode), sizeof(EqPieceNode),   sizeof(EqFieldList),
    sizeof(EqFractionNode), sizeof(EqRootNode),      sizeof(EqTildeNode),
};

// Even an empty stack has room for one entry, because operands[top] must be readable before a
// first operand exists.
void OpStackInit(EqOpStack* s) {
  s->capacity = 1;
  s->top = 0;
  s->ops = static_cast<uint32_t*>(MemAlloc(sizeof(uint32_t)));
  s->operands = static_cast<EqNode**>(MemAlloc(sizeof(EqNode*)));
  s->ops[0] = 0;
  s->operands[0] = nullptr;
}

void OpStackFree(EqOpStack* s) {
  MemFree(s->ops);
  MemFree(s->operands);
  s->ops = nullptr;
  s->operands = nullptr;
  s->capacity = 0;
  s->top = 0;
}

EqOpStack* OpStackOf(EqNode* node) {
  switch (node->kind) {
    case EqKindRelation: return &reinterpret_cast<EqRelationNode*>(node)->chain;
    case EqKindSum: return &reinterpret_cast<EqSumNode*>(node)->terms;
    case EqKindProduct: return &reinterpret_cast<EqProductNode*>(node)->factors;
    case EqKindPiecewise: return &reinterpret_cast<EqPiecewiseNode*>(node)->entries;
    case EqKindFieldList: return &reinterpret_cast<EqFieldList*>(node)->fields;
    default: return nullptr;
  }
}

void Visit(EqNode** slot, EqChildFn fn, void* data) {
  if (*slot) fn(slot, data);
}

void FreeSlot(EqNode** slot, void*) {
  EqNodeFreeTree(*slot);
  *slot = nullptr;
}

}  // namespace

void EqNodePoolsInit() {
  if (gPools[0]) return;
  for (int i = 0; i < EqNodeKindCount; ++i) gPools[i] = BlockPoolNew(kBlocksPerChunk, kNodeSizes[i]);
}

BlockPool* EqNodePool(uint8_t kind) { return gPools[kind - 1]; }

EqNode* EqNodeNew(uint8_t kind) {
  EqNodePoolsInit();
  EqNode* node = static_cast<EqNode*>(BlockPoolTake(gPools[kind - 1]));
  // A block may have held an earlier node, so it is cleared before the kind and the stack are set;
  // null pointers and zero lengths are the empty state the parser starts from.
  std::memset(node, 0, kNodeSizes[kind - 1]);
  node->kind = kind;
  node->changed = 1;
  if (EqOpStack* s = OpStackOf(node)) OpStackInit(s);
  return node;
}

void EqNodeGive(EqNode* node) {
  if (!node) return;
  // The hook works on node->cache, so it runs while the node is still intact, before its arrays
  // and its block go.
  EqLayoutHooksGet()->freeCache(node);
  if (EqOpStack* s = OpStackOf(node)) OpStackFree(s);
  switch (node->kind) {
    case EqKindNumber: MemFree(reinterpret_cast<EqNumberNode*>(node)->digits); break;
    case EqKindName: MemFree(reinterpret_cast<EqNameNode*>(node)->text); break;
    case EqKindFunction: StrFree(reinterpret_cast<EqFunctionNode*>(node)->name); break;
    case EqKindPiece: MemFree(reinterpret_cast<EqPieceNode*>(node)->keyword); break;
    default: break;
  }
  BlockPoolGive(gPools[node->kind - 1], node);
}

void EqNodeFreeTree(EqNode* node) {
  if (!node) return;
  EqNodeForEachChild(node, FreeSlot, nullptr);
  EqNodeGive(node);
}

void EqNodeForEachChild(EqNode* node, EqChildFn fn, void* data) {
  if (EqOpStack* s = OpStackOf(node)) {
    for (uint32_t i = 0; i <= s->top; ++i) Visit(&s->operands[i], fn, data);
    return;
  }
  switch (node->kind) {
    case EqKindSigned: Visit(&reinterpret_cast<EqSignedNode*>(node)->child, fn, data); break;
    case EqKindPostfix: Visit(&reinterpret_cast<EqPostfixNode*>(node)->child, fn, data); break;
    case EqKindPower: {
      EqPowerNode* p = reinterpret_cast<EqPowerNode*>(node);
      Visit(&p->base, fn, data);
      Visit(&p->exponent, fn, data);
      break;
    }
    case EqKindAtom: Visit(&reinterpret_cast<EqAtomNode*>(node)->child, fn, data); break;
    case EqKindGroup: {
      EqGroupNode* g = reinterpret_cast<EqGroupNode*>(node);
      Visit(reinterpret_cast<EqNode**>(&g->fields), fn, data);
      break;
    }
    case EqKindAbs: Visit(&reinterpret_cast<EqAbsNode*>(node)->sum, fn, data); break;
    case EqKindName: Visit(&reinterpret_cast<EqNameNode*>(node)->child, fn, data); break;
    case EqKindFunction: {
      EqFunctionNode* f = reinterpret_cast<EqFunctionNode*>(node);
      Visit(&f->subscript, fn, data);
      Visit(&f->argument, fn, data);
      break;
    }
    case EqKindPiece: {
      EqPieceNode* r = reinterpret_cast<EqPieceNode*>(node);
      Visit(&r->value, fn, data);
      Visit(&r->condition, fn, data);
      break;
    }
    case EqKindFraction: {
      EqFractionNode* f = reinterpret_cast<EqFractionNode*>(node);
      Visit(&f->numerator, fn, data);
      Visit(&f->denominator, fn, data);
      break;
    }
    case EqKindRoot: {
      EqRootNode* r = reinterpret_cast<EqRootNode*>(node);
      Visit(&r->index, fn, data);
      Visit(&r->radicand, fn, data);
      break;
    }
    default: break;
  }
}

// Puts the operator between the current operand and a new empty one. On a fresh stack (capacity 1)
// the first push makes top 1, which reaches the capacity, so both arrays grow to 2 before slot 1
// is cleared; later growth goes to 4, 8 and so on.
void EqOpStackPush(EqOpStack* s, uint32_t op) {
  s->ops[s->top] = op;
  ++s->top;
  if (s->top >= s->capacity) {
    // Grown geometrically; there is always a null operand and a zero operator at the new top.
    uint32_t grown = s->capacity * 2u;
    // The capacity is 16 bits wide, so 32768 doubled is held at 65535 instead of wrapping to 0.
    if (grown > 0xFFFFu) grown = 0xFFFFu;
    s->ops = static_cast<uint32_t*>(MemRealloc(s->ops, static_cast<int32_t>(grown * sizeof(uint32_t))));
    s->operands = static_cast<EqNode**>(MemRealloc(s->operands, static_cast<int32_t>(grown * sizeof(EqNode*))));
    for (uint32_t i = s->capacity; i < grown; ++i) {
      s->ops[i] = 0;
      s->operands[i] = nullptr;
    }
    s->capacity = static_cast<uint16_t>(grown);
  }
  s->ops[s->top] = 0;
  s->operands[s->top] = nullptr;
}

// Expects operands[top] to be empty already: the pop does not free it, and the operand before the
// dropped operator becomes the last one again.
void EqOpStackPop(EqOpStack* s) {
  if (s->top == 0) return;
  --s->top;
  s->ops[s->top] = 0;
}
