// Text output of expression trees: the equation key text of a tree, which replayed into an equation field
// gives back a structure that parses to the same value (custom-tick labels are typeset from it). Function
// names come from the parser's name table, which registers its lookups here at start-up; without them a call
// prints its operands in brackets under no name.
#pragma once
#include <cstdint>

struct ExprNode;

// The three lookups the call output needs, answered by the function name table.
struct ExprFunctionNames {
  void* data;
  const char* (*nameOf)(void* data, int32_t id);         // the first name with the id, or null
  bool (*isProperPrefix)(void* data, const char* text);  // text is shorter than some name and begins it
  bool (*longestPrefix)(void* data, const char* text, int32_t* id);  // the id of the longest name at its start
};

// Kept by value; null forgets the table.
void ExprTextSetFunctionNames(const ExprFunctionNames* names);

// A new heap string (free with StrFree). The walk is iterative and the text is built in one buffer, so any
// depth is safe and the time is linear in the text.
char* ExprToText(const ExprNode* node);
