// The structure tree of an equation field: nineteen node kinds, each from its own block pool, every node
// beginning with an EqNode head (kind, changed flag, the typesetter's layout cache). The field's parser builds
// and un-builds the tree; the typesetter and the expression parser only read it, walking the typed fields
// below. A tree is never deeper than EqMaxDepth + EqMarkDepthSlack nodes, so walks may recurse.
#pragma once
#include <cstdint>

#include "platform/memory/block_pool.h"
#include "relations/typeset/layout_box.h"

// Node kinds, in the order of their pools.
enum EqNodeKind : uint8_t {
  EqKindRelation = 1,
  EqKindSum,
  EqKindProduct,
  EqKindSigned,
  EqKindPostfix,
  EqKindPower,
  EqKindAtom,
  EqKindNumber,
  EqKindGroup,
  EqKindAbs,
  EqKindName,
  EqKindFunction,
  EqKindLetter,
  EqKindPiecewise,
  EqKindPiece,
  EqKindFieldList,
  EqKindFraction,
  EqKindRoot,
  EqKindTilde,
};
constexpr int EqNodeKindCount = 19;

// Nesting bound: a key that would create a node deeper than EqMaxDepth is rejected (depth counts the levels
// kept free under a factor for its postfix keys and under braces for their first value, which later edits
// push down). The caret mark and the end marker may go EqMarkDepthSlack deeper, so that they are accepted
// wherever the caret stands.
constexpr uint16_t EqMaxDepth = 512;
constexpr uint16_t EqMarkDepthSlack = 16;

// Layout cache, owned by the typesetter: it clears `changed` when it lays a node out and keeps its arrays in
// `extra`, which it frees through the layout hooks when the node is given back.
struct EqLayoutCache {
  uint8_t allocated;
  uint16_t size;
  LayoutBox box;
  void* extra;
};

struct EqNode {
  uint8_t kind;
  uint8_t changed;  // set by the parser and the un-parser on every node they visit
  EqLayoutCache cache;
};

// Operands 0..top, operators 0..top-1; operands[top] is null while the operand after the last operator has
// not begun.
struct EqOpStack {
  uint16_t capacity;
  uint16_t top;
  uint32_t* ops;
  EqNode** operands;
};

// Relation operator bits on top of the key.
constexpr uint32_t EqOpNegated = 0x100;   // '!' or '/' after the operator
constexpr uint32_t EqOpComposed = 0x200;  // '=' after '<' or '>'
constexpr uint32_t EqOpImplicit = 46;     // the product operator of juxtaposition
constexpr uint32_t EqOpRowSeparator = 1;  // between the rows of a piecewise brace

struct EqRelationNode {
  EqNode head;
  EqOpStack chain;  // sums and relational keys
  uint8_t ended;    // the end marker was accepted
  uint16_t mode;    // 1 relation, 2 expression
};

struct EqSumNode {
  EqNode head;
  EqOpStack terms;  // products and '+' '-' 171
};

struct EqProductNode {
  EqNode head;
  EqOpStack factors;  // signed factors and '*' '/' 170 174 175, or EqOpImplicit
};

struct EqSignedNode {
  EqNode head;
  uint16_t sign;  // 0, '+', '-', 171
  EqNode* child;  // EqSignedNode when the sign is set, else EqPowerNode
};

struct EqPostfixNode {
  EqNode head;
  uint16_t key;   // 0: the node only wraps its atom; else the outermost postfix key
  EqNode* child;  // EqAtomNode when key is 0, else the inner EqPostfixNode
};

// Exponent keys: 0 none, 30 or '^' a simple exponent (one signed factor), 158 a full exponent (a sum).
struct EqPowerNode {
  EqNode head;
  uint16_t expKey;
  EqNode* base;      // EqPostfixNode
  EqNode* exponent;  // EqSignedNode, or EqSumNode for 158
  uint8_t expClosed; // 158 only: the return was typed
  uint8_t caretAfter;
};

enum EqAtomClass : uint16_t {
  EqAtomUndecided = 0,
  EqAtomNumber = 1,
  EqAtomName = 2,
  EqAtomBracket = 3,
  EqAtomAbs = 4,
  EqAtomBraces = 5,
  EqAtomCaret = 6,
  EqAtomFraction = 7,
  EqAtomRoot = 8,
  EqAtomTilde = 9,
};

