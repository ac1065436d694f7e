// FileSpec: a file named by its directory (ending in '/'), its name without extension and its kind; the full
// path is directory + name + "." + the kind's extension, or directory + name for a kind without one (a
// folder). A folder is itself a file spec of kind 10: its parent directory and its last component; the root is the
// folder with an empty directory and an empty name. Every constructor returns a new file spec the caller frees.
#pragma once
#include <cstdint>

#include "platform/files/file_kind.h"

struct FileSpec {
  char* directory;  // owned, ends in '/'
  char* name;       // owned, without extension
  FileKind* kind;   // owned
};

FileSpec* FileSpecNew(const char* directory, const char* name, const FileKind* kind);  // copies all three
FileSpec* FileSpecCopy(const FileSpec* spec);
void FileSpecFree(FileSpec* spec);  // also its strings and kind; null is ignored

// The full path into out; false, with out empty, when it does not fit in outSize bytes.
bool FileSpecToPath(const FileSpec* spec, char* out, int32_t outSize);
char* FileSpecPathNew(const FileSpec* spec);  // the full path as a new string

// directory = folder.directory + folder.name + "/", name and kind copied.
FileSpec* FileSpecInFolder(const FileSpec* folder, const char* name, const FileKind* kind);
// directory = the path up to and including its last '/', name = the rest up to its last dot (all of it
// without a dot); null when the path has no '/'.
FileSpec* FileSpecFromPath(const char* path, const FileKind* kind);
// The file spec's directory as a folder file spec: /a/b/ gives directory /a/ and name b; a directory with a single '/'
// gives an empty directory and the text before it as the name; null when the directory has no '/'.
FileSpec* FileSpecFolderOf(const FileSpec* spec);

// The current directory ("/" when it cannot be read) with the program's name (its file name up to the first
// dot or blank), kind 9.
FileSpec* FileSpecOfProgram();
// The system folder (the per-user configuration folder) as a folder file spec; null when there is none.
FileSpec* FileSpecWindowsFolder();
// The current directory as a folder file spec.
FileSpec* FileCurrentDirItem();

char* FileSpecGetName(const FileSpec* spec);      // new string
FileKind* FileSpecGetKind(const FileSpec* spec);  // new kind
