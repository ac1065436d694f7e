/*
 * Wraps the POSIX folder calls and resolves typed names to full paths. A search reads the whole
 * folder when opened and then hands out entries from memory, so it must be closed to free them.
 * Functions that return a path build it in a large buffer first and copy it out only if it fits
 * whole, so a caller does not get a cut path.
 */
#include "host/files/directories.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// A snapshot taken at open: changes to the folder during the walk do not show. next is the index
// of the entry to hand out.
struct HostDirSearch {
  std::vector<std::pair<std::string, bool>> entries;  // sorted by name
  size_t next = 0;
};

namespace {

bool CopyOut(const std::string& text, char* out, int outSize) {
  if (outSize <= 0 || text.size() >= static_cast<size_t>(outSize)) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

HostDirSearch* HostDirSearchOpen(const char* path) {
  if (!path || path[0] == 0) return nullptr;
  DIR* dir = opendir(path);
  if (!dir) return nullptr;
  HostDirSearch* search = new HostDirSearch;
  std::string folder = path;
  if (folder.back() != '/') folder.push_back('/');
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Entry names are relative to the listed folder, so they are joined to it before the test; a
    // link that leads nowhere counts as no directory.
    search->entries.emplace_back(name, HostIsDirectory((folder + name).c_str()));
  }
  closedir(dir);
  std::sort(search->entries.begin(), search->entries.end());
  return search;
}

bool HostDirSearchNext(HostDirSearch* search, HostDirEntry* out) {
  if (!search || search->next >= search->entries.size()) return false;
  const auto& entry = search->entries[search->next++];
  // Points into the search's own strings, so it must not be used after HostDirSearchClose.
  out->name = entry.first.c_str();
  out->isDirectory = entry.second;
  return true;
}

void HostDirSearchClose(HostDirSearch* search) { delete search; }

bool HostIsDirectory(const char* path) {
  struct stat info {};
  return path && path[0] != 0 && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool HostGetCurrentDirectory(char* out, int outSize) {
  if (outSize > 0) out[0] = 0;
  std::vector<char> buffer(HostPathMax);
  if (!getcwd(buffer.data(), buffer.size())) return false;
  return CopyOut(buffer.data(), out, outSize);
}

bool HostSetCurrentDirectory(const char* path) { return path && path[0] != 0 && chdir(path) == 0; }

bool HostCreateDirectory(const char* path) { return path && path[0] != 0 && mkdir(path, 0777) == 0; }

bool HostGetProgramPath(char* out, int outSize) {
  if (outSize > 0) out[0] = 0;
  std::vector<char> buffer(HostPathMax);
  // readlink writes no NUL, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return false;
  buffer[static_cast<size_t>(n)] = 0;
  return CopyOut(buffer.data(), out, outSize);
}

// With current folder "/home/u", "../b//c.txt" becomes "/home/u/../b//c.txt"; ".." drops "u" and
// the empty part is skipped, giving "/home/b/c.txt". The file need not exist.
bool HostFullPath(const char* name, char* out, int outSize) {
  if (outSize > 0) out[0] = 0;
  if (!name || name[0] == 0) return false;
  size_t length = std::strlen(name);
  if (name[length - 1] == '/') return false;
  std::string text;
  if (name[0] != '/') {
    std::vector<char> buffer(HostPathMax);
    if (!getcwd(buffer.data(), buffer.size())) return false;
    text = buffer.data();
    text.push_back('/');
  }
  text += name;
  std::vector<std::string> parts;
  size_t at = 0;
  // After the last component at is text.size() + 1, which ends the loop.
  while (at <= text.size()) {
    size_t end = text.find('/', at);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(at, end - at);
    at = end + 1;
    if (part.size() > static_cast<size_t>(HostNameMax)) return false;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to drop, so "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return false;  // the root is a folder
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  return CopyOut(full, out, outSize);
}
