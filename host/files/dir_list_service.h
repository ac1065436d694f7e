// The directory-list service the file dialogs fill their lists from: the files of the current folder that match
// a pattern, its folders, and the drive list. Patterns are matched as the dialogs mean them: '*' any run, '?' any
// one character, letters without regard to case, and a pattern ending in ".*" also matches a name without a dot
// (so "*.*" matches every name). Hidden (dot) names are left out, ".." is kept; every list is in name order.
#pragma once
#include <string>
#include <vector>

bool HostNameMatches(const char* pattern, const char* name);

struct HostFolderListing {
  std::vector<std::string> files;    // regular entries that match the pattern
  std::vector<std::string> folders;  // every folder, ".." first when there is one
};

// The current folder's entries; false when it cannot be listed.
bool HostListCurrentFolder(const char* pattern, HostFolderListing* out);
// "/" and the home folder (when HOME names a folder other than the root).
std::vector<std::string> HostDriveList();
