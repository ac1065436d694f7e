// DlgDirList for the file dialogs: a typed pattern's folder part becomes the current folder, and a dialog's list
// boxes are filled from the directory-list service (the matching files, the folders, the drives) and a static
// shows the current folder. An id of 0 leaves that list out.
#pragma once
#include <cstdint>
#include <string>

#include "host/window/messages.h"

struct HostDirListIds {
  int32_t files;
  int32_t folders;
  int32_t drives;
  int32_t folderText;  // a static
};

// pathPattern: "folder/pattern", "pattern" or "folder/" (then "*"). False, with nothing changed, when the folder
// cannot be made current or listed; otherwise *pattern is what was left after the folder.
bool HostDlgDirList(HostWindow* dialog, const char* pathPattern, const HostDirListIds& ids, std::string* pattern);
