// The program's cursors, icons and dialog templates, generated from res/ui: each file's text as it stands, by
// kind ("cursor", "icon", "dialog") and id. The window system reads the texts.
#pragma once

struct ResUiEntry {
  const char* kind;
  int id;
  const char* text;
};

extern const ResUiEntry kResUi[];
extern const int kResUiCount;
