#include "relations/eval/compiler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/memory/memory.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"
#include "relations/operator_table.h"

namespace {

constexpr uint32_t CodeGrowth = 32;
constexpr uint32_t ItemGrowth = 16;
constexpr uint32_t MaxCodeWords = UINT16_MAX;  // the code length is 16-bit
constexpr uint32_t MaxItems = UINT16_MAX;      // the item count is 16-bit

// What the nodes compiled in one stage may depend on.
enum class StagePass : uint8_t { Constants, XOnly, YOnly, XAndY, Everything };

// A flattened node being compiled, with one byte per operand: the operand became an item in this stage.
struct FlatFrame {
  ExprNode* node;
  int32_t index;  // the operand being compiled
  uint8_t* compiled;
};

struct Compiler {
  uint16_t* code = nullptr;
  uint32_t codeLength = 0;
  uint32_t codeCapacity = 0;
  CodeItem* items = nullptr;
  uint32_t itemCount = 0;
  uint32_t itemCapacity = 0;
  ExprNode* root = nullptr;
  StagePass pass = StagePass::Everything;
  int16_t x = 0;
  int16_t y = 0;
  uint32_t xStageFirst = 0;  // items made in stage 1, rejected by stage 2
  uint32_t xStageEnd = 0;
  ExprStack<FlatFrame> flats;
  ExprNode** flatNodes = nullptr;  // every flattened node still in the tree
  uint32_t flatCount = 0;
  uint64_t* shapes = nullptr;  // sorted shapes of the tree's nodes: which could ever be identical
  uint32_t shapeCount = 0;
  uint32_t* counts = nullptr;  // pairing scratch: occurrences per item
  uint32_t countsCapacity = 0;
  bool failed = false;

