// The words of key text for the targets that read it: every function name the field knows (the built-in
// definitions' too) and the keys that open or move through its structures.
#pragma once
#include <string>
#include <vector>

#include "relations/field/function_names.h"

inline void FuzzKeyWords(std::vector<std::string>* words) {
  const KeywordTable* names = FunctionNameTable();
  for (uint16_t i = 0; names && i < names->count; ++i) words->push_back(names->entries[i].name);
  for (const char* key : {"\r", "if", "iff", "\xab", "\xf0", "\xbc", "\xbd", "\xdb", "\xdd", "\xfb", "\xfd", "\x9e",
                          "\x1c", "\x1d", "\x1e", "\x1f", "\b", "\x7f", "`", "^", "_", "=", "<", "(", ")", "{", "}",
                          "[", "]", "|", ",", "!", "."})
    words->push_back(key);
}