struct EqAtomNode {
  EqNode head;
  uint16_t cls;
  uint8_t caretAfter;
  EqNode* child;  // by class: number, name, group, abs, piecewise, fraction, root, tilde; none for the caret
};

struct EqNumberNode {
  EqNode head;
  char* digits;  // digits with at most one '.'
  uint16_t length;
  uint16_t capacity;
};

struct EqFieldList;

// Openers: '(' '[' 219 251, or 1 (the caret mark standing where a function's argument bracket must come).
struct EqGroupNode {
  EqNode head;
  uint16_t opener;
  uint16_t closer;  // 0 until closed
  EqFieldList* fields;
  uint8_t mixed;     // ')' and ']' both close a two-field '(' or '['
  uint8_t interval;  // closed with two fields and mixed closers allowed
  uint8_t closed;
  uint16_t minCount;
  uint16_t maxCount;
};

struct EqAbsNode {
  EqNode head;
  EqNode* sum;
  uint8_t opened;
  uint8_t closed;
};

enum EqNameState : uint16_t { EqNameUnresolved = 0, EqNameFunction = 1, EqNameLetter = 2 };

struct EqNameNode {
  EqNode head;
  uint16_t state;
  char* text;  // the letters read so far, while unresolved
  uint16_t textLength;
  EqNode* child;  // EqFunctionNode or EqLetterNode once resolved
};

struct EqFunctionNode {
  EqNode head;
  char* name;
  int32_t id;
  EqNode* argument;   // EqProductNode when maxArgs < 2, else EqGroupNode
  EqNode* subscript;  // EqSumNode
  uint16_t minArgs;
  uint16_t maxArgs;
  uint8_t subscriptAllowed;
  uint8_t subscriptOpened;
  uint8_t subscriptDone;  // the subscript phase is over (closed by return, or passed without a subscript)
};

struct EqLetterNode {
  EqNode head;
  uint8_t code;  // ASCII letter, Greek letter (bit 7) or 184
};

enum EqPiecewiseForm : uint16_t { EqBracesValue = 0, EqBracesList = 1, EqBracesRows = 2 };

struct EqPiecewiseNode {
  EqNode head;
  EqOpStack entries;  // form 0 one sum, form 1 one EqFieldList, form 2 rows separated by EqOpRowSeparator
  uint16_t form;
  uint8_t opened;
  uint8_t closed;
};

struct EqPieceNode {
  EqNode head;
  EqNode* value;  // EqSumNode
  uint8_t valueFinished;
  char* keyword;  // the keyword text typed so far
  uint16_t keywordLength;
  uint16_t keywordId;  // 0 while unfinished
  uint8_t caretAfterKeyword;
  EqNode* condition;  // EqRelationNode, always in mode 1
};

struct EqFieldList {
  EqNode head;
  EqOpStack fields;  // sums and ','
  uint16_t minCount;
  uint16_t maxCount;
};

struct EqFractionNode {
  EqNode head;
  EqNode* numerator;    // EqSumNode
  EqNode* denominator;  // EqSumNode
  uint8_t opened;
  uint8_t numeratorClosed;
  uint8_t closed;
};

struct EqRootNode {
  EqNode head;
  EqNode* index;     // EqSumNode, null when absent
  EqNode* radicand;  // EqSumNode
  uint8_t opened;
  uint8_t indexClosed;
  uint8_t closed;
};

struct EqTildeNode {
  EqNode head;
  uint8_t tilde;   // '~' once typed
  uint8_t letter;  // letter | 0x80; 0 while waiting
};

// The pools: created once (later calls do nothing); they live for the whole run.
void EqNodePoolsInit();
BlockPool* EqNodePool(uint8_t kind);

// A zeroed node of the kind from its pool (operand stacks initialised).
EqNode* EqNodeNew(uint8_t kind);
// Gives one node back: its own strings and arrays and its layout cache, not its children.
void EqNodeGive(EqNode* node);
// Gives back a whole tree (used by owners that drop a structure without un-parsing it).
void EqNodeFreeTree(EqNode* node);

// Calls fn on every non-null child slot in left-to-right order.
using EqChildFn = void (*)(EqNode** slot, void* data);
void EqNodeForEachChild(EqNode* node, EqChildFn fn, void* data);

void EqOpStackPush(EqOpStack* stack, uint32_t op);
void EqOpStackPop(EqOpStack* stack);
