// Folder listing: every entry of a folder, "." and ".." included, as a FileSpec in that folder, in name order.
// A file is named up to its last dot and takes the kind of its extension; a directory keeps its whole name
// and is kind 10, so its file spec names that directory.
#pragma once
#include <cstdint>

#include "host/files/directories.h"
#include "platform/files/file_spec.h"

struct DirListing {
  FileSpec* folder;       // owned copy of the folder file spec
  uint8_t firstCall;      // the search starts at the first DirListNext
  HostDirSearch* search;  // null before the start and when it could not start
  HostDirEntry last;      // the entry found last
};

DirListing* DirListOpen(const FileSpec* folder);
FileSpec* DirListNext(DirListing* listing);  // a new file spec, or null at the end or when the folder cannot be read
void DirListClose(DirListing* listing);
