// The file dialogs' decisions, apart from their windows: applying the typed name (patterns, folders,
// extension replacement), the extension rule between the typed name and the chosen kind, and accepting a
// name for Open or Save. The window hands every effect it owns (lists, name field, combo box, alerts, the
// overwrite question) in through FileDialogOps; the FileDialogSystem* functions give the file-system side.
#pragma once
#include <cstdint>

#include "host/files/directories.h"
#include "platform/files/file_spec.h"

// Message string ids: caption, then text ("%s%" filled as each call says).
constexpr uint16_t FileMsgMissingExtension = 1;     // 1/2 with the appended extension
constexpr uint16_t FileMsgMismatchedExtension = 3;  // 3/4 with the typed and the new extension
constexpr uint16_t FileMsgFileExists = 5;           // 5/6 with the name, a Yes/No question
constexpr uint16_t FileMsgBadFilename = 7;          // 7/8 with the typed text
constexpr uint16_t FileMsgNoSuchFile = 9;           // 9/10 with the typed text
constexpr uint16_t FileMsgOtherKind = 11;           // 11/12 with the typed extension
constexpr uint16_t FileMsgCreateDirFailed = 13;     // 13/14 with the directory

constexpr uint32_t FileDialogNameMax = 80;     // characters kept of a typed name
constexpr uint32_t FileDialogNewDirMax = 31;   // characters kept of a typed directory name

struct FileDialogOps {
  void* data;
  // Refills the lists for text, a pattern that may lead into folders; that folder becomes current. True with
  // the pattern left after the folders as a new string in *remaining; false when the folder is not there.
  bool (*refillLists)(void* data, const char* text, char** remaining);
  // When text names a folder: it becomes current, the lists are refilled for pattern, true.
  bool (*changeIntoFolder)(void* data, const char* text, const char* pattern);
  void (*showName)(void* data, const char* text);  // the name field shows text, all selected
  void (*selectKind)(void* data, uint16_t index);  // the type (or format) combo box shows offered kind index
  void (*alert)(void* data, uint16_t captionId, const char* text);  // text already filled in
  bool (*askYesNo)(void* data, uint16_t captionId, const char* text);  // No is the default; true for Yes
  void (*beep)(void* data);
  bool (*parsePath)(void* data, const char* text, char* out, int32_t outSize);  // typed name to full path
  bool (*exists)(void* data, const FileSpec* spec);
  bool (*canOpenForWriting)(void* data, const FileSpec* spec);
};

enum class FileDialogRun : uint8_t { Open, Save, SaveFormat };

// A format of the Save dialog with a format list: its text and its kind.
struct FileDialogFormat {
  const char* text;
  const FileKind* kind;
};

struct FileDialogFormats {
  uint16_t count;
  const FileDialogFormat* formats;
  uint16_t current;  // clamped before the dialog; the final choice after it, also when cancelled
};

// One dialog run. The offered kinds are table indexes: the type list of Open, the one kind of Save, the
// formats' kinds (in format order) of the Save dialog with formats, whose current format is `current`.
struct FileDialogState {
  FileDialogRun run;
  uint16_t kindCount;
  uint16_t kinds[FileKindCount];
  uint16_t current;
  const char* dotted;  // the current kind's dotted extension
  char* pattern;       // owned
  char fullPath[HostPathMax];
};

void FileDialogStateInitOpen(FileDialogState* state, uint16_t count, const uint16_t* kinds);  // 0: kinds 0-17
void FileDialogStateInitSave(FileDialogState* state, const FileKind* kind);
void FileDialogStateInitSaveFormat(FileDialogState* state, FileDialogFormats* formats);  // clamps current
void FileDialogStateFree(FileDialogState* state);

// The default button with the name field's text: true when the dialog ends with OK (the result is then
// FileDialogResult), false when it stays open.
bool FileDialogDefaultButton(FileDialogState* state, const FileDialogOps* ops, const char* fieldText);
// Another type or format chosen: it becomes current, and the name field is applied with the extension
// replaced. True when that ended the dialog with OK.
bool FileDialogChooseKind(FileDialogState* state, const FileDialogOps* ops, uint16_t index, const char* fieldText);

FileSpec* FileDialogResult(const FileDialogState* state);  // the accepted path with the current kind
void FileDialogFinishFormats(const FileDialogState* state, FileDialogFormats* formats);  // the final choice

// Message text id captionId + 1 of the resource module with up to two "%s%" filled; a new string.
char* FileDialogMessage(uint16_t captionId, const char* first, const char* second);

// The file-system side of FileDialogOps.
// The folder part of text (up to its last '/') becomes current; *remaining = the rest (a new string).
bool FileDialogSystemChangeFolderFor(const char* text, char** remaining);
bool FileDialogSystemIsFolder(const char* text);
bool FileDialogSystemParsePath(void* data, const char* text, char* out, int32_t outSize);
bool FileDialogSystemExists(void* data, const FileSpec* spec);
bool FileDialogSystemCanOpenForWriting(void* data, const FileSpec* spec);
// Create Directory: a typed name (at most FileDialogNewDirMax characters kept) starting with '/' is used as it
// is, otherwise directory + "/" + name. *path is that path as a new string, also when it could not be made.
bool FileDialogSystemCreateDirectory(const char* directory, const char* typed, char** path);
