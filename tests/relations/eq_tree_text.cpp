/*
 * Renders an equation field's structure tree, and its list of open prompts, as short strings that
 * tests can compare. EqTreeText switches on the node's kind, casts the node to the matching type
 * and recurses into its children, while the small helpers turn operator stacks, letters and
 * openers into text. Wrappers that add nothing print as their child, and the closer of a bracketed
 * construct appears only once it is closed, so a string shows how far typing has got. The walk
 * only reads the tree and keeps no state between calls.
 */
#include "eq_tree_text.h"

#include <cstring>

#include "relations/field/eq_key_class.h"
#include "relations/field/eq_prompt.h"

namespace {

// Valid only because each node type begins with its EqNode head, and only after the kind was
// checked: a wrong T reads foreign fields without any error.
template <class T>
const T* As(const EqNode* n) {
  return reinterpret_cast<const T*>(n);
}

// Keys without a case are cut to one character and printed as themselves, so '+' gives "+".
std::string KeyToken(uint32_t op) {
  switch (op) {
    case EqOpImplicit: return ".";
    case EqKeyTimes: return "times";
    case EqKeyDot: return "dot";
    case EqKeyDivide: return "div";
    case EqKeyPlusMinus: return "pm";
    case EqKeyLessEq: return "<=";
    case EqKeyGreaterEq: return ">=";
    case EqKeyElementOf: return "in";
    case ',': return ",";
    default: return std::string(1, static_cast<char>(op));
  }
}

// The low byte is the key and the flags are tested on the whole word. A composed '<' gives "<=",
// and negated as well "<=!".
std::string RelOpToken(uint32_t op) {
  std::string t = KeyToken(op & 0xFF);
  if (op & EqOpComposed) t += "=";
  if (op & EqOpNegated) t += "!";
  return t;
}

// Operands and operators of a stack joined by ','; a missing last operand is left out.
std::string StackText(const EqOpStack& s, std::string (*opText)(uint32_t)) {
  std::string out;
  // top is the index of the last operand, not a count, so the loop includes it, and ops[i - 1]
  // stands before operand i. For x + with nothing after it the text is "x,+"; with y typed it is
  // "x,+,y".
  for (uint32_t i = 0; i <= s.top; ++i) {
    if (i > 0) out += "," + opText(s.ops[i - 1]);
    if (s.operands[i]) out += (i > 0 ? "," : "") + EqTreeText(s.operands[i]);
  }
  return out;
}

// Unlike StackText, an absent entry still shows through its comma: a list of a and an empty second
// field gives "a,".
std::string ListText(const EqOpStack& s) {
  std::string out;
  for (uint32_t i = 0; i <= s.top; ++i) {
    if (i > 0) out += ",";
    if (s.operands[i]) out += EqTreeText(s.operands[i]);
  }
  return out;
}

// Infinity has to be tested before the high bit. Other codes with that bit print as '#' and their
// low seven bits, so 0xE1 gives "#a".
std::string LetterText(uint8_t code) {
  if (code == EqKeyInfinity) return "inf";
  if (code & 0x80) return std::string("#") + static_cast<char>(code & 0x7F);
  return std::string(1, static_cast<char>(code));
}

// The floor and ceiling names bring their own "(", since the group case later adds just the
// closer.
std::string OpenerText(uint16_t opener) {
  switch (opener) {
    case EqKeyFloorOpen: return "floor(";
    case EqKeyCeilOpen: return "ceil(";
    case EqKeyCaretMark: return "(@";
    default: return std::string(1, static_cast<char>(opener));
  }
}

std::string Wrapped(const char* name, const EqNode* child) {
  return std::string(name) + "(" + (child ? EqTreeText(child) : "") + ")";
}

std::string PostfixName(uint16_t key) {
  switch (key) {
    case EqKeyDegree: return "deg";
    default: return std::string(1, static_cast<char>(key));
  }
}

}  // namespace

