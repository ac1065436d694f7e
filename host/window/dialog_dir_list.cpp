/*
 * Splits a typed pattern at its last slash, makes the folder part current and fills the dialog's
 * controls from there. The listing works on the current folder, so the directory change must come
 * first. On success the new folder stays current.
 */
#include "host/window/dialog_dir_list.h"

#include "host/files/dir_list_service.h"
#include "host/files/directories.h"
#include "host/window/dialog.h"

namespace {

void Fill(HostWindow* dialog, int32_t id, const std::vector<std::string>& items) {
  if (id == 0) return;
  HostSendDlgItemMessage(dialog, id, HostLbResetContent, 0, 0);
  for (const std::string& item : items)
    HostSendDlgItemMessage(dialog, id, HostLbAddString, 0, reinterpret_cast<HostLParam>(item.c_str()));
}

}  // namespace

bool HostDlgDirList(HostWindow* dialog, const char* pathPattern, const HostDirListIds& ids, std::string* pattern) {
  const std::string whole = pathPattern ? pathPattern : "";
  const size_t slash = whole.rfind('/');
  std::string rest = slash == std::string::npos ? whole : whole.substr(slash + 1);
  if (rest.empty()) rest = "*";
  char before[HostPathMax];
  // Kept so that a folder which can be entered but not listed is left again.
  if (!HostGetCurrentDirectory(before, sizeof before)) return false;
  if (slash != std::string::npos) {
    const std::string folder = slash == 0 ? "/" : whole.substr(0, slash);
    if (!HostSetCurrentDirectory(folder.c_str())) return false;
  }
  HostFolderListing listing;
  if (!HostListCurrentFolder(rest.c_str(), &listing)) {
    HostSetCurrentDirectory(before);
    return false;
  }
  Fill(dialog, ids.files, listing.files);
  Fill(dialog, ids.folders, listing.folders);
  Fill(dialog, ids.drives, HostDriveList());
  if (ids.folderText) {
    char now[HostPathMax];
    if (HostGetCurrentDirectory(now, sizeof now)) HostSetDlgItemText(dialog, ids.folderText, now);
  }
  *pattern = rest;
  return true;
}
