// The program's string table, generated from res/strings/*.txt: entries sorted by id.
// Texts are in the program's 8-bit character set and may hold any byte but NUL.
#pragma once

struct ResStringEntry {
  int id;
  int length;
  const char* text;
};

extern const ResStringEntry kResStrings[];
extern const int kResStringCount;