  Compiler() = default;
  Compiler(const Compiler&) = delete;
  Compiler& operator=(const Compiler&) = delete;
  ~Compiler() {
    MemFree(code);
    MemFree(items);
    MemFree(flatNodes);
    MemFree(shapes);
    MemFree(counts);
  }
};

bool IsCodeOnly(uint16_t op) { return op == OpNone || op == OpEnd || op == OpStageMark || op == OpStageStore; }

bool HasVariadicMinimum(uint16_t op) { return op == OpMin || op == OpMax || op == OpGcd || op == OpLcm; }

// inter(a, b) has a value only where a and b are equal: it becomes "inter(a, b) if a = b", whose value is
// certain only where a and b are one and the same point. The meet of two enclosures of one value (marked by
// the built-in definitions) is left as it is.
void GuardInter(ExprNode* node) {
  ExprNode* a = node->children[0];
  ExprNode* b = node->children[1];
  ExprNode* equal = ExprNewBinary(OpEqual, ExprCopy(a), ExprCopy(b));
  node->op.id = OpValueIf;
  node->children[0] = equal;
  node->children[1] = ExprNewBinaryExtra(OpInter, ExprExtraMeet, a, b);
}

// Checks every node against the operator table, flattens min, max, gcd and lcm calls with more than two
// arguments so that pairing reduces them to the two-operand instructions the interpreter runs, and guards
// inter (above).
bool PrepareTree(ExprNode* root) {
  ExprStack<ExprNode*> pending;
  pending.Push(root);
  while (!pending.Empty()) {
    ExprNode* node = pending.Pop();
    if (!node || node->childCount < 0) return false;
    switch (node->kind) {
      case ExprKindConstant:
      case ExprKindVariable:
        if (node->childCount != 0) return false;
        break;
      case ExprKindOperator: {
        if (node->op.id >= OperatorCount || IsCodeOnly(node->op.id)) return false;
        int16_t operands = OperatorTable[node->op.id].operandCount;
        if (operands == -1) {
          if (node->childCount < 1) return false;
        } else if (HasVariadicMinimum(node->op.id) && node->childCount > operands) {
          node->kind = ExprKindNary;
        } else if (node->childCount != operands) {
          return false;
        }
        if (node->op.id == OpInter && node->op.extra != ExprExtraMeet) GuardInter(node);
        break;
      }
      case ExprKindNary:
        if (node->op.id >= OperatorCount || OperatorTable[node->op.id].operandCount != 2) return false;
        if (node->childCount < 1) return false;
        break;
      default:
        return false;
    }
    for (int32_t i = 0; i < node->childCount; ++i) pending.Push(node->children[i]);
  }
  return true;
}

// Nodes of different shapes never become identical: constants by their bits, variables by id, operators by
// id, extra operand and child count. Two nodes of one shape may, once their children are the same items.
uint64_t ShapeOf(const ExprNode* node) {
  uint64_t key;
  switch (node->kind) {
    case ExprKindConstant:
      std::memcpy(&key, &node->value, sizeof key);
      break;
    case ExprKindVariable:
      key = static_cast<uint16_t>(node->variable);
      break;
    default:
      key = (uint64_t{node->op.id} << 32) | (uint64_t{static_cast<uint16_t>(node->op.extra)} << 16) |
            static_cast<uint16_t>(node->childCount);
      break;
  }
  // Mix so that the kinds do not collide; a collision only costs a search.
  key ^= uint64_t{node->kind} * 0x9E3779B97F4A7C15u;
  key ^= key >> 31;
  return key * 0xBF58476D1CE4E5B9u;
}

// The shapes of the constants, variables and operators, and the list of flattened nodes.
void IndexTree(Compiler& c) {
  uint32_t shapeCapacity = 0, flatCapacity = 0;
  ExprStack<ExprNode*> pending;
  pending.Push(c.root);
  while (!pending.Empty()) {
    ExprNode* node = pending.Pop();
    if (node->kind == ExprKindNary) {
      if (c.flatCount == flatCapacity) {
        flatCapacity = flatCapacity * 2 + 16;
        c.flatNodes = static_cast<ExprNode**>(MemRealloc(c.flatNodes, static_cast<int32_t>(flatCapacity * sizeof(ExprNode*))));
      }
      c.flatNodes[c.flatCount++] = node;
    } else {
      if (c.shapeCount == shapeCapacity) {
        if (shapeCapacity > INT32_MAX / sizeof(uint64_t) / 2 - 16) MemOutOfMemory();
        shapeCapacity = shapeCapacity * 2 + 16;
        c.shapes = static_cast<uint64_t*>(MemRealloc(c.shapes, static_cast<int32_t>(shapeCapacity * sizeof(uint64_t))));
      }
      c.shapes[c.shapeCount++] = ShapeOf(node);
    }
    for (int32_t i = 0; i < node->childCount; ++i) pending.Push(node->children[i]);
  }
  std::sort(c.shapes, c.shapes + c.shapeCount);
}

bool ShapeIsShared(const Compiler& c, const ExprNode* node) {
  uint64_t key = ShapeOf(node);
  auto range = std::equal_range(c.shapes, c.shapes + c.shapeCount, key);
  return range.second - range.first > 1;
}

void Emit(Compiler& c, uint16_t word) {
  if (c.codeLength >= MaxCodeWords) {
    c.failed = true;
    return;
  }
  if (c.codeLength == c.codeCapacity) {
    c.codeCapacity += CodeGrowth;
    c.code = static_cast<uint16_t*>(MemRealloc(c.code, static_cast<int32_t>(c.codeCapacity * sizeof(uint16_t))));
  }
  c.code[c.codeLength++] = word;
}

bool NewItem(Compiler& c, const CodeItem& item, uint16_t* index) {
  if (c.itemCount >= MaxItems) {
    c.failed = true;
    return false;
  }
  if (c.itemCount == c.itemCapacity) {
    c.itemCapacity += ItemGrowth;
    c.items = static_cast<CodeItem*>(MemRealloc(c.items, static_cast<int32_t>(c.itemCapacity * sizeof(CodeItem))));
  }
  c.items[c.itemCount] = item;
  *index = static_cast<uint16_t>(c.itemCount++);
  return true;
}

CodeItem ComputedItem() {
  CodeItem item;
  std::memset(&item, 0, sizeof item);
  item.kind = CodeItemComputed;
  return item;
}

// The node becomes a reference to an item; its children are freed. They are references already, so no
// flattened node goes with them.
void MakeReference(Compiler& c, ExprNode* node, uint16_t item) {
  if (node->kind == ExprKindNary) {
    for (uint32_t i = 0; i < c.flatCount; ++i) {
      if (c.flatNodes[i] != node) continue;
      c.flatNodes[i] = c.flatNodes[--c.flatCount];
      break;
    }
  }
  for (int32_t i = 0; i < node->childCount; ++i) ExprFree(node->children[i]);
  ExprFreeChildArray(node);
  node->kind = ExprKindItem;
  std::memset(node->payload, 0, sizeof node->payload);
  node->item = item;
}

void EmitInstruction(Compiler& c, uint16_t op, int16_t extra, const uint16_t* operands, int32_t count,
                     uint16_t result) {
  const OperatorInfo& info = OperatorTable[op];
  Emit(c, op);
  if (info.operandCount == -1) Emit(c, static_cast<uint16_t>(count));
  if (info.extraOperand) Emit(c, static_cast<uint16_t>(extra));
  for (int32_t i = 0; i < count; ++i) Emit(c, operands[i]);
  Emit(c, result);
}

bool Accepts(const Compiler& c, const ExprNode* node) {
  switch (node->kind) {
    case ExprKindConstant:
      return true;
    case ExprKindVariable:
      switch (c.pass) {
        case StagePass::Constants: return false;
        case StagePass::XOnly: return node->variable == c.x;
        case StagePass::YOnly: return node->variable == c.y;
        case StagePass::XAndY: return node->variable == c.x || node->variable == c.y;
        case StagePass::Everything: return true;
      }
      return false;
    case ExprKindItem:
      return c.pass != StagePass::YOnly || node->item < c.xStageFirst || node->item >= c.xStageEnd;
    default:
      return false;
  }
}

// Every other node of the tree identical to node (whose children are all items by now) becomes a reference
// to the same item: equal constants bit for bit, the same variable, or the same operator with the same extra
// operand over the same items.
void ShareIdentical(Compiler& c, const ExprNode* node, uint16_t item) {
  if (!ShapeIsShared(c, node)) return;
  ExprStack<ExprNode*> pending;
  pending.Push(c.root);
  while (!pending.Empty()) {
    ExprNode* other = pending.Pop();
    if (other == node) continue;
    if (other->kind == node->kind && other->childCount == node->childCount &&
        (other->childCount == 0 || other->children[0]->kind == ExprKindItem) && ExprEqual(other, node)) {
      MakeReference(c, other, item);
      continue;
    }
    for (int32_t i = 0; i < other->childCount; ++i) pending.Push(other->children[i]);
  }
}

bool BecomeItem(Compiler& c, ExprNode* node) {
  CodeItem item = ComputedItem();
  if (node->kind == ExprKindConstant) {
    item.kind = CodeItemConstant;
    item.value = node->value;
  } else if (ExprIsEuler(node)) {
    item.kind = CodeItemEuler;
  } else if (node->kind == ExprKindVariable) {
    // Variable lists hold item indexes as signed 16-bit values.
    if (c.itemCount > INT16_MAX) {
      c.failed = true;
      return false;
    }
    item.kind = CodeItemVariable;
    item.variable = node->variable;
  }
  uint16_t index;
  if (!NewItem(c, item, &index)) return false;
  if (node->kind == ExprKindOperator) {
    // Operator counts are at most 32767, so the operand list fits a word count.
    uint16_t small[8];
    uint16_t* operands = node->childCount <= 8
                             ? small
                             : static_cast<uint16_t*>(MemAlloc(static_cast<int32_t>(node->childCount * sizeof(uint16_t))));
    for (int32_t i = 0; i < node->childCount; ++i) operands[i] = node->children[i]->item;
    EmitInstruction(c, node->op.id, node->op.extra, operands, node->childCount, index);
    if (operands != small) MemFree(operands);
    if (c.failed) return false;
  }
  ShareIdentical(c, node, index);
  MakeReference(c, node, index);
  return true;
}

FlatFrame* FrameOf(Compiler& c, const ExprNode* node) {
  for (uint32_t i = 0; i < c.flats.Count(); ++i)
    if (c.flats.At(i).node == node) return &c.flats.At(i);
  return nullptr;
}

bool SameFlatOperator(const ExprNode* node, const ExprNode* flat) {
  return node->op.id == flat->op.id && node->op.extra == flat->op.extra;
}

int32_t FindItemOperand(const ExprNode* node, uint16_t item, int32_t skip) {
  for (int32_t i = 0; i < node->childCount; ++i)
    if (i != skip && node->children[i]->kind == ExprKindItem && node->children[i]->item == item) return i;
  return -1;
}

// In every flattened node of the operator, as long as it holds both items, the first becomes the combined item
// and the second is removed; frames of nodes being compiled keep their bytes and position in step.
void ReplacePairEverywhere(Compiler& c, const ExprNode* flat, uint16_t first, uint16_t second, uint16_t combined) {
  for (uint32_t k = 0; k < c.flatCount; ++k) {
    ExprNode* node = c.flatNodes[k];
    if (!SameFlatOperator(node, flat)) continue;
    FlatFrame* frame = FrameOf(c, node);
    for (;;) {
      int32_t i = FindItemOperand(node, first, -1);
      int32_t j = i < 0 ? -1 : FindItemOperand(node, second, i);
      if (j < 0) break;
      int32_t keep = std::min(i, j), drop = std::max(i, j);
      node->children[keep]->item = combined;
      ExprDeleteChild(node, drop);
      if (frame) {
        frame->compiled[keep] = 1;
        std::memmove(frame->compiled + drop, frame->compiled + drop + 1, node->childCount - drop);
        if (drop < frame->index) --frame->index;
      }
    }
  }
}

// Occurrences of every item among the operands of the tree's flattened nodes of the operator.
void CountFlatOperands(Compiler& c, const ExprNode* flat) {
  if (c.countsCapacity < c.itemCount) {
    c.countsCapacity = c.itemCount + ItemGrowth;
    c.counts = static_cast<uint32_t*>(MemRealloc(c.counts, static_cast<int32_t>(c.countsCapacity * sizeof(uint32_t))));
  }
  std::memset(c.counts, 0, c.itemCount * sizeof(uint32_t));
  for (uint32_t k = 0; k < c.flatCount; ++k) {
    const ExprNode* node = c.flatNodes[k];
    if (!SameFlatOperator(node, flat)) continue;
    for (int32_t i = 0; i < node->childCount; ++i)
      if (node->children[i]->kind == ExprKindItem) ++c.counts[node->children[i]->item];
  }
}

// Pairs the operands of a flattened node that became items in this stage, the most frequent pair first.
// Operands that are items from a stage this one rejects stay where they are, left out of the pairing.
bool PairOperands(Compiler& c, ExprNode* node, uint32_t level) {
  for (;;) {
    const uint8_t* compiled = c.flats.At(level).compiled;
    int32_t best = -1, second = -1;
    uint32_t bestCount = 0, secondCount = 0;
    int32_t candidates = 0;
    for (int32_t i = 0; i < node->childCount; ++i)
      if (compiled[i] && node->children[i]->kind == ExprKindItem) ++candidates;
    if (candidates < 2) break;
    CountFlatOperands(c, node);
    for (int32_t i = 0; i < node->childCount; ++i) {
      if (!compiled[i] || node->children[i]->kind != ExprKindItem) continue;
      uint32_t count = c.counts[node->children[i]->item];
      if (best < 0 || count > bestCount) {
        second = best;
        secondCount = bestCount;
        best = i;
        bestCount = count;
      } else if (second < 0 || count > secondCount) {
        second = i;
        secondCount = count;
      }
    }
    // The operands keep their order in the instruction.
    uint16_t operands[2] = {node->children[std::min(best, second)]->item, node->children[std::max(best, second)]->item};
    uint16_t combined;
    if (!NewItem(c, ComputedItem(), &combined)) return false;
    EmitInstruction(c, node->op.id, node->op.extra, operands, 2, combined);
    if (c.failed) return false;
    ReplacePairEverywhere(c, node, operands[0], operands[1], combined);
  }
  const uint8_t* compiled = c.flats.At(level).compiled;
  if (node->childCount != 1 || !compiled[0] || node->children[0]->kind != ExprKindItem) return false;
  MakeReference(c, node, node->children[0]->item);
  return true;
}

bool CompileNode(Compiler& c, ExprNode* node);

bool CompileFlat(Compiler& c, ExprNode* node) {
  uint32_t level = c.flats.Count();
  c.flats.Push({node, 0, static_cast<uint8_t*>(MemAlloc(node->childCount))});
  while (!c.failed && c.flats.At(level).index < node->childCount) {
    bool became = CompileNode(c, node->children[c.flats.At(level).index]);
    // Pairing inside the operand may have moved it to a lower position.
    FlatFrame& frame = c.flats.At(level);
    frame.compiled[frame.index++] = became;
  }
  bool any = false;
  for (int32_t i = 0; i < node->childCount; ++i) any = any || c.flats.At(level).compiled[i];
  bool result = !c.failed && any && PairOperands(c, node, level);
  MemFree(c.flats.At(level).compiled);
  c.flats.PopTo(level);
  return result;
}

bool CompileNode(Compiler& c, ExprNode* node) {
  if (c.failed) return false;
  switch (node->kind) {
    case ExprKindConstant:
    case ExprKindVariable:
      return Accepts(c, node) && BecomeItem(c, node);
    case ExprKindItem:
      return Accepts(c, node);
    case ExprKindOperator: {
      bool all = true;
      for (int32_t i = 0; i < node->childCount; ++i) all = CompileNode(c, node->children[i]) && all;
      return all && !c.failed && BecomeItem(c, node);
    }
    case ExprKindNary:
      return CompileFlat(c, node);
    default:
      return false;
  }
}

// A marked stage; the mark is taken back when the stage emitted nothing.
void CompileStage(Compiler& c, uint16_t stage, StagePass pass) {
  uint32_t mark = c.codeLength;
  Emit(c, OpStageMark);
  Emit(c, stage);
  Emit(c, 0);
  c.pass = pass;
  CompileNode(c, c.root);
  if (c.failed) return;
  if (c.codeLength == mark + CodeStageMarkWords) {
    c.codeLength = mark;
    return;
  }
  Emit(c, OpStageStore);
  Emit(c, stage);
  c.code[mark + 2] = static_cast<uint16_t>(c.codeLength - (mark + CodeStageMarkWords));
}

CompiledRelation* FinishProgram(Compiler& c) {
  c.pass = StagePass::Everything;
  CompileNode(c, c.root);
  if (!c.failed && c.root->kind != ExprKindItem) c.failed = true;
  // The result is the last item; should the root stand for an earlier one, a copy of it is made last.
  if (!c.failed && c.root->item != c.itemCount - 1) {
    uint16_t copy, operand = c.root->item;
    if (NewItem(c, ComputedItem(), &copy)) EmitInstruction(c, OpSimplifyMark, 0, &operand, 1, copy);
  }
  Emit(c, OpEnd);
  ExprFree(c.root);
  c.root = nullptr;
  if (c.failed) return nullptr;
  auto* program = static_cast<CompiledRelation*>(MemAlloc(sizeof(CompiledRelation)));
  program->codeLength = static_cast<uint16_t>(c.codeLength);
  program->code = static_cast<uint16_t*>(MemAlloc(static_cast<int32_t>(c.codeLength * sizeof(uint16_t))));
  std::memcpy(program->code, c.code, c.codeLength * sizeof(uint16_t));
  program->itemCount = static_cast<uint16_t>(c.itemCount);
  program->items = static_cast<CodeItem*>(MemAlloc(static_cast<int32_t>(c.itemCount * sizeof(CodeItem))));
  std::memcpy(program->items, c.items, c.itemCount * sizeof(CodeItem));
  program->resultItem = static_cast<uint16_t>(c.itemCount - 1);
  return program;
}

bool StartCompiler(Compiler& c, ExprNode* tree) {
  if (!tree) return false;
  c.root = tree;
  if (ExprDepthExceeds(tree, CompileDepthLimit) || !PrepareTree(tree)) {
    ExprFree(tree);
    c.root = nullptr;
    return false;
  }
  IndexTree(c);
  return true;
}

void SetRange(StageRange* range, uint32_t begin, uint32_t end) {
  range->first = static_cast<uint16_t>(begin);
  range->count = static_cast<uint16_t>(end - begin);
  if (range->count > 0) {
    --range->count;
    ++range->first;
  }
}

}  // namespace

