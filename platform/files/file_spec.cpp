/*
 * Builds file specs from paths, folders and the host's own locations, and turns them back into
 * path strings. The constructors end in FileSpecNew, which copies what it is given, so they free
 * their temporary strings afterwards. The closing '/' of the directory carries the whole scheme:
 * paths are formed by plain joining, and FileSpecFolderOf relies on it to split a directory into
 * parent and name. FileSpecInFolder is the step in the other direction.
 */
#include "platform/files/file_spec.h"

#include <cstring>

#include "host/files/config_folder.h"
#include "host/files/directories.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

constexpr char kSeparator = '/';

// The parts of a full path: directory, name, then "." and the extension when the kind has one.
uint64_t PathLength(const FileSpec* spec) {
  // The terminator is not counted: directory "/a/", name "b" and extension "txt" give 3 + 1 + 1 +
  // 3 = 8.
  uint64_t length = std::strlen(spec->directory) + std::strlen(spec->name);
  if (spec->kind->extension[0] != 0) length += 1 + std::strlen(spec->kind->extension);
  return length;
}

}  // namespace

// The directory is taken as it stands, so the caller must supply its closing '/'. The kind is
// copied too, which lets callers pass a shared one such as &StdKindFolder although FileSpecFree
// frees the spec's kind.
FileSpec* FileSpecNew(const char* directory, const char* name, const FileKind* kind) {
  FileSpec* spec = static_cast<FileSpec*>(MemAlloc(sizeof(FileSpec)));
  spec->directory = StrDuplicate(directory);
  spec->name = StrDuplicate(name);
  spec->kind = FileKindCopy(kind);
  return spec;
}

FileSpec* FileSpecCopy(const FileSpec* spec) { return FileSpecNew(spec->directory, spec->name, spec->kind); }

void FileSpecFree(FileSpec* spec) {
  if (!spec) return;
  StrFree(spec->directory);
  StrFree(spec->name);
  FileKindFree(spec->kind);
  MemFree(spec);
}

bool FileSpecToPath(const FileSpec* spec, char* out, int32_t outSize) {
  if (outSize <= 0) return false;
  out[0] = 0;
  // Equality fails as well, because the terminator needs a byte: a path of length 8 needs outSize
  // 9.
  if (PathLength(spec) >= static_cast<uint64_t>(outSize)) return false;
  char* end = StrCopyEnd(spec->directory, out);
  end = StrCopyEnd(spec->name, end);
  if (spec->kind->extension[0] != 0) {
    *end++ = '.';
    // The dot has overwritten the terminator left by the copy of the name; this copy ends the
    // string again.
    StrCopyEnd(spec->kind->extension, end);
  }
  return true;
}

char* FileSpecPathNew(const FileSpec* spec) {
  if (spec->kind->extension[0] == 0) return StrConcat(spec->directory, spec->name);
  return StrConcatList({spec->directory, spec->name, ".", spec->kind->extension});
}

FileSpec* FileSpecInFolder(const FileSpec* folder, const char* name, const FileKind* kind) {
  // Folder "/a/" with name "b" gives "/a/b/"; the root, with both parts empty, gives "/".
  char* directory = StrConcatList({folder->directory, folder->name, "/"});
  FileSpec* spec = FileSpecNew(directory, name, kind);
  StrFree(directory);
  return spec;
}

FileSpec* FileSpecFromPath(const char* path, const FileKind* kind) {
  const char* slash = StrFindLastChar(path, kSeparator);
  if (!slash) return nullptr;
  const char* rest = slash + 1;
  // The search starts after the last '/', so a dot in a folder name does not count.
  // "/a.d/b.tar.gz" gives directory "/a.d/" and name "b.tar"; the "gz" is dropped, as the
  // extension comes from kind.
  const char* dot = StrFindLastChar(rest, '.');
  uint32_t nameLength = dot ? static_cast<uint32_t>(dot - rest) : StrLength(rest);
  char* directory = StrDuplicateN(path, static_cast<uint32_t>(rest - path));
  char* name = StrDuplicateN(rest, nameLength);
  FileSpec* spec = FileSpecNew(directory, name, kind);
  StrFree(directory);
  StrFree(name);
  return spec;
}

