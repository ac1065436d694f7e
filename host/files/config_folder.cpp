/*
 * Derives the per-user folder from environment variables on each call, so nothing is cached. Two
 * functions build on that path: one makes the folder just before a file is created in it, the
 * other copies the path into a fixed buffer.
 */
#include "host/files/config_folder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string HostConfigFolderPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return (fs::path(config) / "curvix").lexically_normal().native();
  const char* home = std::getenv("HOME");
  if (home && home[0] != 0) return (fs::path(home) / ".config" / "curvix").lexically_normal().native();
  return std::string();
}

void HostConfigFolderEnsureFor(const char* path) {
  std::string folder = HostConfigFolderPath();
  if (folder.empty() || !path) return;
  // lexically_normal keeps a trailing '/' of a folder path as an empty last element: strip it to compare.
  fs::path parent = fs::path(path).lexically_normal().parent_path();
  if (parent.native() != fs::path(folder).lexically_normal().native()) return;
  std::error_code error;
  // The error code keeps this from throwing; a failure is not reported to the caller.
  fs::create_directories(parent, error);
}

bool HostGetSystemFolder(char* out, int outSize) {
  if (outSize > 0) out[0] = 0;
  std::string folder = HostConfigFolderPath();
  // The NUL needs a byte too: a 20-character path fits in 21 bytes, not in 20.
  if (folder.empty() || outSize <= 0 || folder.size() >= static_cast<size_t>(outSize)) return false;
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return true;
}
