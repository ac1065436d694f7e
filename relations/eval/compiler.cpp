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

// The compiler makes no nodes, so an address names one node for the whole compilation.
struct NodeSlot {
  ExprNode* node;     // null: an empty slot
  uint32_t parent;    // the parent's slot, or NoSlot for the root
  int32_t pending;    // children that are not items yet
  uint32_t sameNext;  // the next ready node of the same key
  uint8_t ready;      // a constant, a variable or an operator whose children are all items
  uint8_t flat;       // a flattened node not yet reduced to an item
};

// The ready nodes of one key (nodes identical to each other have the same key): a chain through the nodes'
// slots, from which nodes that stopped being ready are skipped.
struct ReadyChain {
  uint64_t key;
  uint32_t first;  // NoSlot: an empty entry
};

// The flattened nodes of one operator, with how many of their operands are each item.
struct FlatGroup {
  uint16_t op;
  int16_t extra;
  uint32_t* counts;  // by item
};

// One operand of a flattened node that became an item: the node's slot, and the item's previous place.
struct FlatPlace {
  uint32_t flat;
  uint32_t next;
};

constexpr uint32_t NoSlot = UINT32_MAX;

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
  NodeSlot* nodes = nullptr;  // every node of the tree by address: its parent and children not yet items
  uint32_t nodeMask = 0;
  ReadyChain* ready = nullptr;  // the ready nodes by what makes two of them identical
  uint32_t readyMask = 0;
  FlatGroup* groups = nullptr;  // one per operator of the flattened nodes
  uint32_t groupCount = 0;
  uint32_t* placeHeads = nullptr;  // by item: its latest place among flattened operands, or NoSlot
  FlatPlace* places = nullptr;
  uint32_t placeCount = 0;
  uint32_t placeCapacity = 0;
  bool failed = false;

  Compiler() = default;
  Compiler(const Compiler&) = delete;
  Compiler& operator=(const Compiler&) = delete;
  ~Compiler() {
    MemFree(code);
    MemFree(items);
    MemFree(nodes);
    MemFree(ready);
    for (uint32_t i = 0; i < groupCount; ++i) MemFree(groups[i].counts);
    MemFree(groups);
    MemFree(placeHeads);
    MemFree(places);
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

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9u;
}

uint32_t AddressHash(const ExprNode* node) {
  return static_cast<uint32_t>(Mix(0, reinterpret_cast<uintptr_t>(node)) >> 32);
}

// What two identical ready nodes share: kind, payload, child count and the children's items.
uint64_t ReadyKey(const ExprNode* node) {
  uint64_t payload;
  std::memcpy(&payload, node->payload, sizeof payload);
  uint64_t h = Mix(Mix(node->kind, static_cast<uint16_t>(node->childCount)), payload);
  for (int32_t i = 0; i < node->childCount; ++i) h = Mix(h, node->children[i]->item);
  return h;
}

// A power of two with room for count entries, at most two thirds full.
uint32_t TableSize(uint32_t count) {
  uint32_t size = 16;
  while (size < count + count / 2) size *= 2;
  return size;
}

NodeSlot* FindNode(Compiler& c, const ExprNode* node) {
  for (uint32_t i = AddressHash(node) & c.nodeMask;; i = (i + 1) & c.nodeMask) {
    NodeSlot* slot = &c.nodes[i];
    if (slot->node == node || !slot->node) return slot;
  }
}

ReadyChain* ChainOf(Compiler& c, uint64_t key) {
  uint32_t i = static_cast<uint32_t>(key >> 32) & c.readyMask;
  while (c.ready[i].first != NoSlot && c.ready[i].key != key) i = (i + 1) & c.readyMask;
  return &c.ready[i];
}

void ReadyInsert(Compiler& c, NodeSlot* slot) {
  ReadyChain* chain = ChainOf(c, ReadyKey(slot->node));
  if (chain->first == NoSlot) chain->key = ReadyKey(slot->node);
  slot->sameNext = chain->first;
  slot->ready = 1;
  chain->first = static_cast<uint32_t>(slot - c.nodes);
}

