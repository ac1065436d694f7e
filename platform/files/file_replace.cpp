/*
 * Writes new contents into a fresh file beside the target and swaps it in with a rename.
 * FileReplaceBegin hands out a FileReplacement, FileReplaceWrite fills it, and one call of either
 * FileReplaceCommit or FileReplaceAbandon must end it, since both free it. A failed write only
 * sets a flag, which the commit reads to choose between renaming and deleting.
 */
#include "platform/files/file_replace.h"

#include <cstdio>

#include "host/files/file_io.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

constexpr int kNameTries = 100;
constexpr uint32_t kPathBytes = 4096;

// A new file beside the target: its name with ".new" (or ".new1" to ".new99" when that exists) after it.
HostFile MakeBeside(const char* target, const FileAccessMode* mode, char** path) {
  for (int i = 0; i < kNameTries; ++i) {
    // The longest suffix, ".new99", takes 7 of the 8 bytes with its terminator; more than 1000
    // tries would need a larger buffer.
    char suffix[8];
    if (i == 0) std::snprintf(suffix, sizeof suffix, ".new");
    else std::snprintf(suffix, sizeof suffix, ".new%d", i);
    *path = StrConcat(target, suffix);
    HostFile file = HostFileCreateNew(*path, mode->access, mode->share);
    if (file != HostNoFile) return file;
    StrFree(*path);
    *path = nullptr;
  }
  return HostNoFile;
}

// Leaves r->file alone: both callers have closed and freed it by then.
void Free(FileReplacement* r) {
  StrFree(r->newPath);
  StrFree(r->targetPath);
  MemFree(r);
}

}  // namespace

FileReplacement* FileReplaceBegin(const FileSpec* desc, const FileAccessMode* mode) {
  // A name that is a symbolic link keeps the link: the file it leads to is replaced, from its own folder.
  char* named = FileSpecResolvePath(desc);
  char* target = static_cast<char*>(MemAlloc(kPathBytes));
  bool resolved = HostFileFinalPath(named, target, kPathBytes);
  StrFree(named);
  char* newPath = nullptr;
  HostFile handle = resolved ? MakeBeside(target, mode, &newPath) : HostNoFile;
  if (handle != HostNoFile && !HostFileCopyMode(target, handle)) {
    HostFileClose(handle);
    HostFileDelete(newPath);
    StrFree(newPath);
    handle = HostNoFile;
  }
  // On every way here newPath is null or already freed, so only target is left to free.
  if (handle == HostNoFile) {
    MemFree(target);
    return nullptr;
  }
  auto* file = static_cast<FileObject*>(MemAlloc(sizeof(FileObject)));
  file->desc = FileSpecCopy(desc);
  file->handle = handle;
  auto* r = static_cast<FileReplacement*>(MemAlloc(sizeof(FileReplacement)));
  *r = FileReplacement{file, newPath, target, false};
  return r;
}

bool FileReplaceWrite(FileReplacement* r, uint32_t count, const void* data) {
  bool ok = FileWrite(r->file, count, data);
  if (!ok) r->failed = true;
  return ok;
}

bool FileReplaceCommit(FileReplacement* r) {
  // Syncing before the rename keeps the target's name from moving to contents that have not
  // reached the disk.
  bool ok = !r->failed && HostFileSync(r->file->handle);
  // The close stands first in the && so that it runs even after a failed write or sync.
  ok = HostFileClose(r->file->handle) && ok;
  r->file->handle = HostNoFile;
  FileSpecFree(r->file->desc);
  MemFree(r->file);
  ok = ok && HostFileRename(r->newPath, r->targetPath);
  if (!ok) HostFileDelete(r->newPath);
  Free(r);
  return ok;
}

void FileReplaceAbandon(FileReplacement* r) {
  HostFileClose(r->file->handle);
  FileSpecFree(r->file->desc);
  MemFree(r->file);
  HostFileDelete(r->newPath);
  Free(r);
}
