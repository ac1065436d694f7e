/*
 * Holds a single function name table, fills it from a constant list and lends it to the expression
 * text output through three callbacks. The callbacks get the table back as an untyped pointer, so
 * they also see names added later through FunctionNameTable.
 */
#include "relations/field/function_names.h"

#include "relations/expr/expr_text.h"

namespace {

KeywordTable* gFunctionNames = nullptr;

struct BuiltinName {
  const char* name;
  int32_t id;
  uint16_t minArgs;
  uint16_t maxArgs;
  uint8_t subscript;
};

// Arctan with one argument and ArcTan with two are separate entries, told apart only by case.
constexpr BuiltinName kBuiltinNames[] = {
    {"sin", 20, 1, 1, 0},     {"cos", 21, 1, 1, 0},     {"Arctan", 26, 1, 1, 0},
    {"ArcTan", 8, 2, 2, 0},   {"log", 22, 1, 1, 1},     {"min", 27, 2, KeywordUnlimited, 1},
    {"max", 28, 2, KeywordUnlimited, 1},                {"sgn", 31, 1, 1, 0},
    {"evenf", 32, 1, 1, 0},   {"floor", 23, 1, 1, 0},   {"ceil", 24, 1, 1, 0},
    {"inter", 34, 2, 2, 0},   {"mod", 37, 2, 2, 0},     {"gcd", 38, 2, KeywordUnlimited, 0},
    {"lcm", 39, 2, KeywordUnlimited, 0},                {"int", 41, 1, 1, 0},
};

// The lookups the text output of expression trees asks the table for.
const char* NameOf(void* data, int32_t id) { return KeywordTableNameOf(static_cast<KeywordTable*>(data), id); }

bool IsProperPrefix(void* data, const char* text) {
  return KeywordTableIsProperPrefix(static_cast<KeywordTable*>(data), text);
}

bool LongestPrefix(void* data, const char* text, int32_t* id) {
  const KeywordEntry* e = nullptr;
  // Without a match *id stays untouched, so the result must be checked first.
  if (!KeywordTableLongestPrefix(static_cast<KeywordTable*>(data), text, &e)) return false;
  *id = e->id;
  return true;
}

}  // namespace

void FunctionNamesInit() {
  // A repeated call keeps the existing table, because a new one would lose names added since.
  if (!gFunctionNames) {
    gFunctionNames = KeywordTableNew();
    for (const BuiltinName& b : kBuiltinNames)
      KeywordTableAdd(gFunctionNames, b.name, b.minArgs, b.maxArgs, b.subscript, b.id);
  }
  const ExprFunctionNames names{gFunctionNames, NameOf, IsProperPrefix, LongestPrefix};
  ExprTextSetFunctionNames(&names);
}

KeywordTable* FunctionNameTable() { return gFunctionNames; }
