/*
 * Keeps the fixed table of file kinds and answers lookups by index or extension. Kinds on the heap
 * are small records whose extension points into the table, so copying one needs only its index and
 * freeing one releases only the record.
 */
#include "platform/files/file_kind.h"

#include "platform/memory/memory.h"
#include "platform/text/str.h"

// A row's position is its kind number, used by the named constants and by the default type list of
// Open, so rows cannot be reordered without changing those.
const FileKindRow FileKindTable[FileKindCount] = {
    {"txt", ".txt", "Text Files (.TXT)"},
    {"prf", ".prf", "Preferences (.PRF)"},
    {"gif", ".gif", "GIF Files (.GIF)"},
    {"jpg", ".jpg", "JPEG Files (.JPG)"},
    {"tmp", ".tmp", "Temporary Files (.TMP)"},
    {"pct", ".pct", ""},
    {"cxs", ".cxs", "Curvix 'Skeleton' Files (.CXS)"},
    {"cxf", ".cxf", "Curvix 'Full' Files (.CXF)"},
    {"res", ".res", ""},
    {"exe", ".exe", "Executable Files (.EXE)"},
    {"", "", ""},
    {"ps", ".ps", "Postscript Files (.PS)"},
    {"dta", ".dta", ""},
    {"wmf", ".wmf", "Windows Meta-Files (.WMF)"},
    {"cxr", ".cxr", "Curvix Preferences (.CXR)"},
    {"", ".cx?", "All Curvix Files (.CX?)"},
    {"", ".*", "All Files (.*)"},
    {"bmp", ".bmp", "Windows Bitmap Files (.BMP)"},
    {"bat", ".bat", "Batch Files (.BAT)"},
    {"rc", ".rc", "Resource Source Files (.RC)"},
};

// These are constants, not allocations, and must not be passed to FileKindFree.
const FileKind StdKindText{FileKindText, FileKindTable[FileKindText].extension};
const FileKind StdKindFolder{FileKindFolder, FileKindTable[FileKindFolder].extension};
const FileKind StdKindProgram{FileKindProgram, FileKindTable[FileKindProgram].extension};

FileKind* FileKindNew(uint16_t index) {
  // Bounding the index here lets the accessors below read the table without a check of their own.
  if (index >= FileKindCount) index = FileKindUnknown;
  FileKind* kind = static_cast<FileKind*>(MemAlloc(sizeof(FileKind)));
  kind->index = index;
  kind->extension = FileKindTable[index].extension;
  return kind;
}

FileKind* FileKindCopy(const FileKind* kind) { return FileKindNew(kind->index); }

void FileKindFree(FileKind* kind) { MemFree(kind); }

uint16_t FileKindIndex(const FileKind* kind) { return kind->index; }

bool FileKindEqual(const FileKind* a, const FileKind* b) { return a->index == b->index; }

const char* FileKindDotted(const FileKind* kind) { return FileKindTable[kind->index].dotted; }

const char* FileKindFilterText(const FileKind* kind) { return FileKindTable[kind->index].filterText; }

uint16_t FileKindIndexOfExt(const char* ext) {
  // Answered before the loop, since an empty extension would otherwise equal that of row 10 and
  // turn a file without an extension into a folder.
  if (!ext || ext[0] == 0) return FileKindUnknown;
  for (uint16_t i = 0; i < FileKindCount; ++i) {
    if (StrEqualNoCase(ext, FileKindTable[i].extension)) return i;
  }
  return FileKindUnknown;
}

FileKind* FileKindFromExt(const char* ext) { return FileKindNew(FileKindIndexOfExt(ext)); }

uint32_t FileKindTypeCode(const FileKind*) { return 0; }
void FileSetTypeList(FileTypeList*) {}
FileTypeList* FileTypeListNew() { return nullptr; }
bool FileTypeListHas(const FileTypeList*, uint32_t) { return true; }
