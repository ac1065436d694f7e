// The program's cursors, icons and dialog templates, generated from res/ui by kind ("cursor", "icon",
// "dialog") and id: cursors and icons as the file's text, dialogs compiled into binary templates.
#pragma once

struct ResUiEntry {
  const char* kind;
  int id;
  const char* text;            // cursors and icons: the file's text
  const unsigned char* bytes;  // dialogs: the classic binary template the text compiles to
  unsigned size;
};

extern const ResUiEntry kResUi[];
extern const int kResUiCount;
