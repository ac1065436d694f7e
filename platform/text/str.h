// Heap strings: NUL-terminated byte strings in the program's 8-bit character set. Every function that returns
// a new string returns a MemAlloc block owned by the caller and freed with StrFree ("Temp" forms return a
// temporary block freed at the end of the event step). Functions that write into a caller's buffer trust the
// caller's size: StrCopyN writes at most n + 1 bytes, StrFillChar exactly n.
#pragma once
#include <cstdint>
#include <initializer_list>

void StrFree(char* s);
bool StrEqual(const char* a, const char* b);
bool StrEqualNoCase(const char* a, const char* b);  // ASCII case folding
uint32_t StrLength(const char* s);
void StrCopyN(const char* src, char* dst, uint32_t n);  // at most n characters; dst[n] is always set to NUL
void StrCopyInto(const char* src, char* dst);
char* StrCopyEnd(const char* src, char* dst);  // the terminating NUL of the copy
char* StrDuplicate(const char* s);
char* StrDuplicateN(const char* s, uint32_t n);  // the first n characters (fewer when s is shorter)
char* StrDuplicateNTemp(const char* s, uint32_t n);
char* StrConcat(const char* a, const char* b);
char* StrConcatList(std::initializer_list<const char*> parts);  // parts in order; a null part ends the list
char* StrConcatChar(const char* s, char c);
char* StrJoinWithColon(const char* a, const char* b);  // a + ":" + b
const char* StrFindChar(const char* s, char c);        // first occurrence, or null
const char* StrFindLastChar(const char* s, char c);    // last occurrence, or null
const char* StrSkipToChar(const char* s, char c);      // first occurrence, or the terminating NUL
const char* StrFindCharNoCase(const char* s, char c);  // first occurrence ignoring ASCII case, or null
uint32_t StrCountChar(const char* s, char c);
char* StrFieldCopy(const char* s, char separator, uint32_t n);  // field n from 0; empty when there are fewer
char* StrRepeatChar(uint32_t n, char c);
void StrFillChar(char* buffer, uint32_t n, char c);  // exactly n copies, no terminator
char* StrTempOfChar(char c);                         // a temporary one-character string
