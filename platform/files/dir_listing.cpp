/*
 * Walks a folder one entry per call. DirListOpen only records the folder, the first DirListNext
 * starts the host search, and DirListClose ends it and frees the folder copy.
 */
#include "platform/files/dir_listing.h"

#include "platform/memory/memory.h"
#include "platform/text/str.h"

DirListing* DirListOpen(const FileSpec* folder) {
  DirListing* listing = static_cast<DirListing*>(MemAlloc(sizeof(DirListing)));
  listing->folder = FileSpecCopy(folder);
  listing->firstCall = 1;
  listing->search = nullptr;
  listing->last = HostDirEntry{nullptr, false};
  return listing;
}

FileSpec* DirListNext(DirListing* listing) {
  if (listing->firstCall) {
    // Cleared before the search is tried, so a folder that could not be read is not tried again.
    listing->firstCall = 0;
    char* path = StrConcatList({listing->folder->directory, listing->folder->name, "/"});
    listing->search = HostDirSearchOpen(path);
    StrFree(path);
  }
  if (!listing->search || !HostDirSearchNext(listing->search, &listing->last)) return nullptr;
  const char* entry = listing->last.name;
  if (listing->last.isDirectory) return FileSpecInFolder(listing->folder, entry, &StdKindFolder);
  // "a.b.txt" splits into name "a.b" and kind text; without a dot the whole entry is the name and
  // the empty extension gives kind 12.
  const char* dot = StrFindLastChar(entry, '.');
  uint32_t nameLength = dot ? static_cast<uint32_t>(dot - entry) : StrLength(entry);
  char* name = StrDuplicateN(entry, nameLength);
  FileKind* kind = FileKindFromExt(dot ? dot + 1 : "");
  FileSpec* spec = FileSpecInFolder(listing->folder, name, kind);
  FileKindFree(kind);
  StrFree(name);
  return spec;
}

void DirListClose(DirListing* listing) {
  if (!listing) return;
  HostDirSearchClose(listing->search);
  FileSpecFree(listing->folder);
  MemFree(listing);
}
