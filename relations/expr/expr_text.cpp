#include "relations/expr/expr_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/text/formatter.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"
#include "relations/interval/math_constants.h"

// Brackets. A child is wrapped in "(" ")" when its precedence is greater than the limit of the place it
// fills. The limits follow how the equation field parses the keys back:
// - infix, first operand: the operator's precedence (sums and products read left to right); relations do
//   not chain, so an equal precedence is wrapped on both sides;
// - infix, later operands: one less than the operator's, so a - (b + c) and a / (b * c) keep their brackets,
//   except for the same associative operator (a + (b + c) prints as a+b+c);
// - prefix and postfix signs: their own precedence (signs stack: --x; x!!);
// - a call's single operand: the call's precedence (the argument is a product); a call with several operands,
//   bracket pairs, and fraction, root, interval and exponent boxes hold sums;
// - a power's base: 0. A power itself counts as 3 (its base is a postfix part, its exponent is closed by a
//   return, so (x^2)! and (a^b)^c keep their brackets while -x^2 needs none), and a negative constant as a
//   sign (4), so (-2)^2 keeps its brackets.

namespace {

ExprFunctionNames gNames{};
bool gHaveNames = false;

constexpr int16_t kNoLimit = INT16_MAX;
// A double's exact decimal value has at most 309 whole digits and 1074 decimals.
constexpr int kMostDecimals = 1074;
constexpr int kExactDigitsMax = 1 + 309 + 1 + kMostDecimals + 1;
constexpr int16_t kPowerPrecedence = 3;
constexpr char kInfinityKey = '\xB8';  // the infinity sign, read back as the constant +infinity

int16_t SumLimit() { return OperatorTable[OpAdd].print.precedence; }

int16_t OperandPrecedence(const ExprNode* node) {
  if (!node) return 0;
  if (node->kind == ExprKindConstant) return node->value < 0 ? OperatorTable[OpNegate].print.precedence : 0;
  if (node->kind != ExprKindOperator && node->kind != ExprKindNary) return 0;
  if (node->op.id == OpPower) return kPowerPrecedence;
  return ExprPrintInfo(node).precedence;
}

bool IsRelation(uint16_t op) { return op == OpEqual || op == OpLess || op == OpLessEqual; }

bool IsAssociative(uint16_t op) { return op == OpAdd || op == OpMultiply; }

int16_t InfixLimit(const ExprNode* node, int32_t i, int16_t precedence) {
  uint16_t op = node->op.id;
  if (IsRelation(op)) return precedence - 1;
  if (i == 0) return precedence;
  if (IsAssociative(op) && ExprIsOp(node->children[i], op)) return precedence;
  return precedence - 1;
}

int16_t TemplateLimit(uint16_t op, int32_t slot, int16_t precedence) {
  if (op == OpPower && slot == 0) return 0;
  if (op == OpLog && slot == 1) return precedence;  // log's argument is a product, as a call's
  return SumLimit();
}

class TextBuffer {
 public:
  TextBuffer() {
    data_ = static_cast<char*>(MemAlloc(static_cast<int32_t>(capacity_)));
    data_[0] = 0;
  }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer() { MemFree(data_); }

  uint32_t Length() const { return length_; }
  const char* From(uint32_t pos) const { return data_ + pos; }

  void Append(const char* text, uint32_t n) {
    Reserve(n);
    std::memcpy(data_ + length_, text, n);
    length_ += n;
    data_[length_] = 0;
  }
  void Append(const char* text) { Append(text, static_cast<uint32_t>(std::strlen(text))); }
  void Append(char c) { Append(&c, 1); }

  void Insert(uint32_t pos, char c) {
    Reserve(1);
    std::memmove(data_ + pos + 1, data_ + pos, length_ - pos + 1);
    data_[pos] = c;
    ++length_;
  }

  // The text as an exact-size heap string; the buffer is left empty.
  char* Take() {
    char* text = static_cast<char*>(MemRealloc(data_, static_cast<int32_t>(length_ + 1)));
    capacity_ = 64;
    length_ = 0;
    data_ = static_cast<char*>(MemAlloc(static_cast<int32_t>(capacity_)));
    data_[0] = 0;
    return text;
  }

