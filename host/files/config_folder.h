// The per-user configuration folder, the program's stand-in for the system folder:
// $XDG_CONFIG_HOME/curvix when that variable holds an absolute path, else ~/.config/curvix. It is not made
// when asked for, only when a file is first written into it.
#pragma once
#include <string>

// The folder's path without a trailing '/', or empty when neither variable gives a home for it.
std::string HostConfigFolderPath();

// When `path` names an entry directly inside the configuration folder and the folder is missing, makes it
// (with its parents). Any other path is left alone.
void HostConfigFolderEnsureFor(const char* path);

// The system folder's path (without a trailing '/') into out; false, with out empty, when there is none or it
// does not fit.
bool HostGetSystemFolder(char* out, int outSize);
