// Replacing a file without risking it: the new contents go to a new file beside the target, which takes the
// target's name only when every write succeeded and the data are on the disk. On any failure the target is left
// as it was, byte for byte, and the new file is removed.
#pragma once
#include <cstdint>

#include "platform/files/file_object.h"

struct FileReplacement {
  FileObject* file;  // the new file, open with the mode asked for; its desc is the target's
  char* newPath;
  char* targetPath;
  bool failed;       // a write through FileReplaceWrite fell short
};

// Null when no new file can be made beside the target (the target itself is not touched).
FileReplacement* FileReplaceBegin(const FileSpec* desc, const FileAccessMode* mode);
// FileWrite into the new file; a short write is remembered and makes the commit fail.
bool FileReplaceWrite(FileReplacement* r, uint32_t count, const void* data);
// Syncs and closes the new file and renames it over the target: true only when all of it succeeded and no
// write fell short. Frees r either way; on failure the new file is gone and the target unchanged.
bool FileReplaceCommit(FileReplacement* r);
// Removes the new file and frees r.
void FileReplaceAbandon(FileReplacement* r);
