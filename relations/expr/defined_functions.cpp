#include "relations/expr/defined_functions.h"

#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "platform/resources/string_list.h"
#include "relations/expr/expr_expand.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "relations/expr/expr_stack.h"
#include "relations/field/function_names.h"
#include "relations/field/keyword_table.h"

namespace {

constexpr uint16_t kFirstCapacity = 32;
constexpr uint16_t kCapacityStep = 16;
constexpr uint16_t kMaxListEntries = 99;  // entries 1 to 99 of a list of at most 100 strings

DefinedFunctionTable* gDefinitions = nullptr;

// The head of an entry "name N=body": the name, N, and where the text "N=body" that is parsed begins.
struct DefinitionHead {
  char name[DefinedMaxNameLength + 1];
  int16_t arity;
  const char* parsed;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A small decimal number of at most `digits` digits, ending at `end`; -1 otherwise.
int32_t ReadNumber(const char* text, char end, int32_t digits) {
  int32_t value = 0;
  int32_t n = 0;
  for (; IsDigit(text[n]); ++n) {
    if (n == digits) return -1;
    value = value * 10 + (text[n] - '0');
  }
  return n > 0 && text[n] == end ? value : -1;
}

bool DefinitionHeadRead(const char* text, DefinitionHead* head) {
  uint32_t n = 0;
  while (IsAsciiLetter(text[n])) {
    if (n == DefinedMaxNameLength) return false;
    head->name[n] = text[n];
    ++n;
  }
  head->name[n] = 0;
  if (n == 0 || text[n] != ' ') return false;
  int32_t arity = ReadNumber(text + n + 1, '=', 2);
  if (arity < 1 || arity > DefinedMaxArity) return false;
  head->arity = static_cast<int16_t>(arity);
  head->parsed = text + n + 1;
  return true;
}

// The letters of the body's parameters a, b, ... become the variables 0, 1, ... and the hidden letters
// p, q, ... (as long as they run on) the variables from DefinedHiddenVarBase.
ExprNode* NumberVariables(ExprNode* body, int16_t arity, int16_t* hidden) {
  for (int16_t k = static_cast<int16_t>(arity - 1); k >= 0; --k) {
    ExprNode* param = ExprNewVar(k);
    body = ExprSubstVar(body, static_cast<int16_t>('a' + k), param);
    ExprFree(param);
  }
  int16_t k = 0;
  for (; k < DefinedMaxHidden && ExprCountVar(body, static_cast<int16_t>('p' + k)) > 0; ++k) {
    ExprNode* var = ExprNewVar(static_cast<int16_t>(DefinedHiddenVarBase + k));
    body = ExprSubstVar(body, static_cast<int16_t>('p' + k), var);
    ExprFree(var);
  }
  *hidden = k;
  return body;
}

// Every variable is a parameter, a hidden variable, pi or e: any other letter is a name the body does not know.
bool VariablesKnown(const ExprNode* body, int16_t arity, int16_t hidden) {
  ExprStack<const ExprNode*> pending;
  pending.Push(body);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    if (node->kind == ExprKindVariable) {
      int16_t id = node->variable;
      bool param = id >= 0 && id < arity;
      bool hiddenVar = id >= DefinedHiddenVarBase && id < DefinedHiddenVarBase + hidden;
      if (!param && !hiddenVar && id != ExprVarPi && id != ExprVarE) return false;
    }
    for (int32_t i = 0; i < node->childCount; ++i)
      if (node->children[i]) pending.Push(node->children[i]);
  }
  return true;
}

// The checked body of an entry whose name is registered with the id, or null.
ExprNode* DefinitionBody(const DefinitionHead& head, int32_t id) {
  const KeywordTable* names = FunctionNameTable();
  const KeywordEntry* entry = names ? KeywordTableFind(names, head.name) : nullptr;
  if (!entry || entry->id != id || entry->minArgs != head.arity || entry->maxArgs != head.arity || entry->subscript)
    return nullptr;
  ExprNode* tree = ParseKeyTextComplete(head.parsed);
  if (!tree || !ExprIsOpFixed(tree, OpEqual) || tree->childCount != 2 ||
      !ExprIsConstValue(tree->children[0], head.arity) || !tree->children[1]) {
    ExprFree(tree);
    return nullptr;
  }
  ExprNode* body = ExprDetachChild(tree, 1);
  ExprFree(tree);
  int16_t hidden = 0;
  body = NumberVariables(body, head.arity, &hidden);
  if (!VariablesKnown(body, head.arity, hidden)) {
    ExprFree(body);
    return nullptr;
  }
  // The definitions meet two enclosures of one value (tanh by two formulas, MOD within [0, |b|]).
  ExprStack<ExprNode*> pending;
  pending.Push(body);
  while (!pending.Empty()) {
    ExprNode* node = pending.Pop();
    if (ExprIsOpFixed(node, OpInter)) node->op.extra = ExprExtraMeet;
    for (int32_t i = 0; i < node->childCount; ++i)
      if (node->children[i]) pending.Push(node->children[i]);
  }
  return body;
}

int16_t CountHidden(const ExprNode* body) {
  int16_t k = 0;
  while (k < DefinedMaxHidden && ExprCountVar(body, static_cast<int16_t>(DefinedHiddenVarBase + k)) > 0) ++k;
  return k;
}

// The count in entry 0 of the list: a number from 0 to kMaxListEntries, else nothing is loaded.
uint16_t DefinitionCount(const char* text) {
  int32_t count = ReadNumber(text, '\0', 2);
  return count < 0 || count > kMaxListEntries ? 0 : static_cast<uint16_t>(count);
}

}  // namespace