FileSpec* FileSpecFolderOf(const FileSpec* spec) {
  const char* directory = spec->directory;
  uint32_t slashes = StrCountChar(directory, kSeparator);
  if (slashes == 0) return nullptr;
  // One slash means there is no parent to split off: "/" gives the empty name of the root, and
  // "a/" gives "a".
  if (slashes == 1) {
    char* name = StrDuplicateN(directory, static_cast<uint32_t>(StrFindChar(directory, kSeparator) - directory));
    FileSpec* folder = FileSpecNew("", name, &StdKindFolder);
    StrFree(name);
    return folder;
  }
  // Drop the directory's last character (its closing '/'), then split at the last '/' before it.
  uint32_t length = StrLength(directory);
  char* trimmed = StrDuplicateN(directory, length - 1);
  const char* slash = StrFindLastChar(trimmed, kSeparator);
  // For "/a/b/" trimmed is "/a/b", the last slash is at 2, and the parent is its first 3
  // characters, "/a/". The name "b" is read straight out of trimmed, which must therefore outlive
  // the FileSpecNew call.
  char* parent = StrDuplicateN(trimmed, static_cast<uint32_t>(slash - trimmed) + 1);
  FileSpec* folder = FileSpecNew(parent, slash + 1, &StdKindFolder);
  StrFree(parent);
  StrFree(trimmed);
  return folder;
}

FileSpec* FileSpecOfProgram() {
  char current[HostPathMax];
  if (!HostGetCurrentDirectory(current, sizeof current)) StrCopyInto("/", current);
  // Only the root already ends in '/'; another current directory gets one added to meet the rule
  // for directories.
  char* directory = current[StrLength(current) - 1] == kSeparator ? StrDuplicate(current) : StrConcat(current, "/");
  char program[HostPathMax];
  // Without a program path the name comes out empty, and the spec still carries the current
  // directory.
  if (!HostGetProgramPath(program, sizeof program)) program[0] = 0;
  const char* slash = StrFindLastChar(program, kSeparator);
  const char* base = slash ? slash + 1 : program;
  uint32_t nameLength = 0;
  while (base[nameLength] != 0 && base[nameLength] != '.' && base[nameLength] != ' ') ++nameLength;
  char* name = StrDuplicateN(base, nameLength);
  FileSpec* spec = FileSpecNew(directory, name, &StdKindProgram);
  StrFree(name);
  StrFree(directory);
  return spec;
}

FileSpec* FileSpecWindowsFolder() {
  char folder[HostPathMax];
  if (!HostGetSystemFolder(folder, sizeof folder)) return nullptr;
  // The added component makes the whole folder path end up as a directory, which FileSpecFolderOf
  // then splits without looking for dots. "/u/my.cfg" thus keeps the name "my.cfg"; passed to
  // FileSpecFromPath directly it would be cut to "my".
  char* path = StrConcat(folder, "/PREFS");
  FileSpec* temporary = FileSpecFromPath(path, &StdKindText);
  StrFree(path);
  if (!temporary) return nullptr;
  FileSpec* result = FileSpecFolderOf(temporary);
  FileSpecFree(temporary);
  return result;
}

// Only the directory of the program's spec matters here; its name is thrown away.
FileSpec* FileCurrentDirItem() {
  FileSpec* program = FileSpecOfProgram();
  FileSpec* folder = FileSpecFolderOf(program);
  FileSpecFree(program);
  return folder;
}

char* FileSpecGetName(const FileSpec* spec) { return StrDuplicate(spec->name); }

FileKind* FileSpecGetKind(const FileSpec* spec) { return FileKindCopy(spec->kind); }
