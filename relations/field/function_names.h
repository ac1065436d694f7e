// The function name table: the names the equation field reads as functions, with their operator ids and
// argument ranges. FunctionNamesInit fills it once at start-up with the built-in names; the definitions add
// theirs afterwards. Until it is filled the table is empty and every run of letters reads as letters. It
// also answers the name lookups of the expression trees' text output.
#pragma once
#include "relations/field/keyword_table.h"

void FunctionNamesInit();  // creates the table once; every call registers it with the text output
KeywordTable* FunctionNameTable();  // null before FunctionNamesInit
