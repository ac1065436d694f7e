// Keyword tables: the names the equation field recognises (function names, row keywords), each with an id,
// an argument range and a subscript flag. Names match case-sensitively; adding a name already present does
// nothing. The table keeps the length of its longest name, which bounds how far a name needs to be read.
#pragma once
#include <cstdint>

constexpr uint16_t KeywordUnlimited = 0x7FFF;  // maximum argument count of min, max, gcd and lcm

struct KeywordEntry {
  char* name;
  int32_t id;
  uint16_t minArgs;
  uint16_t maxArgs;
  uint8_t subscript;
};

struct KeywordTable {
  uint16_t count;
  KeywordEntry* entries;
  uint16_t longestName;
};

KeywordTable* KeywordTableNew();
void KeywordTableAdd(KeywordTable* table, const char* name, uint16_t minArgs, uint16_t maxArgs,
                     uint8_t subscript, int32_t id);
void KeywordTableFree(KeywordTable* table);
const char* KeywordTableNameOf(const KeywordTable* table, int32_t id);  // the first entry with the id, or null
// The text is shorter than some name and begins it (the empty text begins every name).
bool KeywordTableIsProperPrefix(const KeywordTable* table, const char* text);
bool KeywordTableIsExact(const KeywordTable* table, const char* text);
const KeywordEntry* KeywordTableFind(const KeywordTable* table, const char* text);  // exact match or null
// The longest name that begins the text (the first among equal lengths): returns the text after it and sets
// *entry, or returns null (and *entry null) when no name begins the text.
const char* KeywordTableLongestPrefix(const KeywordTable* table, const char* text, const KeywordEntry** entry);
uint8_t KeywordTableSubscriptFlag(const KeywordTable* table, const char* text);  // 0 when no entry equals it