 private:
  void Reserve(uint32_t n) {
    uint64_t needed = static_cast<uint64_t>(length_) + n + 1;
    if (needed <= capacity_) return;
    uint64_t grown = capacity_;
    while (grown < needed) grown *= 2;
    if (grown > INT32_MAX) MemOutOfMemory();
    data_ = static_cast<char*>(MemRealloc(data_, static_cast<int32_t>(grown)));
    capacity_ = static_cast<uint32_t>(grown);
  }

  uint32_t capacity_ = 64;
  uint32_t length_ = 0;
  char* data_;
};

enum TaskKind : uint8_t { TaskNode, TaskLiteral, TaskCallCheck };

// One step still to do. The walk pops steps from a stack, so a node's steps are pushed last to first.
struct Task {
  TaskKind kind;
  int16_t limit;         // TaskNode: the bracket limit of the place
  uint16_t op;           // TaskCallCheck: the call's operator id
  const ExprNode* node;  // TaskNode
  const char* text;      // TaskLiteral
  uint32_t length;       // TaskLiteral
  uint32_t namePos;      // TaskCallCheck: where the name starts
  uint32_t operandPos;   // TaskCallCheck: where its operand starts
};

class TextWriter {
 public:
  char* Write(const ExprNode* root) {
    PushNode(root, kNoLimit);
    while (!tasks_.Empty()) {
      Task task = tasks_.Pop();
      switch (task.kind) {
        case TaskNode:
          WriteNode(task.node, task.limit);
          break;
        case TaskLiteral:
          out_.Append(task.text, task.length);
          break;
        case TaskCallCheck:
          CheckCall(task);
          break;
      }
    }
    return out_.Take();
  }

 private:
  void PushNode(const ExprNode* node, int16_t limit) {
    Task task{};
    task.kind = TaskNode;
    task.node = node;
    task.limit = limit;
    tasks_.Push(task);
  }

  void PushLiteral(const char* text, uint32_t length) {
    Task task{};
    task.kind = TaskLiteral;
    task.text = text;
    task.length = length;
    tasks_.Push(task);
  }
  void PushLiteral(const char* text) { PushLiteral(text, static_cast<uint32_t>(std::strlen(text))); }

  void WriteNode(const ExprNode* node, int16_t limit) {
    if (!node) return;
    if (OperandPrecedence(node) > limit) {
      PushLiteral(")");
      PushNode(node, kNoLimit);
      out_.Append('(');
      return;
    }
    switch (node->kind) {
      case ExprKindConstant:
        WriteConstant(node->value);
        return;
      case ExprKindVariable:
        WriteVariable(node->variable);
        return;
      case ExprKindOperator:
      case ExprKindNary:
        if (ExprIsEuler(node)) {
          WriteVariable(ExprVarE);  // the key of e, which reads back as the constant e
          return;
        }
        WriteOperator(node);
        return;
      default:
        return;
    }
  }

  void WriteConstant(double value) {
    if (std::isinf(value)) {
      if (value < 0) out_.Append('-');
      out_.Append(kInfinityKey);
      return;
    }
    // The short form (twenty decimals at most) where its digits read back as this double; else every digit
    // of the double's exact decimal value, which reads back as the double itself (1e-300 is no 0).
    char* text = FormatNewString("%f .0,20%", value);
    double range[2];
    bool same = RealDecimalEnclosure(text, range) && range[0] == value && range[1] == value;
    if (same) out_.Append(text);
    StrFree(text);
    if (same) return;
    char exact[kExactDigitsMax];
    char* end = std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed, kMostDecimals).ptr;
    while (end[-1] == '0') --end;  // the point always stands before the decimals
    if (end[-1] == '.') --end;
    *end = '\0';
    out_.Append(exact);
  }

  // The letter the variable was typed as. Ids whose low byte is no letter key (the parameters and hidden
  // variables of definition bodies, fresh ids) would be control keys in the text, so they print as the
  // letter 'a' + byte % 26: parameter k as a, b, ... and hidden variable k as p, q, ..., as they were typed.
  void WriteVariable(int16_t id) {
    uint8_t byte = static_cast<uint8_t>(id & 0xFF);
    uint8_t ascii = byte & 0x7F;
    bool letter = (ascii >= 'A' && ascii <= 'Z') || (ascii >= 'a' && ascii <= 'z');
    out_.Append(static_cast<char>(letter ? byte : 'a' + byte % 26));
  }

