// File kinds: a kind is an index into the fixed FileKindTable, which gives every kind its extension, the
// dotted extension the file dialogs build patterns from, and the filter text of their type lists. Extensions
// compare without regard to case; an empty or unknown extension is kind 12.
#pragma once
#include <cstdint>

constexpr uint16_t FileKindCount = 20;

// The kinds the program names.
constexpr uint16_t FileKindText = 0;
constexpr uint16_t FileKindSkeleton = 6;
constexpr uint16_t FileKindFull = 7;
constexpr uint16_t FileKindProgram = 9;
constexpr uint16_t FileKindFolder = 10;
constexpr uint16_t FileKindUnknown = 12;
constexpr uint16_t FileKindMetafile = 13;
constexpr uint16_t FileKindPreferences = 14;
constexpr uint16_t FileKindAllCurvix = 15;
constexpr uint16_t FileKindAll = 16;
constexpr uint16_t FileKindBitmap = 17;

struct FileKindRow {
  const char* extension;  // empty for a folder and for the two pattern kinds
  const char* dotted;     // ".cxs", ".cx?", ".*"; empty for a folder
  const char* filterText;
};

extern const FileKindRow FileKindTable[FileKindCount];

// A kind owned by its holder; extension points into the table.
struct FileKind {
  uint16_t index;
  const char* extension;
};

// Standard kinds kept for the whole run: text, folder and program.
extern const FileKind StdKindText;
extern const FileKind StdKindFolder;
extern const FileKind StdKindProgram;

FileKind* FileKindNew(uint16_t index);  // an index past the table gives kind 12
FileKind* FileKindCopy(const FileKind* kind);
void FileKindFree(FileKind* kind);
uint16_t FileKindIndex(const FileKind* kind);
bool FileKindEqual(const FileKind* a, const FileKind* b);  // same index
const char* FileKindDotted(const FileKind* kind);
const char* FileKindFilterText(const FileKind* kind);

// The first row from 0 whose extension equals ext without regard to case; 12 when ext is empty or unknown.
uint16_t FileKindIndexOfExt(const char* ext);
FileKind* FileKindFromExt(const char* ext);

// Type codes: hooks the application calls that carry no behaviour on this host.
struct FileTypeList;
uint32_t FileKindTypeCode(const FileKind* kind);  // 0
void FileSetTypeList(FileTypeList* list);
FileTypeList* FileTypeListNew();  // null: there is no list to keep
bool FileTypeListHas(const FileTypeList* list, uint32_t code);  // true
