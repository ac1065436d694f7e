/*
 * Builds the structure tree from keys and takes keys back from its end. Parsing is resumable: a
 * call walks down the last open operand at each level, adds nodes where slots are empty and stops
 * wherever the keys run out, so the next call continues from the state in the nodes. The Unparse
 * functions undo the same keys in reverse order and must mirror the flags and prompts the Parse
 * functions set. A refused key sets one flag in the shared input state, which ends the levels
 * above it too.
 */
#include "relations/field/eq_parse.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "relations/field/eq_key_class.h"
#include "relations/field/eq_prompt.h"

namespace {

KeywordTable* gRowKeywords = nullptr;

const KeywordTable kNoFunctions{0, nullptr, 0};

// ---- Parsing -----------------------------------------------------------------------------------------------

struct In {
  const uint8_t* keys;
  uint32_t pos;
  uint32_t end;
  PtrStack* prompts;
  const KeywordTable* functions;
  uint32_t depth;  // depth of the node being parsed, counting reserves for later restructuring
  // Once set, More answers false, so the callers up the chain return without taking another key
  // and pos stays at the refused one.
  bool rejected;
};

bool More(const In* in) { return !in->rejected && in->pos < in->end; }
uint8_t Peek(const In* in) { return in->keys[in->pos]; }
void Take(In* in) { ++in->pos; }
void Reject(In* in) { in->rejected = true; }

// One level of nesting (plus a reserve for nodes that may later be wrapped or moved down).
struct Level {
  In* in;
  uint32_t add;
  Level(In* i, uint32_t levels) : in(i), add(levels) { in->depth += add; }
  ~Level() { in->depth -= add; }
};

// Peeks at the next key, so callers must have checked More. The caret mark and the end marker get
// 512 + 16 = 528 levels and other keys 512, so that a mark still finds room for its nodes where
// ordinary keys have used up the depth.
uint32_t DepthLimit(const In* in) {
  uint8_t key = Peek(in);
  bool mark = key == EqKeyCaretMark || key == EqKeyEndMarker;
  return mark ? EqMaxDepth + EqMarkDepthSlack : EqMaxDepth;
}

// The node in the slot (marked changed), or a new one when the slot is empty and the depth allows it.
template <class T>
T* Ensure(EqNode** slot, uint8_t kind, In* in, uint32_t reserve = 0) {
  if (*slot) {
    (*slot)->changed = 1;
    return reinterpret_cast<T*>(*slot);
  }
  if (in->depth + reserve > DepthLimit(in)) {
    Reject(in);
    return nullptr;
  }
  *slot = EqNodeNew(kind);
  return reinterpret_cast<T*>(*slot);
}

void Push(In* in, uint16_t prompt) { EqPromptPush(in->prompts, prompt); }
void Pop(In* in, uint32_t n) { EqPromptPop(in->prompts, n); }

bool IsRelationalKey(uint8_t key) {
  return key == '<' || key == '=' || key == '>' || key == EqKeyLessEq || key == EqKeyElementOf ||
         key == EqKeyGreaterEq;
}

uint16_t CloserOf(uint16_t opener) {
  switch (opener) {
    case '(': return ')';
    case '[': return ']';
    case EqKeyFloorOpen: return EqKeyFloorClose;
    case EqKeyCeilOpen: return EqKeyCeilClose;
    default: return 0;
  }
}

// The prompt that asks for the group's closer.
uint16_t CloserPrompt(uint16_t opener) {
  switch (opener) {
    case '[': return EqPromptCloseSquare;
    case EqKeyFloorOpen: return EqPromptCloseFloor;
    case EqKeyCeilOpen: return EqPromptCloseCeil;
    default: return EqPromptCloseParen;
  }
}

uint16_t OpenerPrompt(const EqGroupNode* g) {
  if (g->opener == EqKeyCaretMark) return EqPromptEnterBracket;
  if (g->minCount > 1) return EqPromptNextField;
  return CloserPrompt(g->opener);
}

uint16_t FieldCount(const EqFieldList* list) { return list ? static_cast<uint16_t>(list->fields.top + 1) : 0; }

void ParseSum(EqNode** slot, In* in);
void ParseRelation(EqNode** slot, In* in, uint16_t mode);
void ParseProduct(EqNode** slot, In* in);
void ParseSigned(EqNode** slot, In* in);

void ParseRelation(EqNode** slot, In* in, uint16_t mode) {
  if (!More(in)) return;
  Level level(in, 1);
  bool created = !*slot;
  EqRelationNode* r = Ensure<EqRelationNode>(slot, EqKindRelation, in);
  if (!r) return;
  if (created) r->mode = mode;
  EqOpStack* s = &r->chain;
  while (More(in) && !r->ended) {
    if (s->top > 0 && !s->operands[s->top]) {
      // Directly after an operator: '=' composes onto a plain '<' or '>', then '!' or '/' negates it.
      uint8_t key = Peek(in);
      // The operator word keeps the typed key in its low byte and later keys as bits: '<' (0x3C),
      // then '=' gives 0x23C, then '!' gives 0x33C. Composing tests for the bare key, so '=' after
      // a negation falls through to ParseSum, which refuses it.
      uint32_t* op = &s->ops[s->top - 1];
      if ((key == '!' || key == '/') && !(*op & EqOpNegated)) {
        *op |= EqOpNegated;
        Take(in);
        continue;
      }
      if (key == '=' && (*op == '<' || *op == '>')) {
        *op |= EqOpComposed;
        Take(in);
        continue;
      }
    }
    ParseSum(&s->operands[s->top], in);
    if (!More(in)) return;
    uint8_t key = Peek(in);
    // The marker gets this far only past a finished last sum, because an empty operand makes
    // ParseAtom refuse it. In mode 1 it also needs a relational key: a=b takes it, while a alone
    // leaves it unread.
    if (key == EqKeyEndMarker) {
      if (s->top > 0 || r->mode == 2) {
        r->ended = 1;
        Take(in);
      }
      return;
    }
    if (IsRelationalKey(key)) {
      if (r->mode != 1) {
        Reject(in);
        return;
      }
      EqOpStackPush(s, key);
      Take(in);
      continue;
    }
    // A key that nothing below wanted. With an operator in the chain it is left for the caller, so
    // the '}' after the condition x>1 reaches ParsePiecewise; without one it is refused, which
    // keeps a bare x from passing as a condition.
    if (s->top == 0) Reject(in);
    return;
  }
}

void ParseSum(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqSumNode* n = Ensure<EqSumNode>(slot, EqKindSum, in);
  if (!n) return;
  EqOpStack* s = &n->terms;
  for (;;) {
    ParseProduct(&s->operands[s->top], in);
    if (!More(in)) return;
    uint8_t key = Peek(in);
    if (!EqKeyClass(key, EqClassSign)) return;
    EqOpStackPush(s, key);
    Take(in);
  }
}

// Starts a factor even without a times key: in 2x the number stops at x, an implicit operator is
// pushed and the next pass parses x from the same key. The bar is no factor start, so the second
// '|' of |a| comes back to ParseAbs as the closer.
void ParseProduct(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqProductNode* n = Ensure<EqProductNode>(slot, EqKindProduct, in);
  if (!n) return;
  EqOpStack* s = &n->factors;
  for (;;) {
    ParseSigned(&s->operands[s->top], in);
    if (!More(in)) return;
    uint8_t key = Peek(in);
    if (EqKeyClass(key, EqClassTimes)) {
      EqOpStackPush(s, key);
      Take(in);
    } else if (EqKeyClass(key, EqMaskFactorStart)) {
      EqOpStackPush(s, EqOpImplicit);  // juxtaposition: no key consumed
    } else {
      return;
    }
  }
}

void ParsePower(EqNode** slot, In* in);

// A sign is taken only into a node that has neither sign nor child, so after a finished factor a
// '+' is left to ParseSum. Further signs nest: --a gives two signed nodes with a sign and a third,
// without one, over the power.
void ParseSigned(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqSignedNode* n = Ensure<EqSignedNode>(slot, EqKindSigned, in);
  if (!n) return;
  if (n->sign == 0 && !n->child && EqKeyClass(Peek(in), EqClassSign)) {
    n->sign = Peek(in);
    Take(in);
  }
  if (n->sign)
    ParseSigned(&n->child, in);
  else
    ParsePower(&n->child, in);
}

void ParsePostfix(EqNode** slot, In* in);

// The mark is kept as a flag instead of a node, but it was consumed as a key, so the matching
// Unparse function charges one key to clear it.
void TakeCaretAfter(uint8_t* flag, In* in) {
  if (More(in) && Peek(in) == EqKeyCaretMark) {
    *flag = 1;
    Take(in);
  }
}

// The exponent key decides how the exponent is read. '^' and 30 take one signed factor, which may
// itself hold a power, so a^b^c nests as a^(b^c). 158 and 222 are both stored as 158 and take a
// whole sum up to a return. Once expKey is set, the base is no longer entered.
void ParsePower(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqPowerNode* p = Ensure<EqPowerNode>(slot, EqKindPower, in);
  if (!p || p->caretAfter) return;
  if (p->expKey == 0) {
    ParsePostfix(&p->base, in);
    if (!More(in)) return;
    uint8_t key = Peek(in);
    if (key == EqKeyUp || key == '^') {
      p->expKey = key;
      Take(in);
    } else if (key == EqKeyFullExp || key == EqKeyFullExpCaret) {
      p->expKey = EqKeyFullExp;
      Take(in);
      Push(in, EqPromptExitExponent);
    } else {
      TakeCaretAfter(&p->caretAfter, in);
      return;
    }
  }
  if (p->expKey == EqKeyFullExp) {
    if (!p->expClosed) {
      ParseSum(&p->exponent, in);
      if (!More(in)) return;
      if (!EqKeyIsReturn(Peek(in))) {
        Reject(in);
        return;
      }
      p->expClosed = 1;
      Pop(in, 1);
      Take(in);
    }
  } else {
    ParseSigned(&p->exponent, in);
  }
  TakeCaretAfter(&p->caretAfter, in);
}

void ParseAtom(EqNode** slot, In* in);

uint16_t WrapCount(const EqPostfixNode* n) {
  uint16_t count = 0;
  for (; n && n->key; n = reinterpret_cast<const EqPostfixNode*>(n->child)) ++count;
  return count;
}

void ParsePostfix(EqNode** slot, In* in) {
  if (!More(in)) return;
  // The atom below is parsed with room for the postfix nodes that may later be wrapped around it.
  Level level(in, 1 + EqMaxPostfixKeys);
  EqPostfixNode* n = Ensure<EqPostfixNode>(slot, EqKindPostfix, in);
  if (!n) return;
  if (n->key == 0) {
    ParseAtom(&n->child, in);
    if (!More(in)) return;
  }
  while (More(in) && EqKeyIsPostfix(Peek(in))) {
    if (!n->child || WrapCount(n) >= EqMaxPostfixKeys) {
      Reject(in);
      return;
    }
    // The new node goes inside, so the node in the slot keeps its address and takes the newest
    // key. For x!% the slot node ends with '%', its child with '!' and the innermost with key 0
    // and the atom. No depth check is needed because the level above already counted these nodes.
    EqPostfixNode* inner = reinterpret_cast<EqPostfixNode*>(EqNodeNew(EqKindPostfix));
    inner->key = n->key;
    inner->child = n->child;
    n->key = Peek(in);
    n->child = &inner->head;
    Take(in);
  }
}

void ParseNumber(EqNode** slot, In* in);
void ParseName(EqNode** slot, In* in);
void ParseGroup(EqNode** slot, In* in, uint16_t minCount, uint16_t maxCount, uint8_t mixed);
void ParseAbs(EqNode** slot, In* in);
void ParsePiecewise(EqNode** slot, In* in);
void ParseFraction(EqNode** slot, In* in);
void ParseRoot(EqNode** slot, In* in);
void ParseTilde(EqNode** slot, In* in);

uint16_t AtomClassOf(uint8_t key) {
  uint32_t c = EqKeyClasses(key);
  if (c & (EqClassDigit | EqClassPoint)) return EqAtomNumber;
  if (c & (EqClassOpenParen | EqClassOpenSquare | EqClassOpenFloorCeil)) return EqAtomBracket;
  if (c & (EqClassLetter | EqClassGreek)) return EqAtomName;
  if (c & EqClassBar) return EqAtomAbs;
  if (c & EqClassOpenBrace) return EqAtomBraces;
  if (c & EqClassCaretMark) return EqAtomCaret;
  if (key == '_') return EqAtomFraction;
  if (key == EqKeyBackquote) return EqAtomRoot;
  if (c & EqClassTilde) return EqAtomTilde;
  return EqAtomUndecided;
}

// The first key fixes the class and, except for the caret mark, is left for the child parser to
// take. On later calls the stored class leads back to the same child. An atom that is or precedes
// the caret mark accepts nothing more until the mark is taken back.
void ParseAtom(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqAtomNode* a = Ensure<EqAtomNode>(slot, EqKindAtom, in);
  if (!a || a->caretAfter || a->cls == EqAtomCaret) return;
  if (a->cls == EqAtomUndecided) {
    a->cls = AtomClassOf(Peek(in));
    if (a->cls == EqAtomUndecided) {
      Reject(in);
      return;
    }
    if (a->cls == EqAtomCaret) {
      Take(in);
      return;
    }
  }
  switch (a->cls) {
    case EqAtomNumber: ParseNumber(&a->child, in); break;
    case EqAtomName: ParseName(&a->child, in); break;
    case EqAtomBracket: {
      // Matters only before the group exists, when the next key is its opener; on later calls
      // ParseGroup ignores the limits passed and uses those stored in the node. Floor and ceiling
      // take one field, '(' and '[' one or two, so that (1,2] can close as an interval.
      bool oneField = !a->child && (Peek(in) == EqKeyFloorOpen || Peek(in) == EqKeyCeilOpen);
      ParseGroup(&a->child, in, 1, oneField ? 1 : 2, oneField ? 0 : 1);
      break;
    }
    case EqAtomAbs: ParseAbs(&a->child, in); break;
    case EqAtomBraces: ParsePiecewise(&a->child, in); break;
    case EqAtomFraction: ParseFraction(&a->child, in); break;
    case EqAtomRoot: ParseRoot(&a->child, in); break;
    case EqAtomTilde: ParseTilde(&a->child, in); break;
    default: break;
  }
  if (a->child) TakeCaretAfter(&a->caretAfter, in);
}

void NumberAppend(EqNumberNode* n, uint8_t key) {
  if (n->length + 1u >= n->capacity) {
    uint32_t grown = n->capacity ? n->capacity * 2u : 8u;
    if (grown > 0xFFFFu) grown = 0xFFFFu;
    n->digits = static_cast<char*>(MemRealloc(n->digits, static_cast<int32_t>(grown)));
    n->capacity = static_cast<uint16_t>(grown);
  }
  n->digits[n->length++] = static_cast<char>(key);
  n->digits[n->length] = 0;
}

void ParseNumber(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqNumberNode* n = Ensure<EqNumberNode>(slot, EqKindNumber, in);
  if (!n) return;
  while (More(in)) {
    uint8_t key = Peek(in);
    if (EqKeyClass(key, EqClassDigit)) {
      NumberAppend(n, key);
    } else if (key == '.') {
      // Refused here because a point can start a factor: handed back to ParseProduct, 1.2.3 would
      // become 1.2 times .3.
      if (n->length && std::memchr(n->digits, '.', n->length)) {
        Reject(in);
        return;
      }
      NumberAppend(n, key);
    } else {
      // A lone point needs a digit (or stands before the caret).
      if (n->length == 1 && n->digits[0] == '.' && key != EqKeyCaretMark) Reject(in);
      return;
    }
    Take(in);
  }
}

void ParseFieldList(EqNode** slot, In* in, uint16_t minCount, uint16_t maxCount, uint16_t reachedPrompt);

void ParseGroup(EqNode** slot, In* in, uint16_t minCount, uint16_t maxCount, uint8_t mixed) {
  if (!More(in)) return;
  Level level(in, 1);
  bool created = !*slot;
  EqGroupNode* g = Ensure<EqGroupNode>(slot, EqKindGroup, in);
  if (!g || g->closed) return;
  if (created) {
    g->minCount = minCount;
    g->maxCount = maxCount;
    g->mixed = mixed;
  }
  if (g->opener == 0) {
    uint8_t key = Peek(in);
    bool ok = key == '(' || key == '[' || key == EqKeyCaretMark ||
              (g->maxCount <= 1 && (key == EqKeyFloorOpen || key == EqKeyCeilOpen));
    if (!ok) {
      // Reached when a function that needs a bracket is followed by another key; the fresh node is
      // given back so that the argument slot stays empty.
      EqNodeGive(*slot);
      *slot = nullptr;
      Reject(in);
      return;
    }
    g->opener = key;
    Take(in);
    Push(in, OpenerPrompt(g));
  }
  if (g->opener == EqKeyCaretMark) return;  // the caret waits where the bracket must come
  // With a minimum above 1 the field prompt gives way to the closer's prompt once enough fields are begun.
  uint16_t reached = g->minCount > 1 ? CloserPrompt(g->opener) : 0;
  ParseFieldList(reinterpret_cast<EqNode**>(&g->fields), in, g->minCount, g->maxCount, reached);
  if (!More(in)) return;
  uint8_t key = Peek(in);
  uint16_t count = FieldCount(g->fields);
  // Two fields let either bracket close: (1,2] and [1,2) pass, while (1] fails because with one
  // field only the answer of CloserOf counts. Floor and ceiling groups are made with mixed off.
  bool twoMixed = g->mixed && count == 2 && (g->opener == '(' || g->opener == '[');
  if (key == CloserOf(g->opener) || (twoMixed && (key == ')' || key == ']'))) {
    g->closer = key;
    g->closed = 1;
    g->interval = twoMixed ? 1 : 0;
    Pop(in, 1);
    Take(in);
    return;
  }
  Reject(in);
}

void ParseFieldList(EqNode** slot, In* in, uint16_t minCount, uint16_t maxCount, uint16_t reachedPrompt) {
  if (!More(in)) return;
  Level level(in, 1);
  bool created = !*slot;
  EqFieldList* l = Ensure<EqFieldList>(slot, EqKindFieldList, in);
  if (!l) return;
  if (created) {
    l->minCount = minCount;
    l->maxCount = maxCount;
  }
  EqOpStack* s = &l->fields;
  for (;;) {
    ParseSum(&s->operands[s->top], in);
    if (!More(in)) return;
    uint16_t count = static_cast<uint16_t>(s->top + 1);
    if (Peek(in) != ',') {
      // Too few fields matter only when the list is being left: with minCount 2, the ')' after a
      // single field is refused here and is not tried as a closer by ParseGroup.
      if (count < l->minCount) Reject(in);
      return;
    }
    if (count >= l->maxCount) {
      Reject(in);
      return;
    }
    EqOpStackPush(s, ',');
    Take(in);
    // Takes effect at the comma that begins the last required field: with minCount 2 the first
    // comma makes top 1, and the prompt changes from asking for a field to asking for the closer.
    if (reachedPrompt && s->top + 1 == l->minCount) EqPromptReplaceTop(in->prompts, reachedPrompt);
  }
}

// A bar both opens and closes, and its position decides: where a value is expected it starts a
// nested node, after a complete value it closes. So |a*|b|| nests, while the second bar of |a|b|
// closes.
void ParseAbs(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqAbsNode* a = Ensure<EqAbsNode>(slot, EqKindAbs, in);
  if (!a || a->closed) return;
  if (!a->opened) {
    a->opened = 1;
    Take(in);
    Push(in, EqPromptCloseBar);
  }
  ParseSum(&a->sum, in);
  if (!More(in)) return;
  if (Peek(in) != '|') {
    Reject(in);
    return;
  }
  a->closed = 1;
  Pop(in, 1);
  Take(in);
}

void ParseRow(EqNode** slot, In* in);

// The key after the first value decides what the braces are: '}' leaves one value, ',' makes a
// list and a return makes rows, and the value already parsed is moved under the new node. An open
// row with its keyword finished has three prompts on the stack (finish the value, start the
// condition, next value), so ending the row or closing the braces pops 3.
void ParsePiecewise(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqPiecewiseNode* b = Ensure<EqPiecewiseNode>(slot, EqKindPiecewise, in);
  if (!b || b->closed) return;
  if (!b->opened) {
    b->opened = 1;
    Take(in);
  }
  EqOpStack* s = &b->entries;
  while (More(in)) {
    if (b->form == EqBracesValue) {
      {
        Level room(in, 1);  // the value may move down into a row or a list
        ParseSum(&s->operands[0], in);
      }
      if (!More(in)) return;
      uint8_t key = Peek(in);
      if (EqKeyIsReturn(key)) {
        // Made without a depth check because the value was parsed with that level held free.
        // ParseRow will find the row present and its value finished and so pushes neither of these
        // two prompts; they are pushed here instead.
        EqPieceNode* row = reinterpret_cast<EqPieceNode*>(EqNodeNew(EqKindPiece));
        row->value = s->operands[0];
        row->valueFinished = 1;
        s->operands[0] = &row->head;
        b->form = EqBracesRows;
        Push(in, EqPromptFinishValue);
        Push(in, EqPromptStartCondition);
        Take(in);
      } else if (key == ',') {
        EqFieldList* list = reinterpret_cast<EqFieldList*>(EqNodeNew(EqKindFieldList));
        list->minCount = 1;
        list->maxCount = KeywordUnlimited;
        list->fields.operands[0] = s->operands[0];
        EqOpStackPush(&list->fields, ',');
        s->operands[0] = &list->head;
        b->form = EqBracesList;
        Take(in);
      } else if (key == '}') {
        b->closed = 1;
        Take(in);
        return;
      } else {
        Reject(in);
        return;
      }
    } else if (b->form == EqBracesList) {
      ParseFieldList(&s->operands[0], in, 1, KeywordUnlimited, 0);
      if (!More(in)) return;
      if (Peek(in) != '}') {
        Reject(in);
        return;
      }
      b->closed = 1;
      Take(in);
      return;
    } else {
      ParseRow(&s->operands[s->top], in);
      if (!More(in)) return;
      uint8_t key = Peek(in);
      if (EqKeyIsReturn(key) && s->operands[s->top]) {
        // The separator leaves an empty operand that ParseRow must fill: a '}' right after this
        // return is refused, as no value has begun.
        EqOpStackPush(s, EqOpRowSeparator);
        Pop(in, 3);
        Take(in);
      } else if (key == '}') {
        Pop(in, 3);
        b->closed = 1;
        Take(in);
        return;
      } else {
        Reject(in);
        return;
      }
    }
  }
}

// A row goes through value, return, keyword, return and condition, and the fields of the node say
// where a later call resumes. Creating the row, finishing its value and finishing its keyword push
// one prompt each; ParsePiecewise pops the three together.
void ParseRow(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  bool created = !*slot;
  EqPieceNode* r = Ensure<EqPieceNode>(slot, EqKindPiece, in);
  if (!r) return;
  if (created) Push(in, EqPromptFinishValue);
  if (!r->valueFinished) {
    ParseSum(&r->value, in);
    if (!More(in)) return;
    if (!EqKeyIsReturn(Peek(in))) {
      Reject(in);
      return;
    }
    r->valueFinished = 1;
    Push(in, EqPromptStartCondition);
    Take(in);
  }
  if (r->keywordId == 0) {
    const KeywordTable* table = EqRowKeywordTable();
    while (More(in) && !r->caretAfterKeyword) {
      uint8_t key = Peek(in);
      if (key == EqKeyCaretMark) {
        r->caretAfterKeyword = 1;
        Take(in);
        return;
      }
      if (EqKeyIsReturn(key)) {
        const KeywordEntry* e = r->keyword ? KeywordTableFind(table, r->keyword) : nullptr;
        if (!e) {
          Reject(in);
          return;
        }
        r->keywordId = static_cast<uint16_t>(e->id);
        Push(in, EqPromptNextValue);
        Take(in);
        break;
      }
      // The keyword is checked as it grows, so a wrong letter is refused at once: after i, an f
      // passes and an x does not. The buffer holds seven letters and the closing zero.
      char candidate[8] = {};
      if (r->keywordLength + 2u > sizeof candidate) {
        Reject(in);
        return;
      }
      if (r->keywordLength) std::memcpy(candidate, r->keyword, r->keywordLength);
      candidate[r->keywordLength] = static_cast<char>(key);
      if (!KeywordTableIsProperPrefix(table, candidate) && !KeywordTableIsExact(table, candidate)) {
        Reject(in);
        return;
      }
      r->keyword = static_cast<char*>(MemRealloc(r->keyword, r->keywordLength + 2));
      std::memcpy(r->keyword, candidate, r->keywordLength + 2u);
      ++r->keywordLength;
      Take(in);
    }
    if (r->keywordId == 0) return;
  }
  ParseRelation(&r->condition, in, 1);
}

// The fields of a node typed as two parts, each ended by return: a fraction (numerator, then denominator) or a
// root (index, which may be left empty, then radicand). ParseTwoParts reads its keys, UnparseTwoParts takes
// them back, the last typed first.
struct TwoParts {
  EqNode** first;
  EqNode** second;
  uint8_t* opened;
  uint8_t* firstClosed;
  uint8_t* closed;
  uint16_t firstPrompt;   // shown while the first part is typed
  uint16_t secondPrompt;  // shown while the second part is typed
  bool firstMayBeEmpty = false;
};

// A part up to the return that ends it; false when the keys ran out first or another key follows (rejected).
bool ParsePartToReturn(EqNode** part, In* in) {
  ParseSum(part, in);
  if (!More(in)) return false;
  if (!EqKeyIsReturn(Peek(in))) {
    Reject(in);
    return false;
  }
  return true;
}

// For '_', a, return, b, return: the opener pushes the first prompt, the first return pushes the
// second on top of it and the last return pops both. The flags are tested in that order, so a
// resumed call skips the stages already done.
void ParseTwoParts(In* in, const TwoParts& p) {
  if (!*p.opened) {
    *p.opened = 1;
    Take(in);
    Push(in, p.firstPrompt);
  }
  if (!*p.firstClosed) {
    if (p.firstMayBeEmpty) {
      if (!More(in)) return;
      // A return with no first part yet closes it as empty. A part that has begun must go through
      // ParsePartToReturn even if a return is next, so an index ending in an operator is refused.
      if ((*p.first || !EqKeyIsReturn(Peek(in))) && !ParsePartToReturn(p.first, in)) return;
    } else if (!ParsePartToReturn(p.first, in)) {
      return;
    }
    *p.firstClosed = 1;
    Push(in, p.secondPrompt);
    Take(in);
  }
  if (!ParsePartToReturn(p.second, in)) return;
  *p.closed = 1;
  Pop(in, 2);
  Take(in);
}

void ParseFraction(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqFractionNode* f = Ensure<EqFractionNode>(slot, EqKindFraction, in);
  if (!f || f->closed) return;
  ParseTwoParts(in, {&f->numerator, &f->denominator, &f->opened, &f->numeratorClosed, &f->closed,
                     EqPromptExitNumerator, EqPromptExitDenominator});
}

void ParseRoot(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqRootNode* r = Ensure<EqRootNode>(slot, EqKindRoot, in);
  if (!r || r->closed) return;
  ParseTwoParts(in, {&r->index, &r->radicand, &r->opened, &r->indexClosed, &r->closed, EqPromptExitRootIndex,
                     EqPromptExitRoot, true});
}

// While the letter is missing the caret mark is tolerated but not taken; ParseAtom takes it as the
// mark behind its child. The end marker is refused, so a bare tilde cannot count as finished. A
// letter is stored with bit 7 set: a (97) becomes 225.
void ParseTilde(EqNode** slot, In* in) {
  if (!More(in)) return;
  Level level(in, 1);
  EqTildeNode* t = Ensure<EqTildeNode>(slot, EqKindTilde, in);
  if (!t) return;
  if (!t->tilde) {
    t->tilde = '~';
    Take(in);
  }
  if (t->letter || !More(in)) return;
  uint8_t key = Peek(in);
  if (EqKeyClass(key, EqClassLetter)) {
    t->letter = static_cast<uint8_t>(key | 0x80);
    Take(in);
  } else if (key != EqKeyCaretMark) {
    Reject(in);
  }
}

void ParseFunction(EqNode** slot, In* in);

void NameSetText(EqNameNode* n, uint16_t length) {
  n->textLength = length;
  n->text[length] = 0;
}

// Letters of the name's text from `used` on go back to the input, in front of the keys still to come.
void NameGiveBack(EqNameNode* n, In* in, uint16_t used) {
  // The text may hold letters from earlier calls, so pos can move back before the position this
  // call started at; the key buffer must therefore still contain the earlier keys, right before
  // the new ones.
  in->pos -= n->textLength - used;
  NameSetText(n, used);
}

// Letters are held as text while the keys end in something that may still be a name; otherwise the
// text resolves to a function or a single letter, and unused letters go back to be read again.
// With sin as the only name, si at the end waits, while six gives the letter s and ix is read
// again.
void ParseName(EqNode** slot, In* in) {
  if (!More(in)) return;
  // The name's letter or function node goes one level below it.
  Level level(in, 1);
  EqNameNode* n = Ensure<EqNameNode>(slot, EqKindName, in, 1);
  if (!n) return;
  if (n->state == EqNameFunction) {
    Level below(in, 1);
    ParseFunction(&n->child, in);
    return;
  }
  if (n->state == EqNameLetter) return;

  const KeywordTable* fn = in->functions;
  // The call that left this text waiting pushed the subscript prompt for it; the prompt is taken
  // off before the text changes and pushed again below if the name still waits.
  if (n->textLength && KeywordTableSubscriptFlag(fn, n->text)) Pop(in, 1);
  // Reading past the longest name plus one letter cannot change how the name resolves.
  uint16_t cap = static_cast<uint16_t>(fn->longestName + 1);
  uint16_t room = cap > n->textLength ? cap : n->textLength;  // the table may have grown since the last visit
  n->text = static_cast<char*>(MemRealloc(n->text, room + 1));
  n->text[n->textLength] = 0;
  while (More(in) && EqKeyIsNameLetter(Peek(in)) && n->textLength < cap) {
    n->text[n->textLength] = static_cast<char>(Peek(in));
    NameSetText(n, static_cast<uint16_t>(n->textLength + 1));
    Take(in);
  }
  // A caret mark as the last key counts as the end of input too, so placing the caret does not
  // force a half-typed name to resolve.
  bool inputEnds = in->pos == in->end || (Peek(in) == EqKeyCaretMark && in->pos + 1 == in->end);
  if (inputEnds && (KeywordTableIsProperPrefix(fn, n->text) || KeywordTableIsExact(fn, n->text))) {
    if (KeywordTableSubscriptFlag(fn, n->text)) Push(in, EqPromptEnterSubscript);
    return;
  }
  bool letter = false;
  // A terminator cannot start an argument, so the last letter before it is given back to serve as
  // one. With sin as the only name, sinx^2 leaves sin as the text and x to be read next, while in
  // sin) the text shrinks to si and the s becomes a letter.
  if (in->pos < in->end && EqKeyClass(Peek(in), EqMaskNameTerminator)) {
    if (n->textLength == 1)
      letter = true;
    else
      NameGiveBack(n, in, static_cast<uint16_t>(n->textLength - 1));
  }
  const KeywordEntry* e = nullptr;
  if (!letter) KeywordTableLongestPrefix(fn, n->text, &e);
  // The key that decides a two-argument function is the one right after its name: a letter of the text
  // when the name is shorter than the text.
  uint16_t matched = e ? static_cast<uint16_t>(std::strlen(e->name)) : 0;
  // If max needs two arguments, the text maxx gives x as the next key, which is no bracket, so the
  // name is not taken as a function and m becomes a letter.
  uint8_t next = matched < n->textLength ? static_cast<uint8_t>(n->text[matched])
                 : in->pos < in->end   ? Peek(in)
                                       : 0;
  bool bracketNext = next == '(' || next == '[' ||
                     (e && e->subscript && (next == EqKeyDown || next == EqKeyBackslash));
  if (letter || !e || (e->minArgs >= 2 && !bracketNext)) {
    EqLetterNode* l = reinterpret_cast<EqLetterNode*>(EqNodeNew(EqKindLetter));
    l->code = static_cast<uint8_t>(n->text[0]);
    n->child = &l->head;
    n->state = EqNameLetter;
    NameGiveBack(n, in, 1);
  } else {
    EqFunctionNode* f = reinterpret_cast<EqFunctionNode*>(EqNodeNew(EqKindFunction));
    uint16_t used = matched;
    f->name = static_cast<char*>(MemAlloc(used + 1));
    std::memcpy(f->name, e->name, used + 1u);
    f->id = e->id;
    f->minArgs = e->minArgs;
    f->maxArgs = e->maxArgs;
    f->subscriptAllowed = e->subscript;
    n->child = &f->head;
    n->state = EqNameFunction;
    NameGiveBack(n, in, used);
  }
  // The text serves only while the name is unresolved; clearing the pointer keeps EqNodeGive from
  // freeing it a second time.
  MemFree(n->text);
  n->text = nullptr;
  n->textLength = 0;
  if (n->state == EqNameFunction) {
    Level below(in, 1);
    ParseFunction(&n->child, in);
  }
}

// ParseName made the node, so it is marked changed here rather than through Ensure. The first key
// after the name settles the subscript: 31 or a backslash opens one, which a return must close,
// and another key ends the phase without one.
void ParseFunction(EqNode** slot, In* in) {
  if (!More(in)) return;
  EqFunctionNode* f = reinterpret_cast<EqFunctionNode*>(*slot);
  f->head.changed = 1;
  if (f->subscriptAllowed && !f->subscriptDone) {
    if (!f->subscriptOpened) {
      uint8_t key = Peek(in);
      if (key == EqKeyDown || key == EqKeyBackslash) {
        f->subscriptOpened = 1;
        Push(in, EqPromptExitSubscript);
        Take(in);
      } else {
        f->subscriptDone = 1;  // passed without a subscript
      }
    }
    if (f->subscriptOpened && !f->subscriptDone) {
      ParseSum(&f->subscript, in);
      if (!More(in)) return;
      if (!EqKeyIsReturn(Peek(in))) {
        Reject(in);
        return;
      }
      f->subscriptDone = 1;
      Pop(in, 1);
      Take(in);
    }
  }
  // With fewer than two arguments the argument is a whole product, bracketed or not: sin2x+1 takes
  // 2x and leaves the '+' to a sum above, and sin(x)y takes (x)y. Otherwise a bracket must follow,
  // and mixed closers are allowed only for an unlimited count.
  if (f->maxArgs < 2)
    ParseProduct(&f->argument, in);
  else
    ParseGroup(&f->argument, in, f->minArgs, f->maxArgs, f->maxArgs == KeywordUnlimited ? 1 : 0);
}

// ---- Un-parsing --------------------------------------------------------------------------------------------

struct Un {
  // Keys still to take back. Even at zero the functions give back nodes that hold no key, such as
  // the empty ones left by a refused key.
  uint32_t k;
  PtrStack* prompts;
  const KeywordTable* functions;
};

// Visits the node in the slot; true when there is one.
bool Visit(EqNode** slot) {
  if (!*slot) return false;
  (*slot)->changed = 1;
  return true;
}

void Give(EqNode** slot) {
  EqNodeGive(*slot);
  *slot = nullptr;
}

bool TakeKey(Un* u) {
  if (u->k == 0) return false;
  --u->k;
  return true;
}

void UnparseSum(EqNode** slot, Un* u);
void UnparseProduct(EqNode** slot, Un* u);
void UnparseSigned(EqNode** slot, Un* u);

// Takes an operator stack's keys back from its end: the last operand, then the operator before it
// (takeOperator answers false when its key cannot be taken back), and so on; the node goes back to its pool
// once nothing is left.
template <typename TakeOperator>
void UnparseOpStack(EqNode** slot, EqOpStack* s, Un* u, void (*unparseOperand)(EqNode**, Un*),
                    TakeOperator takeOperator) {
  // For a+b with k = 2, b goes, the '+' is popped, and a is then visited with k = 0 and stays, so
  // the node is kept. With k = 1 the '+' remains before an empty operand, a state from which a
  // later parse resumes.
  for (;;) {
    if (s->operands[s->top]) {
      unparseOperand(&s->operands[s->top], u);
      if (s->operands[s->top]) return;
    }
    if (s->top == 0 || !takeOperator()) break;
  }
  if (s->top == 0 && !s->operands[0]) Give(slot);
}

void UnparseRelation(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqRelationNode* r = reinterpret_cast<EqRelationNode*>(*slot);
  if (r->ended) {
    if (!TakeKey(u)) return;
    r->ended = 0;
  }
  EqOpStack* s = &r->chain;
  UnparseOpStack(slot, s, u, UnparseSum, [&] {
    if (!TakeKey(u)) return false;
    // Undoes one key per pass, in the reverse of the order ParseRelation accepts: the negation,
    // then the '=', then the operator key itself. An operator typed as '<', '=', '!' therefore
    // takes three keys to disappear.
    uint32_t* op = &s->ops[s->top - 1];
    if (*op & EqOpNegated)
      *op &= ~EqOpNegated;
    else if (*op & EqOpComposed)
      *op &= ~EqOpComposed;
    else
      EqOpStackPop(s);
    return true;
  });
}

void UnparseSum(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqOpStack* s = &reinterpret_cast<EqSumNode*>(*slot)->terms;
  UnparseOpStack(slot, s, u, UnparseProduct, [&] {
    if (!TakeKey(u)) return false;
    EqOpStackPop(s);
    return true;
  });
}

void UnparseProduct(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqOpStack* s = &reinterpret_cast<EqProductNode*>(*slot)->factors;
  UnparseOpStack(slot, s, u, UnparseSigned, [&] {
    // The implicit operator is dropped even with k at 0. If it stayed after the x of 2x is taken
    // back, a following digit would start a new factor instead of extending the 2.
    if (s->ops[s->top - 1] != EqOpImplicit && !TakeKey(u)) return false;  // juxtaposition holds no key
    EqOpStackPop(s);
    return true;
  });
}

void UnparsePower(EqNode** slot, Un* u);

void UnparseSigned(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqSignedNode* n = reinterpret_cast<EqSignedNode*>(*slot);
  if (n->child) {
    if (n->sign)
      UnparseSigned(&n->child, u);
    else
      UnparsePower(&n->child, u);
    if (n->child) return;
  }
  if (n->sign && TakeKey(u)) n->sign = 0;
  if (!n->sign) Give(slot);
}

void UnparsePostfix(EqNode** slot, Un* u);

// Works backwards from the caret flag through the closing return, the exponent and its key to the
// base, and ends at the first stage that leaves something standing. Taking back the return of a
// full exponent reopens it, so its prompt is pushed again; the prompt finally goes with the
// exponent key.
void UnparsePower(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqPowerNode* p = reinterpret_cast<EqPowerNode*>(*slot);
  if (p->caretAfter) {
    if (!TakeKey(u)) return;
    p->caretAfter = 0;
  }
  if (p->expKey == EqKeyFullExp) {
    if (p->expClosed) {
      if (!TakeKey(u)) return;
      p->expClosed = 0;
      EqPromptPush(u->prompts, EqPromptExitExponent);
    }
    UnparseSum(&p->exponent, u);
    if (p->exponent || !TakeKey(u)) return;
    p->expKey = 0;
    EqPromptPop(u->prompts, 1);
  } else if (p->expKey) {
    UnparseSigned(&p->exponent, u);
    if (p->exponent || !TakeKey(u)) return;
    p->expKey = 0;
  }
  UnparsePostfix(&p->base, u);
  if (!p->base) Give(slot);
}

void UnparseAtom(EqNode** slot, Un* u);

void UnparsePostfix(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqPostfixNode* n = reinterpret_cast<EqPostfixNode*>(*slot);
  // Reverses the wrapping of ParsePostfix: the outermost key goes first and the inner node's
  // contents move up into the node in the slot, so the parent's pointer stays valid.
  while (n->key) {
    if (!TakeKey(u)) return;
    EqPostfixNode* inner = reinterpret_cast<EqPostfixNode*>(n->child);
    n->key = inner->key;
    n->child = inner->child;
    EqNodeGive(&inner->head);
  }
  UnparseAtom(&n->child, u);
  if (!n->child) Give(slot);
}

void UnparseNumber(EqNode** slot, Un* u);
void UnparseName(EqNode** slot, Un* u);
void UnparseGroup(EqNode** slot, Un* u);
void UnparseAbs(EqNode** slot, Un* u);
void UnparsePiecewise(EqNode** slot, Un* u);
void UnparseFraction(EqNode** slot, Un* u);
void UnparseRoot(EqNode** slot, Un* u);
void UnparseTilde(EqNode** slot, Un* u);

void UnparseAtom(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqAtomNode* a = reinterpret_cast<EqAtomNode*>(*slot);
  if (a->caretAfter) {
    if (!TakeKey(u)) return;
    a->caretAfter = 0;
  }
  if (a->cls == EqAtomCaret) {
    if (!TakeKey(u)) return;
    a->cls = EqAtomUndecided;
  }
  switch (a->cls) {
    case EqAtomNumber: UnparseNumber(&a->child, u); break;
    case EqAtomName: UnparseName(&a->child, u); break;
    case EqAtomBracket: UnparseGroup(&a->child, u); break;
    case EqAtomAbs: UnparseAbs(&a->child, u); break;
    case EqAtomBraces: UnparsePiecewise(&a->child, u); break;
    case EqAtomFraction: UnparseFraction(&a->child, u); break;
    case EqAtomRoot: UnparseRoot(&a->child, u); break;
    case EqAtomTilde: UnparseTilde(&a->child, u); break;
    default: break;
  }
  if (!a->child) Give(slot);
}

void UnparseNumber(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqNumberNode* n = reinterpret_cast<EqNumberNode*>(*slot);
  while (n->length && TakeKey(u)) n->digits[--n->length] = 0;
  if (!n->length) Give(slot);
}

void UnparseFunction(EqNode** slot, Un* u);

void UnparseName(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqNameNode* n = reinterpret_cast<EqNameNode*>(*slot);
  if (n->state == EqNameFunction) {
    UnparseFunction(&n->child, u);
    if (n->child) return;
  } else if (n->state == EqNameLetter) {
    if (!TakeKey(u)) return;
    Give(&n->child);
  } else {
    const KeywordTable* fn = u->functions;
    // The prompt depends on the text, so it is popped for the old text and pushed again only if
    // what remains is flagged for a subscript as well.
    if (n->textLength && KeywordTableSubscriptFlag(fn, n->text)) EqPromptPop(u->prompts, 1);
    while (n->textLength && TakeKey(u)) NameSetText(n, static_cast<uint16_t>(n->textLength - 1));
    if (n->textLength) {
      if (KeywordTableSubscriptFlag(fn, n->text)) EqPromptPush(u->prompts, EqPromptEnterSubscript);
      return;
    }
  }
  Give(slot);
}

void UnparseFunction(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqFunctionNode* f = reinterpret_cast<EqFunctionNode*>(*slot);
  if (f->maxArgs < 2)
    UnparseProduct(&f->argument, u);
  else
    UnparseGroup(&f->argument, u);
  if (f->argument) return;
  // A phase that was passed without a subscript holds no key, so the opened flag, not the done
  // flag, decides whether there is anything to take back.
  if (f->subscriptOpened) {
    if (f->subscriptDone) {
      if (!TakeKey(u)) return;
      f->subscriptDone = 0;
      EqPromptPush(u->prompts, EqPromptExitSubscript);
    }
    UnparseSum(&f->subscript, u);
    if (f->subscript || !TakeKey(u)) return;
    f->subscriptOpened = 0;
    EqPromptPop(u->prompts, 1);
  }
  if (u->k == 0) return;
  // The name goes as a whole: its letters count as keys.
  uint32_t letters = static_cast<uint32_t>(std::strlen(f->name));
  // With k = 1 and the name sin the three letters go together and k ends at 0, so the tree can
  // lose more keys than were asked for.
  u->k = u->k > letters ? u->k - letters : 0;
  Give(slot);
}

void UnparseFieldList(EqNode** slot, Un* u, bool restoreFieldPrompt);

void UnparseGroup(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqGroupNode* g = reinterpret_cast<EqGroupNode*>(*slot);
  if (g->closed) {
    if (!TakeKey(u)) return;
    g->closed = 0;
    g->closer = 0;
    g->interval = 0;
    // A closed group had reached its minimum field count, so the prompt that comes back is the
    // closer's even where the group began by asking for fields.
    EqPromptPush(u->prompts, CloserPrompt(g->opener));
  }
  UnparseFieldList(reinterpret_cast<EqNode**>(&g->fields), u, g->minCount > 1);
  if (g->fields) return;
  if (g->opener) {
    if (!TakeKey(u)) return;
    g->opener = 0;
    EqPromptPop(u->prompts, 1);
  }
  Give(slot);
}

void UnparseFieldList(EqNode** slot, Un* u, bool restoreFieldPrompt) {
  if (!Visit(slot)) return;
  EqFieldList* l = reinterpret_cast<EqFieldList*>(*slot);
  EqOpStack* s = &l->fields;
  for (;;) {
    if (s->operands[s->top]) {
      UnparseSum(&s->operands[s->top], u);
      if (s->operands[s->top]) return;
    }
    if (s->top == 0 || !TakeKey(u)) break;
    // Tested before the pop, while top still counts the comma being removed: with minCount 2,
    // losing the first comma leaves one field, and the prompt asks for the next field again.
    if (restoreFieldPrompt && s->top + 1 == l->minCount) EqPromptReplaceTop(u->prompts, EqPromptNextField);
    EqOpStackPop(s);
  }
  if (s->top == 0 && !s->operands[0]) Give(slot);
}

void UnparseAbs(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqAbsNode* a = reinterpret_cast<EqAbsNode*>(*slot);
  if (a->closed) {
    if (!TakeKey(u)) return;
    a->closed = 0;
    EqPromptPush(u->prompts, EqPromptCloseBar);
  }
  UnparseSum(&a->sum, u);
  if (a->sum) return;
  if (a->opened) {
    if (!TakeKey(u)) return;
    a->opened = 0;
    EqPromptPop(u->prompts, 1);
  }
  Give(slot);
}

void UnparseRow(EqNode** slot, Un* u, bool keepFinishedValue);

// True in the state right after the return that turned the braces into rows, the point at which
// the first row can become a plain value again.
bool RowHoldsOnlyValue(const EqPieceNode* r) {
  return r->valueFinished && r->keywordLength == 0 && r->keywordId == 0 && !r->caretAfterKeyword &&
         !r->condition;
}

// Undoes changes of form as well as keys. Going back past a row separator makes the row before it
// current again, so its three prompts are pushed in their first order, and UnparseRow pops them
// one by one as the stages of that row are undone.
void UnparsePiecewise(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqPiecewiseNode* b = reinterpret_cast<EqPiecewiseNode*>(*slot);
  EqOpStack* s = &b->entries;
  if (b->closed) {
    if (!TakeKey(u)) return;
    b->closed = 0;
    if (b->form == EqBracesRows) {
      EqPromptPush(u->prompts, EqPromptFinishValue);
      EqPromptPush(u->prompts, EqPromptStartCondition);
      EqPromptPush(u->prompts, EqPromptNextValue);
    }
  }
  if (b->form == EqBracesRows) {
    for (;;) {
      EqNode** row = &s->operands[s->top];
      if (*row) {
        // The first row's value was finished by the return that made the rows: that return is the braces'.
        UnparseRow(row, u, s->top == 0);
        if (*row) {
          EqPieceNode* r = reinterpret_cast<EqPieceNode*>(*row);
          // A later row that still stands ends the walk. The first row goes only when nothing but
          // its finished value is left and a key pays for its return; the value then moves back
          // into the braces.
          if (s->top > 0 || !RowHoldsOnlyValue(r) || !TakeKey(u)) return;
          EqPromptPop(u->prompts, 2);
          s->operands[0] = r->value;
          r->value = nullptr;
          EqNodeGive(&r->head);
          b->form = EqBracesValue;
          break;
        }
      }
      if (s->top == 0) {
        b->form = EqBracesValue;
        break;
      }
      if (!TakeKey(u)) return;
      EqOpStackPop(s);
      EqPromptPush(u->prompts, EqPromptFinishValue);
      EqPromptPush(u->prompts, EqPromptStartCondition);
      EqPromptPush(u->prompts, EqPromptNextValue);
    }
  }
  if (b->form == EqBracesList) {
    UnparseFieldList(&s->operands[0], u, false);
    EqFieldList* l = reinterpret_cast<EqFieldList*>(s->operands[0]);
    // While a comma remains the braces stay a list. For {1,2 with k = 2, the 2 and the comma go,
    // and the 1 is moved back out of the list.
    if (l && l->fields.top > 0) return;
    if (l) {
      // Cut back to one value: the braces hold that value again.
      s->operands[0] = l->fields.operands[0];
      l->fields.operands[0] = nullptr;
      EqNodeGive(&l->head);
    }
    b->form = EqBracesValue;
  }
  UnparseSum(&s->operands[0], u);
  if (s->operands[0]) return;
  if (b->opened) {
    if (!TakeKey(u)) return;
    b->opened = 0;
  }
  Give(slot);
}

// keepFinishedValue is set for the first row, whose return belongs to the braces: the function
// then stops at the finished value and leaves that return to UnparsePiecewise. Prompts are popped
// singly, with the keyword's return, with the value's return and when the row itself goes.
void UnparseRow(EqNode** slot, Un* u, bool keepFinishedValue) {
  if (!Visit(slot)) return;
  EqPieceNode* r = reinterpret_cast<EqPieceNode*>(*slot);
  if (r->caretAfterKeyword) {
    if (!TakeKey(u)) return;
    r->caretAfterKeyword = 0;
  }
  UnparseRelation(&r->condition, u);
  if (r->condition) return;
  if (r->keywordId) {
    if (!TakeKey(u)) return;
    r->keywordId = 0;
    EqPromptPop(u->prompts, 1);
  }
  while (r->keywordLength && TakeKey(u)) r->keyword[--r->keywordLength] = 0;
  if (r->keywordLength) return;
  if (r->valueFinished) {
    if (keepFinishedValue || !TakeKey(u)) return;
    r->valueFinished = 0;
    EqPromptPop(u->prompts, 1);
  }
  UnparseSum(&r->value, u);
  if (r->value) return;
  EqPromptPop(u->prompts, 1);  // the row's own prompt, pushed when it was made
  Give(slot);
}

// Reopening pushes the prompts in typing order, so the second part's prompt is on top while that
// part is edited; the first return and the opener then pop one each. An empty root index needs no
// case of its own, because UnparseSum does nothing for a null slot.
void UnparseTwoParts(EqNode** slot, Un* u, const TwoParts& p) {
  if (*p.closed) {
    if (!TakeKey(u)) return;
    *p.closed = 0;
    EqPromptPush(u->prompts, p.firstPrompt);
    EqPromptPush(u->prompts, p.secondPrompt);
  }
  UnparseSum(p.second, u);
  if (*p.second) return;
  if (*p.firstClosed) {
    if (!TakeKey(u)) return;
    *p.firstClosed = 0;
    EqPromptPop(u->prompts, 1);
  }
  UnparseSum(p.first, u);
  if (*p.first) return;
  if (*p.opened) {
    if (!TakeKey(u)) return;
    *p.opened = 0;
    EqPromptPop(u->prompts, 1);
  }
  Give(slot);
}

void UnparseFraction(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqFractionNode* f = reinterpret_cast<EqFractionNode*>(*slot);
  UnparseTwoParts(slot, u,
                  {&f->numerator, &f->denominator, &f->opened, &f->numeratorClosed, &f->closed,
                   EqPromptExitNumerator, EqPromptExitDenominator});
}

void UnparseRoot(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqRootNode* r = reinterpret_cast<EqRootNode*>(*slot);
  UnparseTwoParts(slot, u,
                  {&r->index, &r->radicand, &r->opened, &r->indexClosed, &r->closed, EqPromptExitRootIndex,
                   EqPromptExitRoot});
}

// The letter goes before the tilde, at one key each; a node left with its tilde waits for a new
// letter.
void UnparseTilde(EqNode** slot, Un* u) {
  if (!Visit(slot)) return;
  EqTildeNode* t = reinterpret_cast<EqTildeNode*>(*slot);
  if (t->letter) {
    if (!TakeKey(u)) return;
    t->letter = 0;
  }
  if (t->tilde) {
    if (!TakeKey(u)) return;
    t->tilde = 0;
  }
  Give(slot);
}

}  // namespace