FlatGroup* GroupOf(Compiler& c, const ExprNode* flat) {
  for (uint32_t i = 0; i < c.groupCount; ++i)
    if (c.groups[i].op == flat->op.id && c.groups[i].extra == flat->op.extra) return &c.groups[i];
  return nullptr;
}

void AddGroup(Compiler& c, const ExprNode* flat) {
  if (GroupOf(c, flat)) return;
  auto bytes = static_cast<int32_t>((c.groupCount + 1) * sizeof(FlatGroup));
  c.groups = static_cast<FlatGroup*>(MemRealloc(c.groups, bytes));
  auto* counts = static_cast<uint32_t*>(MemAlloc(static_cast<int32_t>((MaxItems + 1) * sizeof(uint32_t))));
  std::memset(counts, 0, (MaxItems + 1) * sizeof(uint32_t));
  c.groups[c.groupCount++] = {flat->op.id, flat->op.extra, counts};
  if (c.placeHeads) return;
  c.placeHeads = static_cast<uint32_t*>(MemAlloc(static_cast<int32_t>((MaxItems + 1) * sizeof(uint32_t))));
  for (uint32_t i = 0; i <= MaxItems; ++i) c.placeHeads[i] = NoSlot;
}

// An operand of the flattened node in slot became the item (delta 1) or stopped being it (delta -1).
void CountOperand(Compiler& c, const NodeSlot* slot, uint16_t item, int32_t delta) {
  GroupOf(c, slot->node)->counts[item] += static_cast<uint32_t>(delta);
  if (delta < 0) return;
  if (c.placeCount == c.placeCapacity) {
    c.placeCapacity = c.placeCapacity * 2 + 64;
    c.places = static_cast<FlatPlace*>(MemRealloc(c.places, static_cast<int32_t>(c.placeCapacity * sizeof(FlatPlace))));
  }
  c.places[c.placeCount] = {static_cast<uint32_t>(slot - c.nodes), c.placeHeads[item]};
  c.placeHeads[item] = c.placeCount++;
}

