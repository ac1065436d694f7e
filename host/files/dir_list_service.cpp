/*
 * Fills dialog lists by walking one sorted search of the current folder, putting entries under
 * folders or, if the pattern accepts them, under files. The order of both lists comes from that
 * search, not from sorting here. The pattern is tested on files alone, so folders stay listed
 * whatever it is.
 */
#include "host/files/dir_list_service.h"

#include <cstdlib>
#include <cstring>

#include "host/files/directories.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' and '?' against the whole name, with backtracking to the last star.
bool Glob(const char* pattern, const char* name) {
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern && (*pattern == '?' || Lower(*pattern) == Lower(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      // "*ab" against "aab": the first a matches, b fails on the second a, so the star takes one
      // character and matching restarts at "ab".
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

}  // namespace

bool HostNameMatches(const char* pattern, const char* name) {
  if (!pattern || !name) return false;
  if (Glob(pattern, name)) return true;
  // "x.*" also takes a name without an extension.
  const size_t n = std::strlen(pattern);
  // "make*.*" fails on "Makefile" for want of a dot, so the stem "make*" is tried alone and
  // matches.
  if (n < 2 || std::strcmp(pattern + n - 2, ".*") != 0 || std::strchr(name, '.')) return false;
  const std::string stem(pattern, n - 2);
  return Glob(stem.c_str(), name);
}

bool HostListCurrentFolder(const char* pattern, HostFolderListing* out) {
  *out = HostFolderListing{};
  char folder[HostPathMax];
  if (!HostGetCurrentDirectory(folder, sizeof folder)) return false;
  HostDirSearch* search = HostDirSearchOpen(folder);
  if (!search) return false;
  HostDirEntry entry{};
  while (HostDirSearchNext(search, &entry)) {
    const bool parent = std::strcmp(entry.name, "..") == 0;
    if (entry.name[0] == '.' && !parent) continue;
    if (entry.isDirectory) {
      // A name such as "!x" sorts before ".." in byte order, so the parent is put at the front
      // explicitly.
      if (parent) out->folders.insert(out->folders.begin(), entry.name);
      else out->folders.emplace_back(entry.name);
    } else if (HostNameMatches(pattern, entry.name)) {
      out->files.emplace_back(entry.name);
    }
  }
  HostDirSearchClose(search);
  return true;
}

std::vector<std::string> HostDriveList() {
  std::vector<std::string> drives{"/"};
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/' && std::strcmp(home, "/") != 0 && HostIsDirectory(home)) {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    drives.push_back(h);
  }
  return drives;
}
