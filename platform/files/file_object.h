// Files opened from a FileSpec: open, create, delete, read, write, position and size, and the three access
// modes. The extension of an existing file matches without regard to case: a file spec of kind cxf finds
// "graph.CXF" when there is no "graph.cxf". No operation shows a message; failures answer null or false.
#pragma once
#include <cstdint>

#include "host/files/file_io.h"
#include "platform/files/file_spec.h"

struct FileAccessMode {
  uint32_t access;  // HostAccessRead / HostAccessWrite bits
  uint32_t share;   // HostShareRead / HostShareWrite bits
};

// Read and write, no sharing (documents and pictures written); read, shared for reading (documents, pictures
// and the preferences read); read and write, shared for both (the preferences written).
extern const FileAccessMode FileModeExclusive;
extern const FileAccessMode FileModeReadOnly;
extern const FileAccessMode FileModeShared;

// Start-up entry: the modes are constant data, so files also open before it.
void FileModesInit();

struct FileObject {
  FileSpec* desc;  // owned copy
  HostFile handle;
};

FileObject* FileOpen(const FileSpec* spec, const FileAccessMode* mode);  // an existing file, or null
void FileClose(FileObject* file);  // closes the handle and frees the record with its file spec copy

bool FileExists(const FileSpec* spec);
// False when the file exists or cannot be made; the new file is made for reading and writing, unshared, and
// closed at once.
bool FileCreateEmpty(const FileSpec* spec);
bool FileDelete(const FileSpec* spec);  // false when it does not exist or cannot be removed

bool FileWrite(FileObject* file, uint32_t count, const void* data);  // true only when all count bytes went
// *count is the number wanted and becomes the number read; a short read at the end of the file is success.
bool FileRead(FileObject* file, uint32_t* count, void* buffer);
bool FileGetSize(FileObject* file, uint32_t* out);  // false for files past 32 bits
bool FileGetPos(FileObject* file, int32_t* out);
bool FileSetPos(FileObject* file, int32_t offsetFromStart);  // false for a negative offset
bool FileSetEnd(FileObject* file);                           // the file ends at the current position

// Two bytes, high byte first. Reading fails, leaving *value 0, unless both bytes were there.
bool FileWriteU16BE(FileObject* file, uint16_t value);
bool FileReadU16BE(FileObject* file, uint16_t* value);

// The path of the file the file spec names: its full path, or the existing file that differs from it only in the
// case of the extension (the first in name order). A new string.
char* FileSpecResolvePath(const FileSpec* spec);
