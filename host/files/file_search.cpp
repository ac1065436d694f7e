#include "host/files/file_search.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/files/config_folder.h"

namespace {

namespace fs = std::filesystem;

bool IsRegularFile(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// The file of `folder` named `name` without regard to case: the exact name when it is there, else the first
// match in byte order, so the answer does not depend on the order of the folder's listing.
bool FindInFolder(const fs::path& folder, const char* name, fs::path* found) {
  if (folder.empty()) return false;
  if (IsRegularFile(folder / name)) {
    *found = folder / name;
    return true;
  }
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::string best;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && (best.empty() || entry < best) && IsRegularFile(folder / entry)) {
      best = entry;
    }
  }
  if (best.empty()) return false;
  *found = folder / best;
  return true;
}

fs::path CurrentFolder() {
  std::error_code error;
  fs::path folder = fs::current_path(error);
  return error ? fs::path() : folder;
}

fs::path ProgramFolder() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

}  // namespace

bool HostSearchFile(const char* name, char* outPath, int outSize) {
  if (outSize > 0) outPath[0] = 0;
  if (!name || name[0] == 0 || std::strchr(name, '/') || std::strchr(name, '\\')) return false;
  fs::path found;
  if (!FindInFolder(CurrentFolder(), name, &found) && !FindInFolder(HostConfigFolderPath(), name, &found) &&
      !FindInFolder(ProgramFolder(), name, &found)) {
    return false;
  }
  // A cut path would name another file: a path that does not fit is not an answer.
  const std::string& path = found.native();
  if (outSize <= 0 || path.size() >= static_cast<size_t>(outSize)) return false;
  std::memcpy(outPath, path.c_str(), path.size() + 1);
  return true;
}