DefinedFunctionTable* DefinedFunctionTableNew(int16_t firstId) {
  DefinedFunctionTable* table = static_cast<DefinedFunctionTable*>(MemAlloc(sizeof(DefinedFunctionTable)));
  table->count = 0;
  table->capacity = kFirstCapacity;
  table->firstId = firstId;
  table->entries = static_cast<DefinedFunction*>(MemAlloc(static_cast<int32_t>(kFirstCapacity * sizeof(DefinedFunction))));
  return table;
}

void DefinedFunctionTableFree(DefinedFunctionTable* table) {
  if (!table) return;
  for (uint16_t i = 0; i < table->count; ++i) {
    StrFree(table->entries[i].name);
    ExprFree(table->entries[i].body);
  }
  MemFree(table->entries);
  MemFree(table);
}

int16_t DefinedFunctionAdd(DefinedFunctionTable* table, const char* name, int16_t arity, ExprNode* body) {
  int32_t id = table->firstId + table->count;
  if (id > INT16_MAX || table->count == UINT16_MAX) {
    ExprFree(body);
    return -1;
  }
  if (table->count == table->capacity) {
    uint32_t grown = table->capacity + kCapacityStep;
    if (grown > UINT16_MAX) grown = UINT16_MAX;
    table->entries = static_cast<DefinedFunction*>(
        MemRealloc(table->entries, static_cast<int32_t>(grown * sizeof(DefinedFunction))));
    table->capacity = static_cast<uint16_t>(grown);
  }
  DefinedFunction* entry = &table->entries[table->count++];
  entry->name = StrDuplicate(name ? name : "");
  entry->id = static_cast<int16_t>(id);
  entry->arity = arity;
  entry->hiddenCount = body ? CountHidden(body) : 0;
  entry->body = body;
  return entry->id;
}

const DefinedFunction* DefinedFunctionGet(const DefinedFunctionTable* table, int32_t id) {
  if (!table || id < table->firstId || id >= table->firstId + table->count) return nullptr;
  return &table->entries[id - table->firstId];
}

void DefinedFunctionRegisterName(const DefinedFunction* entry, KeywordTable* names) {
  uint16_t arity = static_cast<uint16_t>(entry->arity);
  KeywordTableAdd(names, entry->name, arity, arity, 0, entry->id);
}

bool DefinitionParse(DefinedFunctionTable* table, const char* text) {
  int32_t id = table->firstId + table->count;
  DefinitionHead head{};
  bool read = text && DefinitionHeadRead(text, &head);
  ExprNode* body = read ? DefinitionBody(head, id) : nullptr;
  return DefinedFunctionAdd(table, head.name, head.arity, body) >= 0 && body != nullptr;
}

void DefinitionsLoad() {
  DefinedFunctionTableFree(gDefinitions);
  gDefinitions = DefinedFunctionTableNew(DefinedFirstId);
  FunctionNamesInit();
  KeywordTable* names = FunctionNameTable();
  uint16_t count = DefinitionCount(StringGet1600(0));
  for (uint16_t i = 1; i <= count; ++i) {
    DefinitionHead head{};
    if (!DefinitionHeadRead(StringGet1600(i), &head)) continue;
    uint16_t arity = static_cast<uint16_t>(head.arity);
    KeywordTableAdd(names, head.name, arity, arity, 0, DefinedFirstId + i - 1);
  }
  for (uint16_t i = 1; i <= count; ++i) DefinitionParse(gDefinitions, StringGet1600(i));
  // A body that calls a refused entry, calls itself through any chain, or grows past the limits does not
  // expand: such an entry is refused too, so that expanding a relation never meets it half-way.
  for (uint16_t i = 0; i < gDefinitions->count; ++i) {
    DefinedFunction* entry = &gDefinitions->entries[i];
    if (!entry->body) continue;
    ExprNode* trial = ExprExpandDefinitions(ExprCopy(entry->body), gDefinitions);
    if (trial) {
      ExprFree(trial);
      continue;
    }
    ExprFree(entry->body);
    entry->body = nullptr;
    entry->hiddenCount = 0;
  }
}

DefinedFunctionTable* DefinedFunctions() { return gDefinitions; }