CompiledRelation* CompileRelation(ExprNode* tree) {
  Compiler c;
  if (!StartCompiler(c, tree)) return nullptr;
  CompileStage(c, 0, StagePass::Constants);
  return FinishProgram(c);
}

CompiledRelation* CompileRelationStaged(ExprNode* tree, StageRange* xRange, StageRange* yRange) {
  Compiler c;
  if (!StartCompiler(c, tree)) return nullptr;
  c.x = xRange->variable;
  c.y = yRange->variable;
  CompileStage(c, 0, StagePass::Constants);
  uint32_t afterConstants = c.itemCount;
  c.xStageFirst = afterConstants;
  c.xStageEnd = afterConstants;
  CompileStage(c, 1, StagePass::XOnly);
  uint32_t afterX = c.itemCount;
  c.xStageEnd = afterX;
  CompileStage(c, 2, StagePass::YOnly);
  uint32_t afterY = c.itemCount;
  CompileStage(c, 3, StagePass::XAndY);
  CompiledRelation* program = FinishProgram(c);
  if (program) {
    SetRange(xRange, afterConstants, afterX);
    SetRange(yRange, afterX, afterY);
  }
  return program;
}

void CompiledRelationFree(CompiledRelation* program) {
  if (!program) return;
  MemFree(program->items);
  MemFree(program->code);
  MemFree(program);
}