// Each node's parent and pending children, the operators of the flattened nodes, and the leaves as the first
// ready nodes. False for a tree larger than the compiler takes.
bool IndexTree(Compiler& c) {
  uint32_t count = 0;
  ExprStack<ExprNode*> pending;
  pending.Push(c.root);
  while (!pending.Empty()) {
    ExprNode* node = pending.Pop();
    if (++count > CompileMaxNodes) return false;
    for (int32_t i = 0; i < node->childCount; ++i) pending.Push(node->children[i]);
  }
  uint32_t size = TableSize(count);
  c.nodeMask = size - 1;
  c.readyMask = size - 1;
  c.nodes = static_cast<NodeSlot*>(MemAlloc(static_cast<int32_t>(size * sizeof(NodeSlot))));
  c.ready = static_cast<ReadyChain*>(MemAlloc(static_cast<int32_t>(size * sizeof(ReadyChain))));
  std::memset(c.nodes, 0, size * sizeof(NodeSlot));
  for (uint32_t i = 0; i < size; ++i) c.ready[i] = {0, NoSlot};
  struct Visit {
    ExprNode* node;
    uint32_t parent;
  };
  ExprStack<Visit> visits;
  visits.Push({c.root, NoSlot});
  while (!visits.Empty()) {
    Visit visit = visits.Pop();
    ExprNode* node = visit.node;
    NodeSlot* slot = FindNode(c, node);
    *slot = {node, visit.parent, node->childCount, NoSlot, 0, node->kind == ExprKindNary};
    auto at = static_cast<uint32_t>(slot - c.nodes);
    if (slot->flat) {
      AddGroup(c, node);
    } else if (node->childCount == 0) {
      ReadyInsert(c, slot);
    }
    for (int32_t i = 0; i < node->childCount; ++i) visits.Push({node->children[i], at});
  }
  return true;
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
// flattened node goes with them. A parent that thereby has only items left becomes ready.
void MakeReference(Compiler& c, ExprNode* node, uint16_t item) {
  NodeSlot* self = FindNode(c, node);
  if (self->flat) {
    for (int32_t i = 0; i < node->childCount; ++i) CountOperand(c, self, node->children[i]->item, -1);
    self->flat = 0;
  }
  self->ready = 0;
  for (int32_t i = 0; i < node->childCount; ++i) ExprFree(node->children[i]);
  ExprFreeChildArray(node);
  node->kind = ExprKindItem;
  std::memset(node->payload, 0, sizeof node->payload);
  node->item = item;
  uint32_t parent = self->parent;
  if (parent == NoSlot) return;
  NodeSlot* up = &c.nodes[parent];
  if (up->flat) CountOperand(c, up, item, 1);
  if (--up->pending == 0 && up->node->kind == ExprKindOperator) ReadyInsert(c, up);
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
  ReadyChain* chain = ChainOf(c, ReadyKey(node));
  ExprStack<ExprNode*> same;
  uint32_t* link = &chain->first;
  while (*link != NoSlot) {
    NodeSlot* slot = &c.nodes[*link];
    if (!slot->ready) {
      *link = slot->sameNext;  // no longer ready: out of the chain
      continue;
    }
    if (slot->node != node && ExprEqual(slot->node, node)) same.Push(slot->node);
    link = &slot->sameNext;
  }
  while (!same.Empty()) MakeReference(c, same.Pop(), item);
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
// and the second is removed; frames of nodes being compiled keep their bytes and position in step. The nodes
// holding both are among the places of either item: the one with fewer operands of the operator is walked,
// and the places it no longer holds are dropped on the way.
void ReplacePairEverywhere(Compiler& c, const ExprNode* flat, uint16_t first, uint16_t second, uint16_t combined) {
  const uint32_t* counts = GroupOf(c, flat)->counts;
  uint16_t walked = counts[second] < counts[first] ? second : first;
  uint32_t previous = NoSlot;
  for (uint32_t place = c.placeHeads[walked]; place != NoSlot;) {
    uint32_t next = c.places[place].next;
    NodeSlot* slot = &c.nodes[c.places[place].flat];
    ExprNode* node = slot->node;
    if (slot->flat && SameFlatOperator(node, flat)) {
      FlatFrame* frame = FrameOf(c, node);
      for (;;) {
        int32_t i = FindItemOperand(node, first, -1);
        int32_t j = i < 0 ? -1 : FindItemOperand(node, second, i);
        if (j < 0) break;
        int32_t keep = std::min(i, j), drop = std::max(i, j);
        node->children[keep]->item = combined;
        ExprDeleteChild(node, drop);
        CountOperand(c, slot, first, -1);
        CountOperand(c, slot, second, -1);
        CountOperand(c, slot, combined, 1);
        if (frame) {
          frame->compiled[keep] = 1;
          std::memmove(frame->compiled + drop, frame->compiled + drop + 1, node->childCount - drop);
          if (drop < frame->index) --frame->index;
        }
      }
    }
    if (slot->flat && FindItemOperand(node, walked, -1) >= 0) {
      previous = place;
    } else if (previous == NoSlot) {
      c.placeHeads[walked] = next;
    } else {
      c.places[previous].next = next;
    }
    place = next;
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
    const uint32_t* counts = GroupOf(c, node)->counts;
    for (int32_t i = 0; i < node->childCount; ++i) {
      if (!compiled[i] || node->children[i]->kind != ExprKindItem) continue;
      uint32_t count = counts[node->children[i]->item];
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
  if (!IndexTree(c)) {
    ExprFree(tree);
    c.root = nullptr;
    return false;
  }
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
