/*
 * Turns the node structure of an equation field into an expression tree, or gives null when any
 * part is missing, unknown or nested too deeply. Node picks a builder by node kind, and the
 * builders call Node again for their parts, so the recursion follows the field's nesting. They
 * share one Parser record whose failed flag, once set, stays set: later steps then build nothing
 * and free what they were handed. The text entry points first replay keys into a temporary field
 * and convert its root. The resulting tree holds no pointers into the field and belongs to the
 * caller.
 */
#include "relations/expr/expr_parser.h"

#include <cmath>

#include "relations/field/eq_field.h"
#include "relations/field/eq_key_class.h"
#include "relations/interval/math_constants.h"
#include "relations/expr/expr_node.h"
#include "relations/operator_table.h"

namespace {

// While set, Group leaves the ends of a two-field interval closed whatever brackets were used. It
// is shared by all parses, not kept per Parser.
bool gExtraWide = false;

constexpr uint32_t kNegated = EqOpNegated;

// The degree, minute and second units: x * (pi / divisor).
constexpr double kDegreeDivisor = 180;
// 180 * 60, so 30 minutes become 30 * (pi / 10800), the same as half a degree; the next divisor is
// 180 * 3600.
constexpr double kMinuteDivisor = 10800;
constexpr double kSecondDivisor = 648000;

constexpr double kLogDefaultBase = 10;
constexpr double kRankDefault = 1;

// State of one conversion: depth counts the Node calls now open, and failed is never cleared, so
// one failure anywhere makes the whole result null.
struct Parser {
  uint8_t bracketFlag;
  uint32_t depth;
  bool failed;
};

// Marks the parse as failed and gives the null that stands for the missing piece.
ExprNode* Fail(Parser* p) {
  p->failed = true;
  return nullptr;
}

// Declared early because the builders and Node call each other. A result belongs to the calling
// builder; null means that failed is set.
ExprNode* Node(Parser* p, const EqNode* node);

// One level deeper for the length of a scope; past the limit the parse fails.
struct Deeper {
  Parser* p;
  explicit Deeper(Parser* parser) : p(parser) { ++p->depth; }
  ~Deeper() { --p->depth; }
  // The limit bounds the nesting of field nodes, not the height of the tree built: a sum of 1000
  // terms is one level here, yet gives 999 nested additions.
  bool TooDeep() const { return p->depth > ExprParseMaxDepth; }
};

// The kind tag is tested before the cast, so a null node or one of another kind gives null instead
// of being read with the wrong layout.
template <class T>
const T* As(const EqNode* node, uint8_t kind) {
  return node && node->kind == kind ? reinterpret_cast<const T*>(node) : nullptr;
}

// The constant of a decimal text: a point when the double holds it exactly, else its enclosing interval.
ExprNode* Decimal(Parser* p, const char* digits) {
  double range[2];
  if (!digits || !RealDecimalEnclosure(digits, range)) return Fail(p);
  // Equal bounds mean an exact double: 0.5 becomes a constant, while 0.1 has no exact double and
  // becomes an interval around it.
  if (range[0] == range[1]) return ExprNewConst(range[0]);
  return ExprNewInterval(range[0], range[1]);
}

// Frees what a step built once the parse has failed. Every step that gives null has marked the failure.
ExprNode* Unless(Parser* p, ExprNode* node) {
  if (!p->failed) return node;
  ExprFree(node);
  return nullptr;
}

// Takes over both operands, also on failure. Callers may pass two Node calls directly: whichever
// runs first, a failure in one leaves the other's tree to be freed here.
ExprNode* Binary(Parser* p, uint16_t op, ExprNode* a, ExprNode* b) {
  if (p->failed || !a || !b) {
    ExprFree(a);
    ExprFree(b);
    return Fail(p);
  }
  return ExprNewBinary(op, a, b);
}

// Takes over its operand; a null from a failed inner step passes through as another failure, so
// calls can be nested without checks.
ExprNode* Unary(Parser* p, uint16_t op, ExprNode* a) {
  if (p->failed || !a) {
    ExprFree(a);
    return Fail(p);
  }
  return ExprNewUnary(op, a);
}

// ---- Relation chains ----------------------------------------------------------------------------------------

// '<' or '>' with '=' composed onto them become 188 and 190 (a negation stays); other keys drop the mark.
uint32_t NormalizeRelationKey(uint32_t key) {
  // A '<' with the composed and negated marks becomes EqKeyLessEq with the negated mark; a
  // composed '=' is just '='.
  if (!(key & EqOpComposed)) return key;
  uint32_t negated = key & kNegated;
  uint32_t base = key & 0xFF;
  if (base == '<') return EqKeyLessEq | negated;
  if (base == '>') return EqKeyGreaterEq | negated;
  return key & ~EqOpComposed;
}

// One relation between a and b (both taken over), or null for a key that is no relation.
ExprNode* Relation(Parser* p, uint32_t key, ExprNode* a, ExprNode* b) {
  key = NormalizeRelationKey(key);
  // The negation is set aside here and wrapped around the finished positive relation, so a negated
  // a < b becomes not(a < b), not b <= a.
  bool negated = key & kNegated;
  ExprNode* relation = nullptr;
  switch (key & ~kNegated) {
    case '<': relation = Binary(p, OpLess, a, b); break;
    case '=':
    case EqKeyElementOf: relation = Binary(p, OpEqual, a, b); break;
    // The operands are swapped, a > b becoming b < a, so trees need only the "less" operators.
    case '>': relation = Binary(p, OpLess, b, a); break;
    case EqKeyLessEq: relation = Binary(p, OpLessEqual, a, b); break;
    case EqKeyGreaterEq: relation = Binary(p, OpLessEqual, b, a); break;
    default:
      ExprFree(a);
      ExprFree(b);
      return Fail(p);
  }
  return negated ? Unary(p, OpNot, relation) : relation;
}

// a < b < c becomes and(a < b, b < c): top counts the relation keys and there are top + 1
// operands. A single relation is returned without the OpAnd node.
ExprNode* RelationChain(Parser* p, const EqRelationNode* r) {
  const EqOpStack* s = &r->chain;
  if (s->top == 0 || s->top > ExprMaxChildren) return Fail(p);  // no relation key, or more than a node holds
  ExprNode* conjunction = s->top > 1 ? ExprNewNary(OpAnd, s->top) : nullptr;
  ExprNode* left = Node(p, s->operands[0]);
  ExprNode* single = nullptr;
  for (uint32_t i = 1; i <= s->top && !p->failed; ++i) {
    ExprNode* right = Node(p, s->operands[i]);
    // An inner operand belongs to two relations. The copy must be taken before Relation consumes
    // the original, or it would read a tree that may already be freed.
    ExprNode* rightCopy = i < s->top && right ? ExprCopy(right) : nullptr;
    ExprNode* relation = Relation(p, s->ops[i - 1], left, right);
    left = rightCopy;
    if (conjunction)
      conjunction->children[i - 1] = relation;
    else
      single = relation;
  }
  // Null after a full run, since the last operand is not copied; when a relation fails midway,
  // this frees the copy meant for the next one.
  ExprFree(left);
  return Unless(p, conjunction ? conjunction : single);
}

// ---- Sums, products, signs, powers and postfix units --------------------------------------------------------

ExprNode* Sum(Parser* p, const EqSumNode* n) {
  const EqOpStack* s = &n->terms;
  ExprNode* result = Node(p, s->operands[0]);
  for (uint32_t i = 1; i <= s->top && !p->failed; ++i) {
    ExprNode* term = Node(p, s->operands[i]);
    switch (s->ops[i - 1]) {
      case '+': result = Binary(p, OpAdd, result, term); break;
      case '-': result = Binary(p, OpSubtract, result, term); break;
      case EqKeyPlusMinus: result = Binary(p, OpAdd, result, Unary(p, OpPlusMinus, term)); break;
      default:
        ExprFree(term);
        Fail(p);
    }
  }
  return Unless(p, result);
}

// Multiplication, written or implicit, and division rank equally and fold from the left: a / b c
// becomes (a / b) * c.
ExprNode* Product(Parser* p, const EqProductNode* n) {
  const EqOpStack* s = &n->factors;
  ExprNode* result = Node(p, s->operands[0]);
  for (uint32_t i = 1; i <= s->top && !p->failed; ++i) {
    ExprNode* factor = Node(p, s->operands[i]);
    switch (s->ops[i - 1]) {
      case '*':
      case EqOpImplicit:
      case EqKeyTimes:
      case EqKeyDot: result = Binary(p, OpMultiply, result, factor); break;
      case '/':
      case EqKeyDivide: result = Binary(p, OpDivide, result, factor); break;
      // Only the new factor is freed here; the product so far stays in result, which Unless frees
      // after the loop ends.
      default:
        ExprFree(factor);
        Fail(p);
    }
  }
  return Unless(p, result);
}

ExprNode* Signed(Parser* p, const EqSignedNode* n) {
  ExprNode* operand = Node(p, n->child);
  switch (n->sign) {
    case 0:
    case '+': return Unless(p, operand);
    case '-': return Unary(p, OpNegate, operand);
    case EqKeyPlusMinus: return Unary(p, OpPlusMinus, operand);
    default:
      ExprFree(operand);
      return Fail(p);
  }
}

ExprNode* Power(Parser* p, const EqPowerNode* n) {
  ExprNode* base = Node(p, n->base);
  // A zero key means that no exponent was opened, so the base stands alone; an opened but empty
  // exponent fails in Node instead.
  if (n->expKey == 0) return Unless(p, base);
  return Binary(p, OpPower, base, Node(p, n->exponent));
}

ExprNode* Postfix(Parser* p, const EqPostfixNode* n) {
  ExprNode* x = Node(p, n->child);
  // Needed before the switch because the factorial and unit cases call constructors directly,
  // without the null checks in Unary and Binary.
  if (!x) return Fail(p);
  switch (n->key) {
    case 0: return x;
    case '!': return ExprNewUnary(OpFactorial, x);
    // The factor goes through Decimal because 0.01 has no exact double: 5% is an enclosing
    // interval times 5.
    case '%': return Binary(p, OpMultiply, Decimal(p, "0.01"), x);
    // Pi goes in as variable 240, so it has no numeric value until ExprSubstPiE replaces it: 90
    // degrees is 90 * (pi / 180) at this stage.
    case EqKeyDegree: return ExprNewScaled(x, ExprNewVar(ExprVarPi), ExprNewConst(kDegreeDivisor));
    case '\'': return ExprNewScaled(x, ExprNewVar(ExprVarPi), ExprNewConst(kMinuteDivisor));
    case '"': return ExprNewScaled(x, ExprNewVar(ExprVarPi), ExprNewConst(kSecondDivisor));
    default:
      ExprFree(x);
      return Fail(p);
  }
}

// ---- Atoms ---------------------------------------------------------------------------------------------------

ExprNode* Atom(Parser* p, const EqAtomNode* a) {
  switch (a->cls) {
    case EqAtomNumber:
    case EqAtomName:
    case EqAtomBracket:
    case EqAtomBraces:
    case EqAtomFraction:
    case EqAtomRoot:
    case EqAtomTilde:
    case EqAtomAbs: return Node(p, a->child);
    default: return Fail(p);  // undecided, the caret
  }
}

// Infinity is the one letter that becomes a constant. Pi and e stay variables under their own ids,
// to be substituted later.
ExprNode* Letter(const EqLetterNode* n) {
  if (n->code == EqKeyInfinity) return ExprNewConst(HUGE_VAL);
  return ExprNewVar(n->code);
}

// The node is the same as for the plain letter; the tilde leaves no mark in the tree.
ExprNode* Tilde(Parser* p, const EqTildeNode* n) {
  if (n->letter == 0) return Fail(p);
  return ExprNewVar(n->letter);
}

// top is the index of the last field, so a list with top 0 holds one field; a null list counts as
// none.
uint32_t FieldCount(const EqFieldList* list) { return list ? list->fields.top + 1u : 0; }

ExprNode* Field(Parser* p, const EqFieldList* list, uint32_t i) { return Node(p, list->fields.operands[i]); }

// Two fields make an interval, one field a grouped value. For an interval each round bracket opens
// its own end: (1, 2] gets OpOpenLower only, and (1, 2) gets OpOpenUpper around OpOpenLower.
ExprNode* Group(Parser* p, const EqGroupNode* g) {
  const EqFieldList* list = g->fields ? As<EqFieldList>(&g->fields->head, EqKindFieldList) : nullptr;
  uint32_t count = FieldCount(list);
  if (count == 0 || count > 2) return Fail(p);
  if (count == 2) {
    ExprNode* interval = Binary(p, OpInterval, Field(p, list, 0), Field(p, list, 1));
    if (!interval || gExtraWide) return interval;
    if (g->opener == '(') interval = ExprNewUnary(OpOpenLower, interval);
    if (g->closer == ')') interval = ExprNewUnary(OpOpenUpper, interval);
    return interval;
  }
  ExprNode* x = Field(p, list, 0);
  switch (g->opener) {
    case '(': return Unless(p, x);
    // With the flag set, square brackets around one value leave OpSimplifyMark in the tree;
    // otherwise they group like parentheses.
    case '[': return p->bracketFlag ? Unary(p, OpSimplifyMark, x) : Unless(p, x);
    case EqKeyFloorOpen: return Unary(p, OpFloor, x);
    case EqKeyCeilOpen: return Unary(p, OpCeil, x);
    default:
      ExprFree(x);
      return Fail(p);
  }
}

ExprNode* Abs(Parser* p, const EqAbsNode* n) { return Unary(p, OpAbs, Node(p, n->sum)); }

ExprNode* Fraction(Parser* p, const EqFractionNode* n) {
  return Binary(p, OpDivide, Node(p, n->numerator), Node(p, n->denominator));
}

// The index is the first operand and the radicand the second; without an index it is the square
// root.
ExprNode* Root(Parser* p, const EqRootNode* n) {
  ExprNode* index = n->index ? Node(p, n->index) : ExprNewConst(2);
  return Binary(p, OpRoot, index, Node(p, n->radicand));
}

// ---- Calls ---------------------------------------------------------------------------------------------------

ExprNode* SubscriptDefault(int32_t id) { return ExprNewConst(id == OpLog ? kLogDefaultBase : kRankDefault); }

// min and max with a rank: rank 1 is the plain operator; other ranks become the k-th largest.
void RewriteRank(ExprNode* call) {
  uint16_t op = call->op.id;
  if (op != OpMin && op != OpMax) return;
  ExprNode* k = call->children[0];
  // Only a literal 1 matches; a rank such as 3 - 2 is not evaluated here and takes the general
  // path.
  if (ExprIsConstValue(k, 1)) {
    ExprDeleteChild(call, 0);
    return;
  }
  // For min with rank 3 of 5, 7, 8, 9, childCount is 5 and the new rank is 5 - 3 = 2: the second
  // largest, 8, is also the third smallest.
  if (op == OpMin) {
    // The k-th smallest of n values is their (n + 1 - k)-th largest; n + 1 counts the rank too.
    k = ExprNewBinary(OpSubtract, ExprNewConst(call->childCount), k);
  }
  // The old rank tree now hangs below the new node, so the slot is overwritten without freeing it.
  call->children[0] = ExprNewUnary(OpInt, k);
  call->op.id = OpKthLargest;
}

// A function that can take two or more arguments reads them from the fields of a group; for others
// the whole argument is one expression. An allowed subscript takes child 0 and shifts the
// arguments by one.
ExprNode* Call(Parser* p, const EqFunctionNode* f) {
  if (f->id < 0 || f->id > UINT16_MAX) return Fail(p);
  const EqGroupNode* group = f->maxArgs >= 2 ? As<EqGroupNode>(f->argument, EqKindGroup) : nullptr;
  const EqFieldList* list = group && group->fields ? As<EqFieldList>(&group->fields->head, EqKindFieldList) : nullptr;
  uint32_t args = group ? FieldCount(list) : 1;
  int32_t first = f->subscriptAllowed ? 1 : 0;
  // The counts are checked before the node is made, so ExprNewOp is never asked for more children
  // than a node can hold.
  if ((f->maxArgs >= 2 && !list) || args < f->minArgs || args > f->maxArgs || first + args > ExprMaxChildren)
    return Fail(p);
  ExprNode* call = ExprNewOp(static_cast<uint16_t>(f->id), first + args);
  if (f->subscriptAllowed) {
    call->children[0] = f->subscriptOpened ? Node(p, f->subscript) : SubscriptDefault(f->id);
    if (!call->children[0]) Fail(p);
  }
  for (uint32_t i = 0; i < args && !p->failed; ++i) {
    ExprNode* arg = list ? Field(p, list, i) : Node(p, f->argument);
    if (!arg) Fail(p);
    call->children[first + i] = arg;
  }
  // Children not reached yet are still null, which ExprFree accepts, so a partly filled call can
  // be freed whole.
  if (p->failed) {
    ExprFree(call);
    return nullptr;
  }
  if (f->subscriptAllowed) RewriteRank(call);
  return call;
}

ExprNode* Name(Parser* p, const EqNameNode* n) {
  if (n->state != EqNameFunction && n->state != EqNameLetter) return Fail(p);  // still unresolved
  return Node(p, n->child);
}

// ---- Braces --------------------------------------------------------------------------------------------------

ExprNode* Alternatives(Parser* p, ExprNode* left, ExprNode* right) {
  return left ? Binary(p, OpOr, left, right) : Unless(p, right);
}

ExprNode* Row(Parser* p, const EqPieceNode* row) {
  if (row->keywordId == 0) return Fail(p);
  ExprNode* value = Node(p, row->value);
  ExprNode* condition = Node(p, row->condition);
  // The condition is the first operand of OpValueIf, although the value comes first in the row.
  return Binary(p, OpValueIf, condition, value);
}

ExprNode* Braces(Parser* p, const EqPiecewiseNode* b) {
  const EqOpStack* s = &b->entries;
  switch (b->form) {
    case EqBracesValue: return s->top == 0 ? Node(p, s->operands[0]) : Fail(p);
    case EqBracesList: {
      const EqFieldList* list = As<EqFieldList>(s->operands[0], EqKindFieldList);
      // The list form keeps all its values in one field list, so more than one entry is refused.
      if (s->top != 0 || !list) return Fail(p);
      ExprNode* values = nullptr;
      for (uint32_t i = 0; i < FieldCount(list) && !p->failed; ++i) values = Alternatives(p, values, Field(p, list, i));
      return Unless(p, values);
    }
    case EqBracesRows: {
      ExprNode* rows = nullptr;
      for (uint32_t i = 0; i <= s->top && !p->failed; ++i) rows = Alternatives(p, rows, Node(p, s->operands[i]));
      return Unless(p, rows);
    }
    default: return Fail(p);
  }
}

// ---- Dispatch ------------------------------------------------------------------------------------------------

ExprNode* Node(Parser* p, const EqNode* node) {
  // Stops the remaining work after a failure and turns a missing piece into one, so builders can
  // pass on child pointers unchecked.
  if (p->failed || !node) return Fail(p);
  Deeper level(p);
  if (level.TooDeep()) return Fail(p);
  switch (node->kind) {
    case EqKindRelation: return RelationChain(p, reinterpret_cast<const EqRelationNode*>(node));
    case EqKindSum: return Sum(p, reinterpret_cast<const EqSumNode*>(node));
    case EqKindProduct: return Product(p, reinterpret_cast<const EqProductNode*>(node));
    case EqKindSigned: return Signed(p, reinterpret_cast<const EqSignedNode*>(node));
    case EqKindPostfix: return Postfix(p, reinterpret_cast<const EqPostfixNode*>(node));
    case EqKindPower: return Power(p, reinterpret_cast<const EqPowerNode*>(node));
    case EqKindAtom: return Atom(p, reinterpret_cast<const EqAtomNode*>(node));
    case EqKindNumber: return Decimal(p, reinterpret_cast<const EqNumberNode*>(node)->digits);
    case EqKindGroup: return Group(p, reinterpret_cast<const EqGroupNode*>(node));
    case EqKindAbs: return Abs(p, reinterpret_cast<const EqAbsNode*>(node));
    case EqKindName: return Name(p, reinterpret_cast<const EqNameNode*>(node));
    case EqKindFunction: return Call(p, reinterpret_cast<const EqFunctionNode*>(node));
    case EqKindLetter: return Letter(reinterpret_cast<const EqLetterNode*>(node));
    case EqKindPiecewise: return Braces(p, reinterpret_cast<const EqPiecewiseNode*>(node));
    case EqKindPiece: return Row(p, reinterpret_cast<const EqPieceNode*>(node));
    case EqKindFraction: return Fraction(p, reinterpret_cast<const EqFractionNode*>(node));
    case EqKindRoot: return Root(p, reinterpret_cast<const EqRootNode*>(node));
    case EqKindTilde: return Tilde(p, reinterpret_cast<const EqTildeNode*>(node));
    default: return Fail(p);  // field lists stand only inside groups and braces
  }
}

// Owns a temporary field for one parse. Copying is disabled because two owners would free the same
// field twice.
struct ScratchField {
  EquationField field;
  ScratchField() {
    EqNodePoolsInit();
    EqFieldInit(&field, EqFieldModeRelation);
  }
  ~ScratchField() { EqFieldFree(&field); }
  ScratchField(const ScratchField&) = delete;
  ScratchField& operator=(const ScratchField&) = delete;
};

// Replays the text and then moves the caret to the end, so that keys a stored caret left behind it are part
// of the structure too. True when every key was taken.
bool Replay(EquationField* field, const char* text) {
  static constexpr char kToEnd[] = {static_cast<char>(EqKeyFinish), 0};
  bool all = EqFieldApplyKeys(field, text, true) == nullptr;
  // A refused finish key matters only if keys are still left behind the caret; with none there,
  // the caret had nothing to pass.
  if (EqFieldApplyKeys(field, kToEnd, true) != nullptr && field->afterLength != 0) all = false;
  return all && field->afterLength == 0;
}

}  // namespace