// Returns the index of the first key not taken, which is end when the whole range was used. A null
// *root is created with the first key, and mode matters only then. To continue a tree, pass the
// same root and prompt stack and a buffer whose earlier keys are still in place, because ParseName
// can step back into them.
uint32_t EqParseKeys(EqRelationNode** root, uint16_t mode, const uint8_t* keys, uint32_t start, uint32_t end,
                     PtrStack* prompts, const KeywordTable* functions) {
  In in{keys, start, end, prompts, functions ? functions : &kNoFunctions, 0, false};
  ParseRelation(reinterpret_cast<EqNode**>(root), &in, mode);
  return in.pos;
}

// Sets *root to null when nothing is left. The prompts must be the stack used while parsing, and
// the function table must give the same subscript answer for a name still held as text, or pushes
// and pops would no longer match.
void EqUnparseKeys(EqRelationNode** root, uint32_t k, PtrStack* prompts, const KeywordTable* functions) {
  Un u{k, prompts, functions ? functions : &kNoFunctions};
  UnparseRelation(reinterpret_cast<EqNode**>(root), &u);
}

const KeywordTable* EqRowKeywordTable() {
  // Built on the first call and kept for later ones. "if" and ":" are added with the same values
  // and so act as one keyword, while "iff" differs. An id must not be 0, since a row reads
  // keywordId 0 as not yet finished.
  if (!gRowKeywords) {
    gRowKeywords = KeywordTableNew();
    KeywordTableAdd(gRowKeywords, "if", 0, 0, 0, 1);
    KeywordTableAdd(gRowKeywords, "iff", 0, 0, 0, 2);
    KeywordTableAdd(gRowKeywords, ":", 0, 0, 0, 1);
  }
  return gRowKeywords;
}