std::string EqTreeText(const EqNode* node) {
  if (!node) return "";
  switch (node->kind) {
    case EqKindRelation: {
      const EqRelationNode* r = As<EqRelationNode>(node);
      return "rel(" + StackText(r->chain, RelOpToken) + (r->ended ? ";end" : "") + ")";
    }
    case EqKindSum:
    case EqKindProduct: {
      const EqOpStack& s = node->kind == EqKindSum ? As<EqSumNode>(node)->terms : As<EqProductNode>(node)->factors;
      // A stack with one operand has no operator to show, so the level disappears from the text.
      if (s.top == 0) return EqTreeText(s.operands[0]);
      return std::string(node->kind == EqKindSum ? "sum(" : "prod(") + StackText(s, KeyToken) + ")";
    }
    case EqKindSigned: {
      const EqSignedNode* n = As<EqSignedNode>(node);
      if (!n->sign) return EqTreeText(n->child);
      return Wrapped(n->sign == EqKeyPlusMinus ? "pm" : n->sign == '-' ? "-" : "+", n->child);
    }
    case EqKindPostfix: {
      const EqPostfixNode* n = As<EqPostfixNode>(node);
      if (!n->key) return EqTreeText(n->child);
      return Wrapped(PostfixName(n->key).c_str(), n->child);
    }
    case EqKindPower: {
      const EqPowerNode* p = As<EqPowerNode>(node);
      // Built first because each of the three returns below must end with it, outside the power's
      // own parenthesis.
      std::string caret = p->caretAfter ? "@" : "";
      if (!p->expKey) return EqTreeText(p->base) + caret;
      // This form has an end of its own: "fpow(x,2" is still open and "fpow(x,2)" is closed. The
      // other form below always prints its parenthesis.
      if (p->expKey == EqKeyFullExp)
        return "fpow(" + EqTreeText(p->base) + "," + EqTreeText(p->exponent) + (p->expClosed ? ")" : "") + caret;
      return "pow(" + EqTreeText(p->base) + "," + (p->expKey == '^' ? "^" : "up") + "," +
             EqTreeText(p->exponent) + ")" + caret;
    }
    case EqKindAtom: {
      const EqAtomNode* a = As<EqAtomNode>(node);
      if (a->cls == EqAtomCaret) return "@";
      if (!a->child) return "atom?";
      return EqTreeText(a->child) + (a->caretAfter ? "@" : "");
    }
    case EqKindNumber: return std::string(As<EqNumberNode>(node)->digits, As<EqNumberNode>(node)->length);
    case EqKindName: {
      const EqNameNode* n = As<EqNameNode>(node);
      // A name not yet resolved shows its raw text after '?', so tests can tell it from the
      // letters or function it may become.
      if (n->state == EqNameUnresolved) return "?" + std::string(n->text ? n->text : "");
      return EqTreeText(n->child);
    }
    case EqKindLetter: return LetterText(As<EqLetterNode>(node)->code);
    case EqKindFunction: {
      const EqFunctionNode* f = As<EqFunctionNode>(node);
      std::string out = std::string("fn(") + f->name;
      // A subscript of 2 on log with argument x gives "fn(log_(2);x)"; until the subscript is done
      // its ")" is missing.
      if (f->subscriptOpened) out += "_(" + EqTreeText(f->subscript) + (f->subscriptDone ? ")" : "");
      return out + ";" + EqTreeText(f->argument) + ")";
    }
    case EqKindGroup: {
      const EqGroupNode* g = As<EqGroupNode>(node);
      std::string out = (g->interval ? "iv" : "") + OpenerText(g->opener) + (g->fields ? EqTreeText(&g->fields->head) : "");
      if (g->closed) out += g->closer == ']' ? "]" : ")";
      return out;
    }
    case EqKindFieldList: return ListText(As<EqFieldList>(node)->fields);
    case EqKindAbs: {
      const EqAbsNode* a = As<EqAbsNode>(node);
      return "|" + EqTreeText(a->sum) + (a->closed ? "|" : "");
    }
    case EqKindPiecewise: {
      const EqPiecewiseNode* b = As<EqPiecewiseNode>(node);
      std::string out = "{";
      // Only the rows form uses the whole stack; the other forms keep their content in entry 0.
      if (b->form == EqBracesRows) {
        for (uint32_t i = 0; i <= b->entries.top; ++i) {
          if (i > 0) out += ";";
          out += EqTreeText(b->entries.operands[i]);
        }
      } else {
        out += EqTreeText(b->entries.operands[0]);
      }
      return out + (b->closed ? "}" : "");
    }
    case EqKindPiece: {
      // The parts appear in typing order: with value 1, keyword "if" and condition x the text is
      // "1=>if:x". The condition is left out until keywordId is set.
      const EqPieceNode* r = As<EqPieceNode>(node);
      std::string out = EqTreeText(r->value);
      if (r->valueFinished) out += "=>";
      if (r->keyword) out += std::string(r->keyword, r->keywordLength);
      if (r->caretAfterKeyword) out += "@";
      if (r->keywordId) out += ":" + EqTreeText(r->condition);
      return out;
    }
    case EqKindFraction: {
      const EqFractionNode* f = As<EqFractionNode>(node);
      std::string out = "frac(" + EqTreeText(f->numerator);
      // The denominator is shown only once the numerator is closed, giving "frac(x", then
      // "frac(x,2", then "frac(x,2)". Roots below work the same way.
      if (f->numeratorClosed) out += "," + EqTreeText(f->denominator);
      return out + (f->closed ? ")" : "");
    }
    case EqKindRoot: {
      const EqRootNode* r = As<EqRootNode>(node);
      std::string out = "root(" + EqTreeText(r->index);
      if (r->indexClosed) out += "," + EqTreeText(r->radicand);
      return out + (r->closed ? ")" : "");
    }
    case EqKindTilde: {
      const EqTildeNode* t = As<EqTildeNode>(node);
      return "~" + (t->letter ? LetterText(t->letter) : "");
    }
    default: return "?kind" + std::to_string(node->kind);
  }
}

std::string EqFieldTreeText(const EquationField* field) {
  return field->root ? EqTreeText(&field->root->head) : "";
}

std::string EqFieldPromptsText(const EquationField* field) {
  // Prompts are stored as text pointers without their ids, so ids are found by trying this list. A
  // prompt id missing here prints as "?".
  static const uint16_t kIds[] = {1061, 1062, 1063, 1064, 1065, 1066, 1068, 1069, 1070,
                                  1071, 1072, 1073, 1074, 1075, 1076, 1077, 1725};
  std::string out;
  const DynArray& items = field->prompts.items;
  for (uint32_t i = 0; i < items.count; ++i) {
    const char* text;
    // The array holds raw bytes with one pointer per item, so the pointer is copied out rather
    // than read through a cast.
    std::memcpy(&text, items.data + i * sizeof(void*), sizeof text);
    std::string id = "?";
    for (uint16_t k : kIds)
      if (EqPromptText(k) == text) id = std::to_string(k);
    if (!out.empty()) out += " ";
    out += id;
  }
  return out;
}