  void WriteOperator(const ExprNode* node) {
    OperatorPrintInfo info = ExprPrintInfo(node);
    int32_t n = node->childCount;
    switch (info.kind) {
      case PrintCall:
        WriteCall(node, info);
        return;
      case PrintInfix:
        for (int32_t i = n - 1; i >= 0; --i) {
          PushNode(node->children[i], InfixLimit(node, i, info.precedence));
          if (i > 0) PushLiteral(info.text);
        }
        return;
      case PrintBracketPair:
        out_.Append(info.text[0]);
        PushLiteral(info.text + 1, 1);
        if (n > 0) PushNode(node->children[0], SumLimit());
        return;
      case PrintPrefix:
        out_.Append(info.text);
        if (n > 0) PushNode(node->children[0], info.precedence);
        return;
      case PrintPostfix:
        PushLiteral(info.text);
        if (n > 0) PushNode(node->children[0], info.precedence);
        return;
      case PrintTemplate:
        WriteTemplate(node, info);
        return;
      default:  // none, not printable
        return;
    }
  }

  void WriteCall(const ExprNode* node, const OperatorPrintInfo& info) {
    const char* name = gHaveNames && gNames.nameOf ? gNames.nameOf(gNames.data, node->op.id) : nullptr;
    int32_t n = node->childCount;
    if (name && n == 1) {
      Task check{};
      check.kind = TaskCallCheck;
      check.op = node->op.id;
      check.namePos = out_.Length();
      out_.Append(name);
      check.operandPos = out_.Length();
      tasks_.Push(check);
      PushNode(node->children[0], info.precedence);
      return;
    }
    if (name) out_.Append(name);
    out_.Append('(');
    PushLiteral(")");
    for (int32_t i = n - 1; i >= 0; --i) {
      PushNode(node->children[i], SumLimit());
      if (i > 0) PushLiteral(",");
    }
  }

  // Name and operand run together, so the operand goes in brackets when the two would read as the start of
  // a longer name or as another name ("sin" of h is not "sinh").
  void CheckCall(const Task& task) {
    const char* joined = out_.From(task.namePos);
    bool bracket = gNames.isProperPrefix && gNames.isProperPrefix(gNames.data, joined);
    int32_t id = -1;
    if (!bracket && gNames.longestPrefix && gNames.longestPrefix(gNames.data, joined, &id))
      bracket = id != task.op;
    if (!bracket) return;
    out_.Insert(task.operandPos, '(');
    out_.Append(')');
  }

  // The templates hold literal keys and "%s%" directives, one per operand in order.
  void WriteTemplate(const ExprNode* node, const OperatorPrintInfo& info) {
    struct Segment {
      const char* text;
      uint32_t length;
      int32_t slot;  // -1: literal
    };
    Segment segments[8];
    int32_t count = 0;
    int32_t slot = 0;
    const char* start = info.text;
    for (const char* p = info.text; count < 7;) {
      const char* directive = std::strstr(p, "%s%");
      const char* end = directive ? directive : p + std::strlen(p);
      segments[count++] = {start, static_cast<uint32_t>(end - start), -1};
      if (!directive) break;
      segments[count++] = {nullptr, 0, slot++};
      p = start = directive + 3;
    }
    for (int32_t i = count - 1; i >= 0; --i) {
      const Segment& s = segments[i];
      if (s.slot < 0) {
        PushLiteral(s.text, s.length);
        continue;
      }
      if (s.slot >= node->childCount) continue;
      const ExprNode* child = node->children[s.slot];
      if (node->op.id == OpRoot && s.slot == 0 && ExprIsConstValue(child, 2.0)) continue;  // square root
      PushNode(child, TemplateLimit(node->op.id, s.slot, info.precedence));
    }
  }

  TextBuffer out_;
  ExprStack<Task> tasks_;
};

}  // namespace

void ExprTextSetFunctionNames(const ExprFunctionNames* names) {
  gHaveNames = names != nullptr;
  gNames = names ? *names : ExprFunctionNames{};
}

char* ExprToText(const ExprNode* node) {
  TextWriter writer;
  return writer.Write(node);
}
