// Folders: listing a folder's entries, the current folder, making folders, the program's own path and the
// parse of a typed name into a full path. Paths are POSIX paths; a listing is sorted by name (byte order), so
// "the first entry" of a kind is the same on every run.
#pragma once
#include <cstdint>

constexpr int HostPathMax = 4096;  // a full path with its NUL
constexpr int HostNameMax = 255;   // one path component

struct HostDirSearch;

struct HostDirEntry {
  const char* name;  // valid until the next call on the search
  bool isDirectory;  // through links
};

// The entries of folder `path`, "." and ".." included; null when it cannot be listed.
HostDirSearch* HostDirSearchOpen(const char* path);
bool HostDirSearchNext(HostDirSearch* search, HostDirEntry* out);  // false at the end
void HostDirSearchClose(HostDirSearch* search);

bool HostIsDirectory(const char* path);  // through links

// The current folder without a trailing '/' ("/" itself for the root); false, with out empty, when it cannot
// be read or does not fit.
bool HostGetCurrentDirectory(char* out, int outSize);
bool HostSetCurrentDirectory(const char* path);
bool HostCreateDirectory(const char* path);  // one folder; its parent must exist

// The program file's full path; false, with out empty, when it cannot be read or does not fit.
bool HostGetProgramPath(char* out, int outSize);

// The full path of a typed name: relative names are taken from the current folder, "." and ".." components
// are resolved by the text alone and repeated '/' collapse. False, with out empty, for an empty name, a
// component longer than HostNameMax, a result that does not fit, or a name that ends in '/' (a folder).
bool HostFullPath(const char* name, char* out, int outSize);