// A null flag pointer counts as 0. The flag is read once at the start, so changing it later does
// not affect a running parse.
ExprNode* ParseRelationTree(const EqRelationNode* root, const uint8_t* bracketFlag) {
  if (!root) return nullptr;
  Parser p{bracketFlag ? *bracketFlag : uint8_t{0}, 0, false};
  ExprNode* tree = Node(&p, &root->head);
  return Unless(&p, tree);
}

// Ignores whether every key was taken and converts the structure that resulted; a piece left empty
// in it still gives null.
ExprNode* ParseKeyText(const char* text) {
  if (!text) return nullptr;
  ScratchField scratch;
  Replay(&scratch.field, text);
  static constexpr uint8_t kNoBrackets = 0;
  return ParseRelationTree(scratch.field.root, &kNoBrackets);
}

// Stricter than ParseKeyText: a single refused key, or a field not marked complete, gives null
// before any tree is built.
ExprNode* ParseKeyTextComplete(const char* text) {
  if (!text) return nullptr;
  ScratchField scratch;
  if (!Replay(&scratch.field, text) || !scratch.field.complete) return nullptr;
  static constexpr uint8_t kNoBrackets = 0;
  return ParseRelationTree(scratch.field.root, &kNoBrackets);
}

// Tolerates refused keys as ParseKeyText does, but keeps square brackets around a single value as
// OpSimplifyMark.
ExprNode* ParseKeyTextMarked(const char* text) {
  if (!text) return nullptr;
  ScratchField scratch;
  Replay(&scratch.field, text);
  static constexpr uint8_t kBrackets = 1;
  return ParseRelationTree(scratch.field.root, &kBrackets);
}

// Stays in force for all later parses until set again; trees already built do not change.
void ParseSetExtraWide(bool on) { gExtraWide = on; }
