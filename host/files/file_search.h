// The system's search for a file named without a folder: the current folder, the per-user configuration
// folder (the program's stand-in for the system folder), then the program's own folder. Names match without
// regard to case, as they do on the systems whose file names the program expects.
#pragma once

// True when found; the full path is written to outPath (NUL-terminated, truncated to outSize).
bool HostSearchFile(const char* name, char* outPath, int outSize);
