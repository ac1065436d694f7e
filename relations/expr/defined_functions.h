// Built-in definitions: functions such as tan, sinh and arcsin written in the equation key language, read at
// start-up from string list 134 (which a resource library may replace), and the table that holds their
// bodies. Every entry is checked when it is loaded; an entry that fails keeps its id with a null body, and a
// call of it cannot be expanded (ExprExpandDefinitions refuses the whole tree).
#pragma once
#include <cstdint>

struct ExprNode;
struct KeywordTable;

// In a body, parameter k is the variable k and hidden variable k the variable DefinedHiddenVarBase + k.
constexpr int16_t DefinedHiddenVarBase = 15;
constexpr int16_t DefinedFirstId = 1000;
// What an entry may hold: parameters a.. stay below the hidden variables p, q, ...
constexpr int16_t DefinedMaxArity = DefinedHiddenVarBase;
constexpr int16_t DefinedMaxHidden = 'z' - 'p' + 1;
constexpr uint32_t DefinedMaxNameLength = 31;

struct DefinedFunction {
  char* name;
  int16_t id;
  int16_t arity;
  int16_t hiddenCount;
  ExprNode* body;  // null: the entry was refused when it was loaded
};

struct DefinedFunctionTable {
  uint16_t count;
  uint16_t capacity;
  int16_t firstId;
  DefinedFunction* entries;
};

DefinedFunctionTable* DefinedFunctionTableNew(int16_t firstId);
void DefinedFunctionTableFree(DefinedFunctionTable* table);
// Appends an entry with the next id and takes the body over (null marks a refused entry); the hidden
// variables are counted as the consecutive ids from DefinedHiddenVarBase present in the body. -1 when the
// table has no id left (the body is freed then).
int16_t DefinedFunctionAdd(DefinedFunctionTable* table, const char* name, int16_t arity, ExprNode* body);
const DefinedFunction* DefinedFunctionGet(const DefinedFunctionTable* table, int32_t id);  // null outside
// Adds the entry's name to a function name table: as many arguments as the arity, no subscript.
void DefinedFunctionRegisterName(const DefinedFunction* entry, KeywordTable* names);

// One entry "name N=body": parses the body (the text after the name) and appends it to the table, refused
// (null body) unless the text parses completely to N = body, N is from 1 to DefinedMaxArity, the name is
// registered in the function name table with the entry's id, and the body uses no letter but its parameters,
// its hidden variables, pi and e. True when the entry was accepted.
bool DefinitionParse(DefinedFunctionTable* table, const char* text);

// Start-up, after FunctionNamesInit: reads string list 134 (the count in entry 0), registers every name
// first so that a body may call a definition listed after it, parses every entry, and then refuses every
// entry whose body does not expand (it calls a refused entry, is recursive, or grows past the expansion
// limits). Loading again replaces the table; names already registered stay.
void DefinitionsLoad();
DefinedFunctionTable* DefinedFunctions();  // the loaded table; null before DefinitionsLoad
