// The system's search for a file named without a folder: the current folder, the per-user configuration
// folder (the program's stand-in for the system folder), then the program's own folder. Names match without
// regard to case, as they do on the systems whose file names the program expects.
#pragma once

// True when a regular file of that name is found and its full path fits in outPath (with its NUL); otherwise
// false and outPath holds an empty string. A name holding a path separator is refused.
bool HostSearchFile(const char* name, char* outPath, int outSize);
