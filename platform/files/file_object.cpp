/*
 * Opens, tests, creates and deletes files named by file specs, and reads and writes through the
 * open handle. FileOpen, FileExists and FileDelete first go through FileSpecResolvePath, so they
 * agree on which file on disk a spec means when the case of its extension differs. A FileObject
 * owns its handle and its spec copy until FileClose.
 */
#include "platform/files/file_object.h"

#include <cstring>

#include "host/files/directories.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

const FileAccessMode FileModeExclusive{HostAccessRead | HostAccessWrite, 0};
const FileAccessMode FileModeReadOnly{HostAccessRead, HostShareRead};
const FileAccessMode FileModeShared{HostAccessRead | HostAccessWrite, HostShareRead | HostShareWrite};

void FileModesInit() {}

namespace {

// True when entry is name + "." + an extension equal to ext without regard to case.
bool IsCaseVariant(const char* entry, const char* name, const char* ext) {
  size_t nameLength = std::strlen(name);
  // The name must match in case; only the extension may differ. A match of nameLength characters
  // also proves that entry is long enough for the index that follows.
  return std::strncmp(entry, name, nameLength) == 0 && entry[nameLength] == '.' &&
         StrEqualNoCase(entry + nameLength + 1, ext);
}

}  // namespace

char* FileSpecResolvePath(const FileSpec* spec) {
  char* path = FileSpecPathNew(spec);
  const char* ext = spec->kind->extension;
  // An exact match wins over any case variant, and a spec without an extension is not searched
  // for. When the search finds nothing this same path is returned, so callers always get a string
  // to free.
  if (ext[0] == 0 || HostFileExists(path)) return path;
  HostDirSearch* search = HostDirSearchOpen(spec->directory);
  HostDirEntry entry;
  while (search && HostDirSearchNext(search, &entry)) {
    if (entry.isDirectory || !IsCaseVariant(entry.name, spec->name, ext)) continue;
    // Joined without a separator, so the spec's directory must end with its slash.
    char* found = StrConcat(spec->directory, entry.name);
    if (HostFileExists(found)) {
      StrFree(path);
      path = found;
      break;
    }
    StrFree(found);
  }
  HostDirSearchClose(search);
  return path;
}

FileObject* FileOpen(const FileSpec* spec, const FileAccessMode* mode) {
  char* path = FileSpecResolvePath(spec);
  HostFile handle = HostFileOpen(path, mode->access, mode->share);
  StrFree(path);
  if (handle == HostNoFile) return nullptr;
  FileObject* file = static_cast<FileObject*>(MemAlloc(sizeof(FileObject)));
  file->desc = FileSpecCopy(spec);
  file->handle = handle;
  return file;
}

void FileClose(FileObject* file) {
  if (!file) return;
  HostFileClose(file->handle);
  FileSpecFree(file->desc);
  MemFree(file);
}

bool FileExists(const FileSpec* spec) {
  char* path = FileSpecResolvePath(spec);
  bool exists = HostFileExists(path);
  StrFree(path);
  return exists;
}

bool FileCreateEmpty(const FileSpec* spec) {
  // Also refuses when only a case variant is there: "graph.CXF" blocks making "graph.cxf".
  if (FileExists(spec)) return false;
  char* path = FileSpecPathNew(spec);
  HostFile handle = HostFileCreateNew(path, FileModeExclusive.access, FileModeExclusive.share);
  StrFree(path);
  if (handle == HostNoFile) return false;
  HostFileClose(handle);
  return true;
}

bool FileDelete(const FileSpec* spec) {
  char* path = FileSpecResolvePath(spec);
  bool deleted = HostFileExists(path) && HostFileDelete(path);
  StrFree(path);
  return deleted;
}

bool FileWrite(FileObject* file, uint32_t count, const void* data) {
  uint32_t done = 0;
  return HostFileWrite(file->handle, data, count, &done) && done == count;
}

bool FileRead(FileObject* file, uint32_t* count, void* buffer) {
  uint32_t done = 0;
  // A failed read also sets the count, to whatever the host reported before failing.
  bool ok = HostFileRead(file->handle, buffer, *count, &done);
  *count = done;
  return ok;
}

bool FileGetSize(FileObject* file, uint32_t* out) {
  uint64_t size = 0;
  // On failure the caller's value is left untouched.
  if (!HostFileGetSize(file->handle, &size) || size > UINT32_MAX) return false;
  *out = static_cast<uint32_t>(size);
  return true;
}

bool FileGetPos(FileObject* file, int32_t* out) {
  uint64_t pos = 0;
  // The limit is that of a signed 32-bit number, so a position read here can be given back to
  // FileSetPos.
  if (!HostFileGetPos(file->handle, &pos) || pos > INT32_MAX) return false;
  *out = static_cast<int32_t>(pos);
  return true;
}

bool FileSetPos(FileObject* file, int32_t offsetFromStart) {
  // The sign is tested before the cast, which would turn -1 into a huge position.
  return offsetFromStart >= 0 && HostFileSetPos(file->handle, static_cast<uint64_t>(offsetFromStart));
}

bool FileSetEnd(FileObject* file) { return HostFileSetEnd(file->handle); }

bool FileWriteU16BE(FileObject* file, uint16_t value) {
  // 0x1234 is written as 0x12, then 0x34, whatever the byte order of the machine.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return FileWrite(file, 2, bytes);
}

bool FileReadU16BE(FileObject* file, uint16_t* value) {
  uint8_t bytes[2] = {0, 0};
  uint32_t count = 2;
  *value = 0;
  // FileRead counts a short read as success, so the count is checked too: one byte left in the
  // file gives count 1 and fails.
  if (!FileRead(file, &count, bytes) || count != 2) return false;
  *value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  return true;
}
